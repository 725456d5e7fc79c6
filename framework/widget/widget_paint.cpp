// Painting a widget and its subtree into a canvas: the steps between the begin and end slots,
// each a class slot with a default, announced by paint events; the style-driven background,
// foreground and border; the text style; the canvas lookup and snapshots.
#include "core/mem.h"
#include "core/utils.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/gradient.h"
#include "graphics/vgcanvas.h"
#include "pixels/g2d.h"
#include "pixels/lcd_mem.h"

namespace {

// Below this opacity a widget is not painted; from OPAQUE_FROM up it is painted opaque.
const uint8_t OPACITY_VISIBLE_FROM = 9;
// widget_paint_impl scales the canvas alpha only below this value, so opacities from 250 to 255
// draw with the inherited alpha unchanged.
const uint8_t OPAQUE_FROM = 250;
// A corner radius up to this draws a square corner.
const int32_t SQUARE_RADIUS_MAX = 3;
// Longest image name before a '#' source selector; a longer one is not drawn.
const uint32_t IMAGE_NAME_MAX = 260;
// Fallbacks for widget_prepare_text_style when the style sets no font size or alignment.
const uint16_t DEFAULT_FONT_SIZE = 18;
const int32_t ALIGN_CENTER = 1;
const int32_t ALIGN_MIDDLE = 1;
// Snapshot rows are the width times 4 bytes, for RGBA8888.
const uint32_t SNAPSHOT_BYTES_PER_PIXEL = 4;

struct corner_radii_t {
  int32_t tl;
  int32_t tr;
  int32_t bl;
  int32_t br;

