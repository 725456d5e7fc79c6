/*
 * Holds the global theme and the global loader hook, and routes lookups, style-kind queries and
 * destruction through each theme's operation table, checking for NULL first.
 */
#include "framework/style/theme.h"

#include <cstring>

#include "core/mem.h"
#include "framework/style/theme_default.h"

namespace {

theme_t* s_theme = NULL;

}  // namespace

theme_t* theme(void) {
  return s_theme;
}

ret_t theme_set(theme_t* t) {
  // Passing the current theme again keeps it alive instead of destroying what is being installed.
  if (s_theme != NULL && s_theme != t) theme_destroy(s_theme);
  s_theme = t;
  return RET_OK;
}

const uint8_t* theme_find_style(theme_t* t, const char* widget_type, const char* name,
                                const char* state) {
  return_value_if_fail(t != NULL && t->vt != NULL && t->vt->find_style != NULL, NULL);
  return_value_if_fail(widget_type != NULL && state != NULL, NULL);
  // A NULL name becomes default before the kind's lookup sees it.
  return t->vt->find_style(t, widget_type, name != NULL ? name : "default", state);
}

const char* theme_get_style_type(theme_t* t) {
  const char* type = NULL;
  if (t != NULL && t->vt != NULL && t->vt->get_style_type != NULL) type = t->vt->get_style_type(t);
  return type != NULL ? type : "style_const";
}

ret_t theme_destroy(theme_t* t) {
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  // Clearing the global first means theme() never hands out a destroyed theme.
  if (t == s_theme) s_theme = NULL;
  if (t->need_free_data) {
    ve_mem_free((void*)t->data);
    t->data = NULL;
    t->need_free_data = false;
  }
  return t->vt != NULL && t->vt->destroy != NULL ? t->vt->destroy(t) : RET_OK;
}

namespace {

theme_data_loader_t s_theme_data_loader = NULL;

}  // namespace

ret_t theme_set_data_loader(theme_data_loader_t loader) {
  s_theme_data_loader = loader;
  return RET_OK;
}

theme_t* theme_load_from_data(const char* name, const uint8_t* data, uint32_t size) {
  return_value_if_fail(name != NULL && data != NULL, NULL);
  // An installed loader takes over every format; the binary and XML reader is used only when none
  // is set.
  if (s_theme_data_loader != NULL) return s_theme_data_loader(name, data, size);
  return theme_default_load_from_data(name, data, size);
}
