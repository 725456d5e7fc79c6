// The pointer cursor of a widget, shown through its window manager.
#include "framework/input/widget_input.h"
#include "framework/window_manager/window_manager.h"

// Each of the three functions finds the window manager from the widget and forwards the call to
// it. A NULL widget, or one without a window manager, gives RET_BAD_PARAMS and leaves the cursor
// untouched.
ret_t widget_update_pointer_cursor(widget_t* widget) {
  widget_t* wm = widget != NULL ? widget_get_window_manager(widget) : NULL;
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  // The shape shown is the one the widget itself names.
  return window_manager_set_cursor(wm, widget_get_pointer_cursor(widget));
}

ret_t widget_begin_wait_pointer_cursor(widget_t* widget, bool lock_cursor) {
  widget_t* wm = widget != NULL ? widget_get_window_manager(widget) : NULL;
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  return window_manager_begin_wait_pointer_cursor(wm, lock_cursor);
}

ret_t widget_end_wait_pointer_cursor(widget_t* widget) {
  widget_t* wm = widget != NULL ? widget_get_window_manager(widget) : NULL;
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  return window_manager_end_wait_pointer_cursor(wm);
}