  // A radius of 3 or less on every corner counts as square, so fills and borders then take the
  // plain rectangle path.
  bool any_round() const {
    return tl > SQUARE_RADIUS_MAX || tr > SQUARE_RADIUS_MAX || bl > SQUARE_RADIUS_MAX ||
           br > SQUARE_RADIUS_MAX;
  }
};

// Each corner falls back to round_radius, which defaults to 0.
corner_radii_t style_radii(style_t* s) {
  int32_t radius = style_get_int(s, "round_radius", 0);
  return {style_get_int(s, "round_radius_top_left", radius),
          style_get_int(s, "round_radius_top_right", radius),
          style_get_int(s, "round_radius_bottom_left", radius),
          style_get_int(s, "round_radius_bottom_right", radius)};
}

ret_t dispatch_paint_event(widget_t* widget, uint32_t type, canvas_t* c) {
  // Most widgets have no subscriber: skip building the event.
  if (widget->emitter == NULL && widget->vt->on_event == NULL) return RET_OK;
  paint_event_t e;
  paint_event_init(&e, type, widget, c);
  return widget_dispatch(widget, &e.e);
}

struct keys_t {
  const char* color;
  const char* image;
  const char* draw_type;
};

// The fill helpers pick one of these key sets by their background flag.
const keys_t s_bg_keys = {"bg_color", "bg_image", "bg_image_draw_type"};
const keys_t s_fg_keys = {"fg_color", "fg_image", "fg_image_draw_type"};

ret_t fill_color_with_style(widget_t* widget, canvas_t* c, const rect_t* r, bool background,
                            const corner_radii_t& radii) {
  style_t* s = widget->style_obj;
  gradient_t g;
  const char* key = background ? s_bg_keys.color : s_fg_keys.color;
  // Nothing is drawn when the color key holds no gradient or the rectangle is empty.
  if (style_get_gradient(s, key, &g) == NULL || r->w <= 0 || r->h <= 0) return RET_OK;
  color_t first = gradient_get_first_color(&g);
  canvas_set_fill_color(c, first);
  bool clear_bg = style_get_int(s, "clear_bg", 0) != 0;
  // A single fully transparent colour draws nothing, unless clear_bg asks for the rectangle to be
  // cleared.
  if (g.nr <= 1 && first.rgba.a == 0) {
    if (clear_bg) canvas_clear_rect(c, r->x, r->y, r->w, r->h);
    return RET_OK;
  }
  if (radii.any_round()) {
    // A foreground fill passes the widget's own rectangle as a bound; a background fill passes
    // NULL.
    rect_t bound = rect_init(widget->x, widget->y, widget->w, widget->h);
    ret_t ret = canvas_fill_rounded_rect_gradient_ex(c, r, background ? NULL : &bound, &g,
                                                     radii.tl, radii.tr, radii.bl, radii.br);
    // Only a RET_FAIL from the rounded fill falls back to a plain rectangle in the first colour;
    // other results are ignored.
    if (ret == RET_FAIL) canvas_fill_rect(c, r->x, r->y, r->w, r->h);
  } else if (g.nr >= 2) {
    canvas_fill_rect_gradient(c, r->x, r->y, r->w, r->h, &g);
  } else if (clear_bg) {
    canvas_clear_rect(c, r->x, r->y, r->w, r->h);
  } else {
    canvas_fill_rect(c, r->x, r->y, r->w, r->h);
  }
  return RET_OK;
}

// The source rectangle a '#' selector names; false when it names none.
bool image_source_rect(widget_t* widget, const char* selector, const bitmap_t* img,
                       rect_t* src) {
  // "#" alone takes the widget's rectangle within its parent, and "#g" the same size at its screen
  // position. Anything else after the '#' is parsed as a layout rectangle against the image size.
  if (strcmp(selector, "#") == 0) {
    *src = rect_init(widget->x, widget->y, widget->w, widget->h);
    return true;
  }
  if (strcmp(selector, "#g") == 0) {
    point_t p = {0, 0};
    widget_to_screen(widget, &p);
    *src = rect_init(p.x, p.y, widget->w, widget->h);
    return true;
  }
  return ve_parse_layout_rect(img->w, img->h, selector + 1, src) == RET_OK;
}

ret_t fill_image_with_style(widget_t* widget, canvas_t* c, const rect_t* r, const keys_t& keys,
                            image_draw_type_t draw_type) {
  style_t* s = widget->style_obj;
  const char* image = style_get_str(s, keys.image, NULL);
  if (image == NULL || *image == '\0' || r->w <= 0 || r->h <= 0) return RET_OK;
  // The last '#' separates the image name from the source selector.
  const char* selector = strrchr(image, '#');
  // Holds up to IMAGE_NAME_MAX characters plus the terminator.
  char name[IMAGE_NAME_MAX + 1];
  if (selector != NULL) {
    uint32_t len = (uint32_t)(selector - image);
    // A name that does not fit is not drawn rather than cut to some other image's name.
    if (len > IMAGE_NAME_MAX) return RET_OK;
    memcpy(name, image, len);
    name[len] = '\0';
    image = name;
  }
  bitmap_t img;
  if (widget_load_image(widget, image, &img) != RET_OK) return RET_OK;
  // The style's draw type, when set, overrides the caller's default.
  draw_type = (image_draw_type_t)style_get_int(s, keys.draw_type, draw_type);
  if (selector == NULL) return canvas_draw_image_ex(c, &img, draw_type, r);
  rect_t src;
  // A selector that cannot be parsed draws nothing and still returns RET_OK.
  if (!image_source_rect(widget, selector, &img, &src)) return RET_OK;
  return canvas_draw_image_part(c, &img, draw_type, &src, r);
}

ret_t widget_fill_rect_with_style(widget_t* widget, canvas_t* c, const rect_t* r, bool background,
                                  image_draw_type_t draw_type) {
  return_value_if_fail(widget != NULL && c != NULL && r != NULL, RET_BAD_PARAMS);
  corner_radii_t radii = style_radii(widget->style_obj);
  // The colour fill's result is ignored; the image is drawn over the fill, and the image result is
  // what is returned.
  fill_color_with_style(widget, c, r, background, radii);
  return fill_image_with_style(widget, c, r, background ? s_bg_keys : s_fg_keys, draw_type);
}

ret_t paint_background(widget_t* widget, canvas_t* c) {
  // A class slot replaces style painting entirely; without a slot, only a valid style paints.
  if (widget->vt->on_paint_background != NULL) return widget->vt->on_paint_background(widget, c);
  if (style_is_valid(widget->style_obj)) return widget_fill_background(widget, c);
  return RET_OK;
}

ret_t paint_border(widget_t* widget, canvas_t* c) {
  if (widget->vt->on_paint_border != NULL) return widget->vt->on_paint_border(widget, c);
  if (style_is_valid(widget->style_obj)) return widget_stroke_border(widget, c);
  return RET_OK;
}

// A move of the origin by `by`, cut so that neither the move nor the moved origin leaves the
// int32 range; moving back by the same amount then restores the origin exactly.
int32_t origin_step(int32_t origin, int64_t by) {
  // The sum is taken in 64 bits. For example, an origin of INT32_MAX - 10 moved by 100 targets
  // INT32_MAX, so the step is 10, and untranslating by 10 gives the origin back.
  int64_t target = value_truncate_i32((double)(origin + by));
  return value_truncate_i32((double)(target - origin));
}

ret_t widget_paint_impl(widget_t* widget, canvas_t* c) {
  int64_t dx = widget->x;
  int64_t dy = widget->y;
  uint8_t alpha = c->global_alpha;
  // Opacity 128 under canvas alpha 255 gives alpha 128, and under canvas alpha 128 it gives 64, so
  // nested translucent widgets multiply.
  bool translucent = widget->opacity < OPAQUE_FROM;
  if (translucent) canvas_set_global_alpha(c, (uint8_t)((widget->opacity * alpha) / 255));
  if (widget->style_obj != NULL) {
    dx += style_get_int(widget->style_obj, "x_offset", 0);
    dy += style_get_int(widget->style_obj, "y_offset", 0);
  }
  // The translation goes to the widget's position plus the style offsets, relative to the current
  // canvas origin.
  int32_t x = origin_step(c->ox, dx);
  int32_t y = origin_step(c->oy, dy);
  canvas_translate(c, x, y);

  // The order is: begin slot, before-paint event, background, self (slot or EVT_PAINT), children,
  // border, end slot, after-paint event. The border therefore lands on top of the children.
  if (widget->vt->on_paint_begin != NULL) widget->vt->on_paint_begin(widget, c);
  dispatch_paint_event(widget, EVT_BEFORE_PAINT, c);
  paint_background(widget, c);
  // A class with on_paint_self never sends EVT_PAINT; only classes without that slot announce it.
  if (widget->vt->on_paint_self != NULL) {
    widget->vt->on_paint_self(widget, c);
  } else {
    dispatch_paint_event(widget, EVT_PAINT, c);
  }
  if (widget->vt->on_paint_children != NULL) {
    widget->vt->on_paint_children(widget, c);
  } else {
    widget_on_paint_children_default(widget, c);
  }
  paint_border(widget, c);
  if (widget->vt->on_paint_end != NULL) widget->vt->on_paint_end(widget, c);
  dispatch_paint_event(widget, EVT_AFTER_PAINT, c);

  // Untranslating by the same clamped steps restores the origin. Alpha is restored before
  // EVT_PAINT_DONE, so that event runs with the parent's alpha.
  canvas_untranslate(c, x, y);
  if (translucent) canvas_set_global_alpha(c, alpha);
  dispatch_paint_event(widget, EVT_PAINT_DONE, c);
  return RET_OK;
}

}  // namespace

