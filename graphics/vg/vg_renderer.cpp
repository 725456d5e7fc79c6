// The renderer's callbacks: textures over borrowed pixels, the scissor as the rasterizer's clip
// box, and per target layout the fill, stroke and paint routines over one template.
#include "graphics/vg/vg_renderer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/mem.h"
#include "pixels/pixel_layout.h"

namespace {

// Effective alphas at or above this store the source as it is; below the skip one nothing is
// written.
const uint32_t OPAQUE_ALPHA = 245;
const uint32_t SKIP_ALPHA = 2;

struct rgba8_t {
  uint32_t r, g, b, a;
};

uint8_t to_byte(float v) {
  float b = v * 255.0f;
  return b <= 0 ? 0 : (b >= 255 ? 255 : (uint8_t)b);
}

rgba8_t color_bytes(const vgpath_color_t& c) {
  return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

/* ---- destination writes ---- */

// Mixes source s into the pixel at p with effective alpha e (2..244) and source weight w (e for
// straight sources, the coverage for premultiplied ones).
template <class L>
inline void mix_pixel(uint8_t* p, const rgba8_t& s, uint32_t e, uint32_t w) {
  // Destinations with their own alpha that are not nearly opaque take the union of the two alphas,
  // with colours divided by it. All others blend by 255 - e and shift by 8 instead of dividing by
  // 255, keeping the destination's alpha.
  pixel_rgba_t d = L::read(p);
  if constexpr (L::has_alpha) {
    if (d.a < OPAQUE_ALPHA) {
      // For example, e = 128 and d.a = 100 give a = 128 + 100 - 50 = 178, and k = 100 * 127 >> 8 =
      // 49.
      uint32_t a = e + d.a - (e * d.a) / 256;
      a = a > 255 ? 255 : a;
      if (a != 0) {
        uint32_t k = (d.a * (255 - e)) >> 8;
        L::write(p, (s.r * w + d.r * k) / a, (s.g * w + d.g * k) / a, (s.b * w + d.b * k) / a, a);
      } else {
        L::write(p, d.r, d.g, d.b, a);
      }
      return;
    }
  }
  // Reached for layouts without alpha or for a destination alpha of OPAQUE_ALPHA and above. For
  // example, e = 100 gives k = 155.
  uint32_t k = 255 - e;
  L::write(p, (s.r * w + d.r * k) >> 8, (s.g * w + d.g * k) >> 8, (s.b * w + d.b * k) >> 8, d.a);
}

template <class L>
inline void put_pixel(uint8_t* p, const rgba8_t& s, uint32_t cover, bool premultiplied) {
  // Coverage times source alpha over 256. Full coverage of an opaque colour gives 255 * 255 >> 8 =
  // 254 and a plain store. Coverage 128 gives 127 and a blend. Coverage 1 gives 0, so nothing is
  // written.
  uint32_t e = (cover * s.a) >> 8;
  if (e >= OPAQUE_ALPHA) {
    L::write(p, s.r, s.g, s.b, e);
  } else if (e >= SKIP_ALPHA) {
    // A premultiplied colour already carries its alpha, so only the coverage weights it.
    mix_pixel<L>(p, s, e, premultiplied ? cover : e);
  }
}

/* ---- sources: the colour of each pixel of a span ---- */

struct solid_source {
  rgba8_t c;
  static constexpr bool premultiplied = false;
};

// A table of 256 colours from inner to outer, indexed by the gradient parameter.
struct gradient_table {
  // lut[i] runs linearly from a at 0 to b at 255 in every channel, alpha included.
  rgba8_t lut[256];
  void build(const rgba8_t& a, const rgba8_t& b) {
    for (int i = 0; i < 256; i++) {
      lut[i] = {(a.r * (255 - i) + b.r * i) / 255, (a.g * (255 - i) + b.g * i) / 255,
                (a.b * (255 - i) + b.b * i) / 255, (a.a * (255 - i) + b.a * i) / 255};
    }
  }
  const rgba8_t& at(float t) const {
    // Rounds t * 255 and clamps it, so any t at or below 0 gives the inner colour, any t at or
    // above 1 gives the outer one, and 0.5 gives lut[128].
    int i = (int)(t * 255.0f + 0.5f);
    return lut[i < 0 ? 0 : (i > 255 ? 255 : i)];
  }
};

// Beyond its ends the gradient keeps its end colours.
struct linear_source {
  static constexpr bool premultiplied = false;
  gradient_table table;
  float sx, sy, dx, dy;  // start, and direction divided by the squared length
  template <class F>
  void span(int y, int x, int len, F&& f) const {
    // t is measured at the pixel centre, projected on (dx, dy). Each step right adds dx, so a span
    // costs one multiply-add to set up and one add per pixel.
    float py = (float)y + 0.5f - sy;
    float t = ((float)x + 0.5f - sx) * dx + py * dy;
    for (int i = 0; i < len; i++, t += dx) f(i, &table.at(t));
  }
};

struct radial_source {
  static constexpr bool premultiplied = false;
  gradient_table table;
  // Set in render_paint: t is the distance from (cx, cy), less r0, times inv_span.
  float cx, cy, r0, inv_span;
  template <class F>
  void span(int y, int x, int len, F&& f) const {
    float py = (float)y + 0.5f - cy, py2 = py * py;
    for (int i = 0; i < len; i++) {
      float px = (float)(x + i) + 0.5f - cx;
      f(i, &table.at((sqrtf(px * px + py2) - r0) * inv_span));
    }
  }
};

// Nearest texel through the inverse paint transform; pixels outside the image get no colour.
template <class T>
struct image_source {
  bool premultiplied;
  const uint8_t* pixels;
  int stride, w, h;  // w and h as shown
  int orientation;
  float inv[6];
  float sx, sy;  // texels per pattern unit
  uint32_t alpha;
  template <class F>
  void span(int y, int x, int len, F&& f) const {
    // Texel coordinates of the first pixel centre through the inverse paint transform. Moving one
    // pixel right adds (du, dv).
    float px = (float)x + 0.5f, py = (float)y + 0.5f;
    float u = (px * inv[0] + py * inv[2] + inv[4]) * sx, v = (px * inv[1] + py * inv[3] + inv[5]) * sy;
    float du = inv[0] * sx, dv = inv[1] * sy;
    for (int i = 0; i < len; i++, u += du, v += dv) {
      // Pixels outside the image, and NaN coordinates (every comparison is false), get no
      // callback, so the destination keeps its pixel.
      if (!(u >= 0 && v >= 0 && u < (float)w && v < (float)h)) continue;
      int tx = (int)u, ty = (int)v;
      // A bitmap stored turned: find the logical texel in its memory.
      switch (orientation) {
        // For 90, memory is h texels wide and w tall. With w = 4 and h = 2, logical (0, 1) is read
        // at memory x 1, y 3.
        case 90: tx = (int)v, ty = w - 1 - (int)u; break;
        case 180: tx = w - 1 - (int)u, ty = h - 1 - (int)v; break;
        case 270: tx = h - 1 - (int)v, ty = (int)u; break;
        default: break;
      }
      pixel_rgba_t t = T::read(pixels + (size_t)ty * stride + (size_t)tx * T::bpp);
      rgba8_t c = {t.r, t.g, t.b, t.a};
      // A paint alpha below 255 scales the texel alpha. For premultiplied texels it scales the
      // colour too, so the colour stays premultiplied.
      if (alpha < 255) {
        c.a = (c.a * alpha) / 255;
        if (premultiplied) c.r = c.r * alpha / 255, c.g = c.g * alpha / 255, c.b = c.b * alpha / 255;
      }
      f(i, &c);
    }
  }
};

/* ---- rendering the rasterizer's coverage ---- */

template <class L>
void render_solid(vg_renderer_t* r, const rgba8_t& s) {
  uint8_t* base = r->pixels;
  int stride = r->stride;
  // The colour is encoded once in the target layout, so fully covered runs on layouts without
  // alpha are plain byte copies.
  uint8_t opaque[4];
  L::write(opaque, s.r, s.g, s.b, 255);
  int last_row = r->height - 1;
  vgraster_sweep(&r->raster, [&](int y, const vgraster_span_t* sp, int n) {
    uint8_t* row = base + (size_t)y * stride;
    // A line crossing this row most likely crosses the next one close by: ask for those pixels
    // now, so that the frame's memory is in cache when the next row is blended.
    if (y < last_row) {
      // The second argument marks a write. Prefetching is only a hint and is skipped on the last
      // row, whose next row lies outside the target.
      for (int i = 0; i < n; i++) __builtin_prefetch(row + stride + (size_t)sp[i].x * L::bpp, 1);
    }
    for (int i = 0; i < n; i++) {
      // Each span has one coverage, so e and the choice of store, blend or skip are made once per
      // span rather than per pixel.
      uint32_t e = (sp[i].cover * s.a) >> 8;
      if (e < SKIP_ALPHA) continue;
      uint8_t* p = row + (size_t)sp[i].x * L::bpp;
      int len = sp[i].len;
      if (e >= OPAQUE_ALPHA) {
        for (int k = 0; k < len; k++, p += L::bpp) {
          if constexpr (L::has_alpha) {
            // With an alpha channel the pixel gets e as its alpha, not 255.
            L::write(p, s.r, s.g, s.b, e);
          } else {
            memcpy(p, opaque, L::bpp);
          }
        }
      } else {
        for (int k = 0; k < len; k++, p += L::bpp) mix_pixel<L>(p, s, e, e);
      }
    }
  });
}

template <class L, class S>
void render_source(vg_renderer_t* r, const S& src, bool premultiplied) {
  uint8_t* base = r->pixels;
  int stride = r->stride;
  vgraster_sweep(&r->raster, [&](int y, const vgraster_span_t* sp, int n) {
    uint8_t* row = base + (size_t)y * stride;
    for (int i = 0; i < n; i++) {
      uint8_t* p0 = row + (size_t)sp[i].x * L::bpp;
      uint32_t cover = sp[i].cover;
      // The source hands back a colour for each pixel index k of the span. Pixels that get no
      // colour are skipped.
      src.span(y, sp[i].x, sp[i].len, [&](int k, const rgba8_t* c) {
        put_pixel<L>(p0 + (size_t)k * L::bpp, *c, cover, premultiplied);
      });
    }
  });
}

vg_texture_t* find_texture(vg_renderer_t* r, int id) {
  // Free entries have id 0, so ids of 0 and below never match, and lookup is a linear scan over
  // count entries.
  if (id <= 0) return nullptr;
  for (int i = 0; i < r->count; i++) {
    if (r->textures[i].id == id) return &r->textures[i];
  }
  return nullptr;
}

template <class L, class T>
void render_image(vg_renderer_t* r, const vgpath_paint_t* paint, const vg_texture_t* t) {
  image_source<T> src;
  src.premultiplied = t->alpha_mode == VGPATH_ALPHA_PREMULTIPLIED;
  src.pixels = t->pixels;
  src.stride = t->stride;
  src.w = t->width;
  src.h = t->height;
  src.orientation = t->orientation;
  float inv[6];
  const float* m = paint->xform;
  // Inverts the affine map x' = m0 x + m2 y + m4, y' = m1 x + m3 y + m5. A determinant within 1e-9
  // of zero draws nothing.
  double det = (double)m[0] * m[3] - (double)m[2] * m[1];
  if (det > -1e-9 && det < 1e-9) return;
  inv[0] = (float)(m[3] / det), inv[2] = (float)(-m[2] / det);
  inv[4] = (float)(((double)m[2] * m[5] - (double)m[3] * m[4]) / det);
  inv[1] = (float)(-m[1] / det), inv[3] = (float)(m[0] / det);
  inv[5] = (float)(((double)m[1] * m[4] - (double)m[0] * m[5]) / det);
  memcpy(src.inv, inv, sizeof(inv));
  // A zero or negative extent falls back to one texel per unit.
  src.sx = paint->extent[0] > 0 ? (float)t->width / paint->extent[0] : 1.0f;
  src.sy = paint->extent[1] > 0 ? (float)t->height / paint->extent[1] : 1.0f;
  src.alpha = to_byte(paint->inner_color.a);
  // Checked after setup: a texture without pixels draws nothing.
  if (src.pixels == nullptr) return;
  render_source<L>(r, src, src.premultiplied);
}

template <class L>
void render_paint(vg_renderer_t* r, const vgpath_paint_t* paint) {
  // Image paints come first. An unknown id or a kind outside the six layouts draws nothing.
  if (paint->image > 0) {
    const vg_texture_t* t = find_texture(r, paint->image);
    if (t == nullptr) return;
    switch (t->kind) {
      case VG_PIXEL_BGR565: return render_image<L, layout_bgr565>(r, paint, t);
      case VG_PIXEL_RGB888: return render_image<L, layout_rgb888>(r, paint, t);
      case VG_PIXEL_BGRA8888: return render_image<L, layout_bgra8888>(r, paint, t);
      case VG_PIXEL_RGBA8888: return render_image<L, layout_rgba8888>(r, paint, t);
      case VG_PIXEL_RGB565: return render_image<L, layout_rgb565>(r, paint, t);
      case VG_PIXEL_BGR888: return render_image<L, layout_bgr888>(r, paint, t);
      default: return;
    }
  }
  // Equal colours are drawn solid from r->solid, which set_clip fills from the inner colour on
  // every fill and stroke.
  if (memcmp(&paint->inner_color, &paint->outer_color, sizeof(paint->inner_color)) == 0) {
    render_solid<L>(r, {r->solid[0], r->solid[1], r->solid[2], r->solid[3]});
    return;
  }
  rgba8_t inner = color_bytes(paint->inner_color), outer = color_bytes(paint->outer_color);
  const float* m = paint->xform;
  // For example, radius 10 and feather 4 give r0 = 8 and inv_span = 0.25, so the inner colour
  // holds up to distance 8 and the outer one from 12. Zero feather gives a hard edge.
  if (paint->radius != 0) {
    radial_source src;
    src.table.build(inner, outer);
    src.cx = m[4], src.cy = m[5];
    src.r0 = paint->radius - paint->feather * 0.5f;
    float span = paint->feather;
    src.inv_span = span != 0 ? 1.0f / span : 1e6f;
    render_source<L>(r, src, false);
    return;
  }
  // The path library's encoding: direction (c, d), the start that far along it, the length in
  // the extent.
  linear_source src;
  src.table.build(inner, outer);
  float c = m[2], d = m[3];
  src.sx = m[4] + c * VGPATH_LINEAR_FAR;
  src.sy = m[5] + d * VGPATH_LINEAR_FAR;
  float len = (paint->extent[1] - VGPATH_LINEAR_FAR) * 2;
  // A zero or negative length is raised to 1e-6, so the division below cannot divide by zero.
  float len2 = len > 1e-6f ? len : 1e-6f;
  src.dx = c / len2, src.dy = d / len2;
  render_source<L>(r, src, false);
}

/* ---- scissor, fill and stroke ---- */

bool set_clip(vg_renderer_t* r, const vgpath_paint_t* paint, const vgpath_scissor_t* sc) {
  // Half-extents that round to 0 on either axis refuse the draw; fill and stroke then return with
  // nothing drawn. An extent of 0.4 is refused this way.
  if (!((int)(sc->extent[0] + 0.5f) > 0 && (int)(sc->extent[1] + 0.5f) > 0)) return false;
  // The box is centred on the scissor translation with the extents as half sizes. Other parts of
  // the scissor transform are not read.
  float w = 2 * sc->extent[0], h = 2 * sc->extent[1];
  float x = sc->xform[4] - sc->extent[0], y = sc->xform[5] - sc->extent[1];
  // A quarter turn swaps width and height about the same centre. w 100, h 40, x 0 and y 30 become
  // w 40, h 100, x 30 and y 0, still centred on (50, 50).
  if (r->orientation == 90 || r->orientation == 270) {
    float d = (w - h) / 2;
    float t = w;
    w = h, h = t;
    x += d, y -= d;
  }
  // Drops the previous call's edges. Because of this, set_clip must run before any edges are
  // added.
  vgraster_reset(&r->raster);
  // Never outside the target's memory.
  float x0 = fmaxf(x, 0.0f), y0 = fmaxf(y, 0.0f);
  float x1 = fminf(x + w, (float)r->width), y1 = fminf(y + h, (float)r->height);
  // An empty intersection becomes a zero-size box at (x0, y0), so nothing is drawn.
  if (!(x1 > x0 && y1 > y0)) x1 = x0, y1 = y0;
  vgraster_clip_box(&r->raster, x0, y0, x1, y1);
  rgba8_t s = color_bytes(paint->inner_color);
  r->solid[0] = (uint8_t)s.r, r->solid[1] = (uint8_t)s.g, r->solid[2] = (uint8_t)s.b;
  r->solid[3] = (uint8_t)s.a;
  return true;
}

template <class L>
void fill(void* user, vgpath_paint_t* paint, int, vgpath_scissor_t* scissor, float, const float*,
          const vgpath_path_t* paths, int npaths) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  // Order matters: set_clip resets the raster, each path adds a closed polygon, and sorting must
  // finish before render_paint sweeps.
  if (!set_clip(r, paint, scissor)) return;
  for (int i = 0; i < npaths; i++) {
    const vgpath_path_t& p = paths[i];
    if (p.nfill <= 0) continue;
    vgraster_move_to(&r->raster, p.fill[0].x, p.fill[0].y);
    for (int j = 1; j < p.nfill; j++) vgraster_line_to(&r->raster, p.fill[j].x, p.fill[j].y);
    vgraster_close(&r->raster);
  }
  vgraster_sort(&r->raster);
  render_paint<L>(r, paint);
}

template <class L>
void stroke(void* user, vgpath_paint_t* paint, int, vgpath_scissor_t* scissor, float,
            float width, const vgpath_path_t* paths, int npaths) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  // Nothing is stroked when the first path has no points, even if later ones do.
  if (npaths <= 0 || paths[0].count <= 0) return;
  // The width is set before set_clip, so it is already in place on a refused scissor.
  r->stroker.width = width;
  if (!set_clip(r, paint, scissor)) return;
  for (int i = 0; i < npaths; i++) {
    const vgpath_path_t& p = paths[i];
    int n = p.nstroke;
    if (n <= 0) continue;
    const vgpath_vertex_t &first = p.stroke[0], &last = p.stroke[n - 1];
    // A polyline whose last vertex repeats the first is handed over as closed, without the
    // duplicate.
    bool closed = n > 1 && first.x == last.x && first.y == last.y;
    vgstroke_polyline(&r->stroker, &p.stroke[0].x, closed ? n - 1 : n, 4, closed, &r->raster);
  }
  vgraster_sort(&r->raster);
  render_paint<L>(r, paint);
}

