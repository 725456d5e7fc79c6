/*
 * Forwards each generic self layouter call to the operation table of the kind that made the
 * layouter, after checking that the layouter, its table and the wanted operation exist. A missing
 * piece turns into NULL or RET_FAIL, except in destroy, which treats a missing layouter or
 * operation as nothing to free and answers RET_OK. The typed getters and the string setter wrap
 * values in a value_t and go through the same generic get and set calls.
 */
#include "framework/layout/self_layouter.h"

#include "framework/widget/widget.h"

namespace {

// Guards the dispatchers below, so a record whose table is unset is treated like no layouter at
// all.
bool has_vt(self_layouter_t* layouter) {
  return layouter != NULL && layouter->vt != NULL;
}

}  // namespace

const char* self_layouter_to_string(self_layouter_t* layouter) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->to_string != NULL, NULL);
  return layouter->vt->to_string(layouter);
}

ret_t self_layouter_layout(self_layouter_t* layouter, widget_t* widget, const rect_t* area) {
  // A widget without a self layouter still gets its class's own size fitting here; the FAIL result
  // tells the caller that no placement was made.
  if (layouter == NULL) {
    if (widget != NULL && widget->vt != NULL && widget->vt->auto_adjust_size != NULL) {
      widget->vt->auto_adjust_size(widget);
    }
    return RET_FAIL;
  }
  return_value_if_fail(widget != NULL && area != NULL, RET_FAIL);
  return_value_if_fail(layouter->vt != NULL && layouter->vt->layout != NULL, RET_FAIL);
  return layouter->vt->layout(layouter, widget, area);
}

ret_t self_layouter_get_param(self_layouter_t* layouter, const char* name, value_t* v) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->get_param != NULL, RET_FAIL);
  return_value_if_fail(name != NULL && v != NULL, RET_FAIL);
  return layouter->vt->get_param(layouter, name, v);
}

ret_t self_layouter_set_param(self_layouter_t* layouter, const char* name, const value_t* v) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->set_param != NULL, RET_FAIL);
  return_value_if_fail(name != NULL && v != NULL, RET_FAIL);
  return layouter->vt->set_param(layouter, name, v);
}

ret_t self_layouter_set_param_str(self_layouter_t* layouter, const char* name, const char* value) {
  value_t v;
  value_set_str(&v, value);
  return self_layouter_set_param(layouter, name, &v);
}

float self_layouter_get_param_float(self_layouter_t* layouter, const char* name, float defval) {
  value_t v;
  // Any failure, such as an unknown name or a kind without get_param, yields defval, so a caller
  // cannot tell a missing parameter from one equal to defval.
  return self_layouter_get_param(layouter, name, &v) == RET_OK ? value_float(&v) : defval;
}

int32_t self_layouter_get_param_int(self_layouter_t* layouter, const char* name, int32_t defval) {
  value_t v;
  return self_layouter_get_param(layouter, name, &v) == RET_OK ? value_int(&v) : defval;
}

self_layouter_t* self_layouter_clone(self_layouter_t* layouter) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->clone != NULL, NULL);
  return layouter->vt->clone(layouter);
}

ret_t self_layouter_destroy(self_layouter_t* layouter) {
  if (!has_vt(layouter) || layouter->vt->destroy == NULL) return RET_OK;
  return layouter->vt->destroy(layouter);
}
