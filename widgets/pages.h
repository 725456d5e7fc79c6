#pragma once
// The pages widget: a stack of pages of which only the active one is shown and takes input;
// it remembers, per page, which widget inside had the keyboard focus and gives it back when
// the page is shown again.
#include "core/str.h"
#include "framework/widget/widget.h"

typedef struct _pages_t {
  widget_t widget;
  int32_t active;        // position of the active page; -1 until the first activation
  str_t focus_path;      // the widget to focus when the pending restore runs
  uint32_t init_idle_id;
  uint32_t restore_idle_id;
} pages_t;

widget_t* pages_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* pages_cast(widget_t* widget);
const widget_vtable_t* pages_get_widget_vtable(void);
ret_t pages_set_active(widget_t* widget, int32_t index);
// NOT_FOUND when no child has that name; the active page stays.
ret_t pages_set_active_by_name(widget_t* widget, const char* name);
