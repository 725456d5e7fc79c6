#include "framework/style/style.h"

bool style_is_valid(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->is_valid != NULL, false);
  return s->vt->is_valid(s);
}

int32_t style_get_int(style_t* s, const char* name, int32_t defval) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_int != NULL, defval);
  return s->vt->get_int(s, name, defval);
}

ret_t style_destroy(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->destroy != NULL, RET_FAIL);
  return s->vt->destroy(s);
}