/* ---- textures and the other cells ---- */

int find_texture_by_pixels(void* user, const void* pixels) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  for (int i = 0; i < r->count; i++) {
    // Only live entries match. The result is the id that borrows these exact pixels, or -1.
    if (r->textures[i].id > 0 && r->textures[i].pixels == pixels) return r->textures[i].id;
  }
  return -1;
}

int create_texture(void* user, int kind, int w, int h, int stride, int alpha_mode,
                   int orientation, const uint8_t* pixels) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  // Order of choice: the entry already over these pixels keeps its id; otherwise the first free
  // entry is used; otherwise one is appended.
  int id = find_texture_by_pixels(user, pixels);
  vg_texture_t* t = id > 0 ? find_texture(r, id) : nullptr;
  for (int i = 0; t == nullptr && i < r->count; i++) {
    if (r->textures[i].id == 0) t = &r->textures[i];
  }
  if (t == nullptr) {
    if (r->count == r->capacity) {
      // Growth: count 0 gives 4, then count 4 gives 5 + 2 = 7, then 8 + 3 = 11.
      int cap = (r->count + 1 > 4 ? r->count + 1 : 4) + r->capacity / 2;
      vg_texture_t* grown = VE_REALLOCT(vg_texture_t, r->textures, cap);
      // 0 reports failure, and the existing textures stay as they were.
      if (grown == nullptr) return 0;
      r->textures = grown;
      r->capacity = cap;
    }
    t = &r->textures[r->count++];
    t->id = 0;  // grown memory holds anything: a stale positive id would be handed out as its own
  }
  // A free or new entry is zeroed and given the next id from last_id, so ids are never reused
  // within one renderer.
  if (t->id <= 0) {
    memset(t, 0, sizeof(*t));
    t->id = ++r->last_id;
  }
  t->width = w, t->height = h, t->kind = kind, t->pixels = pixels, t->stride = stride;
  t->alpha_mode = alpha_mode, t->orientation = orientation;
  return t->id;
}

