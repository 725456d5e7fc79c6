#include "framework/window_manager/window_manager.h"

static widget_t* s_window_manager = NULL;

widget_t* window_manager(void) {
  return s_window_manager;
}

ret_t window_manager_set(widget_t* wm) {
  s_window_manager = wm;
  return RET_OK;
}
