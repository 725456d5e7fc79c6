/*
 * Public front end of the vector canvas. Each call checks the canvas and its table of back-end
 * slots, normalizes negative rectangle sizes, and forwards to the slot; a missing canvas, table or
 * slot gives RET_BAD_PARAMS, or RET_NOT_IMPL for a few calls. Some values are also kept in the
 * record itself (clip rect, font, text align and baseline, line and colour settings, frame depth),
 * so getters can answer without the back end, and destroy frees the copied strings. Frame calls
 * nest, and only the outermost pair reaches the back end. Installing for lcd_mem stores a creation
 * function and hands lcd_mem a table made of these wrappers.
 */
#include "graphics/vgcanvas.h"

#include "core/mem.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "graphics/gradient.h"
#include "pixels/lcd_mem.h"

namespace {

// Set together with BITMAP_FLAG_BACKEND_IMAGE while a bitmap is bound to an off-screen target.
const uint16_t BITMAP_FLAG_OFFSCREEN_BOUND = 0x40;

// Every forwarding check starts here, so a null canvas or null table is rejected before any slot
// is read.
bool has_table(const vgcanvas_t* vg) { return vg != nullptr && vg->vt != nullptr; }

// A negative size counts backwards from the given edge, which stays the last pixel covered.
void normalize(float* x, float* y, float* w, float* h) {
  // Example: x = 10, w = -4 gives w = 4 and x = 7, so pixels 7..10 are covered and 10 stays the
  // last one; zero and positive sizes pass through unchanged.
  if (*w < 0) {
    *w = -*w;
    *x = *x - *w + 1;
  }
  if (*h < 0) {
    *h = -*h;
    *y = *y - *h + 1;
  }
}

// Font sizes are multiplied by the global font scale, or by 1 when there is no system info record.
float font_scale(void) {
  system_info_t* info = system_info_get_global();
  return info != nullptr ? info->font_scale : 1.0f;
}

}  // namespace

