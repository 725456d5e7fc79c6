// A widget's animators, kept by the widget animator manager and found by widget and name.
// Creating one from a descriptor text belongs to the descriptor reader, installed elsewhere.
#include "framework/animators/widget_animator_manager.h"
#include "framework/widget/widget.h"

ret_t widget_create_animator(widget_t* widget, const char* animation) {
  return_value_if_fail(widget != NULL && animation != NULL, RET_BAD_PARAMS);
  return RET_BAD_PARAMS;
}

ret_t widget_start_animator(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_animator_manager_start(widget_animator_manager(), widget, name);
}

ret_t widget_stop_animator(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_animator_manager_stop(widget_animator_manager(), widget, name);
}

ret_t widget_pause_animator(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_animator_manager_pause(widget_animator_manager(), widget, name);
}

ret_t widget_destroy_animator(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget_animator_manager() == NULL) return RET_OK;
  widget_animator_manager_destroy_animators(widget_animator_manager(), widget, name);
  return RET_OK;
}

widget_animator_t* widget_find_animator(widget_t* widget, const char* name) {
  return widget_animator_manager_find(widget_animator_manager(), widget, name);
}

ret_t widget_set_animator_time_scale(widget_t* widget, const char* name, float time_scale) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_animator_manager_set_time_scale(widget_animator_manager(), widget, name,
                                                time_scale);
}
