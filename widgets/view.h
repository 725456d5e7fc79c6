#pragma once
// The plain container, also made for "page": it only remembers which descendant takes the
// focus when it is shown as a page.
#include "framework/widget/widget.h"

typedef struct _view_t {
  widget_t widget;
  char* default_focused_child;  // owned; NULL: none
} view_t;

widget_t* view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* view_cast(widget_t* widget);
const widget_vtable_t* view_get_widget_vtable(void);
ret_t view_set_default_focused_child(widget_t* widget, const char* name);