// The slot of a front end that calls it with its own arguments; 16 when absent.
#define VG_SLOT(vg, slot) (has_table(vg) && (vg)->vt->slot != nullptr)
// Passes the canvas first and the remaining arguments after it; the ## drops the trailing comma
// when a slot takes no extra arguments, as with reset or fill.
#define VG_CALL(vg, slot, ...) \
  (VG_SLOT(vg, slot) ? (vg)->vt->slot((vg), ##__VA_ARGS__) : RET_BAD_PARAMS)

// Returns its argument unchanged.
vgcanvas_t* vgcanvas_cast(vgcanvas_t* vg) { return vg; }

ret_t vgcanvas_reinit(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride,
                      bitmap_format_t format, uint8_t* data) {
  return_value_if_fail(vg != nullptr && data != nullptr, RET_BAD_PARAMS);
  // The target is unchanged: stride and format follow from the same display.
  if (vg->w == w && vg->h == h && vg->buffer == data) return RET_OK;
  // Only a real change of size or buffer reaches the back end; a table without reinit is reported
  // as RET_NOT_IMPL rather than as bad parameters.
  return_value_if_fail(VG_SLOT(vg, reinit), RET_NOT_IMPL);
  return vg->vt->reinit(vg, w, h, stride, format, data);
}

ret_t vgcanvas_begin_frame(vgcanvas_t* vg, const dirty_rects_t* dirty_rects) {
  return_value_if_fail(VG_SLOT(vg, begin_frame), RET_BAD_PARAMS);
  // frame_depth counts nested begins. Example: begin, begin, end, end sends one begin and one end
  // to the back end.
  if (vg->frame_depth > 0) {
    vg->frame_depth++;
    return RET_OK;
  }
  // Depth becomes 1 only when the back end succeeds, so after a failed begin the depth stays 0 and
  // a matching end_frame is rejected.
  ret_t ret = vg->vt->begin_frame(vg, dirty_rects);
  if (ret == RET_OK) vg->frame_depth = 1;
  return ret;
}

ret_t vgcanvas_end_frame(vgcanvas_t* vg) {
  // An end without an open frame is rejected before the back end is called.
  return_value_if_fail(VG_SLOT(vg, end_frame) && vg->frame_depth > 0, RET_BAD_PARAMS);
  if (vg->frame_depth > 1) {
    vg->frame_depth--;
    return RET_OK;
  }
  // If the back end fails at depth 1, the depth stays 1: the frame still counts as open and a
  // later end_frame reaches the back end again.
  ret_t ret = vg->vt->end_frame(vg);
  if (ret == RET_OK) vg->frame_depth--;
  return ret;
}

ret_t vgcanvas_set_assets_manager(vgcanvas_t* vg, assets_manager_t* am) {
  return_value_if_fail(vg != nullptr, RET_BAD_PARAMS);
  // Without a slot the manager is only stored in the record.
  if (VG_SLOT(vg, set_assets_manager)) return vg->vt->set_assets_manager(vg, am);
  vg->assets_manager = am;
  return RET_OK;
}

ret_t vgcanvas_reset(vgcanvas_t* vg) { return VG_CALL(vg, reset); }
ret_t vgcanvas_flush(vgcanvas_t* vg) { return VG_CALL(vg, flush); }

// Negative sizes are folded before the clear reaches the back end.
ret_t vgcanvas_clear_rect(vgcanvas_t* vg, float x, float y, float w, float h, color_t c) {
  normalize(&x, &y, &w, &h);
  return VG_CALL(vg, clear_rect, x, y, w, h, c);
}

ret_t vgcanvas_reset_curr_state(vgcanvas_t* vg) {
  return_value_if_fail(vg != nullptr, RET_BAD_PARAMS);
  // A missing slot here is RET_NOT_IMPL, not RET_BAD_PARAMS.
  return_value_if_fail(VG_SLOT(vg, reset_curr_state), RET_NOT_IMPL);
  return vg->vt->reset_curr_state(vg);
}

ret_t vgcanvas_begin_path(vgcanvas_t* vg) { return VG_CALL(vg, begin_path); }
ret_t vgcanvas_move_to(vgcanvas_t* vg, float x, float y) { return VG_CALL(vg, move_to, x, y); }
ret_t vgcanvas_line_to(vgcanvas_t* vg, float x, float y) { return VG_CALL(vg, line_to, x, y); }

ret_t vgcanvas_arc(vgcanvas_t* vg, float x, float y, float r, float start_angle, float end_angle,
                   bool ccw) {
  // ccw is narrowed to uint8_t for the slot.
  return VG_CALL(vg, arc, x, y, r, start_angle, end_angle, (uint8_t)ccw);
}

ret_t vgcanvas_arc_to(vgcanvas_t* vg, float x1, float y1, float x2, float y2, float r) {
  return VG_CALL(vg, arc_to, x1, y1, x2, y2, r);
}

ret_t vgcanvas_bezier_to(vgcanvas_t* vg, float cp1x, float cp1y, float cp2x, float cp2y, float x,
                         float y) {
  return VG_CALL(vg, bezier_to, cp1x, cp1y, cp2x, cp2y, x, y);
}

ret_t vgcanvas_quad_to(vgcanvas_t* vg, float cpx, float cpy, float x, float y) {
  return VG_CALL(vg, quad_to, cpx, cpy, x, y);
}

bool vgcanvas_is_point_in_path(vgcanvas_t* vg, float x, float y) {
  // A missing slot reads as "not in path" rather than as an error.
  return VG_SLOT(vg, is_point_in_path) && vg->vt->is_point_in_path(vg, x, y);
}

ret_t vgcanvas_ellipse(vgcanvas_t* vg, float cx, float cy, float rx, float ry) {
  // The ellipse is always preceded by begin_path, so it starts a new path instead of adding to the
  // current one.
  return_value_if_fail(VG_SLOT(vg, ellipse), RET_BAD_PARAMS);
  vgcanvas_begin_path(vg);
  return vg->vt->ellipse(vg, cx, cy, rx, ry);
}

ret_t vgcanvas_rounded_rect(vgcanvas_t* vg, float x, float y, float w, float h, float r) {
  // Also begins a new path, after the rectangle has been normalized.
  return_value_if_fail(VG_SLOT(vg, rounded_rect), RET_BAD_PARAMS);
  normalize(&x, &y, &w, &h);
  vgcanvas_begin_path(vg);
  return vg->vt->rounded_rect(vg, x, y, w, h, r);
}

// A plain rectangle is a rounded rectangle with radius 0; normalizing again in
// vgcanvas_rounded_rect changes nothing, because the sizes are already non-negative.
ret_t vgcanvas_rect(vgcanvas_t* vg, float x, float y, float w, float h) {
  return_value_if_fail(vg != nullptr, RET_BAD_PARAMS);
  normalize(&x, &y, &w, &h);
  return vgcanvas_rounded_rect(vg, x, y, w, h, 0);
}

ret_t vgcanvas_close_path(vgcanvas_t* vg) { return VG_CALL(vg, close_path); }

ret_t vgcanvas_path_winding(vgcanvas_t* vg, bool dir) {
  return VG_CALL(vg, path_winding, (uint8_t)dir);
}

ret_t vgcanvas_scale(vgcanvas_t* vg, float sx, float sy) { return VG_CALL(vg, scale, sx, sy); }
ret_t vgcanvas_rotate(vgcanvas_t* vg, float angle) { return VG_CALL(vg, rotate, angle); }
ret_t vgcanvas_translate(vgcanvas_t* vg, float x, float y) { return VG_CALL(vg, translate, x, y); }

ret_t vgcanvas_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f) {
  return VG_CALL(vg, transform, a, b, c, d, e, f);
}

ret_t vgcanvas_set_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e,
                             float f) {
  return VG_CALL(vg, set_transform, a, b, c, d, e, f);
}

