// How the canvas puts a bitmap on the display: one clipped, scaled copy that every image
// operation ends in, and the draw types by which widgets lay an image into a rectangle.
#include <cmath>

#include "graphics/canvas/canvas.h"

namespace {

// The source step per destination pixel is kept in 1/256 steps.
const int32_t STEP_SCALE = 256;

int32_t max_i(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min_i(int32_t a, int32_t b) { return a < b ? a : b; }
float min_f(float a, float b) { return a < b ? a : b; }

// Example: (10, 0, -3, 5) becomes (8, 0, 3, 5), the same rule the canvas uses for its shapes.
rect_t normalized(const rect_t* r) {
  rect_t n = *r;
  if (n.w < 0) {
    n.x = n.x + n.w + 1;
    n.w = -n.w;
  }
  if (n.h < 0) {
    n.y = n.y + n.h + 1;
    n.h = -n.h;
  }
  return n;
}

float pixel_ratio(canvas_t* c) { return c->lcd != nullptr ? c->lcd->ratio : 1.0f; }

// dst already includes the origin.
ret_t clipped_copy(canvas_t* c, bitmap_t* img, const rect_t* src, const rect_t* dst) {
  // An empty source or destination draws nothing; the source is taken as given, never turned
  // round.
  if (dst->w <= 0 || dst->h <= 0 || src->w <= 0 || src->h <= 0) return RET_OK;
  int32_t right = dst->x + dst->w - 1;
  int32_t bottom = dst->y + dst->h - 1;
  if (!canvas_is_rect_in_clip_rect(c, dst->x, dst->y, right, bottom)) return RET_OK;
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  rectf_t d;
  // d is the destination cut to the clip, as floats: dst (-10, 0, 30, 20) in a clip from x 0 gives
  // d.x 0 and d.w 20.
  d.x = (float)max_i(dst->x, clip.x);
  d.y = (float)max_i(dst->y, clip.y);
  d.w = (float)min_i(right, clip.x + clip.w - 1) - d.x + 1;
  d.h = (float)min_i(bottom, clip.y + clip.h - 1) - d.y + 1;

  // The step is rounded down to 1/256: src.w 100 over dst.w 30 gives 25600 / 30 = 853, a step of
  // 3.332. It only places the source start; the source size below uses the exact ratio.
  float step_x = (float)((src->w * STEP_SCALE) / dst->w) / STEP_SCALE;
  float step_y = (float)((src->h * STEP_SCALE) / dst->h) / STEP_SCALE;
  rectf_t s;
  // The source start moves by the part of the destination the clip cut off, in source pixels: 10
  // cut pixels at step 3.332 skip 33.3 source pixels.
  s.x = (float)src->x + (d.x - (float)dst->x) * step_x;
  s.y = (float)src->y + (d.y - (float)dst->y) * step_y;
  s.w = d.w * (float)src->w / (float)dst->w;
  s.h = d.h * (float)src->h / (float)dst->h;
  // A source wholly past the image draws nothing; one running over the edge is shortened while d
  // keeps its size, so the remaining pixels are stretched over it.
  if (s.x >= (float)img->w || s.y >= (float)img->h) return RET_OK;
  s.w = min_f(s.w, (float)img->w - s.x);
  s.h = min_f(s.h, (float)img->h - s.y);
  if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) return RET_OK;
  return lcd_draw_image(c->lcd, img, &s, &d);
}

// A piece of a translated draw type: canvas coordinates, stretched when the sizes differ.
ret_t piece(canvas_t* c, bitmap_t* img, rect_t s, rect_t d) {
  // Goes through canvas_draw_image, which adds the origin, so the translated draw types place
  // pieces from 0, 0.
  return canvas_draw_image(c, img, &s, &d);
}

// Tiles of tw × th from s over d (relative); the display may do it all itself.
ret_t tile(canvas_t* c, bitmap_t* img, rect_t s, rect_t d, int32_t tw, int32_t th) {
  // A tile without pixels would never advance.
  if (tw <= 0 || th <= 0 || s.w <= 0 || s.h <= 0) return RET_OK;
  lcd_t* lcd = c->lcd;
  // The display's repeat takes display coordinates, hence the origin added here; when it is absent
  // or fails, the loop below tiles piece by piece.
  if (lcd->draw_image_repeat != nullptr) {
    rect_t moved = rect_init(d.x + c->ox, d.y + c->oy, d.w, d.h);
    if (lcd->draw_image_repeat(lcd, img, &s, &moved, tw, th) == RET_OK) return RET_OK;
  }
  // Each tile is tw × th, the last in a row or column cut to what is left; the source is cut to
  // the same remaining length, not scaled to it. Example, repeat_x of a 10×8 image over 25×20:
  // tiles 10, 10 and 5 wide, each 20 high, the 8 source rows stretched to 20, the last tile taking
  // 5 source columns.
  for (int32_t y = 0; y < d.h;) {
    int32_t tile_h = min_i(th, d.h - y);
    int32_t src_h = min_i(s.h, d.h - y);
    for (int32_t x = 0; x < d.w;) {
      int32_t tile_w = min_i(tw, d.w - x);
      int32_t src_w = min_i(s.w, d.w - x);
      piece(c, img, rect_init(s.x, s.y, src_w, src_h), rect_init(d.x + x, d.y + y, tile_w, tile_h));
      x += tile_w;
    }
    y += tile_h;
  }
  return RET_OK;
}

ret_t tile_both(canvas_t* c, bitmap_t* img, rect_t s, rect_t d) {
  return tile(c, img, s, d, s.w, s.h);
}

// Tiles span the full height: shorter source rows are stretched to d.h, taller ones cropped to it.
ret_t tile_x(canvas_t* c, bitmap_t* img, rect_t s, rect_t d) {
  return tile(c, img, s, d, s.w, d.h);
}

// Tiles span the full width: narrower sources are stretched to d.w, wider ones cropped to it.
ret_t tile_y(canvas_t* c, bitmap_t* img, rect_t s, rect_t d) {
  return tile(c, img, s, d, d.w, s.h);
}

// Centre rule on one axis: a larger image shows its middle.
void center_axis(int32_t dst_pos, int32_t dst_len, int32_t img_len, int32_t* src_pos,
                 int32_t* src_len, int32_t* pos) {
  // Example: a 16-pixel image in a 10-pixel box gives a = -3, so source pixels 3 to 12 are shown
  // at dst_pos; a 10-pixel image in 20 gives a = 5 and is drawn from dst_pos + 5.
  int32_t a = (dst_len - img_len) >> 1;
  if (a < 0) {
    *src_pos = -a;
    *src_len = img_len + 2 * a;
    *pos = dst_pos;
  } else {
    *src_pos = 0;
    *src_len = img_len;
    *pos = dst_pos + a;
  }
}

// The source part keeps its natural size; only its centred overlap with d is drawn, offset by the
// part's own start.
ret_t draw_center(canvas_t* c, bitmap_t* img, const rect_t* src, const rect_t* d) {
  rect_t s;
  rect_t to;
  center_axis(d->x, d->w, src->w, &s.x, &s.w, &to.x);
  center_axis(d->y, d->h, src->h, &s.y, &s.h, &to.y);
  s.x += src->x;
  s.y += src->y;
  to.w = s.w;
  to.h = s.h;
  return canvas_draw_image(c, img, &s, &to);
}

// The icon rule around (cx, cy) for a source part.
ret_t draw_icon_part(canvas_t* c, bitmap_t* img, const rect_t* src, int32_t cx, int32_t cy) {
  float ratio = pixel_ratio(c);
  rect_t d;
  // On a display with ratio above 1 the icon shrinks by the ratio: a 48×48 part at ratio 2 is
  // drawn 24×24 from (cx - 12, cy - 12). Otherwise it keeps its size, an odd width rounding its
  // left edge: 5 wide starts at cx - 2.
  if (ratio > 1) {
    float w = (float)src->w / ratio;
    float h = (float)src->h / ratio;
    d = rect_init((int32_t)((float)cx - w / 2), (int32_t)((float)cy - h / 2), (int32_t)w,
                  (int32_t)h);
  } else {
    d = rect_init(cx - (src->w >> 1), cy - (src->h >> 1), src->w, src->h);
  }
  return canvas_draw_image(c, img, src, &d);
}

// Natural size when it fits (scale_down only), else scaled by s; centred in d.
ret_t draw_scale_fit(canvas_t* c, bitmap_t* img, const rect_t* src, const rect_t* d,
                     bool only_down) {
  // s is the smaller ratio, so both sides fit: a 100×50 image in 40×40 gives s 0.4, a 40×20
  // picture 10 pixels down. With only_down and s of 1 or more the natural size is kept, still
  // centred. Callers make src.w and src.h nonzero before this divides.
  float s = min_f((float)d->w / (float)src->w, (float)d->h / (float)src->h);
  int32_t dw = src->w;
  int32_t dh = src->h;
  if (!(only_down && s >= 1)) {
    dw = (int32_t)((float)src->w * s);
    dh = (int32_t)((float)src->h * s);
  }
  rect_t to = rect_init(d->x + ((d->w - dw) >> 1), d->y + ((d->h - dh) >> 1), dw, dh);
  return canvas_draw_image(c, img, src, &to);
}

ret_t draw_scale_w(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, const rect_t* d) {
  // The width fills d.w; rows that would pass d.h are dropped from the source rather than
  // squeezed. Example: a 20×40 image in 60×90 gives s 3, dh 90 and sh 30, so its top 30 rows fill
  // the box.
  float s = (float)d->w / (float)W;
  int32_t dh = (int32_t)std::floor(min_f((float)d->h, (float)H * s));
  int32_t sh = (int32_t)std::floor(min_f((float)H, (float)dh / s));
  rect_t src = rect_init(0, 0, W, sh);
  rect_t to = rect_init(d->x, d->y, d->w, dh);
  return canvas_draw_image(c, img, &src, &to);
}

ret_t draw_scale_h(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, const rect_t* d) {
  // The same on the other axis: columns that would pass d.w are left out of the source.
  float s = (float)d->h / (float)H;
  int32_t dw = (int32_t)std::floor(min_f((float)d->w, (float)W * s));
  int32_t sw = (int32_t)std::floor(min_f((float)W, (float)dw / s));
  rect_t src = rect_init(0, 0, sw, H);
  rect_t to = rect_init(d->x, d->y, dw, d->h);
  return canvas_draw_image(c, img, &src, &to);
}

ret_t draw_repeat_y_inverse(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, const rect_t* d) {
  // Tiles go from the bottom up, each as wide as d; a partial tile at the top takes the image's
  // bottom rows. Example, H 10 in d.h 25: full tiles at d.y + 15 and d.y + 5, then source rows 5
  // to 9 at d.y. A zero height would never advance.
  if (H <= 0) return RET_OK;
  for (int32_t o = 0; o < d->h;) {
    int32_t t = min_i(H, d->h - o);
    rect_t s = rect_init(0, t < H ? H - t : 0, W, t);
    rect_t to = rect_init(d->x, d->y + d->h - o - t, d->w, t);
    canvas_draw_image(c, img, &s, &to);
    o += t;
  }
  return RET_OK;
}

// The translated draw types: w, h the destination size, W, H the image size.

ret_t patch9(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h) {
  // Each corner is a third of the smaller of image and box, copied at natural size; edges and
  // centre are stretched between them. Example: W 30 into w 100 gives cw 10 and mw 80; W 30 into w
  // 12 gives cw 4, squeezing 22 middle source columns into 4.
  int32_t cw = min_i(W, w) / 3;
  int32_t ch = min_i(H, h) / 3;
  int32_t mw = w - 2 * cw;
  int32_t mh = h - 2 * ch;
  piece(c, img, rect_init(0, 0, cw, ch), rect_init(0, 0, cw, ch));
  piece(c, img, rect_init(W - cw, 0, cw, ch), rect_init(w - cw, 0, cw, ch));
  piece(c, img, rect_init(0, H - ch, cw, ch), rect_init(0, h - ch, cw, ch));
  piece(c, img, rect_init(W - cw, H - ch, cw, ch), rect_init(w - cw, h - ch, cw, ch));
  if (mw > 0) {
    piece(c, img, rect_init(cw, 0, W - 2 * cw, ch), rect_init(cw, 0, mw, ch));
    // The bottom edge starts at mh + ch, which is h - ch.
    piece(c, img, rect_init(cw, H - ch, W - 2 * cw, ch), rect_init(cw, mh + ch, mw, ch));
  }
  if (mh > 0) {
    piece(c, img, rect_init(0, ch, cw, H - 2 * ch), rect_init(0, ch, cw, mh));
    piece(c, img, rect_init(W - cw, ch, cw, H - 2 * ch), rect_init(mw + cw, ch, cw, mh));
  }
  if (mw > 0 && mh > 0) {
    piece(c, img, rect_init(cw, ch, W - 2 * cw, H - 2 * ch), rect_init(cw, ch, mw, mh));
  }
  return RET_OK;
}

// The one or two middle source pixels that a tiled patch repeats along one axis.
void strip(int32_t a, int32_t half, int32_t* pos, int32_t* len, bool two_start_before) {
  // An odd a leaves one exact middle pixel: a 11, half 5 gives pixel 5. An even a has none, so two
  // are taken: a 10, half 5 gives 4 and 5 when two_start_before, else 5 and 6.
  if (a - 2 * half > 0) {
    *pos = half;
    *len = 1;
  } else {
    *pos = two_start_before ? half - 1 : half;
    *len = 2;
  }
}

ret_t repeat9(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h) {
  // Corners are halves of the smaller of image and box, copied at natural size; the middle one or
  // two source pixels from strip are tiled along the edges and over the centre. Example: W 11 into
  // w 40 gives hw 5, mw 30 and pixel 5 repeated 30 times.
  int32_t a = min_i(W, w);
  int32_t b = min_i(H, h);
  int32_t hw = a >> 1;
  int32_t hh = b >> 1;
  int32_t mw = w - 2 * hw;
  int32_t mh = h - 2 * hh;
  piece(c, img, rect_init(0, 0, hw, hh), rect_init(0, 0, hw, hh));
  piece(c, img, rect_init(W - hw, 0, hw, hh), rect_init(w - hw, 0, hw, hh));
  piece(c, img, rect_init(0, H - hh, hw, hh), rect_init(0, h - hh, hw, hh));
  piece(c, img, rect_init(W - hw, H - hh, hw, hh), rect_init(w - hw, h - hh, hw, hh));
  int32_t sx, sw, sy, sh;
  strip(a, hw, &sx, &sw, true);
  strip(b, hh, &sy, &sh, true);
  if (mw > 0) {
    tile_x(c, img, rect_init(sx, 0, sw, hh), rect_init(hw, 0, mw, hh));
    tile_x(c, img, rect_init(sx, H - hh, sw, hh), rect_init(hw, mh + hh, mw, hh));
  }
  if (mh > 0) {
    tile_y(c, img, rect_init(0, sy, hw, sh), rect_init(0, hh, hw, mh));
    tile_y(c, img, rect_init(W - hw, sy, hw, sh), rect_init(mw + hw, hh, hw, mh));
  }
  if (mw > 0 && mh > 0) tile_both(c, img, rect_init(sx, sy, sw, sh), rect_init(hw, hh, mw, mh));
  return RET_OK;
}

ret_t repeat3_x(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h) {
  int32_t a = min_i(W, w);
  int32_t hw = a >> 1;
  int32_t mw = w - 2 * hw;
  // The row is centred vertically; an image taller than h gets yo below 0, and then its top H + yo
  // rows are drawn from y 0.
  int32_t yo = (h - H) >> 1;
  int32_t t = H;
  if (yo < 0) {
    t = H + yo;
    yo = 0;
  }
  piece(c, img, rect_init(0, 0, hw, t), rect_init(0, yo, hw, t));
  // Only a box wider than the image has a middle to tile; otherwise the two halves alone fill the
  // width, less one column when w is odd.
  if (W < w) {
    int32_t sx, sw;
    strip(a, hw, &sx, &sw, false);
    tile_x(c, img, rect_init(sx, 0, sw, t), rect_init(hw, yo, mw, t));
  }
  return piece(c, img, rect_init(W - hw, 0, hw, t), rect_init(w - hw, yo, hw, t));
}

ret_t repeat3_y(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h) {
  int32_t a = min_i(H, h);
  int32_t hh = a >> 1;
  int32_t mh = h - 2 * hh;
  int32_t xo = (w - W) >> 1;
  int32_t t = W;
  if (xo < 0) {
    t = W + xo;
    xo = 0;
  }
  piece(c, img, rect_init(0, 0, t, hh), rect_init(xo, 0, t, hh));
  if (H < h) {
    int32_t sy, sh;
    strip(a, hh, &sy, &sh, true);
    tile_y(c, img, rect_init(0, sy, t, sh), rect_init(xo, hh, t, mh));
  }
  return piece(c, img, rect_init(0, H - hh, t, hh), rect_init(xo, h - hh, t, hh));
}

// Three-patch across; scale_y stretches the pieces over the whole height.
ret_t patch3_x(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h,
               bool scale_y) {
  int32_t cw = min_i(W, w) / 3;
  int32_t m = w - 2 * cw;
  // scale_y stretches the three pieces over h; otherwise they keep the image height, centred. The
  // outer thirds keep their width and the middle third stretches to m.
  int32_t y = scale_y ? 0 : (h - H) >> 1;
  int32_t dh = scale_y ? h : H;
  piece(c, img, rect_init(0, 0, cw, H), rect_init(0, y, cw, dh));
  piece(c, img, rect_init(cw, 0, W - 2 * cw, H), rect_init(cw, y, m, dh));
  return piece(c, img, rect_init(W - cw, 0, cw, H), rect_init(w - cw, y, cw, dh));
}

ret_t patch3_y(canvas_t* c, bitmap_t* img, int32_t W, int32_t H, int32_t w, int32_t h,
               bool scale_x) {
  // The vertical counterpart: thirds of the smaller height, the middle stretched to m, the width
  // either w or the image width centred.
  int32_t ch = min_i(H, h) / 3;
  int32_t m = h - 2 * ch;
  int32_t x = scale_x ? 0 : (w - W) >> 1;
  int32_t dw = scale_x ? w : W;
  piece(c, img, rect_init(0, 0, W, ch), rect_init(x, 0, dw, ch));
  piece(c, img, rect_init(0, ch, W, H - 2 * ch), rect_init(x, ch, dw, m));
  return piece(c, img, rect_init(0, H - ch, W, ch), rect_init(x, h - ch, dw, ch));
}

// These types are drawn with the origin moved to the destination corner, so their pieces use
// box-relative coordinates.
bool is_translated(image_draw_type_t type) {
  switch (type) {
    case IMAGE_DRAW_PATCH9:
    case IMAGE_DRAW_PATCH3_X:
    case IMAGE_DRAW_PATCH3_Y:
    case IMAGE_DRAW_PATCH3_X_SCALE_Y:
    case IMAGE_DRAW_PATCH3_Y_SCALE_X:
    case IMAGE_DRAW_REPEAT9:
    case IMAGE_DRAW_REPEAT3_X:
    case IMAGE_DRAW_REPEAT3_Y:
      return true;
    default:
      return false;
  }
}

ret_t draw_translated(canvas_t* c, bitmap_t* img, image_draw_type_t type, int32_t w, int32_t h) {
  int32_t W = img->w;
  int32_t H = img->h;
  // Reached only for types is_translated accepts, so the default here is REPEAT3_Y.
  switch (type) {
    case IMAGE_DRAW_PATCH9:
      return patch9(c, img, W, H, w, h);
    case IMAGE_DRAW_PATCH3_X:
      return patch3_x(c, img, W, H, w, h, false);
    case IMAGE_DRAW_PATCH3_X_SCALE_Y:
      return patch3_x(c, img, W, H, w, h, true);
    case IMAGE_DRAW_PATCH3_Y:
      return patch3_y(c, img, W, H, w, h, false);
    case IMAGE_DRAW_PATCH3_Y_SCALE_X:
      return patch3_y(c, img, W, H, w, h, true);
    case IMAGE_DRAW_REPEAT9:
      return repeat9(c, img, W, H, w, h);
    case IMAGE_DRAW_REPEAT3_X:
      return repeat3_x(c, img, W, H, w, h);
    default:
      return repeat3_y(c, img, W, H, w, h);
  }
}

ret_t draw_in_place(canvas_t* c, bitmap_t* img, image_draw_type_t type, const rect_t* d) {
  int32_t W = img->w;
  int32_t H = img->h;
  rect_t whole = rect_init(0, 0, W, H);
  switch (type) {
    case IMAGE_DRAW_DEFAULT: {
      // Natural size at the top-left corner, cropped to the box, never scaled.
      rect_t s = rect_init(0, 0, min_i(d->w, W), min_i(d->h, H));
      rect_t to = rect_init(d->x, d->y, s.w, s.h);
      return canvas_draw_image(c, img, &s, &to);
    }
    case IMAGE_DRAW_ICON:
      return canvas_draw_icon(c, img, d->x + (d->w >> 1), d->y + (d->h >> 1));
    case IMAGE_DRAW_SCALE:
      return canvas_draw_image(c, img, &whole, d);
    case IMAGE_DRAW_SCALE_AUTO:
      return draw_scale_fit(c, img, &whole, d, false);
    case IMAGE_DRAW_SCALE_DOWN:
      return draw_scale_fit(c, img, &whole, d, true);
    case IMAGE_DRAW_SCALE_W:
      return draw_scale_w(c, img, W, H, d);
    case IMAGE_DRAW_SCALE_H:
      return draw_scale_h(c, img, W, H, d);
    case IMAGE_DRAW_REPEAT:
      return tile_both(c, img, whole, *d);
    case IMAGE_DRAW_REPEAT_X:
      return tile_x(c, img, rect_init(0, 0, W, min_i(H, d->h)), *d);
    case IMAGE_DRAW_REPEAT_Y:
      return tile_y(c, img, whole, *d);
    case IMAGE_DRAW_REPEAT_Y_INVERSE:
      return draw_repeat_y_inverse(c, img, W, H, d);
    default:
      return draw_center(c, img, &whole, d);
  }
}

}  // namespace

