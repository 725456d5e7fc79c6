// The gauge pointer. Its image asset is looked up once it can reach its window's assets; a
// binary SVG is held and drawn as vectors, any other image is drawn as a bitmap at paint time.
#include "ext_widgets/gauge_pointer.h"

#include <cmath>

#include "core/matrix.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "graphics/svg/bsvg_draw.h"
#include "graphics/vgcanvas.h"
#include "io/resources/assets_manager.h"
#include "widgets/value_change.h"

namespace {

// Default text for both anchors, so a new pointer turns about the middle of its own box.
const char* const DEFAULT_ANCHOR = "0.5";
const float PI = 3.1415925f;
// The default needle runs this share of the height below the hub's top, and its repaint box
// reaches a little further.
const float NEEDLE_LENGTH = 0.6f;
// For example, a 100 pixel tall default needle reports 100 × 0.6 × 1.2 = 72 pixels of height for
// its repaint box.
const float NEEDLE_BOX = 1.2f;

gauge_pointer_t* pointer_of(widget_t* widget) {
  return (gauge_pointer_t*)gauge_pointer_cast(widget);
}

// Degrees to radians: 90 gives about 1.5708.
float radians(const gauge_pointer_t* p) { return p->angle * PI / 180; }
// Evaluated against the current width or height on every call, so a resize moves the pivot with
// it.
float anchor_x(gauge_pointer_t* p) { return ve_eval_ratio_or_px(p->anchor_x, p->widget.w); }
float anchor_y(gauge_pointer_t* p) { return ve_eval_ratio_or_px(p->anchor_y, p->widget.h); }

// Drops the hold on the binary SVG asset, if any, and clears the field so that a second call does
// nothing.
void release_svg(gauge_pointer_t* p) {
  if (p->svg != NULL) widget_unload_asset(&p->widget, p->svg);
  p->svg = NULL;
}

// An asset is kept only while it is a binary SVG; any other image is unloaded again at once and
// loaded by name at paint time. The previous SVG is released after the new lookup, so a failed
// lookup leaves no SVG held. With no image name nothing changes.
void load_image_asset(gauge_pointer_t* p) {
  if (p->image == NULL) return;
  const asset_info_t* asset = widget_load_asset(&p->widget, ASSET_TYPE_IMAGE, p->image);
  release_svg(p);
  if (asset == NULL) return;
  if (asset->subtype == ASSET_TYPE_IMAGE_BSVG) {
    p->svg = asset;
  } else {
    widget_unload_asset(&p->widget, asset);
  }
}

// Registered by gauge_pointer_set_image while the widget has no window; RET_REMOVE unsubscribes it
// after its first run, when the window's assets can be reached.
ret_t load_on_first_paint(void* ctx, event_t*) {
  gauge_pointer_t* p = pointer_of(WIDGET(ctx));
  if (p != NULL) load_image_asset(p);
  return RET_REMOVE;
}

ret_t gauge_pointer_get_prop(widget_t* widget, const char* name, value_t* v) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // "value" is an alias for angle, so value bindings turn the needle.
  if (strcmp(name, "angle") == 0 || strcmp(name, "value") == 0) {
    value_set_float(v, p->angle);
  } else if (strcmp(name, "image") == 0) {
    value_set_str(v, p->image);
  } else if (strcmp(name, "anchor_x") == 0) {
    value_set_str(v, p->anchor_x);
  } else if (strcmp(name, "anchor_y") == 0) {
    value_set_str(v, p->anchor_y);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t gauge_pointer_set_prop(widget_t* widget, const char* name, const value_t* v) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "angle") == 0 || strcmp(name, "value") == 0) {
    return gauge_pointer_set_angle(widget, value_float(v));
  }
  if (strcmp(name, "image") == 0) return gauge_pointer_set_image(widget, value_str(v));
  // The other anchor is passed back as the widget's own text, which gauge_pointer_set_anchor
  // recognises by pointer and leaves untouched.
  if (strcmp(name, "anchor_x") == 0) return gauge_pointer_set_anchor(widget, value_str(v), p->anchor_y);
  if (strcmp(name, "anchor_y") == 0) return gauge_pointer_set_anchor(widget, p->anchor_x, value_str(v));
  return RET_NOT_FOUND;
}