int delete_texture(void* user, int id) {
  vg_texture_t* t = find_texture((vg_renderer_t*)user, id);
  if (t == nullptr) return 0;
  // Zeroing sets id to 0, which marks the entry free for create_texture.
  memset(t, 0, sizeof(*t));
  return 1;
}

int update_texture(void* user, int id, int, int, int, int, const uint8_t* pixels) {
  vg_texture_t* t = find_texture((vg_renderer_t*)user, id);
  if (t == nullptr) return 0;
  // Only the pixel pointer changes; the other arguments are ignored.
  t->pixels = pixels;
  return 1;
}

int texture_size(void* user, int id, int* w, int* h) {
  vg_texture_t* t = find_texture((vg_renderer_t*)user, id);
  if (t == nullptr) return 0;
  if (w != nullptr) *w = t->width;
  if (h != nullptr) *h = t->height;
  return 1;
}

int clear_cache(void* user) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  if (r == nullptr) return -1;
  vgraster_release(&r->raster);
  vgstroke_release(&r->stroker);
  // Frees the rasterizer and stroker buffers, then trims the texture array to count. Free entries
  // inside count stay, and an empty array is not trimmed.
  if (r->count > 0 && r->count < r->capacity) {
    vg_texture_t* t = VE_REALLOCT(vg_texture_t, r->textures, r->count);
    if (t != nullptr) {
      r->textures = t;
      r->capacity = r->count;
    }
  }
  return 0;
}

