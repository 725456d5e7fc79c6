#pragma once
// Values for calling registered script functions directly from the tests; each borrows what it
// is given.
#include "core/value.h"

struct ScriptValues {
  static value_t str(const char* text) {
    value_t v;
    value_set_str(&v, text);
    return v;
  }
  static value_t num(int32_t n) {
    value_t v;
    value_set_int32(&v, n);
    return v;
  }
  static value_t obj(ve_object_t* o) {
    value_t v;
    value_set_object(&v, o);
    return v;
  }
  static value_t ptr(void* p) {
    value_t v;
    value_set_pointer(&v, p);
    return v;
  }
};