ret_t vgcanvas_clip_rect(vgcanvas_t* vg, float x, float y, float w, float h) {
  return_value_if_fail(VG_SLOT(vg, clip_rect), RET_BAD_PARAMS);
  normalize(&x, &y, &w, &h);
  // The record's copy is set before the back end runs and is kept even if that call fails;
  // vgcanvas_get_clip_rect returns it when there is no get_clip_rect slot.
  vg->clip_rect = rectf_init(x, y, w, h);
  return vg->vt->clip_rect(vg, x, y, w, h);
}

const rectf_t* vgcanvas_get_clip_rect(vgcanvas_t* vg) {
  // Without a slot this is the rectangle from the last vgcanvas_clip_rect;
  // vgcanvas_intersect_clip_rect does not update it here.
  return_value_if_fail(vg != nullptr, nullptr);
  if (VG_SLOT(vg, get_clip_rect)) return vg->vt->get_clip_rect(vg);
  return &vg->clip_rect;
}

bool vgcanvas_is_rectf_in_clip_rect(vgcanvas_t* vg, float left, float top, float right,
                                    float bottom) {
  // A missing slot reads as "not inside".
  return VG_SLOT(vg, is_rectf_in_clip_rect) &&
         vg->vt->is_rectf_in_clip_rect(vg, left, top, right, bottom);
}

ret_t vgcanvas_intersect_clip_rect(vgcanvas_t* vg, float x, float y, float w, float h) {
  return_value_if_fail(VG_SLOT(vg, intersect_clip_rect), RET_BAD_PARAMS);
  normalize(&x, &y, &w, &h);
  // The normalized values are passed by address, and the record's clip_rect is left as it was.
  return vg->vt->intersect_clip_rect(vg, &x, &y, &w, &h);
}

ret_t vgcanvas_fill(vgcanvas_t* vg) { return VG_CALL(vg, fill); }
ret_t vgcanvas_stroke(vgcanvas_t* vg) { return VG_CALL(vg, stroke); }

ret_t vgcanvas_paint(vgcanvas_t* vg, bool stroke, bitmap_t* img) {
  return_value_if_fail(img != nullptr, RET_BAD_PARAMS);
  // The image must not be null; stroke is narrowed to uint8_t.
  return VG_CALL(vg, paint, (uint8_t)stroke, img);
}

ret_t vgcanvas_set_font(vgcanvas_t* vg, const char* font) {
  return_value_if_fail(VG_SLOT(vg, set_font), RET_BAD_PARAMS);
  // The name is passed through system_info_fix_font_name and copied into the record, and the back
  // end receives the record's copy rather than the caller's string; vgcanvas_destroy frees it.
  vg->font = ve_str_copy(vg->font, system_info_fix_font_name(font));
  return vg->vt->set_font(vg, vg->font);
}

ret_t vgcanvas_set_font_size(vgcanvas_t* vg, float size) {
  return_value_if_fail(VG_SLOT(vg, set_font_size), RET_BAD_PARAMS);
  // Example: size 12 with a font scale of 1.5 stores 18 and passes 18 to the back end.
  vg->font_size = size * font_scale();
  return vg->vt->set_font_size(vg, vg->font_size);
}

ret_t vgcanvas_set_text_align(vgcanvas_t* vg, const char* value) {
  return_value_if_fail(VG_SLOT(vg, set_text_align) && value != nullptr, RET_BAD_PARAMS);
  // The record keeps a copy, while the back end is given the caller's string.
  vg->text_align = ve_str_copy(vg->text_align, value);
  return vg->vt->set_text_align(vg, value);
}

