/*
 * Widgets get new styles through one global factory slot; each of the three calls uses the
 * factory's hook when it is set, and falls back to the constant or mutable style when the factory
 * or that hook is NULL.
 */
#include "framework/style/style_factory.h"

#include "framework/style/style_const.h"
#include "framework/style/style_mutable.h"

namespace {

style_factory_t* s_style_factory = NULL;

}  // namespace

style_factory_t* style_factory(void) {
  return s_style_factory;
}

ret_t style_factory_set(style_factory_t* factory) {
  s_style_factory = factory;
  return RET_OK;
}

style_t* style_factory_create_style(style_factory_t* f, const char* style_type) {
  // The fallback comes before the type check, so a NULL style_type is accepted only when no hook
  // is installed.
  if (f == NULL || f->create_style == NULL) return style_const_create();
  return_value_if_fail(style_type != NULL, NULL);
  return f->create_style(f, style_type);
}

style_t* style_factory_create_mutable(style_factory_t* f, style_t* default_style) {
  if (f == NULL || f->create_mutable == NULL) return style_mutable_create(default_style);
  return f->create_mutable(f, default_style);
}

ret_t style_factory_set_default(style_factory_t* f, style_t* mutable_style,
                                style_t* default_style) {
  return_value_if_fail(mutable_style != NULL, RET_BAD_PARAMS);
  if (f == NULL || f->set_default == NULL) {
    return style_mutable_set_default_style(mutable_style, default_style);
  }
  return f->set_default(f, mutable_style, default_style);
}
