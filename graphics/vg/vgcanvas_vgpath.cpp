// The vector canvas back end over the path library. The path library's scissor is the vector
// canvas's clip; it is read back into clip_rect after every change so that callers see the box
// in their own coordinates.
#include "graphics/vg/vgcanvas_vgpath.h"

#include <cstring>

#include "core/event.h"
#include "core/log.h"
#include "core/mem.h"
#include "graphics/font/font_manager.h"
#include "graphics/vg/vg_renderer.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "io/resources/assets_manager.h"

namespace {

// Text-alignment bits of the path library.
enum {
  ALIGN_LEFT = 1,
  ALIGN_CENTER = 2,
  ALIGN_RIGHT = 4,
  ALIGN_TOP = 8,
  ALIGN_MIDDLE = 16,
  ALIGN_BOTTOM = 32,
};

// The size the default font is asked for when a named one is missing.
const uint16_t DEFAULT_FONT_SIZE = 18;

// Every vgcanvas_t reaching these slots is the base handed out by vgcanvas_create, so casting back
// to the whole struct is valid.
vgcanvas_vgpath_t* self(vgcanvas_t* vg) {
  return (vgcanvas_vgpath_t*)vg;
}

vgpath_t* ctx_of(vgcanvas_t* vg) {
  return self(vg)->ctx;
}

vgpath_color_t color_of(color_t c) {
  return vgpath_rgba(c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a);
}

// Texture kinds for images. Formats outside the six become VG_PIXEL_NONE, and the renderer then
// draws nothing for such an image.
int image_kind(const bitmap_t* img) {
  switch (img->format) {
    case BITMAP_FMT_RGBA8888: return VG_PIXEL_RGBA8888;
    case BITMAP_FMT_BGRA8888: return VG_PIXEL_BGRA8888;
    case BITMAP_FMT_BGR565: return VG_PIXEL_BGR565;
    case BITMAP_FMT_RGB888: return VG_PIXEL_RGB888;
    // These two are drawn too, rather than accepted and left blank.
    case BITMAP_FMT_RGB565: return VG_PIXEL_RGB565;
    case BITMAP_FMT_BGR888: return VG_PIXEL_BGR888;
    default: return VG_PIXEL_NONE;
  }
}

void read_back_clip(vgcanvas_t* vg) {
  // x and y start as the current clip and w and h as 0 before the scissor is read into them.
  float x = vg->clip_rect.x, y = vg->clip_rect.y, w = 0, h = 0;
  vgpath_get_scissor(ctx_of(vg), &x, &y, &w, &h);
  vg->clip_rect.x = x, vg->clip_rect.y = y, vg->clip_rect.w = w, vg->clip_rect.h = h;
}

void warn(const char* format, const char* name) {
  // The level is checked first, so suppressed warnings cost no formatting.
  if (log_get_level() <= LOG_LEVEL_WARN) log_warn(format, name);
}

/* ---- asset manager callbacks ---- */

ret_t destroy_image_record(vgcanvas_t* vg, void* record) {
  vg_image_record_t* r = (vg_image_record_t*)record;
  // The path library image is deleted only while the context still exists. The record itself is
  // freed either way.
  if (vg != nullptr && ctx_of(vg) != nullptr && r != nullptr) vgpath_delete_image(ctx_of(vg), r->image);
  if (r != nullptr) ve_mem_free(r);
  return RET_OK;
}

ret_t destroy_font_record(vgcanvas_t* vg, const char* name, void* font_id) {
  // Only font ids of 0 and above are cached by set_font, and they are deleted by name from the
  // context.
  if (vg != nullptr && ctx_of(vg) != nullptr && (intptr_t)font_id >= 0) {
    vgpath_delete_font(ctx_of(vg), name);
  }
  return RET_OK;
}

ret_t on_assets_event(void* ctx, event_t* e) {
  vgcanvas_t* vg = (vgcanvas_t*)ctx;
  assets_event_t* ae = (assets_event_t*)e;
  // Only font events matter. Clearing the cache drops every cached font of this canvas; removing
  // one asset drops only that name.
  if (ae->asset_type != ASSET_TYPE_FONT) return RET_OK;
  if (e->type == EVT_ASSET_CACHE_CLEARED) {
    vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager(), vg, nullptr);
  } else if (e->type == EVT_ASSET_REMOVED && ae->asset_info != nullptr) {
    vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager(), vg, ae->asset_info->name);
  }
  return RET_OK;
}