void set_line_cap(void* user, int cap) {
  vgstroke_t* s = &((vg_renderer_t*)user)->stroker;
  // Any other value leaves the cap as it was; the same holds for joins below.
  if (cap == VGPATH_CAP_BUTT) s->cap = VGSTROKE_CAP_BUTT;
  if (cap == VGPATH_CAP_ROUND) s->cap = VGSTROKE_CAP_ROUND;
  if (cap == VGPATH_CAP_SQUARE) s->cap = VGSTROKE_CAP_SQUARE;
}

void set_line_join(void* user, int join) {
  vgstroke_t* s = &((vg_renderer_t*)user)->stroker;
  if (join == VGPATH_JOIN_MITER) s->join = VGSTROKE_JOIN_MITER;
  if (join == VGPATH_JOIN_ROUND) s->join = VGSTROKE_JOIN_ROUND;
  if (join == VGPATH_JOIN_BEVEL) s->join = VGSTROKE_JOIN_BEVEL;
}

void destroy_renderer(void* user) {
  vg_renderer_t* r = (vg_renderer_t*)user;
  if (r == nullptr) return;
  if (r->textures != nullptr) ve_mem_free(r->textures);
  // The renderer was built by placement new in vg_renderer_create, so its destructor runs before
  // the memory is freed.
  r->~vg_renderer_t();
  ve_mem_free(r);
}