ret_t vgcanvas_set_text_baseline(vgcanvas_t* vg, const char* value) {
  return_value_if_fail(VG_SLOT(vg, set_text_baseline) && value != nullptr, RET_BAD_PARAMS);
  vg->text_baseline = ve_str_copy(vg->text_baseline, value);
  return vg->vt->set_text_baseline(vg, value);
}

ret_t vgcanvas_fill_text(vgcanvas_t* vg, const char* text, float x, float y, float max_width) {
  return_value_if_fail(text != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, fill_text, text, x, y, max_width);
}

float vgcanvas_measure_text(vgcanvas_t* vg, const char* text) {
  // A width, never a result code read as one.
  return_value_if_fail(VG_SLOT(vg, measure_text) && text != nullptr, 0.0f);
  return vg->vt->measure_text(vg, text);
}

ret_t vgcanvas_draw_image(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                          float dx, float dy, float dw, float dh) {
  return_value_if_fail(img != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, draw_image, img, sx, sy, sw, sh, dx, dy, dw, dh);
}

ret_t vgcanvas_draw_icon(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                         float dx, float dy, float dw, float dh) {
  return_value_if_fail(vg != nullptr && img != nullptr, RET_BAD_PARAMS);
  // The source size divided by ratio gives the drawn size, centred in the destination box.
  // Example: sw = sh = 48, ratio 2, destination 0,0,40,40 gives w = h = 24 and x = y = 8.
  float w = sw / vg->ratio;
  float h = sh / vg->ratio;
  float x = dx + (dw - w) * 0.5f;
  float y = dy + (dh - h) * 0.5f;
  return vgcanvas_draw_image(vg, img, sx, sy, sw, sh, x, y, w, h);
}

// The setters keep the value in the record before the back end sees it.
#define VG_STORE_AND_CALL(vg, slot, field, value)              \
  do {                                                         \
    return_value_if_fail(VG_SLOT(vg, slot), RET_BAD_PARAMS);   \
    (vg)->field = (value);                                     \
    return (vg)->vt->slot((vg), (value));                      \
  } while (0)

ret_t vgcanvas_set_antialias(vgcanvas_t* vg, bool value) {
  // The value is stored even when the back end then fails, so the record holds the last requested
  // setting.
  VG_STORE_AND_CALL(vg, set_antialias, anti_alias, (uint8_t)value);
}

ret_t vgcanvas_set_global_alpha(vgcanvas_t* vg, float alpha) {
  VG_STORE_AND_CALL(vg, set_global_alpha, global_alpha, alpha);
}

ret_t vgcanvas_set_line_width(vgcanvas_t* vg, float value) {
  VG_STORE_AND_CALL(vg, set_line_width, line_width, value);
}

ret_t vgcanvas_set_fill_color(vgcanvas_t* vg, color_t color) {
  VG_STORE_AND_CALL(vg, set_fill_color, fill_color, color);
}

ret_t vgcanvas_set_stroke_color(vgcanvas_t* vg, color_t color) {
  VG_STORE_AND_CALL(vg, set_stroke_color, stroke_color, color);
}

ret_t vgcanvas_set_miter_limit(vgcanvas_t* vg, float value) {
  VG_STORE_AND_CALL(vg, set_miter_limit, miter_limit, value);
}

ret_t vgcanvas_set_line_join(vgcanvas_t* vg, const char* value) {
  // A null name is rejected before anything is stored.
  return_value_if_fail(value != nullptr, RET_BAD_PARAMS);
  VG_STORE_AND_CALL(vg, set_line_join, line_join, value);
}

ret_t vgcanvas_set_line_cap(vgcanvas_t* vg, const char* value) {
  return_value_if_fail(value != nullptr, RET_BAD_PARAMS);
  VG_STORE_AND_CALL(vg, set_line_cap, line_cap, value);
}

ret_t vgcanvas_set_fill_color_str(vgcanvas_t* vg, const char* color) {
  return vgcanvas_set_fill_color(vg, color_parse(color));
}

ret_t vgcanvas_set_stroke_color_str(vgcanvas_t* vg, const char* color) {
  return vgcanvas_set_stroke_color(vg, color_parse(color));
}