ret_t widget_paint(widget_t* widget, canvas_t* c) {
  return_value_if_fail(widget != NULL && c != NULL && widget->vt != NULL, RET_BAD_PARAMS);
  // Nothing is painted when the widget is hidden, has opacity below 9, or has an empty size. dirty
  // is still cleared in every case, so widget_invalidate accepts the next report.
  if (widget->visible && widget->opacity >= OPACITY_VISIBLE_FROM && widget->w > 0 &&
      widget->h > 0) {
    // A pending style update is applied just before painting.
    if (widget->need_update_style && widget->style_obj != NULL) widget_update_style(widget);
    canvas_save(c);
    widget_paint_impl(widget, c);
    canvas_restore(c);
  }
  widget->dirty = 0;
  return RET_OK;
}

ret_t widget_on_paint_children_default(widget_t* widget, canvas_t* c) {
  return_value_if_fail(widget != NULL && c != NULL, RET_BAD_PARAMS);
  if (widget->children == NULL) return RET_OK;
  uint32_t n = widget->children->size;
  widget_t** children = (widget_t**)widget->children->elms;
  for (uint32_t i = 0; i < n; i++) {
    widget_t* child = children[i];
    // Hidden children are skipped, but their dirty flag is cleared so their next invalidation is
    // not dropped.
    if (!child->visible) {
      child->dirty = 0;
      continue;
    }
    // Classes flagged WIDGET_FLAG_ALWAYS_PAINT skip the clip test.
    bool paint = (child->vt->flags & WIDGET_FLAG_ALWAYS_PAINT) != 0;
    if (!paint) {
      // In 64 bits, saturated: the clip lies inside the display, so a saturated edge still
      // falls on the same side of it.
      int64_t t = child->dirty_rect_tolerance;
      // The child's box in canvas coordinates, grown by the tolerance on each side. For origin 0,
      // x 10, w 20 and tolerance 2, left is 8 and right is 32.
      int64_t left = (int64_t)c->ox + child->x - t;
      int64_t top = (int64_t)c->oy + child->y - t;
      int64_t right = left + child->w + 2 * t;
      int64_t bottom = top + child->h + 2 * t;
      paint = canvas_is_rect_in_clip_rect(
          c, value_truncate_i32((double)left), value_truncate_i32((double)top),
          value_truncate_i32((double)right), value_truncate_i32((double)bottom));
    }
    if (paint) {
      widget_paint(child, c);
    } else {
      // A child outside the clip is not painted, yet it counts as painted for dirty tracking.
      child->dirty = 0;
    }
  }
  return RET_OK;
}