template <class L>
void install(vgpath_renderer_t* block) {
  // Only fill and stroke depend on the target layout; the other callbacks are shared.
  block->fill = fill<L>;
  block->stroke = stroke<L>;
}

}  // namespace

ret_t vg_renderer_set_target(vg_renderer_t* r, vgpath_renderer_t* block, int w, int h, int stride,
                             int kind, uint8_t* pixels) {
  if (r == nullptr || block == nullptr) return RET_BAD_PARAMS;
  // The kind is checked before anything is written, so a refused kind leaves both block and
  // renderer unchanged.
  switch (kind) {
    case VG_PIXEL_BGR565: install<layout_bgr565>(block); break;
    case VG_PIXEL_RGB565: install<layout_rgb565>(block); break;
    case VG_PIXEL_BGR888: install<layout_bgr888>(block); break;
    case VG_PIXEL_RGB888: install<layout_rgb888>(block); break;
    case VG_PIXEL_BGRA8888: install<layout_bgra8888>(block); break;
    case VG_PIXEL_RGBA8888: install<layout_rgba8888>(block); break;
    default: return RET_BAD_PARAMS;
  }
  block->triangles = nullptr;
  // Negative sizes become 0, which set_clip then turns into an empty clip box.
  r->width = w > 0 ? w : 0;
  r->height = h > 0 ? h : 0;
  r->stride = stride;
  r->kind = kind;
  r->pixels = pixels;
  return RET_OK;
}

