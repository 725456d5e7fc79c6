// The gauge: one dial image drawn by its draw type; the style's icon and text are not drawn.
#include "ext_widgets/gauge.h"

#include "core/mem.h"
#include "core/value.h"
#include "framework/base/enums.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"

namespace {

// NULL for any widget whose vtable is not the gauge's; every method below checks for this before
// touching gauge fields.
gauge_t* gauge_of(widget_t* widget) { return (gauge_t*)gauge_cast(widget); }

ret_t gauge_get_prop(widget_t* widget, const char* name, value_t* v) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // image is NULL until gauge_set_image has been called.
  if (strcmp(name, "image") == 0) {
    value_set_str(v, gauge->image);
  } else if (strcmp(name, "draw_type") == 0) {
    value_set_int(v, gauge->draw_type);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t gauge_set_prop(widget_t* widget, const char* name, const value_t* v) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // A NULL string value is refused by gauge_set_image with RET_BAD_PARAMS.
  if (strcmp(name, "image") == 0) return gauge_set_image(widget, value_str(v));
  if (strcmp(name, "draw_type") != 0) return RET_NOT_FOUND;
  if (v->type == VALUE_TYPE_STRING) {
    // A name that is no draw type keeps the current one: descriptions of other versions load.
    const name_value_entry_t* entry = image_draw_type_find_by_name(value_str(v));
    if (entry != NULL) gauge->draw_type = (int32_t)entry->value;
    return RET_OK;
  }
  // Any non-string value is read as an image_draw_type_t number and stored as given.
  gauge->draw_type = value_int(v);
  return RET_OK;
}

ret_t gauge_on_paint_self(widget_t* widget, canvas_t* c) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL && c != NULL, RET_BAD_PARAMS);
  // Without an image name nothing is painted and RET_BAD_PARAMS is returned; an image that fails
  // to load paints nothing but returns RET_OK.
  if (gauge->image == NULL) return RET_BAD_PARAMS;
  bitmap_t bitmap;
  if (widget_load_image(widget, gauge->image, &bitmap) != RET_OK) return RET_OK;
  // The target is the whole widget rectangle in local coordinates, and the draw type decides how
  // the image is placed in it.
  rect_t dst = rect_init(0, 0, widget->w, widget->h);
  return canvas_draw_image_ex(c, &bitmap, (image_draw_type_t)gauge->draw_type, &dst);
}

ret_t gauge_on_destroy(widget_t* widget) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL, RET_BAD_PARAMS);
  // image is the only heap field of gauge_t.
  VE_FREE(gauge->image);
  return RET_OK;
}

// Both cloning and saving carry exactly these two properties.
const char* const s_gauge_props[] = {"draw_type", "image", NULL};

// size lets widget_create allocate room for the gauge fields that follow the embedded widget.
const widget_vtable_t s_gauge_vtable = {
    .size = sizeof(gauge_t),
    .type = "gauge",
    .clone_props = s_gauge_props,
    .persistent_props = s_gauge_props,
    .parent = widget_base_vt(),
    .create = gauge_create,
    .get_prop = gauge_get_prop,
    .set_prop = gauge_set_prop,
    .on_paint_self = gauge_on_paint_self,
    .on_destroy = gauge_on_destroy,
};

}  // namespace

widget_t* gauge_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_gauge_vtable, x, y, w, h);
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL, NULL);
  // Centred drawing is the default until draw_type is set.
  gauge->draw_type = IMAGE_DRAW_CENTER;
  return widget;
}

widget_t* gauge_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_gauge_vtable) ? widget : NULL;
}

const widget_vtable_t* gauge_get_widget_vtable(void) { return &s_gauge_vtable; }

ret_t gauge_set_image(widget_t* widget, const char* name) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL && name != NULL, RET_BAD_PARAMS);
  // The name is copied into the gauge's own buffer, which gauge_on_destroy releases.
  gauge->image = ve_str_copy(gauge->image, name);
  return RET_OK;
}

ret_t gauge_set_draw_type(widget_t* widget, int32_t draw_type) {
  gauge_t* gauge = gauge_of(widget);
  return_value_if_fail(gauge != NULL, RET_BAD_PARAMS);
  // Stored as given and used on the next paint; no repaint is requested here.
  gauge->draw_type = draw_type;
  return RET_OK;
}
