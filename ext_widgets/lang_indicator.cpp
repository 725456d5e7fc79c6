// The language indicator widget.
#include "ext_widgets/lang_indicator.h"

#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/input_method/input_method.h"
#include "framework/widget/widget_paint.h"

namespace {

// Icon names are formatted into this many bytes.
const uint32_t ICON_NAME_SIZE = 128;

// NULL for any widget that is not a language indicator.
lang_indicator_t* lang_indicator_of(widget_t* widget) {
  return (lang_indicator_t*)lang_indicator_cast(widget);
}

// ctx is the indicator registered in create. The forced invalidate makes it repaint with the new
// language.
ret_t on_lang_changed(void* ctx, event_t*) {
  widget_invalidate_force(WIDGET(ctx), NULL);
  return RET_OK;
}

// Only "image" is known, and it may read as NULL; other names give RET_NOT_FOUND.
ret_t lang_indicator_get_prop(widget_t* widget, const char* name, value_t* v) {
  lang_indicator_t* li = lang_indicator_of(widget);
  return_value_if_fail(li != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "image") != 0) return RET_NOT_FOUND;
  value_set_str(v, li->image);
  return RET_OK;
}

// A value with no string form reaches lang_indicator_set_image as NULL and is rejected there.
ret_t lang_indicator_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(lang_indicator_of(widget) != NULL && name != NULL && v != NULL,
                       RET_BAD_PARAMS);
  if (strcmp(name, "image") != 0) return RET_NOT_FOUND;
  return lang_indicator_set_image(widget, value_str(v));
}

// With a prefix, the icon name is the prefix followed by the language, or by "none" when there is
// none, cut to ICON_NAME_SIZE - 1 characters. For example, "lang_" and "en" give "lang_en".
// Without a prefix, the language is written into the widget's text on every paint, or an empty
// text when there is no language.
ret_t lang_indicator_on_paint_self(widget_t* widget, canvas_t* c) {
  lang_indicator_t* li = lang_indicator_of(widget);
  return_value_if_fail(li != NULL, RET_BAD_PARAMS);
  const char* lang = input_method_get_lang(input_method());
  if (li->image != NULL) {
    char icon[ICON_NAME_SIZE];
    ve_snprintf(icon, sizeof(icon), "%s%s", li->image, lang != NULL ? lang : "none");
    return widget_paint_icon_text(widget, c, icon, NULL);
  }
  widget_set_text_utf8(widget, lang != NULL ? lang : "");
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

// Unregisters the language handler with the id kept by create, then frees the prefix.
ret_t lang_indicator_on_destroy(widget_t* widget) {
  lang_indicator_t* li = lang_indicator_of(widget);
  return_value_if_fail(li != NULL, RET_BAD_PARAMS);
  input_method_off(input_method(), li->event_id);
  VE_FREE(li->image);
  return RET_OK;
}

const widget_vtable_t s_lang_indicator_vtable = {
    .size = sizeof(lang_indicator_t),
    .type = "lang_indicator",
    .parent = widget_base_vt(),
    .create = lang_indicator_create,
    .get_prop = lang_indicator_get_prop,
    .set_prop = lang_indicator_set_prop,
    .on_paint_self = lang_indicator_on_paint_self,
    .on_destroy = lang_indicator_on_destroy,
};

}  // namespace

// The handler id is kept so that destroy can unregister it.
widget_t* lang_indicator_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_lang_indicator_vtable, x, y, w, h);
  lang_indicator_t* li = lang_indicator_of(widget);
  return_value_if_fail(li != NULL, NULL);
  li->event_id = input_method_on(input_method(), EVT_IM_LANG_CHANGED, on_lang_changed, widget);
  return widget;
}

widget_t* lang_indicator_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_lang_indicator_vtable) ? widget
                                                                                   : NULL;
}

// NULL is rejected. Nothing is invalidated here, so the new icon shows only at the next repaint.
ret_t lang_indicator_set_image(widget_t* widget, const char* image) {
  lang_indicator_t* li = lang_indicator_of(widget);
  return_value_if_fail(li != NULL && image != NULL, RET_BAD_PARAMS);
  li->image = ve_str_copy(li->image, image);
  return RET_OK;
}