// The needle's own size before rotation; false when there is nothing to report.
bool needle_size(gauge_pointer_t* p, int32_t* w, int32_t* h) {
  // The size comes from the SVG header, from the loaded bitmap, or, for the default needle, from
  // the width and a share of the height. It is false when the SVG data cannot be read, the bitmap
  // fails to load or the parent is being destroyed, and the caller then requests no repaint.
  widget_t* widget = &p->widget;
  if (p->svg != NULL) {
    bsvg_t bsvg;
    if (bsvg_init(&bsvg, p->svg->data, p->svg->size) == NULL) return false;
    *w = (int32_t)bsvg.header->w;
    *h = (int32_t)bsvg.header->h;
    return true;
  }
  if (p->image != NULL) {
    if (widget->parent->destroying) return false;
    bitmap_t bitmap;
    if (widget_load_image(widget, p->image, &bitmap) != RET_OK) return false;
    *w = bitmap.w;
    *h = bitmap.h;
    return true;
  }
  *w = widget->w;
  *h = (int32_t)(widget->h * NEEDLE_LENGTH * NEEDLE_BOX);
  return true;
}

// Whatever area is asked for, the parent is told the bounding box of the rotated needle.
ret_t gauge_pointer_invalidate(widget_t* widget, const rect_t*) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  if (widget->parent == NULL) return RET_OK;
  // During initialisation no rotation is applied and the plain widget size is forwarded.
  if (widget->initializing) {
    rect_t r = rect_init(0, 0, widget->w, widget->h);
    return widget_invalidate_force(widget->parent, &r);
  }
  int32_t w = 0, h = 0;
  if (!needle_size(p, &w, &h)) return RET_OK;
  int32_t ax = (int32_t)anchor_x(p);
  int32_t ay = (int32_t)anchor_y(p);
  // The steps move to the widget's place in the parent, then rotate about the anchor, the same
  // order gauge_pointer_on_paint_self uses when drawing.
  matrix_t m;
  matrix_init(&m);
  matrix_translate(&m, widget->x, widget->y);
  matrix_translate(&m, ax, ay);
  matrix_rotate(&m, radians(p));
  matrix_translate(&m, -ax, -ay);
  // Bounding box of the four rotated corners: a 10 × 100 needle anchored at its centre and turned
  // 90 degrees gives a 100 × 10 rectangle whose top left is 45 pixels left of and 45 pixels below
  // the widget's position.
  const int32_t corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  // Sentinels that the first transformed corner replaces.
  int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
  for (const auto& corner : corners) {
    int32_t x = 0, y = 0;
    matrix_transform_point(&m, corner[0], corner[1], &x, &y);
    min_x = x < min_x ? x : min_x;
    min_y = y < min_y ? y : min_y;
    max_x = x > max_x ? x : max_x;
    max_y = y > max_y ? y : max_y;
  }
  rect_t r = rect_init(min_x, min_y, max_x - min_x, max_y - min_y);
  return widget_invalidate_force(widget->parent, &r);
}

// The line runs from the top centre down to half the width plus 0.6 of the height and is stroked
// in bg; the hub is a disc of radius half the width at the vertical centre, filled in fg. For a 12
// × 100 widget the line is round(6/3) = 2 wide and runs from y 0 to 66, with a hub of radius 6 at
// y 50; the width never drops below 1.
void draw_default_needle(widget_t* widget, vgcanvas_t* vg, color_t bg, color_t fg) {
  float x = widget->w * 0.5f;
  float line_width = std::round(x / 3);
  vgcanvas_begin_path(vg);
  vgcanvas_move_to(vg, x, 0);
  vgcanvas_line_to(vg, x, x + widget->h * NEEDLE_LENGTH);
  vgcanvas_set_stroke_color(vg, bg);
  vgcanvas_set_line_width(vg, line_width < 1 ? 1 : line_width);
  vgcanvas_stroke(vg);
  vgcanvas_begin_path(vg);
  vgcanvas_set_fill_color(vg, fg);
  vgcanvas_arc(vg, x, widget->h * 0.5f, x, 0, 2 * PI, false);
  vgcanvas_fill(vg);
}

