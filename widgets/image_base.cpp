// What image-like widgets share: the image name, the transform about the anchor, and the
// press, click and selection handling.
#include "widgets/image_base.h"

#include <cmath>

#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "graphics/vgcanvas.h"

namespace {

// Both anchors start at the centre of the widget, so a new image scales and rotates about its
// middle.
const float DEFAULT_ANCHOR = 0.5f;
// Scales and rotations closer than this to the identity draw untransformed.
const float TRANSFORM_EPSILON = 1e-7f;
const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_SELECTED = "selected";

// Null whenever the widget is not image-like; every public method below checks for that null
// before touching fields.
image_base_t* image_base_of(widget_t* widget) { return (image_base_t*)image_base_cast(widget); }

const char* selection_state(bool selected) { return selected ? STATE_SELECTED : STATE_NORMAL; }

// Two null names count as equal, while a null name and a non-null name differ, so a null stored
// name never matches a real one.
bool same_name(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(a, b) == 0;
}

// Has no type name and no create function; it serves as the identity that image_base_cast tests
// with widget_is_instance_of.
const widget_vtable_t s_image_base_vtable = {
    .size = sizeof(image_base_t),
    .parent = widget_base_vt(),
};

// The click goes out only if the press began on this widget. A selectable image keeps the state
// its click handling set; any other image drops back to normal. Clearing pressed and releasing the
// grab must happen on every path that ends a press, as the abort case below also does.
ret_t on_pointer_up(widget_t* widget) {
  image_base_t* image = image_base_of(widget);
  ret_t ret = RET_OK;
  if (!image->pressed) return ret;
  if (image->clickable || image->selectable) {
    pointer_event_t click;
    pointer_event_init(&click, EVT_CLICK, widget, 0, 0);
    // Dispatching EVT_CLICK reaches image_base_on_event, which toggles the selection before this
    // function returns.
    ret = widget_dispatch(widget, &click.e);
  }
  if (!image->selectable) widget_set_state(widget, STATE_NORMAL);
  image->pressed = false;
  if (widget->parent != nullptr) widget_ungrab(widget->parent, widget);
  return ret;
}

}  // namespace

const widget_vtable_t* image_base_get_widget_vtable(void) { return &s_image_base_vtable; }

widget_t* image_base_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_image_base_vtable) ? widget : nullptr;
}

widget_t* image_base_init(widget_t* widget) {
  // Scale 1 and rotation 0 make image_base_need_transform false, so a fresh image draws
  // untransformed.
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, nullptr);
  image->anchor_x = DEFAULT_ANCHOR;
  image->anchor_y = DEFAULT_ANCHOR;
  image->scale_x = 1;
  image->scale_y = 1;
  image->rotation = 0;
  return widget;
}

ret_t image_base_set_image(widget_t* widget, const char* name) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr && name != nullptr, RET_BAD_PARAMS);
  // Skips the copy and the repaint when the name is unchanged.
  if (same_name(image->image, name)) return RET_OK;
  image->image = ve_str_copy(image->image, name);
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_rotation(widget_t* widget, float rotation) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->rotation = rotation;
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_scale(widget_t* widget, float scale_x, float scale_y) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->scale_x = scale_x;
  image->scale_y = scale_y;
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_anchor(widget_t* widget, float anchor_x, float anchor_y) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->anchor_x = anchor_x;
  image->anchor_y = anchor_y;
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_selected(widget_t* widget, bool selected) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->selected = selected;
  // Keeps the visual state in step with the flag: selected gives the selected state, otherwise
  // normal.
  widget_set_state(widget, selection_state(selected));
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_selectable(widget_t* widget, bool selectable) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->selectable = selectable;
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_set_clickable(widget_t* widget, bool clickable) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  image->clickable = clickable;
  return widget_invalidate(widget, nullptr);
}

