/*
 * A display that draws into plain memory. Rectangles and images go through g2d over a bitmap view
 * of the draw buffer. Lines, points and glyphs are blended pixel by pixel by a template built for
 * each pixel layout, and transformed images go to an optional vector canvas backend registered
 * once for all displays. lcd_mem_t carries the shared state: draw_fb takes all drawing, show_fb is
 * what the screen shows, and fb_dirty_rects keeps a dirty list per buffer. begin_frame records the
 * frame's rectangles; end_frame swaps or flushes, copying the dirty rectangles from draw to show
 * (rotated when the screen is), then clears the draw buffer's entry.
 */
#include "pixels/lcd_mem.h"

#include <cstring>
#include <type_traits>

#include "core/mem.h"
#include "core/system_info.h"
#include "pixels/g2d.h"
#include "pixels/pixel_layout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The vector canvas backend shared by every memory display. All entries stay null until
// lcd_mem_set_vgcanvas_backend installs a complete table; get_vgcanvas tests create to tell.
lcd_vgcanvas_backend_t s_vg;

struct rgba_t {
  uint8_t r, g, b, a;
};

// Coverage at or above this is written without reading the pixel; below the lower bound the
// pixel is left alone.
const uint32_t ALPHA_OPAQUE = 250;
const uint32_t ALPHA_VISIBLE = 2;

// A frame-buffer pixel through the shared layout of its format, in 8-bit channels.
template <class L>
struct pixel {
  static const uint32_t bpp = L::bpp;
  // Each channel of the layout is cut to 8 bits.
  static rgba_t load(const uint8_t* p) {
    pixel_rgba_t c = L::read(p);
    return {(uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b, (uint8_t)c.a};
  }
  static void store(uint8_t* p, rgba_t c) { L::write(p, c.r, c.g, c.b, c.a); }
};

// dst is weighted by 255 − alpha and src by alpha, then divided by 256. Example: dst 0, src 200,
// alpha 128 gives (200 × 128) >> 8 = 100.
uint8_t mix(uint32_t dst, uint32_t src, uint32_t alpha) {
  return (uint8_t)((dst * (255 - alpha) + src * alpha) >> 8);
}

// An (almost) opaque pixel is mixed; a translucent one is composited and keeps a combined
// alpha. Formats without alpha always read as opaque.
rgba_t blend(rgba_t d, color_t c, uint32_t alpha) {
  // A destination alpha above 244 is treated as opaque, and the result is then stored opaque.
  if (d.a > 244) {
    return {mix(d.r, c.rgba.r, alpha), mix(d.g, c.rgba.g, alpha), mix(d.b, c.rgba.b, alpha),
            0xFF};
  }
  // Source over destination: out = a + d.a − a × d.a / 256. Example: alpha 128 over d.a 100 gives
  // 128 + 100 − 50 = 178.
  int32_t out_a = (int32_t)alpha + d.a - (int32_t)((alpha * d.a) >> 8);
  out_a = out_a < 0 ? 0 : (out_a > 255 ? 255 : out_a);
  // With both sides transparent there is nothing to divide by, so the result is transparent black.
  if (out_a == 0) return {0, 0, 0, 0};
  // The destination's share after the source covers it. Example: 100 × 127 >> 8 = 49, so each
  // channel is (src × 128 + dst × 49) / 178.
  uint32_t k = (d.a * (255 - alpha)) >> 8;
  auto channel = [&](uint32_t src, uint32_t dst) {
    return (uint8_t)((src * alpha + dst * k) / (uint32_t)out_a);
  };
  return {channel(c.rgba.r, d.r), channel(c.rgba.g, d.g), channel(c.rgba.b, d.b),
          (uint8_t)out_a};
}

// Valid because every display built here is an lcd_mem_t whose base is its lcd_t record; init
// hands out &mem->base.
lcd_mem_t* mem_of(lcd_t* lcd) { return (lcd_mem_t*)lcd; }

// Example: alpha 200 under global alpha 128 gives 25600 / 255 = 100.
uint32_t scaled_alpha(uint8_t alpha, uint8_t global_alpha) {
  return (uint32_t)alpha * global_alpha / 255;
}

color_t with_alpha(color_t c, uint32_t alpha) {
  c.rgba.a = (uint8_t)alpha;
  return c;
}

// A w × h frame of bpp-byte pixels as the 32-bit fields count it: false when the width, the
// height, a line or the whole frame passes what they hold.
bool frame_size_of(uint64_t w, uint64_t h, uint32_t bpp, uint32_t* line_length, uint32_t* size) {
  // Example: 480 × 272 at 2 bytes per pixel gives a line of 960 bytes and a frame of 261120. w and
  // h above INT32_MAX are refused because the record stores them as int32_t.
  uint64_t line = w * bpp;
  if (w > INT32_MAX || h > INT32_MAX || line > UINT32_MAX || line * h > UINT32_MAX) return false;
  *line_length = (uint32_t)line;
  *size = (uint32_t)(line * h);
  return true;
}

// The stored draw stride is used, but never less than the packed width. Example: 800 pixels at 4
// bytes with a stored 3000 gives 3200.
uint32_t draw_line_length_of(lcd_t* lcd, uint32_t bpp) {
  uint32_t natural = bpp * (uint32_t)lcd_get_physical_width(lcd);
  uint32_t line_length = mem_of(lcd)->draw_line_length;
  return line_length > natural ? line_length : natural;
}

int32_t screen_orientation(void) {
  // 0 when no global system info exists.
  system_info_t* info = system_info_get_global();
  return info != nullptr ? info->lcd_orientation : 0;
}

// Without a backend there is no canvas, and without a draw buffer the last canvas is returned as
// it is. Otherwise the canvas is created on first use over the draw buffer and clipped to the
// whole physical screen. Every later call rebinds it to the current draw buffer, size and stride,
// so a changed buffer or resize takes effect.
vgcanvas_t* get_vgcanvas(lcd_t* lcd) {
  lcd_mem_t* mem = mem_of(lcd);
  if (s_vg.create == nullptr) return nullptr;
  if (mem->draw_fb == nullptr) return mem->vgcanvas;
  int32_t w = lcd_get_physical_width(lcd);
  int32_t h = lcd_get_physical_height(lcd);
  uint32_t stride = draw_line_length_of(lcd, bitmap_format_bpp((bitmap_format_t)mem->format));
  bitmap_format_t format = (bitmap_format_t)mem->format;
  if (mem->vgcanvas == nullptr) {
    mem->vgcanvas = s_vg.create(w, h, (int32_t)stride, format, mem->draw_fb);
    if (mem->vgcanvas != nullptr) s_vg.clip_rect(mem->vgcanvas, 0, 0, (float)w, (float)h);
  } else {
    s_vg.reinit(mem->vgcanvas, (uint32_t)w, (uint32_t)h, stride, format, mem->draw_fb);
  }
  return mem->vgcanvas;
}

ret_t begin_frame(lcd_t* lcd, dirty_rects_t* dirty_rects) {
  lcd_mem_t* mem = mem_of(lcd);
  // The canvas is fetched first, which rebinds it to the current draw buffer before its frame
  // begins.
  vgcanvas_t* vg = lcd_get_vgcanvas(lcd);
  if (dirty_rects != nullptr) {
    lcd_fb_dirty_rects_add_list(&mem->fb_dirty_rects, dirty_rects);
  } else {
    // Without a list, the whole logical screen is added as one rectangle.
    rect_t screen = rect_init(0, 0, lcd_get_width(lcd), lcd_get_height(lcd));
    lcd_fb_dirty_rects_add_rect(&mem->fb_dirty_rects, &screen);
  }
  if (vg != nullptr) s_vg.begin_frame(vg, dirty_rects);
  return RET_OK;
}

ret_t end_frame(lcd_t* lcd) {
  lcd_mem_t* mem = mem_of(lcd);
  vgcanvas_t* vg = lcd_get_vgcanvas(lcd);
  if (vg != nullptr) s_vg.end_frame(vg);
  // Offline frames are only finished: no swap, flush or sync. Otherwise a swappable display swaps,
  // any other copies through flush, and sync follows either way.
  if (lcd->draw_mode != LCD_DRAW_OFFLINE) {
    if (lcd_is_swappable(lcd)) {
      lcd_swap(lcd);
    } else {
      lcd_flush(lcd);
    }
    lcd_sync(lcd);
  }
  // The draw buffer's entry is cleared last, after flush has read it.
  lcd_fb_dirty_rects_clear_fb(&mem->fb_dirty_rects, mem->draw_fb);
  return RET_OK;
}

typedef ret_t (*rect_paint_t)(bitmap_t* dst, const rect_t* dst_r, color_t c);

// Paints a rectangle of the frame being drawn in c, weakened by the display's global alpha.
ret_t paint_rect(lcd_t* lcd, rect_t r, color_t c, rect_paint_t paint) {
  // The view is built on every call, since the draw buffer can be replaced between calls.
  bitmap_t view;
  lcd_mem_draw_bitmap(lcd, &view);
  return paint(&view, &r, with_alpha(c, scaled_alpha(c.rgba.a, lcd->global_alpha)));
}

ret_t fill_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return paint_rect(lcd, rect_init(x, y, w, h), lcd->fill_color, g2d_fill_rect);
}