ret_t vgcanvas_set_fill_linear_gradient(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                        color_t inner, color_t outer) {
  // Two-colour form; vgcanvas_set_fill_gradient falls back to it.
  return VG_CALL(vg, set_fill_linear_gradient, sx, sy, ex, ey, inner, outer);
}

ret_t vgcanvas_set_fill_radial_gradient(vgcanvas_t* vg, float cx, float cy, float inner_radius,
                                        float outer_radius, color_t inner, color_t outer) {
  return VG_CALL(vg, set_fill_radial_gradient, cx, cy, inner_radius, outer_radius, inner, outer);
}

ret_t vgcanvas_set_stroke_linear_gradient(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                          color_t inner, color_t outer) {
  return VG_CALL(vg, set_stroke_linear_gradient, sx, sy, ex, ey, inner, outer);
}

ret_t vgcanvas_set_stroke_radial_gradient(vgcanvas_t* vg, float cx, float cy,
                                          float inner_radius, float outer_radius, color_t inner,
                                          color_t outer) {
  return VG_CALL(vg, set_stroke_radial_gradient, cx, cy, inner_radius, outer_radius, inner,
                 outer);
}

namespace {

// Fill and stroke differ only in the slots a gradient goes to.
struct gradient_slots_t {
  // Optional slot that takes the whole gradient; null means the two-colour fallback is used.
  vgcanvas_set_gradient_t whole;
  ret_t (*linear)(vgcanvas_t*, float, float, float, float, color_t, color_t);
  ret_t (*radial)(vgcanvas_t*, float, float, float, float, color_t, color_t);
};

// Opaque white stands in for a gradient without stops.
color_t stop_color(const gradient_t* g, uint32_t i) {
  // With nr 0 the condition fails first, so no stop is read and both ends come out white; an index
  // past the last stop is also white.
  return g->nr > 0 && i < g->nr ? g->stops[i].color : color_init(0xff, 0xff, 0xff, 0xff);
}

ret_t set_gradient(vgcanvas_t* vg, const vg_gradient_t* g, const gradient_slots_t& slots) {
  // A full gradient slot is preferred; otherwise only the first and last stops are kept. Example:
  // stops red, green, blue give inner red and outer blue, and green is lost.
  if (slots.whole != nullptr) return slots.whole(vg, g);
  color_t inner = stop_color(&g->gradient, 0);
  color_t outer = stop_color(&g->gradient, g->gradient.nr - 1);
  switch (g->gradient.type) {
    case GRADIENT_LINEAR:
      return slots.linear(vg, g->info.linear.sx, g->info.linear.sy, g->info.linear.ex,
                          g->info.linear.ey, inner, outer);
    case GRADIENT_RADIAL:
      return slots.radial(vg, g->info.radial.x0, g->info.radial.y0, g->info.radial.r0,
                          g->info.radial.r1, inner, outer);
    // Any type other than linear or radial is RET_NOT_IMPL.
    default:
      return RET_NOT_IMPL;
  }
}

}  // namespace

ret_t vgcanvas_set_fill_gradient(vgcanvas_t* vg, const vg_gradient_t* gradient) {
  // The table is checked here because its set_fill_gradient slot is read while building the slots,
  // before set_gradient runs.
  return_value_if_fail(has_table(vg) && gradient != nullptr, RET_BAD_PARAMS);
  return set_gradient(vg, gradient,
                      {vg->vt->set_fill_gradient, vgcanvas_set_fill_linear_gradient,
                       vgcanvas_set_fill_radial_gradient});
}

ret_t vgcanvas_set_stroke_gradient(vgcanvas_t* vg, const vg_gradient_t* gradient) {
  return_value_if_fail(has_table(vg) && gradient != nullptr, RET_BAD_PARAMS);
  return set_gradient(vg, gradient,
                      {vg->vt->set_stroke_gradient, vgcanvas_set_stroke_linear_gradient,
                       vgcanvas_set_stroke_radial_gradient});
}

ret_t vgcanvas_save(vgcanvas_t* vg) { return VG_CALL(vg, save); }
ret_t vgcanvas_restore(vgcanvas_t* vg) { return VG_CALL(vg, restore); }

uint32_t vgcanvas_get_width(vgcanvas_t* vg) {
  return_value_if_fail(has_table(vg), 0);
  // The back end's width is preferred, then the record's w; with no table the result is 0.
  return vg->vt->get_width != nullptr ? vg->vt->get_width(vg) : vg->w;
}

uint32_t vgcanvas_get_height(vgcanvas_t* vg) {
  return_value_if_fail(has_table(vg), 0);
  return vg->vt->get_height != nullptr ? vg->vt->get_height(vg) : vg->h;
}