ret_t image_base_get_prop(widget_t* widget, const char* name, value_t* v) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  // Any name other than these nine gives RET_NOT_FOUND and leaves v untouched.
  if (strcmp(name, "image") == 0) {
    value_set_str(v, image->image);
  } else if (strcmp(name, "scale_x") == 0) {
    value_set_float32(v, image->scale_x);
  } else if (strcmp(name, "scale_y") == 0) {
    value_set_float32(v, image->scale_y);
  } else if (strcmp(name, "anchor_x") == 0) {
    value_set_float32(v, image->anchor_x);
  } else if (strcmp(name, "anchor_y") == 0) {
    value_set_float32(v, image->anchor_y);
  } else if (strcmp(name, "rotation") == 0) {
    value_set_float32(v, image->rotation);
  } else if (strcmp(name, "clickable") == 0) {
    value_set_bool(v, image->clickable);
  } else if (strcmp(name, "selectable") == 0) {
    value_set_bool(v, image->selectable);
  } else if (strcmp(name, "selected") == 0) {
    value_set_bool(v, image->selected);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// The transform values are stored without a repaint of their own: a caller setting several
// repaints once.
ret_t image_base_set_prop(widget_t* widget, const char* name, const value_t* v) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "image") == 0) {
    // Only a string value is accepted for the name; any other value type gives RET_BAD_PARAMS.
    return_value_if_fail(v->type == VALUE_TYPE_STRING, RET_BAD_PARAMS);
    return image_base_set_image(widget, value_str(v));
  } else if (strcmp(name, "scale_x") == 0) {
    image->scale_x = value_float32(v);
  } else if (strcmp(name, "scale_y") == 0) {
    image->scale_y = value_float32(v);
  } else if (strcmp(name, "anchor_x") == 0) {
    image->anchor_x = value_float32(v);
  } else if (strcmp(name, "anchor_y") == 0) {
    image->anchor_y = value_float32(v);
  } else if (strcmp(name, "rotation") == 0) {
    image->rotation = value_float32(v);
  } else if (strcmp(name, "clickable") == 0) {
    image->clickable = value_bool(v);
  } else if (strcmp(name, "selectable") == 0) {
    image->selectable = value_bool(v);
  } else if (strcmp(name, "selected") == 0) {
    // Goes through the setter so the visual state follows the new selection.
    return image_base_set_selected(widget, value_bool(v));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t image_base_on_event(widget_t* widget, event_t* e) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr && e != nullptr, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      // The press and the parent's grab are taken together; the up and abort cases both clear the
      // press and release the grab.
      image->pressed = true;
      if (widget->parent != nullptr) widget_grab(widget->parent, widget);
      // Only clickable images show the pressed state; a merely selectable one keeps its look until
      // the click toggles it.
      if (image->clickable) {
        widget_set_state(widget, STATE_PRESSED);
        widget_invalidate(widget, nullptr);
      }
      return RET_OK;
    case EVT_POINTER_UP:
      return on_pointer_up(widget);
    case EVT_POINTER_DOWN_ABORT:
      image->pressed = false;
      if (widget->parent != nullptr) widget_ungrab(widget->parent, widget);
      // An abort produces no click, so the selection is not toggled; the state is restored from
      // the current flags instead.
      widget_set_state(widget, selection_state(image->selectable && image->selected));
      return RET_OK;
    case EVT_CLICK:
      // Runs before the widget's own click handlers: they see the selection already toggled.
      if (image->selectable) {
        image->selected = !image->selected;
        widget_set_state(widget, selection_state(image->selected));
      }
      // Repaints even when nothing is selectable, so a clickable image leaves its pressed look.
      widget_invalidate(widget, nullptr);
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t image_base_on_copy(widget_t* widget, widget_t* other) {
  // Both widgets must be image-like. The press flag is not copied, so an unfinished press stays
  // with the source.
  image_base_t* image = image_base_of(widget);
  image_base_t* from = image_base_of(other);
  return_value_if_fail(image != nullptr && from != nullptr, RET_BAD_PARAMS);
  image->anchor_x = from->anchor_x;
  image->anchor_y = from->anchor_y;
  image->scale_x = from->scale_x;
  image->scale_y = from->scale_y;
  image->rotation = from->rotation;
  image->clickable = from->clickable;
  image->selectable = from->selectable;
  image->selected = from->selected;
  image->image = ve_str_copy(image->image, from->image);
  return RET_OK;
}

ret_t image_base_on_destroy(widget_t* widget) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr, RET_BAD_PARAMS);
  // The name is the only memory this base owns.
  VE_FREE(image->image);
  return RET_OK;
}

// The anchor alone never calls for a transform, because moving the pivot changes nothing while
// scale is 1 and rotation is 0. For example, scale 0.5 or any nonzero rotation returns true.
bool image_base_need_transform(widget_t* widget) {
  image_base_t* image = image_base_of(widget);
  if (image == nullptr) return false;
  return std::fabs(image->scale_x - 1) >= TRANSFORM_EPSILON ||
         std::fabs(image->scale_y - 1) >= TRANSFORM_EPSILON ||
         std::fabs(image->rotation) >= TRANSFORM_EPSILON;
}

// Works only on a vector canvas. The steps run in this order so that rotation and scale act about
// the anchor: move to the canvas origin, move to the anchor, rotate, scale, then move back by the
// anchor. For example, with anchor 0.5 and a 100x40 widget the pivot is (50, 20).
ret_t image_base_transform(widget_t* widget, canvas_t* c) {
  image_base_t* image = image_base_of(widget);
  return_value_if_fail(image != nullptr && c != nullptr, RET_BAD_PARAMS);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  return_value_if_fail(vg != nullptr, RET_BAD_PARAMS);
  float ax = image->anchor_x * widget->w;
  float ay = image->anchor_y * widget->h;
  vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
  vgcanvas_translate(vg, ax, ay);
  vgcanvas_rotate(vg, image->rotation);
  vgcanvas_scale(vg, image->scale_x, image->scale_y);
  vgcanvas_translate(vg, -ax, -ay);
  return RET_OK;
}