// Differs from fill_rect only in the g2d routine; both take the fill colour.
ret_t clear_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return paint_rect(lcd, rect_init(x, y, w, h), lcd->fill_color, g2d_clear_rect);
}

ret_t draw_hline(lcd_t* lcd, int32_t x, int32_t y, int32_t w) {
  // A one-pixel-tall rectangle in the stroke colour.
  return paint_rect(lcd, rect_init(x, y, w, 1), lcd->stroke_color, g2d_fill_rect);
}

ret_t draw_image(lcd_t* lcd, bitmap_t* img, const rectf_t* src, const rectf_t* dst) {
  return_value_if_fail(img != nullptr, RET_BAD_PARAMS);
  lcd_mem_t* mem = mem_of(lcd);
  int32_t o = screen_orientation();
  // RGB565 images count as opaque because that format carries no alpha.
  bool opaque = (img->flags & BITMAP_FLAG_OPAQUE) || img->format == BITMAP_FMT_RGB565;
  rectf_t s = *src;
  rectf_t d = *dst;
  // For an image flagged as rotated with its own orientation, src is mapped within the image and
  // dst within the screen, both for the current screen orientation.
  if ((img->flags & BITMAP_FLAG_ROTATED) && img->orientation != 0) {
    s = lcd_orientation_rect_rotate(src, o, img->w, img->h);
    d = lcd_orientation_rect_rotate(dst, o, lcd_get_width(lcd), lcd_get_height(lcd));
  }
  bitmap_t view;
  lcd_mem_draw_bitmap(lcd, &view);
  // A plain copy is used only when the image shares the frame's format, is opaque and unscaled,
  // and the global alpha reaches the opaque cut-off. Everything else is blended with the global
  // alpha.
  if (img->format == mem->format && opaque && src->w == dst->w && src->h == dst->h &&
      lcd->global_alpha >= ALPHA_OPAQUE) {
    rect_t r = rect_from_rectf(&s);
    return g2d_copy_image(&view, img, &r, (int32_t)d.x, (int32_t)d.y);
  }
  return g2d_blend_image(&view, img, &d, &s, lcd->global_alpha);
}

ret_t draw_image_matrix(lcd_t* lcd, draw_image_info_t* info) {
  vgcanvas_t* vg = lcd_get_vgcanvas(lcd);
  // Without a canvas the answer is RET_NOT_IMPL, the same as the front end gives for a missing
  // slot.
  return_value_if_fail(vg != nullptr, RET_NOT_IMPL);
  const matrix_t* m = &info->matrix;
  // The save and restore around the clip and transform keep them from reaching later canvas
  // drawing.
  s_vg.save(vg);
  s_vg.clip_rect(vg, (float)info->clip.x, (float)info->clip.y, (float)info->clip.w,
                 (float)info->clip.h);
  // On a rotated screen the matrix is combined with the transform already on the canvas; otherwise
  // it replaces that transform.
  if (screen_orientation() != 0) {
    s_vg.transform(vg, m->a, m->b, m->c, m->d, m->e, m->f);
  } else {
    s_vg.set_transform(vg, m->a, m->b, m->c, m->d, m->e, m->f);
  }
  s_vg.draw_image(vg, info->img, (float)info->src.x, (float)info->src.y, (float)info->src.w,
                  (float)info->src.h, (float)info->dst.x, (float)info->dst.y,
                  (float)info->dst.w, (float)info->dst.h);
  s_vg.restore(vg);
  return RET_OK;
}

ret_t set_vgcanvas(lcd_t* lcd, vgcanvas_t* vgcanvas) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // The old canvas is not destroyed here; lcd_mem_deinit destroys whatever canvas is stored at the
  // end.
  mem_of(lcd)->vgcanvas = vgcanvas;
  return RET_OK;
}

ret_t set_line_length(lcd_t* lcd, uint32_t line_length) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // Both buffers take the same stride. draw_line_length_of still raises the draw stride to the
  // packed width when it is smaller, while the show view uses this value as given.
  mem_of(lcd)->show_line_length = line_length;
  mem_of(lcd)->draw_line_length = line_length;
  return RET_OK;
}

