// The widget's animators live in the widget animator manager. Until that manager is part of the
// toolkit a widget has no animators: none can be created, found, started or stopped.
#include "framework/widget/widget.h"

ret_t widget_create_animator(widget_t* widget, const char* animation) {
  return_value_if_fail(widget != NULL && animation != NULL, RET_BAD_PARAMS);
  return RET_BAD_PARAMS;
}

ret_t widget_start_animator(widget_t* widget, const char*) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

ret_t widget_stop_animator(widget_t* widget, const char*) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

ret_t widget_pause_animator(widget_t* widget, const char*) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

ret_t widget_destroy_animator(widget_t* widget, const char*) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_OK;
}

widget_animator_t* widget_find_animator(widget_t*, const char*) {
  return NULL;
}

ret_t widget_set_animator_time_scale(widget_t*, const char*, float) {
  return RET_NOT_FOUND;
}
