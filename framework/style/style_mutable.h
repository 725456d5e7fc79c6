#pragma once
// The mutable style: values set at run time per state, over a wrapped default style that
// answers everything it lacks. States and items keep the order in which they were first set.
#include "framework/style/style.h"

typedef struct _style_item_t {
  char name[32];
  value_t value;  // owned
  struct _style_item_t* next;
} style_item_t;

typedef struct _widget_state_style_t {
  char state[32];
  style_item_t* items;
  struct _widget_state_style_t* next;
} widget_state_style_t;

typedef struct _style_mutable_t {
  style_t style;
  char* name;               // owned; a label only
  style_t* default_style;   // owned
  widget_state_style_t* styles;
} style_mutable_t;

style_t* style_mutable_create(style_t* default_style);
style_mutable_t* style_mutable_cast(style_t* s);
// A text is converted by its name (a colour text becomes a colour); anything else is stored
// as its int32. A NULL state means "normal".
ret_t style_mutable_set_value(style_t* s, const char* state, const char* name, const value_t* v);
ret_t style_mutable_set_int(style_t* s, const char* state, const char* name, int32_t value);
ret_t style_mutable_set_color(style_t* s, const char* state, const char* name, color_t value);
ret_t style_mutable_set_str(style_t* s, const char* state, const char* name, const char* value);
// The copy shares the stored payload. NOT_FOUND when the state holds no items, FAIL when the
// state or the item is missing.
ret_t style_mutable_get_value(style_t* s, const char* state, const char* name, value_t* v);
// Both NULL: everything; a name: that item of the state; only a state: the whole state.
ret_t style_mutable_remove(style_t* s, const char* state, const char* name);
ret_t style_mutable_reset(style_t* s);
typedef ret_t (*style_mutable_visit_t)(void* ctx, const char* state, const char* name,
                                       const value_t* v);
ret_t style_mutable_foreach(style_t* s, style_mutable_visit_t visit, void* ctx);
ret_t style_mutable_copy(style_t* dst, style_t* src);
ret_t style_mutable_set_default_style(style_t* s, style_t* default_style);
ret_t style_mutable_set_name(style_t* s, const char* name);