bitmap_format_t get_desired_bitmap_format(lcd_t* lcd) {
  return (bitmap_format_t)mem_of(lcd)->format;
}

ret_t get_dirty_rect(lcd_t* lcd, rect_t* r) {
  lcd_mem_t* mem = mem_of(lcd);
  // Without a list for the current draw buffer, the whole physical screen is reported dirty.
  dirty_rects_t* list = lcd_fb_dirty_rects_find(&mem->fb_dirty_rects, mem->draw_fb);
  if (list != nullptr) {
    *r = list->bounds;
  } else {
    *r = rect_init(0, 0, lcd_get_physical_width(lcd), lcd_get_physical_height(lcd));
  }
  return RET_OK;
}

dirty_rects_t* get_dirty_rects(lcd_t* lcd) {
  lcd_mem_t* mem = mem_of(lcd);
  return lcd_fb_dirty_rects_find(&mem->fb_dirty_rects, mem->draw_fb);
}

ret_t flush(lcd_t* lcd) {
  lcd_mem_t* mem = mem_of(lcd);
  int32_t o = screen_orientation();
  bitmap_t draw_view;
  bitmap_t show_view;
  lcd_mem_draw_bitmap(lcd, &draw_view);
  // The show view has the logical size, with width and height swapped for 90 and 270, so a rotated
  // copy lands in the panel's own layout.
  lcd_mem_show_bitmap(lcd, &show_view, o);
  // The hook runs before the copy, even when there is nothing to copy.
  if (mem->flush_hook != nullptr) mem->flush_hook(mem->flush_hook_ctx);
  dirty_rects_t* list = lcd_fb_dirty_rects_find(&mem->fb_dirty_rects, mem->draw_fb);
  // A missing or empty list copies nothing.
  if (list == nullptr || list->count == 0) return RET_OK;
  return lcd_mem_copy_dirty_rects(&show_view, &draw_view, list, o);
}

// Example: RGB565 buffers of 800 × 480 hold 768000 bytes. Resizing to 480 × 800 with line_length 0
// needs 960 × 800 = 768000 bytes and fits; with line_length 1024 it would need 819200 and is
// refused.
ret_t resize(lcd_t* lcd, int32_t w, int32_t h, uint32_t line_length) {
  lcd_mem_t* mem = mem_of(lcd);
  uint32_t natural = 0;
  uint32_t natural_size = 0;
  return_value_if_fail(w >= 0 && h >= 0, RET_BAD_PARAMS);
  return_value_if_fail(frame_size_of((uint32_t)w, (uint32_t)h,
                                     bitmap_format_bpp((bitmap_format_t)mem->format), &natural,
                                     &natural_size),
                       RET_FAIL);
  // A stride below the packed width is raised to it.
  uint32_t draw_line_length = line_length > natural ? line_length : natural;
  // The frame buffers are not reallocated: a size that needs more memory than they hold is
  // refused, so that nothing is drawn or copied past them.
  return_value_if_fail((uint64_t)draw_line_length * (uint32_t)h <= mem->fb_size, RET_FAIL);
  // w and h are stored here as well as in lcd_resize, because set_orientation calls this directly.
  lcd->w = w;
  lcd->h = h;
  mem->draw_line_length = draw_line_length;
  if (mem->vgcanvas != nullptr && s_vg.clip_rect != nullptr) {
    s_vg.clip_rect(mem->vgcanvas, 0, 0, (float)w, (float)h);
  }
  // The per-buffer dirty lists follow the new size.
  return lcd_fb_dirty_rects_resize(&mem->fb_dirty_rects, (uint32_t)w, (uint32_t)h);
}

ret_t set_orientation(lcd_t* lcd, int32_t old_orientation, int32_t new_orientation) {
  // Only a turn that swaps width and height changes anything. Passing line_length 0 makes the
  // stride fall back to the packed width of the new row.
  if (!lcd_orientation_swaps_wh(old_orientation, new_orientation)) return RET_OK;
  // In place, even where the resize slot was replaced by one that rebuilds the display.
  return resize(lcd, lcd->h, lcd->w, 0);
}

ret_t destroy(lcd_t* lcd) {
  // Deinit must succeed before the record is zeroed and freed; if it fails, the record stays
  // allocated.
  return_value_if_fail(lcd_mem_deinit(lcd) == RET_OK, RET_BAD_PARAMS);
  memset(mem_of(lcd), 0, sizeof(lcd_mem_t));
  VE_FREE(lcd);
  return RET_OK;
}

// The operations that depend on the pixel layout.
template <class L>
struct lcd_mem_instance {
  using P = pixel<L>;
  static constexpr bitmap_format_t F = (bitmap_format_t)L::format;

  // Three cases by effective alpha: at 250 or more the colour is stored opaque without reading the
  // pixel, from 2 to 249 it is blended with the pixel, and below 2 the pixel is left alone.
  static void put(uint8_t* p, color_t c, uint32_t alpha) {
    if (alpha >= ALPHA_OPAQUE) {
      P::store(p, {c.rgba.r, c.rgba.g, c.rgba.b, 0xFF});
    } else if (alpha >= ALPHA_VISIBLE) {
      P::store(p, blend(P::load(p), c, alpha));
    }
  }

  // The draw buffer as the pixel routines address it.
  struct target_t {
    uint8_t* fb;
    uint32_t line_length;
    uint8_t* at(int32_t x, int32_t y) const {
      // Coordinates are not checked against the screen, so callers must pass points inside it.
      // Widening to intptr_t keeps y × line_length from overflowing 32 bits.
      return fb + (intptr_t)y * line_length + (intptr_t)x * P::bpp;
    }
  };

  static target_t target_of(lcd_t* lcd) {
    return {mem_of(lcd)->draw_fb, draw_line_length_of(lcd, P::bpp)};
  }

  static ret_t draw_vline(lcd_t* lcd, int32_t x, int32_t y, int32_t h) {
    target_t t = target_of(lcd);
    return_value_if_fail(t.fb != nullptr, RET_FAIL);
    color_t c = lcd->stroke_color;
    uint32_t alpha = scaled_alpha(c.rgba.a, lcd->global_alpha);
    uint8_t* p = t.at(x, y);
    // The front end has ruled out h == 0; a negative h draws nothing because the loop needs i < h.
    for (int32_t i = 0; i < h; i++, p += t.line_length) put(p, c, alpha);
    return RET_OK;
  }

