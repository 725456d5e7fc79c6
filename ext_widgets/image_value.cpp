// The image value.
#include "ext_widgets/image_value.h"

#include <cstdio>
#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "widgets/value_change.h"
#include "widgets/value_format.h"

namespace {

// Used when no format is set, and again when formatting with the set format fails.
const char* const DEFAULT_FORMAT = "%d";
// Sizes both the text buffer and the images array in paint, so the text holds at most 7 characters
// plus its terminator and every character has a bitmap slot.
const size_t TEXT_SIZE = 8;
// Image names are cut by snprintf to this many characters, so a longer prefix and suffix is looked
// up in its shortened form.
const size_t IMAGE_NAME_MAX = 30;
const int32_t ALIGN_MIDDLE = 1;  // both text_align_v and text_align_h
const int32_t ALIGN_START = 2;   // top or left
const int32_t ALIGN_END = 3;     // bottom or right

// NULL for any widget that is not an image value, because the cast checks the vtable.
image_value_t* image_value_of(widget_t* widget) {
  return (image_value_t*)image_value_cast(widget);
}

// Four punctuation characters are named by a word, so prefix "num_" and '-' give "num_minus". Any
// other character is used as itself: it is written into the caller's two-byte buffer and the
// returned pointer points into that buffer, so the result lives only as long as the buffer.
const char* suffix_of(char ch, char one[2]) {
  switch (ch) {
    case '.':
      return "dot";
    case '/':
      return "slash";
    case '+':
      return "plus";
    case '-':
      return "minus";
    default:
      one[0] = ch;
      one[1] = '\0';
      return one;
  }
}

// The images of the text's characters; false when any of them is missing.
bool load_images(widget_t* widget, const char* prefix, const char* text, bitmap_t* images) {
  // images must have room for one bitmap per character of text; the paint passes a TEXT_SIZE array
  // for a text read from a TEXT_SIZE buffer.
  for (size_t i = 0; text[i] != '\0'; i++) {
    char one[2];
    char name[IMAGE_NAME_MAX + 1];
    snprintf(name, sizeof(name), "%s%s", prefix, suffix_of(text[i], one));
    // Stops at the first missing image; bitmaps loaded before it stay in images.
    if (widget_load_image(widget, name, &images[i]) != RET_OK) return false;
  }
  return true;
}

// Falls back to 1 when there is no LCD or its ratio is not positive, so the paint's divisions by
// the ratio never divide by zero.
float pixel_ratio(canvas_t* c) {
  return c->lcd != NULL && c->lcd->ratio > 0 ? c->lcd->ratio : 1.0f;
}

// fx and fy are the area size over the natural size. With area 100x40 and a row of 50x10, fx is 2
// and fy is 4: SCALE gives 2 and 4, SCALE_AUTO gives 2 for both, SCALE_W gives 2, SCALE_H gives 4,
// and any other draw type draws at natural size. The caller ensures that w and h are positive.
void scale_factors(int32_t draw_type, const rect_t* area, int32_t w, int32_t h, float* sx,
                   float* sy) {
  float fx = (float)area->w / w;
  float fy = (float)area->h / h;
  switch (draw_type) {
    case IMAGE_DRAW_SCALE:
      *sx = fx, *sy = fy;
      break;
    case IMAGE_DRAW_SCALE_AUTO:
      *sx = *sy = fx < fy ? fx : fy;
      break;
    case IMAGE_DRAW_SCALE_W:
      *sx = *sy = fx;
      break;
    case IMAGE_DRAW_SCALE_H:
      *sx = *sy = fy;
      break;
    default:
      *sx = *sy = 1.0f;
  }
}

// Loads one image per character of the formatted text and measures the row as the summed widths
// and the largest height in logical pixels. It scales that row by the draw type, aligns it, and
// then draws the images left to right.
ret_t image_value_on_paint_self(widget_t* widget, canvas_t* c) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL && c != NULL, RET_BAD_PARAMS);
  char text[TEXT_SIZE];
  image_value_get_text(widget, text);
  size_t n = strlen(text);
  // Without an image prefix or with empty text, nothing is painted and RET_BAD_PARAMS is returned.
  if (iv->image == NULL || n == 0) return RET_BAD_PARAMS;
  style_t* style = widget->style_obj;
  int32_t align_v = style_get_int(style, "text_align_v", ALIGN_MIDDLE);
  int32_t align_h = style_get_int(style, "text_align_h", ALIGN_MIDDLE);
  int32_t draw_type = style_get_int(style, "fg_image_draw_type", 0);
  rect_t area = widget_get_content_area(widget);
  float ratio = pixel_ratio(c);
  bitmap_t images[TEXT_SIZE];
  // One missing character image skips the whole paint, so a partial row is never drawn, and the
  // paint still reports RET_OK.
  if (!load_images(widget, iv->image, text, images)) return RET_OK;
  float sum_w = 0, max_h = 0;
  for (size_t i = 0; i < n; i++) {
    sum_w += images[i].w;
    if (images[i].h > max_h) max_h = (float)images[i].h;
  }
  // Bitmap sizes are physical pixels. With ratio 2, widths 20 and 30 and height 40, sum_w is 50,
  // so w is 25 and h is 20.
  int32_t w = (int32_t)(sum_w / ratio);
  int32_t h = (int32_t)(max_h / ratio);
  // Zero-sized images or an empty content area would give a zero or infinite scale, so nothing is
  // drawn.
  if (w <= 0 || h <= 0 || area.w <= 0 || area.h <= 0) return RET_OK;
  float sx, sy;
  scale_factors(draw_type, &area, w, h, &sx, &sy);
  w = (int32_t)(w * sx);
  h = (int32_t)(h * sy);
  // Centring measures against the whole widget, not the content area.
  int32_t x = align_h == ALIGN_START ? area.x
              : align_h == ALIGN_END ? area.x + area.w - w
                                     : (widget->w - w) / 2;
  // Start and end align inside the content area. For example, area.y 5, area.h 30, h 20 and
  // ALIGN_END give y 15.
  int32_t y = align_v == ALIGN_START ? area.y
              : align_v == ALIGN_END ? area.y + area.h - h
                                     : (widget->h - h) / 2;
  // All images share the same top y, so images of different heights are top-aligned rather than
  // centred against each other.
  for (size_t i = 0; i < n; i++) {
    // The source is the whole bitmap in physical pixels. The destination divides by the ratio to
    // get logical size and is scaled per image, so truncation can leave the drawn row a pixel off
    // from w.
    rect_t src = rect_init(0, 0, (int32_t)images[i].w, (int32_t)images[i].h);
    rect_t dst = rect_init(x, y, (int32_t)(sx * images[i].w / ratio),
                           (int32_t)(sy * images[i].h / ratio));
    canvas_draw_image(c, &images[i], &src, &dst);
    x += dst.w;
  }
  return RET_OK;
}

