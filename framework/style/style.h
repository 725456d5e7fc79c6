#pragma once
// The style record every style kind starts with, and its operation table: where a widget reads
// its margins, colours, fonts and images by name, with a default for each. The front ends
// check the style, its table and the slot, and answer the caller's default when one is
// missing, which is the normal path for widgets without a theme entry.
#include "core/color.h"
#include "core/value.h"

typedef struct _style_t style_t;
typedef struct _widget_t widget_t;
typedef struct _gradient_t gradient_t;
typedef struct _theme_t theme_t;

typedef struct _style_vtable_t {
  uint8_t is_mutable = 0;
  bool (*is_valid)(style_t* s) = NULL;
  int32_t (*get_int)(style_t* s, const char* name, int32_t defval) = NULL;
  uint32_t (*get_uint)(style_t* s, const char* name, uint32_t defval) = NULL;
  const char* (*get_str)(style_t* s, const char* name, const char* defval) = NULL;
  color_t (*get_color)(style_t* s, const char* name, color_t defval) = NULL;
  gradient_t* (*get_gradient)(style_t* s, const char* name, gradient_t* out) = NULL;
  ret_t (*update_from_theme)(style_t* s, theme_t* theme, const char* widget_type,
                             const char* name, const char* state) = NULL;
  ret_t (*notify_widget_state_changed)(style_t* s, widget_t* widget) = NULL;
  ret_t (*set)(style_t* s, const char* state, const char* name, const value_t* v) = NULL;
  ret_t (*destroy)(style_t* s) = NULL;
  const char* (*get_style_type)(style_t* s) = NULL;
  ret_t (*set_style_data)(style_t* s, const uint8_t* data, const char* state) = NULL;
  const char* (*get_style_state)(style_t* s) = NULL;
} style_vtable_t;

struct _style_t {
  const style_vtable_t* vt;
  char* state;  // owned; the widget state whose values are read
  const uint8_t* data;
  widget_t* widget;
};

bool style_is_valid(style_t* s);
int32_t style_get_int(style_t* s, const char* name, int32_t defval);
uint32_t style_get_uint(style_t* s, const char* name, uint32_t defval);
const char* style_get_str(style_t* s, const char* name, const char* defval);
// A gradient stored under the name answers its first colour.
color_t style_get_color(style_t* s, const char* name, color_t defval);
gradient_t* style_get_gradient(style_t* s, const char* name, gradient_t* out);
ret_t style_update_from_theme(style_t* s, theme_t* theme, const char* widget_type,
                              const char* name, const char* state);
ret_t style_notify_widget_state_changed(style_t* s, widget_t* widget);
ret_t style_set(style_t* s, const char* state, const char* name, const value_t* v);
ret_t style_set_style_data(style_t* s, const uint8_t* data, const char* state);
// FAIL for a NULL style or one without destroy operation.
ret_t style_destroy(style_t* s);
const char* style_get_style_type(style_t* s);
const char* style_get_style_state(style_t* s);
bool style_is_mutable(style_t* s);

// Converts a style value written as text (theme sources, "style:" properties) into its typed
// value by the value's name. Only a gradient text that does not parse answers other than OK.
ret_t style_normalize_value(const char* name, const char* text, value_t* value);
int32_t style_border_from_text(const char* text);
int32_t style_icon_at_from_text(const char* text);
ret_t style_gradient_from_text(value_t* value, const char* text);