ret_t canvas_draw_image(canvas_t* canvas, bitmap_t* img, const rect_t* src, const rect_t* dst) {
  return_value_if_fail(canvas != nullptr && img != nullptr && src != nullptr && dst != nullptr,
                       RET_BAD_PARAMS);
  // dst is turned round and moved by the origin; src goes on as given.
  rect_t d = normalized(dst);
  d.x += canvas->ox;
  d.y += canvas->oy;
  return clipped_copy(canvas, img, src, &d);
}

ret_t canvas_draw_image_ex(canvas_t* canvas, bitmap_t* img, image_draw_type_t draw_type,
                           const rect_t* dst) {
  return_value_if_fail(canvas != nullptr && img != nullptr && dst != nullptr, RET_BAD_PARAMS);
  // An image without pixels has nothing to lay out, and its tiles would never advance.
  if (img->w <= 0 || img->h <= 0) return RET_OK;
  rect_t d = normalized(dst);
  if (!is_translated(draw_type)) return draw_in_place(canvas, img, draw_type, &d);
  // The origin moves to d's corner for the pieces and back afterwards, before whatever the pieces
  // returned is passed on.
  canvas_translate(canvas, d.x, d.y);
  ret_t ret = draw_translated(canvas, img, draw_type, d.w, d.h);
  canvas_untranslate(canvas, d.x, d.y);
  return ret;
}