  static ret_t draw_points(lcd_t* lcd, const point_t* points, uint32_t count) {
    target_t t = target_of(lcd);
    return_value_if_fail(t.fb != nullptr, RET_FAIL);
    color_t c = lcd->stroke_color;
    uint32_t alpha = scaled_alpha(c.rgba.a, lcd->global_alpha);
    // A count of zero draws nothing.
    for (uint32_t i = 0; i < count; i++) put(t.at(points[i].x, points[i].y), c, alpha);
    return RET_OK;
  }

  // The text colour fixed for one glyph. A = (coverage × weight) >> 8 is monotonic in the
  // coverage, so the thresholds on A become two coverage bounds: below `visible` a pixel is
  // left alone, from `solid` on it takes the plain colour.
  struct text_paint_t {
    color_t color;
    // The colour channels are widened once, so the per-pixel code does not reload them.
    uint32_t r, g, b;
    // The text alpha scaled by the global alpha, divided by 256: 255 under 255 gives 254.
    uint32_t weight;
    uint32_t visible;
    uint32_t solid;
  };

  // The least coverage c with (c × weight) >> 8 ≥ a, or 256 when none reaches it.
  static uint32_t coverage_bound(uint32_t weight, uint32_t a) {
    if (weight == 0) return 256;
    // Ceiling division. Example: weight 254 gives a visible bound of 765 / 254 = 3 and a solid
    // bound of 64253 / 254 = 252. Weight 200 gives 320 for the solid bound, which is clamped to
    // 256, so no coverage is ever solid.
    uint32_t c = (a * 256 + weight - 1) / weight;
    return c > 256 ? 256 : c;
  }

  static text_paint_t text_paint_of(lcd_t* lcd) {
    text_paint_t k;
    k.color = lcd->text_color;
    k.r = k.color.rgba.r;
    k.g = k.color.rgba.g;
    k.b = k.color.rgba.b;
    k.weight = ((uint32_t)k.color.rgba.a * lcd->global_alpha) >> 8;
    k.visible = coverage_bound(k.weight, ALPHA_VISIBLE);
    k.solid = coverage_bound(k.weight, ALPHA_OPAQUE);
    return k;
  }

  // A visible text pixel. Over an (almost) opaque pixel the mix is computed even for a solid
  // one and the plain colour selected after, which spares a hard-to-predict branch per pixel;
  // a translucent pixel (rare on screen) is composited by the general blend.
  static void paint_text_pixel(uint8_t* p, uint32_t coverage, const text_paint_t& k) {
    if (coverage < k.visible) return;
    uint32_t alpha = (coverage * k.weight) >> 8;
    bool solid = coverage >= k.solid;
    pixel_rgba_t d = L::read(p);
    // For a solid pixel the mix computed here is thrown away, and the plain colour is written
    // opaque.
    if (d.a > 244 || solid) {
      uint32_t keep = 255 - alpha;
      uint32_t r = (d.r * keep + k.r * alpha) >> 8;
      uint32_t g = (d.g * keep + k.g * alpha) >> 8;
      uint32_t b = (d.b * keep + k.b * alpha) >> 8;
      L::write(p, solid ? k.r : r, solid ? k.g : g, solid ? k.b : b, 0xFF);
    } else {
      P::store(p, blend(P::load(p), k.color, alpha));
    }
  }

  // One coverage byte per pixel. Text is mostly empty space, so eight blank columns are
  // passed over at once; where the processor has vectors, whole groups of pixels are blended
  // together first and the scalar walk takes the rest of the row.
  template <class G>
  static void paint_row8(uint8_t* p, const uint8_t* coverage, int32_t w, const text_paint_t& k,
                         const G& g) {
    // paint_groups returns the first column it left undone, and the scalar walk starts there.
    int32_t col = paint_groups(p, coverage, w, k, g);
    p += col * P::bpp;
    while (col < w) {
      uint64_t eight;
      // memcpy reads the eight coverage bytes without any alignment requirement; the comma
      // operator runs it before the test.
      if (w - col >= 8 && (memcpy(&eight, coverage + col, 8), eight == 0)) {
        col += 8;
        p += 8 * P::bpp;
        continue;
      }
      paint_text_pixel(p, coverage[col], k);
      col++;
      p += P::bpp;
    }
  }

#if defined(__SSE2__)
  // The blend of paint_text_pixel on groups of pixels in 16-bit lanes: every product fits,
  // since d × (255 − A) + c × A ≤ 255 × 255. The columns past the last whole group go through
  // one more group loaded and stored piece by piece. A group with a translucent destination
  // pixel to mix goes to the scalar walk. Returns the columns done.
  template <class G>
  static int32_t paint_groups(uint8_t* p, const uint8_t* coverage, int32_t w,
                              const text_paint_t& k, const G& g) {
    int32_t col = 0;
    for (; col + G::n <= w; col += G::n, p += G::n * P::bpp) {
      uint64_t bits = 0;
      memcpy(&bits, coverage + col, G::n);
      // A group with all-zero coverage is left untouched.
      if (bits == 0) continue;
      __m128i cov = g.spread(bits);
      __m128i solid = g.solid(cov);
      // When every byte is solid the whole group takes the plain colour, and the destination is
      // not even read.
      if (_mm_movemask_epi8(solid) == 0xFFFF) {
        _mm_storeu_si128((__m128i*)p, g.solid_colour);
        continue;
      }
      __m128i out;
      if (g.paint(cov, solid, _mm_loadu_si128((const __m128i*)p), &out)) {
        _mm_storeu_si128((__m128i*)p, out);
      } else {
        // A group the vector path declines is painted pixel by pixel under the same rules.
        for (int32_t i = 0; i < G::n; i++) paint_text_pixel(p + i * P::bpp, coverage[col + i], k);
      }
    }
    int32_t rest = w - col;
    if (rest == 0) return w;
    uint64_t bits = 0;
    // The partial group's coverage is gathered byte by byte, so nothing past the row is read.
    for (int32_t i = 0; i < rest; i++) bits |= (uint64_t)coverage[col + i] << (8 * i);
    if (bits == 0) return w;
    __m128i cov = g.spread(bits);
    __m128i out;
    // Returning col hands the tail back to the scalar walk in paint_row8.
    if (!g.paint(cov, g.solid(cov), G::load_part(p, rest), &out)) return col;
    G::store_part(p, out, rest);
    return w;
  }

  static __m128i mix_lanes(__m128i d, __m128i c, __m128i alpha) {
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    // _mm_srli_epi16 shifts logically, so sums up to 65025, above the signed 16-bit range, still
    // divide correctly.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_mullo_epi16(c, alpha)), 8);
  }

