#pragma once
// The receiver of a UI description: the loaders report widgets, their properties and their
// ends in document order (a widget's children between its property end and its own end).
#include "framework/widget/widget.h"

#define UI_TYPE_NAME_SIZE 32

// Also the record of the binary form: 48 bytes, little-endian.
typedef struct _widget_desc_t {
  char type[UI_TYPE_NAME_SIZE];
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
} widget_desc_t;

typedef struct _ui_builder_t ui_builder_t;

struct _ui_builder_t {
  ret_t (*on_start)(ui_builder_t* b);
  ret_t (*on_widget_start)(ui_builder_t* b, const widget_desc_t* desc);
  ret_t (*on_widget_prop)(ui_builder_t* b, const char* name, const char* value);
  ret_t (*on_widget_prop_end)(ui_builder_t* b);
  ret_t (*on_widget_end)(ui_builder_t* b);
  ret_t (*on_end)(ui_builder_t* b);
  ret_t (*destroy)(ui_builder_t* b);
  widget_t* root;     // the first widget created
  widget_t* widget;   // the current widget; the caller's parent before the first one
  const char* name;   // borrowed; given to a root without a name
};

ret_t ui_builder_on_start(ui_builder_t* b);
ret_t ui_builder_on_widget_start(ui_builder_t* b, const widget_desc_t* desc);
ret_t ui_builder_on_widget_prop(ui_builder_t* b, const char* name, const char* value);
ret_t ui_builder_on_widget_prop_end(ui_builder_t* b);
ret_t ui_builder_on_widget_end(ui_builder_t* b);
ret_t ui_builder_on_end(ui_builder_t* b);
ret_t ui_builder_destroy(ui_builder_t* b);

// Creates widgets through the widget factory; an unknown type becomes a "view".
ui_builder_t* ui_builder_default_create(const char* name);