// A zero delta does nothing. min and max may be given in either order. Going past one end jumps to
// the other end rather than wrapping by the overshoot. With 0..9 and delta 1, 9 becomes 0, and 8
// with delta 3 gives 11, which also becomes 0. With delta -1, 0 becomes 9.
ret_t step_value(image_value_t* iv) {
  if (iv->click_add_delta == 0) return RET_OK;
  double lo = iv->min < iv->max ? iv->min : iv->max;
  double hi = iv->min < iv->max ? iv->max : iv->min;
  // Equal bounds, or a NaN bound, leave no range to step in.
  if (!(lo < hi)) return RET_BAD_PARAMS;
  double v = iv->value + iv->click_add_delta;
  if (v > hi) v = lo;
  if (v < lo) v = hi;
  // Goes through image_value_set_value so that the change events and the repaint happen.
  return image_value_set_value(&iv->widget, v);
}

// Undoes the grab taken on pointer down, which is taken only when there is a parent.
void release_grab(widget_t* widget) {
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
}

// A down followed by an up becomes an EVT_CLICK dispatched on the widget itself. That click comes
// back into the EVT_CLICK case here and steps the value. An up without a recorded down makes no
// click.
ret_t image_value_on_event(widget_t* widget, event_t* e) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      iv->pressed = 1;
      // The grab keeps the pointer-up coming to this widget even when the pointer is released
      // outside it.
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      return RET_OK;
    case EVT_POINTER_UP: {
      ret_t ret = RET_OK;
      if (iv->pressed) {
        const pointer_event_t* up = (const pointer_event_t*)e;
        pointer_event_t click;
        pointer_event_init(&click, EVT_CLICK, widget, up->x, up->y);
        ret = widget_dispatch(widget, &click.e);
        // Cleared after the dispatch, and the dispatch's result is what the up returns.
        iv->pressed = 0;
      }
      release_grab(widget);
      return ret;
    }
    // Clearing pressed stops a later up from turning into a click.
    case EVT_POINTER_DOWN_ABORT:
      iv->pressed = 0;
      release_grab(widget);
      return RET_OK;
    case EVT_CLICK:
      return step_value(iv);
    default:
      return RET_OK;
  }
}