  // Lanes where `select` is set take a, the others b.
  static __m128i pick(__m128i select, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(select, a), _mm_andnot_si128(select, b));
  }

  // The first B bytes of a group (B even, below 16) in and out of a register in 8-, 4- and
  // 2-byte pieces, without passing through memory (a wide load after narrow stores stalls).
  template <int B>
  static __m128i load_bytes(const uint8_t* p) {
    // Example: B = 14 loads 8 bytes, then 4 at offset 8, then 2 at offset 12. B = 6 loads 4 bytes
    // at offset 0 and 2 at offset 4.
    constexpr int four_at = B >= 8 ? 8 : 0;
    constexpr int two_at = four_at + (B - four_at >= 4 ? 4 : 0);
    __m128i v = _mm_setzero_si128();
    if constexpr (B >= 8) v = _mm_loadl_epi64((const __m128i*)p);
    if constexpr (B - four_at >= 4) {
      uint32_t w;
      memcpy(&w, p + four_at, 4);
      v = _mm_or_si128(v, _mm_slli_si128(_mm_cvtsi32_si128((int32_t)w), four_at));
    }
    if constexpr (B - two_at >= 2) v = _mm_insert_epi16(v, pixel_load16(p + two_at), two_at / 2);
    return v;
  }

  template <int B>
  static void store_bytes(uint8_t* p, __m128i v) {
    constexpr int four_at = B >= 8 ? 8 : 0;
    constexpr int two_at = four_at + (B - four_at >= 4 ? 4 : 0);
    if constexpr (B >= 8) _mm_storel_epi64((__m128i*)p, v);
    if constexpr (B - four_at >= 4) {
      uint32_t w = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(v, four_at));
      memcpy(p + four_at, &w, 4);
    }
    if constexpr (B - two_at >= 2) pixel_store16(p + two_at, (uint16_t)_mm_extract_epi16(v, two_at / 2));
  }

  static __m128i load_tail(const uint8_t* p, int32_t bytes) {
    // bytes is rest × bpp, which here is at most 12 for 4-byte pixels and 14 for 2-byte ones, so
    // 14 serves as the default.
    switch (bytes) {
      case 2: return load_bytes<2>(p);
      case 4: return load_bytes<4>(p);
      case 6: return load_bytes<6>(p);
      case 8: return load_bytes<8>(p);
      case 10: return load_bytes<10>(p);
      case 12: return load_bytes<12>(p);
      default: return load_bytes<14>(p);
    }
  }

  static void store_tail(uint8_t* p, __m128i v, int32_t bytes) {
    switch (bytes) {
      case 2: return store_bytes<2>(p, v);
      case 4: return store_bytes<4>(p, v);
      case 6: return store_bytes<6>(p, v);
      case 8: return store_bytes<8>(p, v);
      case 10: return store_bytes<10>(p, v);
      case 12: return store_bytes<12>(p, v);
      default: return store_bytes<14>(p, v);
    }
  }

  // Four 32-bit pixels, each coverage byte spread over its pixel's four bytes.
  struct group32_t {
    static constexpr int32_t n = 4;
    __m128i solid_colour;
    __m128i alpha_mask;
    __m128i colour;
    __m128i weight;
    __m128i visible_bound, solid_bound;
    __m128i can_be_solid;  // a bound of 256 holds for no coverage byte

    // The colour and the alpha byte are laid out by writing one pixel through the layout, so
    // channel order comes from the format. alpha_mask marks only the alpha byte, and stays zero
    // for formats without alpha.
    explicit group32_t(const text_paint_t& k) {
      uint8_t solid_bytes[4] = {0, 0, 0, 0};
      uint8_t alpha_bytes[4] = {0, 0, 0, 0};
      L::write(solid_bytes, k.r, k.g, k.b, 0xFF);
      if constexpr (L::has_alpha) L::write(alpha_bytes, 0, 0, 0, 0xFF);
      uint32_t solid_pixel, alpha_pixel;
      memcpy(&solid_pixel, solid_bytes, 4);
      memcpy(&alpha_pixel, alpha_bytes, 4);
      solid_colour = _mm_set1_epi32((int32_t)solid_pixel);
      alpha_mask = _mm_set1_epi32((int32_t)alpha_pixel);
      colour = _mm_unpacklo_epi8(solid_colour, _mm_setzero_si128());
      weight = _mm_set1_epi16((int16_t)k.weight);
      visible_bound = _mm_set1_epi8((char)k.visible);
      solid_bound = _mm_set1_epi8((char)k.solid);
      // As a byte, a solid bound of 256 would wrap to 0 and make every coverage solid; this mask
      // prevents that.
      can_be_solid = _mm_set1_epi8(k.solid > 255 ? 0 : -1);
    }

    __m128i spread(uint64_t bits) const {
      // Coverage byte i becomes bytes 4i to 4i+3. Example: coverages 10, 20, … become 10 10 10 10
      // 20 20 20 20 ….
      __m128i cov = _mm_cvtsi32_si128((int32_t)(uint32_t)bits);
      cov = _mm_unpacklo_epi8(cov, cov);
      return _mm_unpacklo_epi16(cov, cov);
    }

    static __m128i at_least(__m128i cov, __m128i bound) {
      // An unsigned compare built from max: max(cov, bound) equals cov exactly when cov ≥ bound.
      return _mm_cmpeq_epi8(_mm_max_epu8(cov, bound), cov);
    }
    __m128i visible(__m128i cov) const { return at_least(cov, visible_bound); }
    __m128i solid(__m128i cov) const { return _mm_and_si128(at_least(cov, solid_bound), can_be_solid); }

    bool paint(__m128i cov, __m128i solid, __m128i d, __m128i* out) const {
      const __m128i zero = _mm_setzero_si128();
      __m128i seen = visible(cov);
      if constexpr (L::has_alpha) {
        __m128i opaque_bound = _mm_set1_epi8((char)245);
        // An alpha byte of 245 or more counts as opaque, matching d.a > 244 in the scalar path.
        __m128i opaque = _mm_cmpeq_epi8(_mm_max_epu8(d, opaque_bound), d);
        __m128i composite = _mm_andnot_si128(_mm_or_si128(opaque, solid), seen);
        // A visible, non-solid pixel over a translucent destination needs the general blend, so
        // the whole group is declined.
        if (_mm_movemask_epi8(_mm_and_si128(composite, alpha_mask)) != 0) return false;
      }
      // Coverage is widened to 16 bits and scaled by the weight, as in paint_text_pixel.
      __m128i alpha_lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(cov, zero), weight), 8);
      __m128i alpha_hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(cov, zero), weight), 8);
      __m128i mixed = _mm_packus_epi16(mix_lanes(_mm_unpacklo_epi8(d, zero), colour, alpha_lo),
                                       mix_lanes(_mm_unpackhi_epi8(d, zero), colour, alpha_hi));
      // The alpha byte is forced to 0xFF in painted pixels, as the scalar path writes them.
      __m128i painted = _mm_or_si128(pick(solid, solid_colour, mixed), alpha_mask);
      *out = pick(seen, painted, d);
      return true;
    }

    static __m128i load_part(const uint8_t* p, int32_t rest) { return load_tail(p, rest * 4); }
    static void store_part(uint8_t* p, __m128i v, int32_t rest) { store_tail(p, v, rest * 4); }
  };

  // Eight 16-bit pixels, one coverage per lane; the fields widen and narrow as the layout's do.
  struct group565_t {
    static constexpr int32_t n = 8;
    __m128i solid_colour;
    __m128i red, green, blue;
    __m128i weight;
    // Each bound minus one, so a signed greater-than gives at least. A solid bound of 256 becomes
    // 255, above every coverage, so nothing is solid.
    __m128i below_visible, below_solid;

    explicit group565_t(const text_paint_t& k)
        : solid_colour(_mm_set1_epi16((int16_t)L::pack(k.r, k.g, k.b))),
          red(_mm_set1_epi16((int16_t)k.r)),
          green(_mm_set1_epi16((int16_t)k.g)),
          blue(_mm_set1_epi16((int16_t)k.b)),
          weight(_mm_set1_epi16((int16_t)k.weight)),
          below_visible(_mm_set1_epi16((int16_t)(k.visible - 1))),
          below_solid(_mm_set1_epi16((int16_t)(k.solid - 1))) {}

    __m128i spread(uint64_t bits) const {
      // The eight coverage bytes are zero-extended to eight 16-bit lanes.
      return _mm_unpacklo_epi8(_mm_cvtsi64_si128((long long)bits), _mm_setzero_si128());
    }

    __m128i visible(__m128i cov) const { return _mm_cmpgt_epi16(cov, below_visible); }
    __m128i solid(__m128i cov) const { return _mm_cmpgt_epi16(cov, below_solid); }

    // RGB565 has no alpha, so every group is accepted.
    bool paint(__m128i cov, __m128i solid, __m128i d, __m128i* out) const {
      const __m128i five = _mm_set1_epi16(31);
      const __m128i six = _mm_set1_epi16(63);
      __m128i alpha = _mm_srli_epi16(_mm_mullo_epi16(cov, weight), 8);
      // Each field is widened to 8 bits by shifting left (5-bit 31 becomes 248), mixed, and cut
      // back by shifting right.
      __m128i r = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, L::red_shift), five), 3);
      __m128i g = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), six), 2);
      __m128i b = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(d, L::blue_shift), five), 3);
      r = _mm_slli_epi16(_mm_srli_epi16(mix_lanes(r, red, alpha), 3), L::red_shift);
      g = _mm_slli_epi16(_mm_srli_epi16(mix_lanes(g, green, alpha), 2), 5);
      b = _mm_slli_epi16(_mm_srli_epi16(mix_lanes(b, blue, alpha), 3), L::blue_shift);
      __m128i mixed = _mm_or_si128(_mm_or_si128(r, g), b);
      *out = pick(visible(cov), pick(solid, solid_colour, mixed), d);
      return true;
    }

    static __m128i load_part(const uint8_t* p, int32_t rest) { return load_tail(p, rest * 2); }
    static void store_part(uint8_t* p, __m128i v, int32_t rest) { store_tail(p, v, rest * 2); }
  };