vg_renderer_t* vg_renderer_of(vgpath_t* ctx) {
  return ctx != nullptr ? (vg_renderer_t*)vgpath_renderer(ctx)->user : nullptr;
}

vgpath_t* vg_renderer_create(int w, int h, int stride, int kind, uint8_t* pixels) {
  void* mem = ve_mem_calloc(1, sizeof(vg_renderer_t), __func__, __LINE__);
  if (mem == nullptr) return nullptr;
  // calloc zeroes the memory before construction, so count, capacity, last_id, textures and
  // orientation all start at zero.
  vg_renderer_t* r = new (mem) vg_renderer_t();
  vgraster_init(&r->raster);
  vgstroke_init(&r->stroker);
  vgpath_renderer_t block;
  memset(&block, 0, sizeof(block));
  block.user = r;
  block.edge_anti_alias = 1;
  block.set_line_cap = set_line_cap;
  block.set_line_join = set_line_join;
  block.clear_cache = clear_cache;
  // These callbacks have nothing to do for a CPU renderer, and create reports success.
  block.create = [](void*) { return 1; };
  block.find_texture = find_texture_by_pixels;
  block.create_texture = create_texture;
  block.delete_texture = delete_texture;
  block.update_texture = update_texture;
  block.get_texture_size = texture_size;
  block.viewport = [](void*, float, float, float) {};
  block.cancel = [](void*) {};
  block.flush = [](void*) {};
  // Read by set_clip to turn the scissor box a quarter turn.
  block.set_orientation = [](void* u, int o) { ((vg_renderer_t*)u)->orientation = o; };
  block.destroy = destroy_renderer;
  if (vg_renderer_set_target(r, &block, w, h, stride, kind, pixels) != RET_OK) {
    destroy_renderer(r);
    return nullptr;
  }
  // If context creation fails, the renderer is freed and NULL is returned.
  vgpath_t* ctx = vgpath_create(&block);
  if (ctx == nullptr) destroy_renderer(r);
  return ctx;
}

ret_t vg_renderer_reinit(vgpath_t* ctx, int w, int h, int stride, int kind, uint8_t* pixels) {
  if (ctx == nullptr) return RET_BAD_PARAMS;
  return vg_renderer_set_target(vg_renderer_of(ctx), vgpath_renderer(ctx), w, h, stride, kind,
                                pixels);
}
