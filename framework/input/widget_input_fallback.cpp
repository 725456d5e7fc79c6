// The window-manager services the input routing calls, answering as a window manager without
// cursor operations and a feedback hook without callback do. Weak: the window manager's own
// definitions replace them when it is linked, and this file goes then.
#include "framework/input/widget_input.h"

__attribute__((weak)) ret_t window_manager_set_cursor(widget_t*, const char*) {
  return RET_BAD_PARAMS;
}

__attribute__((weak)) ret_t window_manager_begin_wait_pointer_cursor(widget_t*, bool) {
  return RET_NOT_IMPL;
}

__attribute__((weak)) ret_t window_manager_end_wait_pointer_cursor(widget_t*) {
  return RET_NOT_IMPL;
}

__attribute__((weak)) ret_t ui_feedback_on_event(widget_t*, event_t*) {
  return RET_BAD_PARAMS;
}