#endif

  // Formats blended one pixel at a time.
  struct no_groups_t {
    explicit no_groups_t(const text_paint_t&) {}
  };

  static int32_t paint_groups(uint8_t*, const uint8_t*, int32_t, const text_paint_t&,
                              const no_groups_t&) {
    // With no groups, the scalar walk in paint_row8 does every column.
    return 0;
  }

#if defined(__SSE2__)
  using groups_t = std::conditional_t<P::bpp == 4, group32_t,
                                      std::conditional_t<L::is_565, group565_t, no_groups_t>>;
#else
  using groups_t = no_groups_t;
#endif

  // Two pixels per byte, the even column in the low nibble; a nibble n covers n << 4.
  static void paint_row4(uint8_t* p, const uint8_t* line, int32_t first, int32_t w,
                         const text_paint_t& k) {
    for (int32_t col = 0; col < w; col++, p += P::bpp) {
      // first is the glyph column of the row's first pixel, so each nibble is found by its
      // absolute column. Example: column 5 is byte 2, high nibble, and a nibble of 15 gives
      // coverage 240.
      uint32_t column = (uint32_t)(first + col);
      uint32_t nibble = (line[column / 2] >> ((column & 1) * 4)) & 0x0F;
      paint_text_pixel(p, nibble << 4, k);
    }
  }

  // src picks the glyph's rows and columns, and (x, y) is where its top-left lands. Only 8-bit and
  // 4-bit coverage glyphs are drawn.
  static ret_t draw_glyph(lcd_t* lcd, const glyph_t* glyph, const rect_t* src, int32_t x,
                          int32_t y) {
    return_value_if_fail(glyph->format == GLYPH_FMT_ALPHA || glyph->format == GLYPH_FMT_ALPHA4,
                         RET_FAIL);
    target_t t = target_of(lcd);
    return_value_if_fail(t.fb != nullptr && glyph->data != nullptr, RET_FAIL);
    const text_paint_t k = text_paint_of(lcd);
    // A visible bound above 255 means no coverage byte can show, so the glyph draws nothing.
    if (k.visible > 255) return RET_OK;
    const groups_t g(k);
    bool nibbles = glyph->format == GLYPH_FMT_ALPHA4;
    // 8-bit glyphs use their width as the row pitch; 4-bit glyphs use the stored pitch.
    uint32_t pitch = nibbles ? glyph->pitch : glyph->w;
    const uint8_t* line = glyph->data + (intptr_t)src->y * pitch;
    uint8_t* row = t.at(x, y);
    for (int32_t r = 0; r < src->h; r++, line += pitch, row += t.line_length) {
      if (nibbles) {
        paint_row4(row, line, src->x, src->w, k);
      } else {
        paint_row8(row, line + src->x, src->w, k, g);
      }
    }
    return RET_OK;
  }

  static color_t get_point_color(lcd_t* lcd, int32_t x, int32_t y) {
    // The front end has already checked the point against the screen.
    target_t t = target_of(lcd);
    return_value_if_fail(t.fb != nullptr, color_init(0, 0, 0, 0));
    rgba_t v = P::load(t.at(x, y));
    return color_init(v.r, v.g, v.b, v.a);
  }

  // Used both on the zeroed record from create and on a caller's record. With alloc false, draw_fb
  // stays as the record had it.
  static lcd_t* init(lcd_mem_t* mem, uint32_t w, uint32_t h, bool alloc) {
    return_value_if_fail(mem != nullptr, nullptr);
    lcd_t* lcd = &mem->base;
    uint32_t line_length = 0;
    uint32_t fb_size = 0;
    // A display whose frame 32 bits cannot count would get a short buffer: refused.
    return_value_if_fail(frame_size_of(w, h, P::bpp, &line_length, &fb_size), nullptr);
    // The dirty lists are set up before any buffer is set, because lcd_mem_set_draw_fb registers
    // the buffer in them.
    lcd_fb_dirty_rects_init(&mem->fb_dirty_rects, w, h);
    if (alloc) {
      uint8_t* fb = (uint8_t*)ve_mem_alloc(fb_size, "lcd_mem_init", __LINE__);
      // On failure the allocated buffer and the dirty lists are released, so the record holds
      // nothing.
      if (fb == nullptr || lcd_mem_set_draw_fb(lcd, fb) != RET_OK) {
        VE_FREE(fb);
        mem->draw_fb = nullptr;
        lcd_fb_dirty_rects_deinit(&mem->fb_dirty_rects);
        return nullptr;
      }
    }
    mem->owns_draw_fb = alloc;
    install_slots(lcd);
    lcd->w = (int32_t)w;
    lcd->h = (int32_t)h;
    lcd->ratio = 1.0f;
    lcd->global_alpha = 0xFF;
    lcd->type = 0;
    lcd->dirty_rect_support = 1;
    mem->format = F;
    mem->fb_size = fb_size;
    mem->draw_line_length = line_length;
    mem->show_line_length = line_length;
    // The graphic buffers start without memory and are attached to a frame buffer each time a view
    // is built.
    mem->show_gb = graphic_buffer_create_with_data(nullptr, w, h, F);
    mem->draw_gb = graphic_buffer_create_with_data(nullptr, w, h, F);
    // The display's size, type and ratio are published to the global system info.
    system_info_t* info = system_info_get_global();
    system_info_set_lcd_w(info, w);
    system_info_set_lcd_h(info, h);
    system_info_set_lcd_type(info, lcd->type);
    system_info_set_device_pixel_ratio(info, 1.0f);
    return lcd;
  }

  // Slots not listed here keep whatever the record holds, which is null for a record from create,
  // so the front ends treat them as absent.
  static void install_slots(lcd_t* lcd) {
    lcd->begin_frame = begin_frame;
    lcd->fill_rect = fill_rect;
    lcd->clear_rect = clear_rect;
    lcd->draw_hline = draw_hline;
    lcd->draw_vline = draw_vline;
    lcd->draw_points = draw_points;
    lcd->get_point_color = get_point_color;
    lcd->draw_glyph = draw_glyph;
    lcd->draw_image = draw_image;
    lcd->draw_image_matrix = draw_image_matrix;
    lcd->get_vgcanvas = get_vgcanvas;
    lcd->get_desired_bitmap_format = get_desired_bitmap_format;
    lcd->set_vgcanvas = set_vgcanvas;
    lcd->set_line_length = set_line_length;
    lcd->get_dirty_rect = get_dirty_rect;
    lcd->get_dirty_rects = get_dirty_rects;
    lcd->flush = flush;
    lcd->end_frame = end_frame;
    lcd->resize = resize;
    lcd->set_orientation = set_orientation;
    lcd->destroy = destroy;
  }

  static lcd_t* create(uint32_t w, uint32_t h, bool alloc) {
    // calloc leaves every slot, pointer and flag zero before init.
    lcd_mem_t* mem = (lcd_mem_t*)ve_mem_calloc(1, sizeof(lcd_mem_t), "lcd_mem_create", __LINE__);
    return_value_if_fail(mem != nullptr, nullptr);
    lcd_t* lcd = init(mem, w, h, alloc);
    if (lcd == nullptr) VE_FREE(mem);
    return lcd;
  }

  static lcd_t* create_single_fb(uint32_t w, uint32_t h, uint8_t* fb) {
    lcd_t* lcd = create(w, h, false);
    return_value_if_fail(lcd != nullptr, nullptr);
    lcd_mem_set_draw_fb(lcd, fb);
    // One buffer is both drawn and shown: with flush removed, end_frame's flush does nothing.
    lcd->flush = nullptr;
    return lcd;
  }

  static lcd_t* create_double_fb(uint32_t w, uint32_t h, uint8_t* show_fb, uint8_t* draw_fb) {
    lcd_t* lcd = create(w, h, false);
    return_value_if_fail(lcd != nullptr, nullptr);
    // show_fb receives the dirty copy on each flush.
    lcd_mem_set_show_fb(lcd, show_fb);
    lcd_mem_set_draw_fb(lcd, draw_fb);
    return lcd;
  }

  static lcd_t* create_three_fb(uint32_t w, uint32_t h, uint8_t* show_fb, uint8_t* draw_fb,
                                uint8_t* spare_fb) {
    lcd_t* lcd = create(w, h, false);
    return_value_if_fail(lcd != nullptr, nullptr);
    // All three buffers are registered with the dirty lists, so each keeps its own list.
    lcd_mem_set_spare_fb(lcd, spare_fb);
    lcd_mem_set_show_fb(lcd, show_fb);
    lcd_mem_set_draw_fb(lcd, draw_fb);
    return lcd;
  }
};

