#pragma once
// A self layouter places one widget inside the area its parent offers. Every kind's record
// starts with this head: the descriptor text it was made from, then its operation table.
#include "core/rect.h"
#include "core/str.h"
#include "core/value.h"

typedef struct _widget_t widget_t;
typedef struct _self_layouter_t self_layouter_t;

typedef const char* (*self_layouter_to_string_t)(self_layouter_t* layouter);
typedef ret_t (*self_layouter_layout_t)(self_layouter_t* layouter, widget_t* widget,
                                        const rect_t* area);
typedef ret_t (*self_layouter_get_param_t)(self_layouter_t* layouter, const char* name,
                                           value_t* v);
typedef ret_t (*self_layouter_set_param_t)(self_layouter_t* layouter, const char* name,
                                           const value_t* v);
typedef self_layouter_t* (*self_layouter_clone_t)(self_layouter_t* layouter);
typedef ret_t (*self_layouter_destroy_t)(self_layouter_t* layouter);

typedef struct _self_layouter_vtable_t {
  const char* type = NULL;
  self_layouter_to_string_t to_string = NULL;
  self_layouter_layout_t layout = NULL;
  self_layouter_get_param_t get_param = NULL;
  self_layouter_set_param_t set_param = NULL;
  self_layouter_clone_t clone = NULL;
  self_layouter_destroy_t destroy = NULL;
} self_layouter_vtable_t;

struct _self_layouter_t {
  str_t params;
  const self_layouter_vtable_t* vt;
};

const char* self_layouter_to_string(self_layouter_t* layouter);
// Without a layouter the widget's class fits its own size (when it can) and FAIL is answered.
ret_t self_layouter_layout(self_layouter_t* layouter, widget_t* widget, const rect_t* area);
ret_t self_layouter_get_param(self_layouter_t* layouter, const char* name, value_t* v);
ret_t self_layouter_set_param(self_layouter_t* layouter, const char* name, const value_t* v);
ret_t self_layouter_set_param_str(self_layouter_t* layouter, const char* name, const char* value);
float self_layouter_get_param_float(self_layouter_t* layouter, const char* name, float defval);
int32_t self_layouter_get_param_int(self_layouter_t* layouter, const char* name, int32_t defval);
self_layouter_t* self_layouter_clone(self_layouter_t* layouter);
ret_t self_layouter_destroy(self_layouter_t* layouter);
