/*
 * Implements rotate-copy for six formats with one template per step, instantiated with the
 * pixel_layout.h layouts, of which only format and bpp are used. Each entry point builds a
 * turn_job_t holding the source rectangle, the destination corner of its turned image and the
 * orientation. rotate_run checks formats, locks both bitmaps and hands the job to turn_copy.
 * turn_copy clips to the source and then to the destination, mapping parts between the two frames
 * with turn_part and unturn_part. It then walks the source in tiles, writing along turned
 * destination strides.
 */
#include "pixels/rotate_image.h"

#include "pixels/pixel_layout.h"

namespace {

// A rectangle with 64-bit fields, so that turning a caller's rectangle cannot overflow.
struct span_rect_t {
  int64_t x;
  int64_t y;
  int64_t w;
  int64_t h;
};

// Clips to [0, w) × [0, h); an empty result has w = 0, which the callers test.
span_rect_t span_clip(const span_rect_t& a, int64_t w, int64_t h) {
  int64_t x0 = a.x > 0 ? a.x : 0, y0 = a.y > 0 ? a.y : 0;
  int64_t x1 = a.x + a.w < w ? a.x + a.w : w, y1 = a.y + a.h < h ? a.y + a.h : h;
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Where the part s of an rw × rh rectangle lies once the rectangle is turned (offsets from the
// turned rectangle's top-left corner), and the inverse.
span_rect_t turn_part(int32_t o, int64_t rw, int64_t rh, const span_rect_t& s) {
  // At 90 a part's source x becomes its turned y counted from the far end: with rw = 4, part {1,
  // 0, 1, 1} lands at {0, 2, 1, 1}.
  if (o == 90) return {s.y, rw - s.x - s.w, s.h, s.w};
  if (o == 180) return {rw - s.x - s.w, rh - s.y - s.h, s.w, s.h};
  return {rh - s.y - s.h, s.x, s.h, s.w};
}

// Undoes turn_part for the same rw and rh: the turned part {0, 2, 1, 1} of a 4 × 2 rectangle at 90
// comes back as {1, 0, 1, 1}.
span_rect_t unturn_part(int32_t o, int64_t rw, int64_t rh, const span_rect_t& t) {
  if (o == 90) return {rw - t.y - t.h, t.x, t.h, t.w};
  if (o == 180) return {rw - t.x - t.w, rh - t.y - t.h, t.w, t.h};
  return {t.y, rh - t.x - t.w, t.h, t.w};
}

// Copies the w × h source block at s0 so that source (u, i) lands at d0 + u × du + i × di.
// Square tiles keep both the read and the turned write side in cache.
template <uint32_t P>
void copy_turned(uint8_t* d0, ptrdiff_t du, ptrdiff_t di, const uint8_t* s0, ptrdiff_t sll,
                 int32_t w, int32_t h) {
  // du and di may be negative; tiling changes only the visiting order, and each source pixel of
  // the block is still written once.
  const int32_t tile = 32;
  for (int32_t i0 = 0; i0 < h; i0 += tile) {
    int32_t i1 = i0 + tile < h ? i0 + tile : h;
    for (int32_t u0 = 0; u0 < w; u0 += tile) {
      int32_t u1 = u0 + tile < w ? u0 + tile : w;
      for (int32_t i = i0; i < i1; i++) {
        const uint8_t* s = s0 + i * sll + (ptrdiff_t)u0 * P;
        uint8_t* d = d0 + i * di + u0 * du;
        for (int32_t u = u0; u < u1; u++, s += P, d += du) memcpy(d, s, P);
      }
    }
  }
}

struct turn_job_t {
  bitmap_t* dst;
  bitmap_t* src;
  span_rect_t r;  // in the source
  int64_t x;      // top-left of the turned rectangle in the destination
  int64_t y;
  int32_t o;
};

// Clips the job to the source, then its turned rectangle to the destination, and copies.
template <class L>
void turn_copy(const turn_job_t& job, uint8_t* dd, const uint8_t* sd) {
  pixel_geometry_t sg = pixel_geometry_of(job.src), dg = pixel_geometry_of(job.dst);
  int32_t o = job.o;
  span_rect_t r = job.r;
  // Clipping the source also moves the turned rectangle: at 270, r = {-1, 0, 4, 2} clips to {0, 0,
  // 3, 2}, whose turned offset is {0, 1}, as source x runs down the destination.
  span_rect_t s = span_clip(r, sg.w, sg.h);
  if (s.w == 0) return;
  span_rect_t off = turn_part(o, r.w, r.h, {s.x - r.x, s.y - r.y, s.w, s.h});
  int64_t x = job.x + off.x, y = job.y + off.y;
  r = s;
  // Turned width and height swap for 90 and 270.
  span_rect_t t = {x, y, o == 180 ? r.w : r.h, o == 180 ? r.h : r.w};
  span_rect_t tc = span_clip(t, dg.w, dg.h);
  if (tc.w == 0) return;
  // The part of the turned rectangle that fits the destination is mapped back, so r shrinks to
  // just the source pixels that have a place.
  span_rect_t part = unturn_part(o, r.w, r.h, {tc.x - x, tc.y - y, tc.w, tc.h});
  r = {r.x + part.x, r.y + part.y, part.w, part.h};
  x = tc.x;
  y = tc.y;

  // Strides are signed because the walks below run backwards along rows or columns.
  ptrdiff_t dll = dg.line_length, p = L::bpp;
  const uint8_t* s0 = sd + r.y * (ptrdiff_t)sg.line_length + r.x * p;
  int32_t w = (int32_t)r.w, h = (int32_t)r.h;
  if (o == 90) {
    // At 90 source (u, i) goes to (x + i, y + w - 1 - u): the walk starts bottom-left and climbs a
    // row per source column.
    uint8_t* d0 = dd + (y + r.w - 1) * dll + x * p;
    copy_turned<L::bpp>(d0, -dll, p, s0, sg.line_length, w, h);
  } else if (o == 180) {
    // At 180 source (u, i) goes to (x + w - 1 - u, y + h - 1 - i), starting bottom-right.
    uint8_t* d0 = dd + (y + r.h - 1) * dll + (x + r.w - 1) * p;
    copy_turned<L::bpp>(d0, -p, -dll, s0, sg.line_length, w, h);
  } else {
    // At 270 source (u, i) goes to (x + h - 1 - i, y + u), starting top-right.
    uint8_t* d0 = dd + y * dll + (x + r.h - 1) * p;
    copy_turned<L::bpp>(d0, dll, -p, s0, sg.line_length, w, h);
  }
}

template <class L>
ret_t rotate_run(const turn_job_t& job) {
  // The layout is fixed by the entry point, so a bitmap of another format is refused rather than
  // misread.
  return_value_if_fail(job.dst->format == L::format && job.src->format == L::format,
                       RET_BAD_PARAMS);
  pixel_lock_t dl(job.dst, true);
  pixel_lock_t sl(job.src, false);
  return_value_if_fail(dl.data != NULL && sl.data != NULL, RET_BAD_PARAMS);
  // Any other orientation still locks both bitmaps but copies nothing and answers RET_OK.
  if (job.o == 90 || job.o == 180 || job.o == 270) turn_copy<L>(job, dl.data, sl.data);
  return RET_OK;
}

template <class L>
ret_t rotate_image_of(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t o) {
  return_value_if_fail(dst != NULL && src != NULL && r != NULL, RET_BAD_PARAMS);
  int64_t w = bitmap_get_physical_width(src), h = bitmap_get_physical_height(src);
  span_rect_t sr = {r->x, r->y, r->w, r->h};
  // The destination corner is where turning the whole W × H source puts r.
  span_rect_t t = turn_part(o, w, h, sr);
  return rotate_run<L>({dst, src, sr, t.x, t.y, o});
}

template <class L>
ret_t rotate_image_ex_of(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                         int32_t o) {
  return_value_if_fail(dst != NULL && src != NULL && r != NULL, RET_BAD_PARAMS);
  // Here the caller's x and y are the turned rectangle's corner directly.
  return rotate_run<L>({dst, src, {r->x, r->y, r->w, r->h}, x, y, o});
}

}  // namespace

ret_t rotate_image_rgba8888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_rgba8888>(dst, src, r, orientation);
}
ret_t rotate_image_bgra8888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_bgra8888>(dst, src, r, orientation);
}
ret_t rotate_image_rgb565(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_rgb565>(dst, src, r, orientation);
}
ret_t rotate_image_bgr565(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_bgr565>(dst, src, r, orientation);
}
ret_t rotate_image_rgb888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_rgb888>(dst, src, r, orientation);
}
ret_t rotate_image_bgr888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation) {
  return rotate_image_of<layout_bgr888>(dst, src, r, orientation);
}

ret_t rotate_image_rgba8888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                               int32_t orientation) {
  return rotate_image_ex_of<layout_rgba8888>(dst, src, r, x, y, orientation);
}
ret_t rotate_image_bgra8888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                               int32_t orientation) {
  return rotate_image_ex_of<layout_bgra8888>(dst, src, r, x, y, orientation);
}
ret_t rotate_image_rgb565_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation) {
  return rotate_image_ex_of<layout_rgb565>(dst, src, r, x, y, orientation);
}
ret_t rotate_image_bgr565_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation) {
  return rotate_image_ex_of<layout_bgr565>(dst, src, r, x, y, orientation);
}
ret_t rotate_image_rgb888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation) {
  return rotate_image_ex_of<layout_rgb888>(dst, src, r, x, y, orientation);
}
ret_t rotate_image_bgr888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation) {
  return rotate_image_ex_of<layout_bgr888>(dst, src, r, x, y, orientation);
}