/* ---- slots ---- */

ret_t vgpath_reinit(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride,
                    bitmap_format_t format, uint8_t* data) {
  int kind = vgcanvas_vgpath_format_kind(format);
  // A layout the renderer cannot draw is refused rather than drawn as another one.
  if (kind == VG_PIXEL_NONE) return RET_BAD_PARAMS;
  vg->w = w, vg->h = h, vg->format = format, vg->stride = stride, vg->buffer = data;
  return vg_renderer_reinit(ctx_of(vg), (int)w, (int)h, (int)stride, kind, data);
}

ret_t vgpath_begin_frame_slot(vgcanvas_t* vg, const dirty_rects_t*) {
  // The whole canvas is drawn at its pixel ratio; dirty rectangles are ignored.
  vgpath_begin_frame(ctx_of(vg), (float)vg->w, (float)vg->h, vg->ratio, 0);
  return RET_OK;
}

ret_t vgpath_set_assets_manager_slot(vgcanvas_t* vg, assets_manager_t* am) {
  if (vg == nullptr) return RET_BAD_PARAMS;
  // On a change of manager, the old one's listeners for this canvas are removed and both events
  // are registered on the new one. Passing the same manager again adds nothing.
  if (vg->assets_manager != nullptr && vg->assets_manager != am) {
    emitter_off_by_ctx(&vg->assets_manager->emitter, vg);
  }
  if (am != nullptr && am != vg->assets_manager) {
    emitter_on(&am->emitter, EVT_ASSET_CACHE_CLEARED, on_assets_event, vg);
    emitter_on(&am->emitter, EVT_ASSET_REMOVED, on_assets_event, vg);
  }
  vg->assets_manager = am;
  return RET_OK;
}

ret_t vgpath_reset_slot(vgcanvas_t* vg) {
  // Fonts leave the context first, then the cache, so set_font cannot return a cached id the
  // context no longer has.
  vgpath_delete_font(ctx_of(vg), nullptr);
  vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager(), vg, nullptr);
  return RET_OK;
}

ret_t vgpath_flush_slot(vgcanvas_t*) {
  return RET_OK;
}

ret_t vgpath_clear_rect_slot(vgcanvas_t* vg, float x, float y, float w, float h, color_t c) {
  // Fills the rectangle as a new path in colour c, then restores the fill colour. The colour is
  // blended like any fill, so a translucent c does not replace the pixels underneath.
  color_t old = vg->fill_color;
  vgcanvas_set_fill_color(vg, c);
  vgpath_begin_path(ctx_of(vg));
  vgpath_rect(ctx_of(vg), x, y, w, h);
  vgpath_close_path(ctx_of(vg));
  vgpath_fill(ctx_of(vg));
  vgcanvas_set_fill_color(vg, old);
  return RET_OK;
}