ret_t set_fb(lcd_t* lcd, uint8_t** field, uint8_t* fb) {
  // lcd_mem_set_* passes a null field for a null display, and this check stops before it is used.
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  *field = fb;
  // Registering the buffer gives it its own dirty list.
  return lcd_fb_dirty_rects_add_fb_info(&mem_of(lcd)->fb_dirty_rects, fb);
}

}  // namespace

namespace {

// A bitmap over one frame buffer, without copying it.
void frame_view(bitmap_t* bitmap, const lcd_mem_t* mem, graphic_buffer_t* gb, uint8_t* fb,
                uint32_t w, uint32_t h, uint32_t line_length) {
  // Zeroed first so that nothing from an earlier use remains; the graphic buffer is re-attached to
  // fb on every view.
  memset(bitmap, 0, sizeof(*bitmap));
  bitmap->format = (uint16_t)mem->format;
  bitmap->buffer = gb;
  bitmap->w = (int32_t)w;
  bitmap->h = (int32_t)h;
  graphic_buffer_attach(gb, fb, w, h);
  bitmap_set_line_length(bitmap, line_length);
}

}  // namespace

uint8_t* lcd_mem_draw_bitmap(lcd_t* lcd, bitmap_t* bitmap) {
  lcd_mem_t* mem = mem_of(lcd);
  if (bitmap != nullptr) {
    uint32_t w = (uint32_t)lcd_get_physical_width(lcd);
    uint32_t h = (uint32_t)lcd_get_physical_height(lcd);
    frame_view(bitmap, mem, mem->draw_gb, mem->draw_fb, w, h, mem->draw_line_length);
  }
  return mem->draw_fb;
}