ret_t canvas_draw_image_part(canvas_t* canvas, bitmap_t* img, image_draw_type_t draw_type,
                             const rect_t* src, const rect_t* dst) {
  return_value_if_fail(canvas != nullptr && img != nullptr && src != nullptr && dst != nullptr,
                       RET_BAD_PARAMS);
  // The part must lie wholly inside the image, and only four draw types are handled; any other
  // returns RET_FAIL.
  return_value_if_fail(src->x >= 0 && src->y >= 0 && src->w > 0 && src->h > 0 &&
                           src->x + src->w <= img->w && src->y + src->h <= img->h,
                       RET_BAD_PARAMS);
  switch (draw_type) {
    case IMAGE_DRAW_DEFAULT: {
      rect_t to = rect_init(dst->x, dst->y, src->w, src->h);
      return canvas_draw_image(canvas, img, src, &to);
    }
    case IMAGE_DRAW_CENTER:
      return draw_center(canvas, img, src, dst);
    case IMAGE_DRAW_ICON:
      return draw_icon_part(canvas, img, src, dst->x + (dst->w >> 1), dst->y + (dst->h >> 1));
    case IMAGE_DRAW_SCALE:
      return canvas_draw_image(canvas, img, src, dst);
    default:
      return RET_FAIL;
  }
}