ret_t vgpath_reset_curr_state_slot(vgcanvas_t* vg) {
  vgpath_reset(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_begin_path_slot(vgcanvas_t* vg) {
  vgpath_begin_path(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_move_to_slot(vgcanvas_t* vg, float x, float y) {
  vgpath_move_to(ctx_of(vg), x, y);
  return RET_OK;
}

ret_t vgpath_line_to_slot(vgcanvas_t* vg, float x, float y) {
  vgpath_line_to(ctx_of(vg), x, y);
  return RET_OK;
}

ret_t vgpath_arc_slot(vgcanvas_t* vg, float x, float y, float r, float a0, float a1, uint8_t ccw) {
  vgpath_arc(ctx_of(vg), x, y, r, a0, a1, ccw ? VGPATH_CCW : VGPATH_CW);
  return RET_OK;
}

ret_t vgpath_arc_to_slot(vgcanvas_t* vg, float x1, float y1, float x2, float y2, float r) {
  vgpath_arc_to(ctx_of(vg), x1, y1, x2, y2, r);
  return RET_OK;
}

ret_t vgpath_bezier_to_slot(vgcanvas_t* vg, float c1x, float c1y, float c2x, float c2y, float x,
                            float y) {
  vgpath_bezier_to(ctx_of(vg), c1x, c1y, c2x, c2y, x, y);
  return RET_OK;
}

ret_t vgpath_quad_to_slot(vgcanvas_t* vg, float cx, float cy, float x, float y) {
  vgpath_quad_to(ctx_of(vg), cx, cy, x, y);
  return RET_OK;
}

bool vgpath_is_point_in_path_slot(vgcanvas_t*, float, float) {
  // Hit testing always answers false.
  return false;
}

ret_t vgpath_ellipse_slot(vgcanvas_t* vg, float cx, float cy, float rx, float ry) {
  vgpath_ellipse(ctx_of(vg), cx, cy, rx, ry);
  return RET_OK;
}

ret_t vgpath_rounded_rect_slot(vgcanvas_t* vg, float x, float y, float w, float h, float r) {
  vgpath_rounded_rect(ctx_of(vg), x, y, w, h, r);
  return RET_OK;
}

ret_t vgpath_close_path_slot(vgcanvas_t* vg) {
  vgpath_close_path(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_path_winding_slot(vgcanvas_t* vg, uint8_t dir) {
  vgpath_path_winding(ctx_of(vg), dir);
  return RET_OK;
}

ret_t vgpath_scale_slot(vgcanvas_t* vg, float sx, float sy) {
  vgpath_scale(ctx_of(vg), sx, sy);
  return RET_OK;
}

ret_t vgpath_rotate_slot(vgcanvas_t* vg, float angle) {
  vgpath_rotate(ctx_of(vg), angle);
  return RET_OK;
}

ret_t vgpath_translate_slot(vgcanvas_t* vg, float x, float y) {
  vgpath_translate(ctx_of(vg), x, y);
  return RET_OK;
}

ret_t vgpath_transform_slot(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f) {
  vgpath_transform(ctx_of(vg), a, b, c, d, e, f);
  return RET_OK;
}

ret_t vgpath_set_transform_slot(vgcanvas_t* vg, float a, float b, float c, float d, float e,
                                float f) {
  // Replaces the current transform rather than multiplying it.
  vgpath_reset_transform(ctx_of(vg));
  vgpath_transform(ctx_of(vg), a, b, c, d, e, f);
  return RET_OK;
}

ret_t vgpath_clip_rect_slot(vgcanvas_t* vg, float x, float y, float w, float h) {
  vgpath_scissor(ctx_of(vg), x, y, w, h);
  // clip_rect is refreshed after each scissor change so that get_clip_rect and
  // is_rectf_in_clip_rect see the library's box.
  read_back_clip(vg);
  return RET_OK;
}

const rectf_t* vgpath_get_clip_rect_slot(vgcanvas_t* vg) {
  return &vg->clip_rect;
}

bool vgpath_is_rectf_in_clip_rect_slot(vgcanvas_t* vg, float left, float top, float right,
                                       float bottom) {
  const rectf_t& c = vg->clip_rect;
  // Edges are taken as inclusive pixels. With x 10 and w 20 the last column is 29, so a rect
  // starting at 29 overlaps and one starting at 30 does not.
  return !(left > c.x + c.w - 1 || right < c.x || top > c.y + c.h - 1 || bottom < c.y);
}

ret_t vgpath_intersect_clip_rect_slot(vgcanvas_t* vg, float* x, float* y, float* w, float* h) {
  vgpath_intersect_scissor(ctx_of(vg), x, y, w, h);
  read_back_clip(vg);
  return RET_OK;
}

ret_t vgpath_fill_slot(vgcanvas_t* vg) {
  vgpath_fill(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_stroke_slot(vgcanvas_t* vg) {
  vgpath_stroke(ctx_of(vg));
  return RET_OK;
}

vgpath_paint_t image_paint(vgcanvas_t* vg, bitmap_t* img, int image) {
  // An unrotated image pattern at the origin, one texel per unit, with full alpha.
  return vgpath_image_pattern(ctx_of(vg), 0, 0, (float)img->w, (float)img->h, 0, image, 1.0f);
}

ret_t vgpath_paint_slot(vgcanvas_t* vg, uint8_t stroke, bitmap_t* img) {
  // A bitmap that cannot become an image gives RET_BAD_PARAMS, and nothing is drawn.
  int image = vgcanvas_vgpath_ensure_image(self(vg), img);
  if (image < 0) return RET_BAD_PARAMS;
  vgpath_paint_t paint = image_paint(vg, img, image);
  if (stroke) {
    vgpath_stroke_paint(ctx_of(vg), paint);
    vgpath_stroke(ctx_of(vg));
  } else {
    vgpath_fill_paint(ctx_of(vg), paint);
    // A fill closes the current path first; a stroke uses the path as it stands.
    vgpath_close_path(ctx_of(vg));
    vgpath_fill(ctx_of(vg));
  }
  return RET_OK;
}

// The font asset of the name, or of the default font when neither the path library nor the
// assets know the name.
ret_t vgpath_set_font_slot(vgcanvas_t* vg, const char* name) {
  // The search order is: the canvas's font cache, then a TTF asset of that name, then a font the
  // context already knows, and last the default font's asset.
  if (name == nullptr || *name == '\0') return RET_BAD_PARAMS;
  vgcanvas_vgpath_t* v = self(vg);
  ret_t found = RET_FAIL;
  void* cached = vgcanvas_asset_manager_get_font(vgcanvas_asset_manager(), vg, name, &found);
  int font = -1;
  if (found == RET_OK) {
    // Ids of 0 and above are cached, so a hit reuses the font without loading it again.
    font = (int)(intptr_t)cached;
  } else {
    assets_manager_t* am = vg->assets_manager != nullptr ? vg->assets_manager : assets_manager();
    asset_info_t* info = assets_manager_ref(am, ASSET_TYPE_FONT, name);
    if (info == nullptr || info->subtype != ASSET_TYPE_FONT_TTF) {
      int known = vgpath_find_font(v->ctx, name);
      if (known >= 0) {
        // A font already in the context is used directly and is not added to the cache.
        v->font_id = known;
        if (info != nullptr) assets_manager_unref(am, info);
        return RET_OK;
      }
      if (info == nullptr) {
        // With no asset of that name, the default font at size 18 is looked up. Its asset comes
        // from the global manager, so am switches to it for the matching unref.
        font_t* def = font_manager_get_font(font_manager(), nullptr, DEFAULT_FONT_SIZE);
        am = assets_manager();
        info = def != nullptr ? assets_manager_ref(am, ASSET_TYPE_FONT, def->name) : nullptr;
        if (def == nullptr) warn("not font %s failed \r\n", name);
      }
    }
    if (info != nullptr && info->subtype == ASSET_TYPE_FONT_TTF) {
      // The font is registered under the requested name even when it holds the default font's
      // data, so the next call with that name hits the cache.
      font = vgpath_create_font_mem(v->ctx, name, info->data, (int)info->size, 0);
      if (font < 0) warn("load font %s failed \r\n", name);
    }
    if (info != nullptr) assets_manager_unref(am, info);
    if (font >= 0) {
      vgcanvas_asset_manager_add_font(vgcanvas_asset_manager(), vg, name, (void*)(intptr_t)font);
    }
  }
  // A failed load leaves font at -1, which is stored and still passed to the context.
  v->font_id = font;
  vgpath_font_face_id(v->ctx, font);
  return RET_OK;
}

ret_t vgpath_set_font_size_slot(vgcanvas_t* vg, float size) {
  vgpath_font_size(ctx_of(vg), size);
  return RET_OK;
}

ret_t vgpath_set_text_align_slot(vgcanvas_t* vg, const char* text) {
  // Only the first letter counts: "right" gives right, "center" gives centre, and anything else
  // gives left. text must not be NULL.
  self(vg)->text_align_bits = text[0] == 'r' ? ALIGN_RIGHT : (text[0] == 'c' ? ALIGN_CENTER : ALIGN_LEFT);
  return RET_OK;
}

ret_t vgpath_set_text_baseline_slot(vgcanvas_t* vg, const char* text) {
  // "bottom" gives bottom and "middle" gives middle; every other word, "alphabetic" included,
  // gives top.
  self(vg)->text_baseline_bits =
      text[0] == 'b' ? ALIGN_BOTTOM : (text[0] == 'm' ? ALIGN_MIDDLE : ALIGN_TOP);
  return RET_OK;
}

ret_t vgpath_fill_text_slot(vgcanvas_t* vg, const char* text, float x, float y, float) {
  vgcanvas_vgpath_t* v = self(vg);
  // Alignment is stored in the canvas and applied before each draw or measure, since the slots
  // that set it do not call the library.
  vgpath_text_align(v->ctx, v->text_align_bits | v->text_baseline_bits);
  vgpath_text(v->ctx, x, y, text);
  return RET_OK;
}

float vgpath_measure_text_slot(vgcanvas_t* vg, const char* text) {
  vgcanvas_vgpath_t* v = self(vg);
  float bounds[4];
  vgpath_text_align(v->ctx, v->text_align_bits | v->text_baseline_bits);
  // Measured at the origin with the current alignment. The bounds are discarded, and the result is
  // whatever vgpath_text_bounds returns.
  return vgpath_text_bounds(v->ctx, 0, 0, text, bounds);
}

ret_t vgpath_draw_image_slot(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                             float dx, float dy, float dw, float dh) {
  vgpath_t* ctx = ctx_of(vg);
  int image = vgcanvas_vgpath_ensure_image(self(vg), img);
  if (image < 0) return RET_BAD_PARAMS;
  vgpath_paint_t paint = image_paint(vg, img, image);
  vgpath_save(ctx);
  vgpath_begin_path(ctx);
  // Maps the source rectangle onto the destination. With sx 10, sw 20, dx 100 and dw 40, the scale
  // is 2 and the shift 80, so source 10 lands on 100 and source 30 on 140.
  float scale_x = dw / sw, scale_y = dh / sh;
  vgpath_translate(ctx, dx - sx * scale_x, dy - sy * scale_y);
  vgpath_scale(ctx, scale_x, scale_y);
  // The rectangle is given in image coordinates, so the origin pattern lines texels up with it
  // under the scaled transform.
  vgpath_rect(ctx, sx, sy, sw, sh);
  vgpath_fill_paint(ctx, paint);
  vgpath_close_path(ctx);
  vgpath_fill(ctx);
  // A new path after the fill keeps the image rectangle out of later fills. restore then undoes
  // the translate and scale.
  vgpath_begin_path(ctx);
  vgpath_restore(ctx);
  return RET_OK;
}

ret_t vgpath_set_antialias_slot(vgcanvas_t*, uint8_t) {
  return RET_OK;
}

ret_t vgpath_set_global_alpha_slot(vgcanvas_t* vg, float alpha) {
  // Stored on the canvas as well, for callers that read it back.
  vg->global_alpha = alpha;
  vgpath_global_alpha(ctx_of(vg), alpha);
  return RET_OK;
}

ret_t vgpath_set_line_width_slot(vgcanvas_t* vg, float width) {
  vgpath_stroke_width(ctx_of(vg), width);
  return RET_OK;
}

ret_t vgpath_set_fill_color_slot(vgcanvas_t* vg, color_t c) {
  vgpath_fill_color(ctx_of(vg), color_of(c));
  return RET_OK;
}

ret_t vgpath_set_stroke_color_slot(vgcanvas_t* vg, color_t c) {
  vgpath_stroke_color(ctx_of(vg), color_of(c));
  return RET_OK;
}

ret_t vgpath_set_fill_linear_slot(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                  color_t inner, color_t outer) {
  vgpath_fill_paint(ctx_of(vg), vgpath_linear_gradient(ctx_of(vg), sx, sy, ex, ey, color_of(inner),
                                                       color_of(outer)));
  return RET_OK;
}

ret_t vgpath_set_fill_radial_slot(vgcanvas_t* vg, float cx, float cy, float inr, float outr,
                                  color_t inner, color_t outer) {
  vgpath_fill_paint(ctx_of(vg), vgpath_radial_gradient(ctx_of(vg), cx, cy, inr, outr,
                                                       color_of(inner), color_of(outer)));
  return RET_OK;
}

ret_t vgpath_set_stroke_linear_slot(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                    color_t inner, color_t outer) {
  vgpath_stroke_paint(ctx_of(vg), vgpath_linear_gradient(ctx_of(vg), sx, sy, ex, ey,
                                                         color_of(inner), color_of(outer)));
  return RET_OK;
}

ret_t vgpath_set_stroke_radial_slot(vgcanvas_t* vg, float cx, float cy, float inr, float outr,
                                    color_t inner, color_t outer) {
  vgpath_stroke_paint(ctx_of(vg), vgpath_radial_gradient(ctx_of(vg), cx, cy, inr, outr,
                                                         color_of(inner), color_of(outer)));
  return RET_OK;
}

ret_t vgpath_set_line_join_slot(vgcanvas_t* vg, const char* text) {
  // Only the first letter counts: 'r' gives round, 'b' gives bevel, and anything else gives miter.
  int join = text[0] == 'r' ? VGPATH_JOIN_ROUND : (text[0] == 'b' ? VGPATH_JOIN_BEVEL : VGPATH_JOIN_MITER);
  vgpath_line_join(ctx_of(vg), join);
  return RET_OK;
}

ret_t vgpath_set_line_cap_slot(vgcanvas_t* vg, const char* text) {
  // Only the first letter counts: 'r' gives round, 's' gives square, and anything else gives butt.
  int cap = text[0] == 'r' ? VGPATH_CAP_ROUND : (text[0] == 's' ? VGPATH_CAP_SQUARE : VGPATH_CAP_BUTT);
  vgpath_line_cap(ctx_of(vg), cap);
  return RET_OK;
}

ret_t vgpath_set_miter_limit_slot(vgcanvas_t* vg, float limit) {
  vgpath_miter_limit(ctx_of(vg), limit);
  return RET_OK;
}

ret_t vgpath_save_slot(vgcanvas_t* vg) {
  vgpath_save(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_restore_slot(vgcanvas_t* vg) {
  vgpath_restore(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_end_frame_slot(vgcanvas_t* vg) {
  vgpath_end_frame(ctx_of(vg));
  return RET_OK;
}

ret_t vgpath_create_offscreen_slot(vgcanvas_t*, uint32_t, uint32_t, uint8_t, vgcanvas_offscreen_t*) {
  // Offscreen drawing is not offered by this back end.
  return RET_NOT_IMPL;
}

ret_t vgpath_offscreen_slot(vgcanvas_t*, vgcanvas_offscreen_t*) {
  return RET_NOT_IMPL;
}

ret_t vgpath_offscreen_to_bitmap_slot(vgcanvas_t*, vgcanvas_offscreen_t*, bitmap_t*, void*) {
  return RET_NOT_IMPL;
}

ret_t vgpath_clear_cache_slot(vgcanvas_t* vg) {
  // Clears the renderer's buffers, then every font of the context and the cache, then this
  // canvas's image records.
  vgpath_clear_cache(ctx_of(vg));
  vgpath_delete_font(ctx_of(vg), nullptr);
  vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager(), vg, nullptr);
  vgcanvas_asset_manager_remove_image(vgcanvas_asset_manager(), vg, nullptr);
  return RET_OK;
}

ret_t vgpath_destroy_slot(vgcanvas_t* vg) {
  // The canvas leaves the asset manager while its context still exists. The record callbacks
  // delete library images only while ctx_of(vg) is non-null, and ctx is nulled right after the
  // context is destroyed.
  vgcanvas_asset_manager_remove_vg(vgcanvas_asset_manager(), vg);
  if (vg->assets_manager != nullptr) emitter_off_by_ctx(&vg->assets_manager->emitter, vg);
  // Listeners are removed from the global manager too, since set_font may have used it.
  if (assets_manager() != nullptr) emitter_off_by_ctx(&assets_manager()->emitter, vg);
  vgpath_destroy(ctx_of(vg));
  self(vg)->ctx = nullptr;
  ve_mem_free(vg);
  return RET_OK;
}

// Entries left nullptr have no implementation in this back end. The three offscreen binding slots
// share one function that returns RET_NOT_IMPL.
const vgcanvas_vtable_t s_vgpath_vtable = {
    .reinit = vgpath_reinit,
    .begin_frame = vgpath_begin_frame_slot,
    .set_assets_manager = vgpath_set_assets_manager_slot,
    .reset = vgpath_reset_slot,
    .flush = vgpath_flush_slot,
    .clear_rect = vgpath_clear_rect_slot,
    .reset_curr_state = vgpath_reset_curr_state_slot,
    .begin_path = vgpath_begin_path_slot,
    .move_to = vgpath_move_to_slot,
    .line_to = vgpath_line_to_slot,
    .arc = vgpath_arc_slot,
    .arc_to = vgpath_arc_to_slot,
    .bezier_to = vgpath_bezier_to_slot,
    .quad_to = vgpath_quad_to_slot,
    .is_point_in_path = vgpath_is_point_in_path_slot,
    .ellipse = vgpath_ellipse_slot,
    .rounded_rect = vgpath_rounded_rect_slot,
    .close_path = vgpath_close_path_slot,
    .path_winding = vgpath_path_winding_slot,
    .scale = vgpath_scale_slot,
    .rotate = vgpath_rotate_slot,
    .translate = vgpath_translate_slot,
    .transform = vgpath_transform_slot,
    .set_transform = vgpath_set_transform_slot,
    .reserved24 = nullptr,
    .clip_rect = vgpath_clip_rect_slot,
    .get_clip_rect = vgpath_get_clip_rect_slot,
    .is_rectf_in_clip_rect = vgpath_is_rectf_in_clip_rect_slot,
    .intersect_clip_rect = vgpath_intersect_clip_rect_slot,
    .fill = vgpath_fill_slot,
    .stroke = vgpath_stroke_slot,
    .paint = vgpath_paint_slot,
    .set_font = vgpath_set_font_slot,
    .set_font_size = vgpath_set_font_size_slot,
    .set_text_align = vgpath_set_text_align_slot,
    .set_text_baseline = vgpath_set_text_baseline_slot,
    .reserved36 = nullptr,
    .fill_text = vgpath_fill_text_slot,
    .measure_text = vgpath_measure_text_slot,
    .draw_image = vgpath_draw_image_slot,
    .reserved40 = nullptr,
    .set_antialias = vgpath_set_antialias_slot,
    .set_global_alpha = vgpath_set_global_alpha_slot,
    .set_line_width = vgpath_set_line_width_slot,
    .set_fill_color = vgpath_set_fill_color_slot,
    .set_fill_linear_gradient = vgpath_set_fill_linear_slot,
    .set_fill_radial_gradient = vgpath_set_fill_radial_slot,
    .set_stroke_color = vgpath_set_stroke_color_slot,
    .set_stroke_linear_gradient = vgpath_set_stroke_linear_slot,
    .set_stroke_radial_gradient = vgpath_set_stroke_radial_slot,
    .set_fill_gradient = nullptr,
    .set_stroke_gradient = nullptr,
    .set_line_join = vgpath_set_line_join_slot,
    .set_line_cap = vgpath_set_line_cap_slot,
    .set_miter_limit = vgpath_set_miter_limit_slot,
    .save = vgpath_save_slot,
    .restore = vgpath_restore_slot,
    .end_frame = vgpath_end_frame_slot,
    .get_width = nullptr,
    .get_height = nullptr,
    .create_offscreen = vgpath_create_offscreen_slot,
    .destroy_offscreen = vgpath_offscreen_slot,
    .bind_offscreen = vgpath_offscreen_slot,
    .unbind_offscreen = vgpath_offscreen_slot,
    .offscreen_to_bitmap = vgpath_offscreen_to_bitmap_slot,
    .clear_cache = vgpath_clear_cache_slot,
    .destroy = vgpath_destroy_slot,
};

}  // namespace

int vgcanvas_vgpath_format_kind(bitmap_format_t format) {
  // Target formats the renderer can draw. VG_PIXEL_NONE makes both vgcanvas_create and reinit
  // refuse the format.
  switch (format) {
    case BITMAP_FMT_RGBA8888: return VG_PIXEL_RGBA8888;
    case BITMAP_FMT_BGRA8888: return VG_PIXEL_BGRA8888;
    case BITMAP_FMT_RGB565: return VG_PIXEL_RGB565;
    case BITMAP_FMT_BGR565: return VG_PIXEL_BGR565;
    case BITMAP_FMT_RGB888: return VG_PIXEL_RGB888;
    case BITMAP_FMT_BGR888: return VG_PIXEL_BGR888;
    default: return VG_PIXEL_NONE;
  }
}

int vgcanvas_vgpath_ensure_image(vgcanvas_vgpath_t* v, bitmap_t* img) {
  vgcanvas_t* vg = &v->base;
  if (img == nullptr) return -1;
  // A bitmap already flagged is looked up through its record by pixel pointer. A miss falls
  // through and creates the image again.
  if ((img->flags & BITMAP_FLAG_BACKEND_IMAGE) && img->backend_image != nullptr) {
    ret_t found = RET_FAIL;
    vg_image_record_t* r = (vg_image_record_t*)vgcanvas_asset_manager_get_image(
        vgcanvas_asset_manager(), vg, img, &found);
    if (found == RET_OK && r != nullptr) {
      int image = vgpath_find_image(v->ctx, r->pixels);
      if (image > 0) return image;
    }
  }
  uint8_t* pixels = bitmap_lock_buffer_for_read(img);
  if (pixels == nullptr) return -1;
  // Any orientation other than 90, 180 or 270 is drawn unturned.
  int orientation = img->orientation == 90 || img->orientation == 180 || img->orientation == 270
                        ? (int)img->orientation
                        : 0;
  int alpha_mode = (img->flags & BITMAP_FLAG_PREMULTIPLIED) ? VGPATH_ALPHA_PREMULTIPLIED
                                                            : VGPATH_ALPHA_STRAIGHT;
  int image = vgpath_create_image_raw(v->ctx, img->w, img->h, image_kind(img),
                                      (int)bitmap_get_physical_line_length(img), alpha_mode,
                                      orientation, pixels);
  // A failed record leaves the image usable but unrecorded. The next call then goes through the
  // lock-and-create path again.
  if (image >= 0) {
    vg_image_record_t* r = VE_ZALLOC(vg_image_record_t);
    if (r != nullptr) {
      r->image = image;
      r->pixels = pixels;
      img->flags |= BITMAP_FLAG_BACKEND_IMAGE;
      if (vgcanvas_asset_manager_add_image(vgcanvas_asset_manager(), vg, img, r) != RET_OK) {
        ve_mem_free(r);
      }
    }
  }
  // The buffer is unlocked once the image is created. The pixel pointer stays in the record for
  // later lookups.
  bitmap_unlock_buffer(img);
  return image;
}

vgcanvas_t* vgcanvas_create(uint32_t w, uint32_t h, uint32_t stride, bitmap_format_t format,
                            uint8_t* data) {
  int kind = vgcanvas_vgpath_format_kind(format);
  if (kind == VG_PIXEL_NONE) return nullptr;
  vgcanvas_vgpath_t* v = (vgcanvas_vgpath_t*)ve_mem_calloc(1, sizeof(vgcanvas_vgpath_t),
                                                           "vgcanvas_create", __LINE__);
  if (v == nullptr) return nullptr;
  vgcanvas_t* vg = &v->base;
  vg->w = w, vg->h = h, vg->vt = &s_vgpath_vtable, vg->ratio = 1.0f;
  vg->format = format, vg->stride = stride, vg->buffer = data;
  // -1 marks no font chosen yet.
  v->font_id = -1;
  v->ctx = vg_renderer_create((int)w, (int)h, (int)stride, kind, data);
  if (v->ctx == nullptr) {
    ve_mem_free(v);
    return nullptr;
  }
  // Registers the callbacks that free this canvas's image and font records when they are removed.
  vgcanvas_asset_manager_add_vg(vgcanvas_asset_manager(), vg, destroy_image_record,
                                destroy_font_record);
  return vg;
}