ret_t gauge_pointer_on_paint_self(widget_t* widget, canvas_t* c) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL && c != NULL, RET_BAD_PARAMS);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  // Without a vector canvas the pointer draws nothing.
  if (vg == NULL) return RET_OK;
  color_t black = color_init(0, 0, 0, 0xff);
  color_t bg = style_get_color(widget->style_obj, "bg_color", black);
  color_t fg = style_get_color(widget->style_obj, "fg_color", black);
  float ax = anchor_x(p);
  float ay = anchor_y(p);
  vgcanvas_save(vg);
  // The canvas origin is applied first so that the rotation below happens in widget coordinates
  // about the anchor.
  vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
  vgcanvas_translate(vg, ax, ay);
  vgcanvas_rotate(vg, radians(p));
  vgcanvas_translate(vg, -ax, -ay);
  bitmap_t bitmap;
  bsvg_t bsvg;
  if (p->svg != NULL) {
    // For the SVG, bg_color goes to fill and fg_color to stroke, the reverse of how the default
    // needle uses them.
    vgcanvas_set_fill_color(vg, bg);
    vgcanvas_set_stroke_color(vg, fg);
    if (bsvg_init(&bsvg, p->svg->data, p->svg->size) != NULL) bsvg_draw(&bsvg, vg);
  } else if (p->image != NULL && widget_load_image(widget, p->image, &bitmap) == RET_OK) {
    float bw = (float)bitmap.w, bh = (float)bitmap.h;
    // The bitmap is drawn at its natural size from the widget's origin and is not scaled to the
    // widget.
    vgcanvas_draw_image(vg, &bitmap, 0, 0, bw, bh, 0, 0, bw, bh);
  } else {
    draw_default_needle(widget, vg, bg, fg);
  }
  // Pairs with vgcanvas_save above so the translation and rotation do not carry over to later
  // drawing.
  return vgcanvas_restore(vg);
}

ret_t gauge_pointer_on_destroy(widget_t* widget) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  VE_FREE(p->image);
  VE_FREE(p->anchor_x);
  VE_FREE(p->anchor_y);
  release_svg(p);
  return RET_OK;
}

// "value" is left out; only angle is cloned and saved.
const char* const s_gauge_pointer_props[] = {"angle", "image", "anchor_x", "anchor_y", NULL};

// widget_paint_null for the background leaves the dial visible under the pointer's box.
const widget_vtable_t s_gauge_pointer_vtable = {
    .size = sizeof(gauge_pointer_t),
    .type = "gauge_pointer",
    .clone_props = s_gauge_pointer_props,
    .persistent_props = s_gauge_pointer_props,
    .flags = WIDGET_FLAG_ALWAYS_PAINT,
    .parent = widget_base_vt(),
    .create = gauge_pointer_create,
    .get_prop = gauge_pointer_get_prop,
    .set_prop = gauge_pointer_set_prop,
    .invalidate = gauge_pointer_invalidate,
    .on_paint_background = widget_paint_null,
    .on_paint_self = gauge_pointer_on_paint_self,
    .on_destroy = gauge_pointer_on_destroy,
};

}  // namespace

widget_t* gauge_pointer_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_gauge_pointer_vtable, x, y, w, h);
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL, NULL);
  // Both anchors start as owned copies, so gauge_pointer_set_anchor and gauge_pointer_on_destroy
  // can always replace and free them.
  p->anchor_x = ve_str_copy(NULL, DEFAULT_ANCHOR);
  p->anchor_y = ve_str_copy(NULL, DEFAULT_ANCHOR);
  return widget;
}

widget_t* gauge_pointer_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_gauge_pointer_vtable) ? widget
                                                                                  : NULL;
}

const widget_vtable_t* gauge_pointer_get_widget_vtable(void) { return &s_gauge_pointer_vtable; }

ret_t gauge_pointer_set_angle(widget_t* widget, float angle) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL, RET_BAD_PARAMS);
  // An equal angle returns early, with no repaint and no change events.
  if (p->angle == angle) return RET_OK;
  value_t old_value, new_value;
  value_set_float(&old_value, p->angle);
  value_set_float(&new_value, angle);
  // The old box is repainted before the change and the new box after it, because the repaint box
  // depends on the angle; a vetoed change still repaints the old box once.
  widget_invalidate_force(widget, NULL);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  p->angle = angle;
  widget_value_changed(widget, &old_value, &new_value);
  return widget_invalidate_force(widget, NULL);
}

ret_t gauge_pointer_set_image(widget_t* widget, const char* name) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL && name != NULL, RET_BAD_PARAMS);
  p->image = ve_str_copy(p->image, name);
  // With a window the asset is looked up now; otherwise the lookup waits for the first paint.
  if (widget_get_window(widget) != NULL) {
    load_image_asset(p);
  } else {
    widget_on(widget, EVT_BEFORE_PAINT, load_on_first_paint, widget);
  }
  return RET_OK;
}

ret_t gauge_pointer_set_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y) {
  gauge_pointer_t* p = pointer_of(widget);
  return_value_if_fail(p != NULL && anchor_x != NULL && anchor_y != NULL, RET_BAD_PARAMS);
  // The pointer comparison skips the copy when the caller passes the widget's own text back, as
  // gauge_pointer_set_prop does. No repaint is requested here.
  if (anchor_x != p->anchor_x) p->anchor_x = ve_str_copy(p->anchor_x, anchor_x);
  if (anchor_y != p->anchor_y) p->anchor_y = ve_str_copy(p->anchor_y, anchor_y);
  return RET_OK;
}
