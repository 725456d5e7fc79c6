// The widget side of keyboard focus: which widgets may take it, and giving it up along the
// focus path. Moving the focus between widgets belongs to the focus manager of the input layer.
#include "framework/widget/widget.h"

bool widget_is_focusable(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, false);
  if (!widget->visible || !widget->sensitive || !widget->enable) return false;
  return widget->focusable || (widget->vt->flags & WIDGET_FLAG_INPUTABLE) != 0;
}

ret_t widget_blur_path_down(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  for (widget_t* iter = widget; iter != NULL; iter = iter->key_target) {
    if (!iter->focused) continue;
    iter->focused = 0;
    widget_set_need_update_style(iter);
    widget_dispatch_simple_event(iter, EVT_BLUR);
  }
  return RET_OK;
}

// Sets the widget's own focus bit and announces it; the focus path through the parents is
// kept by the focus manager.
ret_t widget_set_focused_internal(widget_t* widget, bool focused) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if ((bool)widget->focused == focused) return RET_OK;
  if (!focused) return widget_blur_path_down(widget);
  widget->focused = 1;
  widget_set_need_update_style(widget);
  return widget_dispatch_simple_event(widget, EVT_FOCUS);
}
