// A widget's animators, kept by the widget animator manager and found by widget and name.
#include <cstring>

#include "core/tokenizer.h"
#include "framework/animators/widget_animator_factory.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/widget/widget.h"

// One animator per ";"-separated descriptor; the first that cannot be made stops the rest.
ret_t widget_create_animator(widget_t* widget, const char* animation) {
  return_value_if_fail(widget != NULL && animation != NULL, RET_BAD_PARAMS);
  tokenizer_t t;
  // A failed tokenizer setup returns RET_OOM before any descriptor is read, so no animator is
  // created.
  if (tokenizer_init(&t, animation, (uint32_t)strlen(animation), ";") == NULL) return RET_OOM;
  ret_t ret = RET_OK;
  while (tokenizer_has_more(&t)) {
    const char* desc = tokenizer_next(&t);
    if (desc == NULL) break;
    // Animators made from earlier descriptors stay in place. For "a;b;c" where "b" fails, "a"
    // exists, "c" is never tried, and the result is RET_BAD_PARAMS.
    if (widget_animator_create_from_desc(widget, desc) == NULL) {
      ret = RET_BAD_PARAMS;
      break;
    }
  }
  tokenizer_deinit(&t);
  // The widget is invalidated whether or not every descriptor produced an animator.
  widget_invalidate(widget, NULL);
  return ret;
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
  // Without a manager, destroying has nothing to act on and reports RET_OK. The other calls pass
  // the manager on as it is.
  if (widget_animator_manager() == NULL) return RET_OK;
  widget_animator_manager_destroy_animators(widget_animator_manager(), widget, name);
  return RET_OK;
}

widget_animator_t* widget_find_animator(widget_t* widget, const char* name) {
  // Unlike its siblings, this call does not check the widget here and hands it straight to the
  // manager.
  return widget_animator_manager_find(widget_animator_manager(), widget, name);
}

ret_t widget_set_animator_time_scale(widget_t* widget, const char* name, float time_scale) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_animator_manager_set_time_scale(widget_animator_manager(), widget, name,
                                                time_scale);
}