ret_t vgcanvas_create_offscreen(vgcanvas_t* vg, uint32_t w, uint32_t h, uint8_t flag,
                                vgcanvas_offscreen_t* out) {
  // The result record must not be null.
  return_value_if_fail(out != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, create_offscreen, w, h, flag, out);
}

ret_t vgcanvas_destroy_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target) {
  return_value_if_fail(target != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, destroy_offscreen, target);
}

ret_t vgcanvas_bind_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target) {
  return_value_if_fail(target != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, bind_offscreen, target);
}

ret_t vgcanvas_unbind_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target) {
  return_value_if_fail(target != nullptr, RET_BAD_PARAMS);
  return VG_CALL(vg, unbind_offscreen, target);
}

ret_t vgcanvas_offscreen_to_bitmap(vgcanvas_t* vg, vgcanvas_offscreen_t* target, bitmap_t* img,
                                   void* extra) {
  return_value_if_fail(vg != nullptr && target != nullptr && img != nullptr, RET_BAD_PARAMS);
  // A missing conversion slot is RET_NOT_IMPL.
  return_value_if_fail(VG_SLOT(vg, offscreen_to_bitmap), RET_NOT_IMPL);
  return vg->vt->offscreen_to_bitmap(vg, target, img, extra);
}

ret_t vgcanvas_offscreen_bind_bitmap(vgcanvas_offscreen_t* target, bitmap_t* img) {
  return_value_if_fail(target != nullptr && img != nullptr, RET_BAD_PARAMS);
  // Does not touch a canvas: the bitmap gets the target's handle as its back-end image and the
  // target as its context, its destroy callback is cleared, and both flags are set.
  img->backend_image = (void*)(uintptr_t)target->handle;
  img->backend_image_ctx = target;
  img->backend_image_destroy = nullptr;
  img->flags |= BITMAP_FLAG_BACKEND_IMAGE | BITMAP_FLAG_OFFSCREEN_BOUND;
  return RET_OK;
}

ret_t vgcanvas_clear_cache(vgcanvas_t* vg) { return VG_CALL(vg, clear_cache); }

ret_t vgcanvas_destroy(vgcanvas_t* vg) {
  return_value_if_fail(VG_SLOT(vg, destroy), RET_BAD_PARAMS);
  // Frees the strings the front end copied while vg is still in hand; the back end's destroy is
  // the last use of vg in this function.
  VE_FREE(vg->font);
  VE_FREE(vg->text_baseline);
  VE_FREE(vg->text_align);
  return vg->vt->destroy(vg);
}

namespace {

// Creation function given to vgcanvas_install_for_lcd_mem; lcd_create forwards to it.
vgcanvas_create_t s_create;

// lcd_mem passes signed sizes; they are cast to unsigned for the creation function. It is only
// registered when that function is non-null.
vgcanvas_t* lcd_create(int32_t w, int32_t h, int32_t stride, bitmap_format_t format,
                       uint8_t* data) {
  return s_create((uint32_t)w, (uint32_t)h, (uint32_t)stride, format, data);
}

ret_t lcd_begin_frame(vgcanvas_t* vg, dirty_rects_t* dirty_rects) {
  // Goes through vgcanvas_begin_frame, so lcd_mem's frames nest like any other.
  return vgcanvas_begin_frame(vg, dirty_rects);
}

}  // namespace

ret_t vgcanvas_install_for_lcd_mem(vgcanvas_create_t create) {
  s_create = create;
  // A null creation function removes the back end from lcd_mem.
  if (create == nullptr) return lcd_mem_set_vgcanvas_backend(nullptr);
  // Each entry is a front-end function, so calls from lcd_mem get the same checks, normalization
  // and frame nesting as direct calls.
  const lcd_vgcanvas_backend_t backend = {
      .create = lcd_create,
      .reinit = vgcanvas_reinit,
      .begin_frame = lcd_begin_frame,
      .end_frame = vgcanvas_end_frame,
      .clip_rect = vgcanvas_clip_rect,
      .save = vgcanvas_save,
      .restore = vgcanvas_restore,
      .transform = vgcanvas_transform,
      .set_transform = vgcanvas_set_transform,
      .draw_image = vgcanvas_draw_image,
      .destroy = vgcanvas_destroy,
  };
  return lcd_mem_set_vgcanvas_backend(&backend);
}
