#pragma once
// A small style kind for painting tests: values stored per (state, name), read for the state
// the widget is in, falling back to a default style. The factory makes a constant kind
// ("test_style") for every widget and a mutable kind over it for single-value overrides.
#include "framework/style/style.h"
#include "framework/style/style_factory.h"

style_t* test_style_create(bool is_mutable, style_t* default_style);
// Stores a value whatever the kind (the constant kind's values stand for theme data).
ret_t test_style_put(style_t* s, const char* state, const char* name, const value_t* v);
ret_t test_style_put_color(style_t* s, const char* state, const char* name, uint32_t rgba);
ret_t test_style_put_int(style_t* s, const char* state, const char* name, int32_t n);
ret_t test_style_put_str(style_t* s, const char* state, const char* name, const char* text);
// The factory of the two kinds; the previous factory is restored on destruction.
class TestStyleFactory {
 public:
  TestStyleFactory();
  ~TestStyleFactory();

 private:
  style_factory_t* previous_;
};
