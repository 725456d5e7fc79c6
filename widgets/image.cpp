// The image and icon kinds: the draw type property and painting, transformed on the vector
// canvas for the icon and center draw types.
#include "widgets/image.h"

#include "core/log.h"
#include "core/value.h"
#include "framework/base/enums.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/vgcanvas.h"

namespace {

// Half the leftover space on each side centres the bitmap for the center draw type.
const float HALF = 0.5f;

// NULL unless the widget is an image or an icon.
image_t* image_of(widget_t* widget) { return (image_t*)image_cast(widget); }

// NULL-terminated; shared by cloning and saving, so both carry the draw type and transform
// properties alike.
const char* const s_image_props[] = {"image",    "draw_type", "scale_x",   "scale_y",
                                     "anchor_x", "anchor_y",  "rotation",  "clickable",
                                     "selectable", NULL};

// The two kinds differ only in their type name.
widget_vtable_t image_vtable(const char* type) {
  // Space and Return activate both kinds; members not named are zero-initialized.
  return {
      .size = sizeof(image_t),
      .type = type,
      .clone_props = s_image_props,
      .persistent_props = s_image_props,
      .flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
      .parent = image_base_get_widget_vtable(),
      // A clone of an icon made through this slot is an image with the same properties.
      .create = image_create,
      .get_prop = image_get_prop,
      .set_prop = image_set_prop,
      .on_copy = image_on_copy,
      .on_paint_self = image_on_paint_self,
      .on_event = image_base_on_event,
      .on_destroy = image_base_on_destroy,
  };
}

const widget_vtable_t s_image_vtable = image_vtable("image");
const widget_vtable_t s_icon_vtable = image_vtable("icon");

widget_t* create_with(const widget_vtable_t* vt, widget_t* parent, int32_t x, int32_t y,
                      int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  // Both kinds start with the icon draw type; when image_base_init fails the result is nullptr.
  return_value_if_fail(image_base_init(widget) != nullptr, nullptr);
  image_of(widget)->draw_type = IMAGE_DRAW_ICON;
  return widget;
}

// Draws the bitmap about the anchor; false when the draw type has no transformed form.
bool draw_transformed(widget_t* widget, canvas_t* c, bitmap_t* bitmap) {
  // Only icon and center have a transformed form; any other draw type makes the caller fall back
  // to untransformed drawing.
  int32_t draw_type = image_of(widget)->draw_type;
  if (draw_type != IMAGE_DRAW_ICON && draw_type != IMAGE_DRAW_CENTER) {
    log_warn("only draw_type == icon supports transformation.\n");
    return false;
  }
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  float bw = (float)bitmap->w, bh = (float)bitmap->h;
  // The save before the transform and the restore after keep the transform from reaching later
  // drawing on the same vector canvas.
  vgcanvas_save(vg);
  image_base_transform(widget, c);
  // Icon draws the whole bitmap into the widget's full area. Center keeps the bitmap's own size: a
  // 40x20 bitmap in a 100x60 widget starts at (30, 20).
  if (draw_type == IMAGE_DRAW_ICON) {
    vgcanvas_draw_icon(vg, bitmap, 0, 0, bw, bh, 0, 0, (float)widget->w, (float)widget->h);
  } else {
    vgcanvas_draw_image(vg, bitmap, 0, 0, bw, bh, (widget->w - bw) * HALF,
                        (widget->h - bh) * HALF, bw, bh);
  }
  vgcanvas_restore(vg);
  return true;
}

}  // namespace

widget_t* image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return create_with(&s_image_vtable, parent, x, y, w, h);
}

widget_t* icon_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return create_with(&s_icon_vtable, parent, x, y, w, h);
}

widget_t* image_cast(widget_t* widget) {
  if (widget == nullptr) return nullptr;
  // Accepts both kinds, so every image function below works on icons too.
  return widget_is_instance_of(widget, &s_image_vtable) ||
                 widget_is_instance_of(widget, &s_icon_vtable)
             ? widget
             : nullptr;
}

const widget_vtable_t* image_get_widget_vtable(void) { return &s_image_vtable; }

const widget_vtable_t* icon_get_widget_vtable(void) { return &s_icon_vtable; }

ret_t image_set_draw_type(widget_t* widget, image_draw_type_t draw_type) {
  image_t* image = image_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  // No range check on the value; the widget is invalidated so the new draw type shows at the next
  // paint.
  image->draw_type = draw_type;
  return widget_invalidate(widget, nullptr);
}

ret_t image_get_prop(widget_t* widget, const char* name, value_t* v) {
  image_t* image = image_of(widget);
  return_value_if_fail(image != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  // draw_type comes back as an integer; every other name goes to the image base.
  if (strcmp(name, "draw_type") == 0) {
    value_set_int(v, image->draw_type);
    return RET_OK;
  }
  return image_base_get_prop(widget, name, v);
}

ret_t image_set_prop(widget_t* widget, const char* name, const value_t* v) {
  image_t* image = image_of(widget);
  return_value_if_fail(image != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "draw_type") != 0) return image_base_set_prop(widget, name, v);
  // A string is looked up as a draw type name; any other value type is read as an integer.
  if (v->type == VALUE_TYPE_STRING) {
    // A name that is no draw type is ignored: descriptions written for other versions load.
    const name_value_entry_t* entry = image_draw_type_find_by_name(value_str(v));
    if (entry == nullptr) return RET_OK;
    return image_set_draw_type(widget, (image_draw_type_t)entry->value);
  }
  return image_set_draw_type(widget, (image_draw_type_t)value_int(v));
}

ret_t image_on_copy(widget_t* widget, widget_t* other) {
  image_t* image = image_of(widget);
  image_t* from = image_of(other);
  return_value_if_fail(image != nullptr && from != nullptr, RET_BAD_PARAMS);
  // Copies the base properties first, then the draw type.
  image_base_on_copy(widget, other);
  image->draw_type = from->draw_type;
  return RET_OK;
}

ret_t image_on_paint_self(widget_t* widget, canvas_t* c) {
  image_base_t* base = (image_base_t*)image_of(widget);
  return_value_if_fail(base != nullptr && c != nullptr, RET_BAD_PARAMS);
  bitmap_t bitmap;
  // Nothing is drawn from the image for a missing or empty name or when loading fails; the icon
  // and text are still painted.
  if (base->image != nullptr && *base->image != '\0' &&
      widget_load_image(widget, base->image, &bitmap) == RET_OK) {
    // The transformed path needs a vector canvas and a transform on the widget; otherwise, or when
    // draw_transformed returns false, the bitmap is drawn by its draw type into the widget's full
    // rectangle.
    bool drawn = canvas_get_vgcanvas(c) != nullptr && image_base_need_transform(widget) &&
                 draw_transformed(widget, c, &bitmap);
    if (!drawn) {
      rect_t dst = rect_init(0, 0, widget->w, widget->h);
      canvas_draw_image_ex(c, &bitmap, (image_draw_type_t)image_of(widget)->draw_type, &dst);
    }
  }
  // Icon and text are painted over the image in every case, and the result is RET_OK even when no
  // image was drawn.
  widget_paint_icon_text(widget, c, nullptr, nullptr);
  return RET_OK;
}