// The numbers are read as doubles, and image and format as strings that may be NULL. Any other
// name gives RET_NOT_FOUND.
ret_t image_value_get_prop(widget_t* widget, const char* name, value_t* v) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_double(v, iv->value);
  } else if (strcmp(name, "min") == 0) {
    value_set_double(v, iv->min);
  } else if (strcmp(name, "max") == 0) {
    value_set_double(v, iv->max);
  } else if (strcmp(name, "click_add_delta") == 0) {
    value_set_double(v, iv->click_add_delta);
  } else if (strcmp(name, "image") == 0) {
    value_set_str(v, iv->image);
  } else if (strcmp(name, "format") == 0) {
    value_set_str(v, iv->format);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// A value with no string form is rejected and leaves the field unchanged. Otherwise the field
// takes what ve_str_copy returns for the old string and the text, and the widget repaints.
ret_t set_text_prop(widget_t* widget, char** field, const value_t* v) {
  const char* text = value_str(v);
  if (text == NULL) return RET_BAD_PARAMS;
  *field = ve_str_copy(*field, text);
  return widget_invalidate(widget, NULL);
}

// value goes through image_value_set_value. min, max and click_add_delta are only stored: the
// current value is not clamped and nothing repaints.
ret_t image_value_set_prop(widget_t* widget, const char* name, const value_t* v) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return image_value_set_value(widget, value_double(v));
  if (strcmp(name, "image") == 0) return set_text_prop(widget, &iv->image, v);
  if (strcmp(name, "format") == 0) return set_text_prop(widget, &iv->format, v);
  if (strcmp(name, "min") == 0) {
    iv->min = value_double(v);
  } else if (strcmp(name, "max") == 0) {
    iv->max = value_double(v);
  } else if (strcmp(name, "click_add_delta") == 0) {
    iv->click_add_delta = value_double(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t image_value_on_destroy(widget_t* widget) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL, RET_BAD_PARAMS);
  VE_FREE(iv->image);
  VE_FREE(iv->format);
  return RET_OK;
}

// The same names serve cloning and persistence; the NULL marks the end.
const char* const s_image_value_props[] = {"value", "min",   "max", "format",
                                           "image", "click_add_delta", NULL};

const widget_vtable_t s_image_value_vtable = {
    .size = sizeof(image_value_t),
    .type = "image_value",
    .clone_props = s_image_value_props,
    .persistent_props = s_image_value_props,
    .flags = WIDGET_FLAG_FOCUSABLE,
    .parent = widget_base_vt(),
    .create = image_value_create,
    .get_prop = image_value_get_prop,
    .set_prop = image_value_set_prop,
    .on_paint_self = image_value_on_paint_self,
    .on_event = image_value_on_event,
    .on_destroy = image_value_on_destroy,
};

}  // namespace

widget_t* image_value_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_image_value_vtable, x, y, w, h);
}

widget_t* image_value_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_image_value_vtable) ? widget : NULL;
}

// The value is not clamped to min and max. An unchanged value returns at once without events. If
// widget_value_will_change refuses the change, RET_OK is still returned and the old value stays.
ret_t image_value_set_value(widget_t* widget, double value) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL, RET_BAD_PARAMS);
  if (iv->value == value) return RET_OK;
  value_t old_value, new_value;
  value_set_double(&old_value, iv->value);
  value_set_double(&new_value, value);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  iv->value = value;
  widget_value_changed(widget, &old_value, &new_value);
  return widget_invalidate(widget, NULL);
}

// Retries with "%d" when formatting with the set format fails; the result of that retry is not
// checked.
ret_t image_value_get_text(widget_t* widget, char text[TEXT_SIZE]) {
  image_value_t* iv = image_value_of(widget);
  return_value_if_fail(iv != NULL && text != NULL, RET_BAD_PARAMS);
  const char* format = iv->format != NULL ? iv->format : DEFAULT_FORMAT;
  if (!value_format(text, TEXT_SIZE, format, iv->value)) {
    value_format(text, TEXT_SIZE, DEFAULT_FORMAT, iv->value);
  }
  return RET_OK;
}