ret_t widget_on_paint_children_clip(widget_t* widget, canvas_t* c) {
  // The clip is the widget's own rectangle at the current origin, cut to the existing clip.
  return widget_paint_with_clip(widget, NULL, c, widget_on_paint_children_default);
}

ret_t widget_paint_with_clip(widget_t* widget, const rect_t* r, canvas_t* c,
                             widget_on_paint_t paint) {
  return_value_if_fail(widget != NULL && c != NULL && paint != NULL, RET_BAD_PARAMS);
  canvas_save(c);
  rect_t saved;
  // The current clip is kept and set back explicitly after the paint, next to the save/restore
  // pair.
  canvas_get_clip_rect(c, &saved);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  rect_t vg_saved = rect_init(0, 0, 0, 0);
  if (vg != NULL) {
    vgcanvas_save(vg);
    const rectf_t* vg_clip = vgcanvas_get_clip_rect(vg);
    if (vg_clip != NULL) vg_saved = rect_from_rectf(vg_clip);
  }
  // Without r, the area is the widget's size at the canvas origin. The intersection means the new
  // clip never reaches beyond the saved one.
  rect_t area = r != NULL ? *r : rect_init(c->ox, c->oy, widget->w, widget->h);
  rect_t clip = rect_intersect(&area, &saved);
  canvas_set_clip_rect(c, &clip);
  // The vector canvas gets the same clip as the pixel canvas.
  if (vg != NULL) vgcanvas_clip_rect(vg, clip.x, clip.y, clip.w, clip.h);

  paint(widget, c);

  if (vg != NULL) {
    // The vector clip is set back to the saved rectangle, which is empty if none was reported,
    // before the vector canvas is restored.
    vgcanvas_clip_rect(vg, vg_saved.x, vg_saved.y, vg_saved.w, vg_saved.h);
    vgcanvas_restore(vg);
  }
  canvas_set_clip_rect(c, &saved);
  canvas_restore(c);
  return RET_OK;
}

ret_t widget_fill_background(widget_t* widget, canvas_t* c) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  // Background images default to centred drawing unless the style's bg_image_draw_type says
  // otherwise.
  return widget_fill_rect_with_style(widget, c, &r, true, IMAGE_DRAW_CENTER);
}

ret_t widget_fill_bg_rect(widget_t* widget, canvas_t* c, const rect_t* r,
                          image_draw_type_t draw_type) {
  return widget_fill_rect_with_style(widget, c, r, true, draw_type);
}

ret_t widget_fill_fg_rect(widget_t* widget, canvas_t* c, const rect_t* r,
                          image_draw_type_t draw_type) {
  return widget_fill_rect_with_style(widget, c, r, false, draw_type);
}

ret_t widget_stroke_border(widget_t* widget, canvas_t* c) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  return widget_stroke_border_rect(widget, c, &r);
}

