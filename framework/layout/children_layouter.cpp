/*
 * Wraps every children layouter call in a check and a dispatch through the operation table in the
 * layouter's head. Each wrapper checks that the layouter, its table and the needed slot exist, and
 * that the arguments are present, before handing over to the kind's function. When a check fails,
 * it returns a fixed answer instead: NULL, RET_FAIL, false or the caller's default. The typed
 * getters and the string setter are built on the two generic parameter calls, so a kind only has
 * to implement those two.
 */
#include "framework/layout/children_layouter.h"

namespace {

bool has_vt(children_layouter_t* layouter) {
  return layouter != NULL && layouter->vt != NULL;
}

}  // namespace

const char* children_layouter_to_string(children_layouter_t* layouter) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->to_string != NULL, NULL);
  return layouter->vt->to_string(layouter);
}

ret_t children_layouter_layout(children_layouter_t* layouter, widget_t* widget) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->layout != NULL, RET_FAIL);
  return_value_if_fail(widget != NULL, RET_FAIL);
  return layouter->vt->layout(layouter, widget);
}

ret_t children_layouter_get_param(children_layouter_t* layouter, const char* name, value_t* v) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->get_param != NULL, RET_FAIL);
  return_value_if_fail(name != NULL && v != NULL, RET_FAIL);
  return layouter->vt->get_param(layouter, name, v);
}

ret_t children_layouter_set_param(children_layouter_t* layouter, const char* name,
                                  const value_t* v) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->set_param != NULL, RET_FAIL);
  return_value_if_fail(name != NULL && v != NULL, RET_FAIL);
  return layouter->vt->set_param(layouter, name, v);
}

ret_t children_layouter_set_param_str(children_layouter_t* layouter, const char* name,
                                      const char* value) {
  value_t v;
  value_set_str(&v, value);
  return children_layouter_set_param(layouter, name, &v);
}

int32_t children_layouter_get_param_int(children_layouter_t* layouter, const char* name,
                                        int32_t defval) {
  value_t v;
  // Any failure, from a missing slot to a name the kind does not answer, gives defval, so a
  // layouter without get_param reports defval for every name.
  return children_layouter_get_param(layouter, name, &v) == RET_OK ? value_int(&v) : defval;
}

float children_layouter_get_param_float(children_layouter_t* layouter, const char* name,
                                        float defval) {
  value_t v;
  return children_layouter_get_param(layouter, name, &v) == RET_OK ? value_float(&v) : defval;
}

bool children_layouter_is_valid(children_layouter_t* layouter) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->is_valid != NULL, false);
  return layouter->vt->is_valid(layouter);
}

children_layouter_t* children_layouter_clone(children_layouter_t* layouter) {
  return_value_if_fail(has_vt(layouter) && layouter->vt->clone != NULL, NULL);
  return layouter->vt->clone(layouter);
}

ret_t children_layouter_destroy(children_layouter_t* layouter) {
  // A layouter with no table or no destroy slot is left alone and the call still reports RET_OK,
  // so teardown paths need not check the kind first.
  if (!has_vt(layouter) || layouter->vt->destroy == NULL) return RET_OK;
  return layouter->vt->destroy(layouter);
}
