#pragma once
// Where widgets get their style objects: the style kinds register one factory that makes a
// style of a named type and the mutable style that overrides single values over a default one.
#include "framework/style/style.h"

typedef struct _style_factory_t style_factory_t;

struct _style_factory_t {
  style_t* (*create_style)(style_factory_t* f, const char* style_type) = NULL;
  // A mutable style that answers its own values first and the default style's otherwise.
  style_t* (*create_mutable)(style_factory_t* f, style_t* default_style) = NULL;
  // Replaces (and destroys) a mutable style's default style.
  ret_t (*set_default)(style_factory_t* f, style_t* mutable_style, style_t* default_style) = NULL;
};

style_factory_t* style_factory(void);
ret_t style_factory_set(style_factory_t* factory);
// Without a factory (the program installs none): the constant style, the mutable style.
style_t* style_factory_create_style(style_factory_t* factory, const char* style_type);
style_t* style_factory_create_mutable(style_factory_t* factory, style_t* default_style);
ret_t style_factory_set_default(style_factory_t* factory, style_t* mutable_style,
                                style_t* default_style);