ret_t widget_stroke_border_rect(widget_t* widget, canvas_t* c, const rect_t* r) {
  return_value_if_fail(widget != NULL && c != NULL && r != NULL, RET_BAD_PARAMS);
  style_t* s = widget->style_obj;
  // A missing or fully transparent border_color draws no border.
  color_t color = style_get_color(s, "border_color", color_init(0, 0, 0, 0));
  if (color.rgba.a == 0) return RET_OK;
  corner_radii_t radii = style_radii(s);
  // The sides default to all of them and the width to 1.
  int32_t sides = style_get_int(s, "border", BORDER_ALL);
  int32_t width = style_get_int(s, "border_width", 1);
  canvas_set_stroke_color(c, color);
  if (radii.any_round()) {
    ret_t ret = canvas_stroke_rounded_rect_ex(c, r, NULL, &color, radii.tl, radii.tr, radii.bl,
                                              radii.br, width, sides);
    // Any result other than RET_OK from the rounded stroke falls back to straight sides.
    if (ret == RET_OK) return RET_OK;
  }
  return widget_stroke_border_sides(c, r, color, sides, width);
}

ret_t widget_stroke_border_sides(canvas_t* c, const rect_t* r, color_t color, int32_t sides,
                                 int32_t width) {
  return_value_if_fail(c != NULL && r != NULL, RET_BAD_PARAMS);
  canvas_set_fill_color(c, color);
  int32_t y = r->y;
  int32_t h = r->h;
  // Top and bottom span the full width, while left and right run only between them, so no corner
  // is filled twice. For r 100x50, width 2 and all sides, the side bars start at y 2 with height
  // 46.
  if (sides & BORDER_TOP) {
    canvas_fill_rect(c, r->x, r->y, r->w, width);
    y += width;
    h -= width;
  }
  if (sides & BORDER_BOTTOM) {
    canvas_fill_rect(c, r->x, r->y + r->h - width, r->w, width);
    h -= width;
  }
  if (sides & BORDER_LEFT) canvas_fill_rect(c, r->x, y, width, h);
  if (sides & BORDER_RIGHT) canvas_fill_rect(c, r->x + r->w - width, y, width, h);
  return RET_OK;
}

ret_t widget_paint_icon_text(widget_t* widget, canvas_t* c, const char* icon, wstr_t* text) {
  return_value_if_fail(widget != NULL && c != NULL, RET_BAD_PARAMS);
  // A widget with an invalid style paints nothing and returns RET_OK.
  if (!style_is_valid(widget->style_obj)) return RET_OK;
  return widget_paint_icon_text_impl(widget, c, icon, text);
}

ret_t widget_prepare_text_style_ex(widget_t* widget, canvas_t* c, color_t color,
                                   const char* font_name, uint16_t font_size, int32_t align_h,
                                   int32_t align_v) {
  return_value_if_fail(widget != NULL && c != NULL, RET_BAD_PARAMS);
  style_t* s = widget->style_obj;
  // Each value comes from the style when set, otherwise from the given argument.
  canvas_set_text_color(c, style_get_color(s, "text_color", color));
  canvas_set_font(c, style_get_str(s, "font_name", font_name),
                  (uint16_t)style_get_int(s, "font_size", font_size));
  canvas_set_text_align(c, style_get_int(s, "text_align_h", align_h),
                        style_get_int(s, "text_align_v", align_v));
  return RET_OK;
}

ret_t widget_prepare_text_style(widget_t* widget, canvas_t* c) {
  // The default colour is fully transparent and the default font name is NULL.
  return widget_prepare_text_style_ex(widget, c, color_init(0, 0, 0, 0), NULL, DEFAULT_FONT_SIZE,
                                      ALIGN_CENTER, ALIGN_MIDDLE);
}

float widget_measure_text(widget_t* widget, const wchar16_t* text) {
  // widget_get_canvas returns NULL for a NULL widget, so the check below also covers that case.
  canvas_t* c = widget_get_canvas(widget);
  if (widget == NULL || text == NULL || c == NULL) return 0;
  widget_prepare_text_style(widget, c);
  // Measures the whole NUL-terminated string with this widget's text style.
  return canvas_measure_text(c, text, wcs_len(text));
}

ret_t widget_draw_text_in_rect(widget_t* widget, canvas_t* c, const wchar16_t* str,
                               uint32_t size, const rect_t* r, bool ellipses) {
  return_value_if_fail(widget != NULL && c != NULL && str != NULL && r != NULL, RET_BAD_PARAMS);
  // The text direction comes from the widget's bidi property, which is NULL when unset.
  return canvas_draw_text_bidi_in_rect(c, str, size, r, widget_get_bidi(widget), ellipses);
}