ret_t canvas_draw_icon(canvas_t* canvas, bitmap_t* img, int32_t cx, int32_t cy) {
  return_value_if_fail(canvas != nullptr && img != nullptr && canvas->lcd != nullptr,
                       RET_BAD_PARAMS);
  rect_t whole = rect_init(0, 0, img->w, img->h);
  return draw_icon_part(canvas, img, &whole, cx, cy);
}

ret_t canvas_draw_icon_in_rect(canvas_t* canvas, bitmap_t* img, const rect_t* r) {
  return_value_if_fail(r != nullptr, RET_BAD_PARAMS);
  return canvas_draw_icon(canvas, img, r->x + (r->w >> 1), r->y + (r->h >> 1));
}

ret_t canvas_draw_image_center(canvas_t* canvas, bitmap_t* img, const rect_t* r) {
  return_value_if_fail(canvas != nullptr && img != nullptr && r != nullptr, RET_BAD_PARAMS);
  rect_t whole = rect_init(0, 0, img->w, img->h);
  return draw_center(canvas, img, &whole, r);
}

ret_t canvas_draw_image_scale_down(canvas_t* canvas, bitmap_t* img, const rect_t* src,
                                   const rect_t* dst) {
  return_value_if_fail(canvas != nullptr && img != nullptr && src != nullptr && dst != nullptr,
                       RET_BAD_PARAMS);
  if (src->w <= 0 || src->h <= 0) return RET_OK;
  return draw_scale_fit(canvas, img, src, dst, true);
}