uint8_t* lcd_mem_show_bitmap(lcd_t* lcd, bitmap_t* bitmap, int32_t orientation) {
  lcd_mem_t* mem = mem_of(lcd);
  if (bitmap != nullptr) {
    uint32_t w = (uint32_t)lcd_get_width(lcd);
    uint32_t h = (uint32_t)lcd_get_height(lcd);
    if (orientation != 0 && orientation != 180) {
      uint32_t t = w;
      w = h;
      h = t;
    }
    frame_view(bitmap, mem, mem->show_gb, mem->show_fb, w, h, mem->show_line_length);
  }
  return mem->show_fb;
}

ret_t lcd_mem_copy_dirty_rects(bitmap_t* show, bitmap_t* frame, const dirty_rects_t* list,
                               int32_t orientation) {
  return_value_if_fail(show != nullptr && frame != nullptr && list != nullptr, RET_BAD_PARAMS);
  // A single-rect list is copied as its bounds alone.
  const rect_t* rects = list->single_rect ? &list->bounds : list->rects;
  uint32_t count = list->single_rect ? 1 : list->count;
  for (uint32_t i = 0; i < count; i++) {
    const rect_t* r = rects + i;
    // Unrotated rectangles land at the same place; rotated ones go through g2d_rotate_image.
    if (orientation == 0) {
      g2d_copy_image(show, frame, r, r->x, r->y);
    } else {
      g2d_rotate_image(show, frame, r, orientation);
    }
  }
  return RET_OK;
}

ret_t lcd_mem_set_draw_fb(lcd_t* lcd, uint8_t* fb) {
  return set_fb(lcd, lcd != nullptr ? &mem_of(lcd)->draw_fb : nullptr, fb);
}

ret_t lcd_mem_set_show_fb(lcd_t* lcd, uint8_t* fb) {
  return set_fb(lcd, lcd != nullptr ? &mem_of(lcd)->show_fb : nullptr, fb);
}

ret_t lcd_mem_set_spare_fb(lcd_t* lcd, uint8_t* fb) {
  return set_fb(lcd, lcd != nullptr ? &mem_of(lcd)->spare_fb : nullptr, fb);
}

ret_t lcd_mem_deinit(lcd_t* lcd) {
  // A set begin_frame slot is taken as the sign of an initialised display.
  return_value_if_fail(lcd != nullptr && lcd->begin_frame != nullptr, RET_BAD_PARAMS);
  lcd_mem_t* mem = mem_of(lcd);
  lcd_fb_dirty_rects_deinit(&mem->fb_dirty_rects);
  if (mem->vgcanvas != nullptr && s_vg.destroy != nullptr) s_vg.destroy(mem->vgcanvas);
  mem->vgcanvas = nullptr;
  // A draw buffer supplied by the caller is left to the caller; only one allocated by init is
  // freed.
  if (mem->owns_draw_fb) VE_FREE(mem->draw_fb);
  mem->draw_fb = nullptr;
  graphic_buffer_destroy(mem->show_gb);
  graphic_buffer_destroy(mem->draw_gb);
  mem->show_gb = nullptr;
  mem->draw_gb = nullptr;
  return RET_OK;
}

ret_t lcd_mem_set_vgcanvas_backend(const lcd_vgcanvas_backend_t* backend) {
  // A null backend clears the table, which turns the vector canvas off for every display.
  if (backend == nullptr) {
    memset(&s_vg, 0, sizeof(s_vg));
    return RET_OK;
  }
  // Every entry is called without a further check, so a partial table is refused.
  const void* const entries[] = {
      (const void*)backend->create,      (const void*)backend->reinit,
      (const void*)backend->begin_frame, (const void*)backend->end_frame,
      (const void*)backend->clip_rect,   (const void*)backend->save,
      (const void*)backend->restore,     (const void*)backend->transform,
      (const void*)backend->set_transform, (const void*)backend->draw_image,
      (const void*)backend->destroy};
  for (const void* entry : entries) return_value_if_fail(entry != nullptr, RET_BAD_PARAMS);
  s_vg = *backend;
  return RET_OK;
}

// Each format gets five C entry points that forward to its template instance.
#define LCD_MEM_DEFINE_INSTANCE(fmt)                                                          \
  lcd_t* lcd_mem_##fmt##_init(lcd_mem_t* lcd, uint32_t w, uint32_t h, bool alloc) {           \
    return lcd_mem_instance<layout_##fmt>::init(lcd, w, h, alloc);                            \
  }                                                                                           \
  lcd_t* lcd_mem_##fmt##_create(uint32_t w, uint32_t h, bool alloc) {                         \
    return lcd_mem_instance<layout_##fmt>::create(w, h, alloc);                               \
  }                                                                                           \
  lcd_t* lcd_mem_##fmt##_create_single_fb(uint32_t w, uint32_t h, uint8_t* fb) {              \
    return lcd_mem_instance<layout_##fmt>::create_single_fb(w, h, fb);                        \
  }                                                                                           \
  lcd_t* lcd_mem_##fmt##_create_double_fb(uint32_t w, uint32_t h, uint8_t* show_fb,           \
                                          uint8_t* draw_fb) {                                 \
    return lcd_mem_instance<layout_##fmt>::create_double_fb(w, h, show_fb, draw_fb);          \
  }                                                                                           \
  lcd_t* lcd_mem_##fmt##_create_three_fb(uint32_t w, uint32_t h, uint8_t* show_fb,            \
                                         uint8_t* draw_fb, uint8_t* spare_fb) {               \
    return lcd_mem_instance<layout_##fmt>::create_three_fb(w, h, show_fb, draw_fb, spare_fb); \
  }

// Each name here needs a matching layout_<name> type.
LCD_MEM_DEFINE_INSTANCE(rgba8888)
LCD_MEM_DEFINE_INSTANCE(bgra8888)
LCD_MEM_DEFINE_INSTANCE(rgb565)
LCD_MEM_DEFINE_INSTANCE(bgr565)
LCD_MEM_DEFINE_INSTANCE(rgb888)
LCD_MEM_DEFINE_INSTANCE(bgr888)