canvas_t* widget_get_canvas(widget_t* widget) {
  return_value_if_fail(widget != NULL, NULL);
  widget_t* win = widget_get_window(widget);
  widget_t* wm = window_manager();
  // A widget outside any window uses the window manager's last child, the top window.
  if (win == NULL && wm != NULL) {
    // The top window: the last child of the window manager.
    int32_t n = widget_count_children(wm);
    win = n > 0 ? widget_get_child(wm, n - 1) : NULL;
  }
  canvas_t* c = win != NULL ? (canvas_t*)widget_get_prop_pointer(win, "canvas") : NULL;
  // Falls back to the window manager's canvas when the window has none.
  if (c == NULL && wm != NULL) c = (canvas_t*)widget_get_prop_pointer(wm, "canvas");
  return c;
}

ret_t widget_reset_canvas(widget_t* widget) {
  canvas_t* c = widget_get_canvas(widget);
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  // Resets the clip, the font and any vector canvas state on the canvas found for the widget.
  canvas_set_clip_rect(c, NULL);
  canvas_reset_font(c);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg != NULL) vgcanvas_reset(vg);
  return RET_OK;
}

bitmap_t* widget_take_snapshot(widget_t* widget) {
  return widget_take_snapshot_rect(widget, NULL);
}

bitmap_t* widget_take_snapshot_rect(widget_t* widget, const rect_t* r) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, NULL);
  return_value_if_fail(widget->w > 0 && widget->h > 0, NULL);
  uint32_t w = (uint32_t)widget->w;
  uint32_t h = (uint32_t)widget->h;
  // The stride is w times 4 bytes, so a 100x50 widget needs 20000 bytes.
  bitmap_t* img = bitmap_create_ex(w, h, w * SNAPSHOT_BYTES_PER_PIXEL, BITMAP_FMT_RGBA8888);
  return_value_if_fail(img != NULL, NULL);
  uint8_t* buff = bitmap_lock_buffer_for_write(img);
  // The LCD draws straight into the locked bitmap buffer.
  lcd_t* lcd = buff != NULL ? lcd_mem_rgba8888_create_single_fb(w, h, buff) : NULL;
  // Cleanup undoes only the steps that succeeded: the buffer is unlocked only if it was locked.
  if (lcd == NULL) {
    if (buff != NULL) bitmap_unlock_buffer(img);
    bitmap_destroy(img);
    return NULL;
  }
  canvas_t c;
  if (canvas_init(&c, lcd, font_manager()) == NULL) {
    lcd_destroy(lcd);
    bitmap_unlock_buffer(img);
    bitmap_destroy(img);
    return NULL;
  }
  canvas_begin_frame(&c, NULL, LCD_DRAW_OFFLINE);
  // Moving by minus the widget's position cancels widget_paint's own move to x and y, so the
  // widget's box starts at 0,0 in the bitmap.
  canvas_translate(&c, -widget->x, -widget->y);
  widget_paint(widget, &c);
  canvas_untranslate(&c, -widget->x, -widget->y);
  canvas_end_frame(&c);
  canvas_deinit(&c);
  lcd_destroy(lcd);
  bitmap_unlock_buffer(img);
  // Without r, the caller receives and owns the full snapshot.
  if (r == NULL) return img;

  rect_t whole = rect_init(0, 0, widget->w, widget->h);
  // r is cut to the widget. The part bitmap still has r's full size, and the cut area is copied
  // into it at 0,0.
  rect_t src = rect_intersect(r, &whole);
  bitmap_t* part = NULL;
  if (src.w > 0 && src.h > 0) {
    part = bitmap_create_ex(r->w, r->h, r->w * SNAPSHOT_BYTES_PER_PIXEL, BITMAP_FMT_RGBA8888);
    // If the copy fails, the part is freed and NULL is returned.
    if (part != NULL && g2d_copy_image(part, img, &src, 0, 0) != RET_OK) {
      bitmap_destroy(part);
      part = NULL;
    }
  }
  // The full snapshot is always freed here; an empty intersection returns NULL.
  bitmap_destroy(img);
  return part;
}