ret_t canvas_draw_image_at(canvas_t* canvas, bitmap_t* img, int32_t x, int32_t y) {
  return_value_if_fail(canvas != nullptr && img != nullptr, RET_BAD_PARAMS);
  float ratio = pixel_ratio(canvas);
  rect_t src = rect_init(0, 0, img->w, img->h);
  // The origin is added here and the rectangle goes straight to clipped_copy. At ratio 2 a 64×64
  // image is drawn into 32×32.
  rect_t dst = rect_init(x + canvas->ox, y + canvas->oy, img->w, img->h);
  if (ratio > 1) {
    dst.w = (int32_t)((float)img->w / ratio);
    dst.h = (int32_t)((float)img->h / ratio);
  }
  return clipped_copy(canvas, img, &src, &dst);
}

ret_t canvas_draw_image_matrix(canvas_t* canvas, bitmap_t* img, const matrix_t* matrix) {
  return_value_if_fail(canvas != nullptr && img != nullptr && matrix != nullptr &&
                           canvas->lcd != nullptr,
                       RET_BAD_PARAMS);
  draw_image_info_t info = {};
  info.img = img;
  // The whole image is handed over with the canvas clip; the origin is not added, so the matrix
  // alone places it.
  info.src = rect_init(0, 0, img->w, img->h);
  info.dst = info.src;
  canvas_get_clip_rect(canvas, &info.clip);
  info.matrix = *matrix;
  return lcd_draw_image_matrix(canvas->lcd, &info);
}
