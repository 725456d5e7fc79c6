/*
 * Holds images as bitmap_t records over graphic buffers. Creating and initialising set the size,
 * line length and buffer, and decoded RGB(A) or BGR(A) data is converted into the requested
 * format; when an orientation is given, it is written into a buffer stored rotated. Pixel access
 * reads and writes through per-format codecs chosen by with_color_format and locks the buffer
 * around each use. A line length of 0 stands for the format's natural one, and sizes are checked
 * so that each line and the whole image fit 32 bits. PNG output converts to RGBA8888 when needed
 * and encodes with stb.
 */
#include "pixels/bitmap.h"

#include <cstdlib>

#include "core/log.h"
#include "core/mem.h"
#include "io/fs.h"
#include "pixels/graphic_buffer.h"

// The PNG encoder of Debian's stb library; its public header leaves this entry undeclared.
// The block it returns comes from the C library's malloc.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes,
                                                int x, int y, int n, int* out_len);

namespace {

// Formats whose channels are whole bytes; A < 0 means no alpha byte (reads as 255).
template <int R, int G, int B, int A, uint32_t BPP>
struct byte_format {
  static constexpr uint32_t bpp = BPP;
  static color_t read(const uint8_t* p) {
    // Both arms of ?: are compiled, so the index is kept non-negative even when A < 0; in that
    // case the alpha byte is never read.
    return color_init(p[R], p[G], p[B], A < 0 ? 0xff : p[A < 0 ? 0 : A]);
  }
  static void write(uint8_t* p, color_t c) {
    p[R] = c.rgba.r;
    p[G] = c.rgba.g;
    p[B] = c.rgba.b;
    // Formats without alpha drop it.
    if constexpr (A >= 0) p[A] = c.rgba.a;
  }
};

// 16-bit little-endian values; 5- and 6-bit fields widen and narrow by plain shifts.
template <bool RED_LOW>
struct format_565 {
  static constexpr uint32_t bpp = 2;
  static color_t read(const uint8_t* p) {
    uint16_t v = (uint16_t)(p[0] | p[1] << 8);
    // Example: 0xFFFF reads as 248, 252, 248, since the shifts fill the low bits with zeros
    // instead of repeating the top ones.
    uint8_t low = (uint8_t)((v & 0x1f) << 3);
    uint8_t high = (uint8_t)((v >> 11) << 3);
    uint8_t g = (uint8_t)(((v >> 5) & 0x3f) << 2);
    return RED_LOW ? color_init(low, g, high, 0xff) : color_init(high, g, low, 0xff);
  }
  static void write(uint8_t* p, color_t c) {
    // RED_LOW puts red in bits 0 to 4 and blue in bits 11 to 15, with green always in bits 5 to
    // 10. Example: pure red in RGB565 gives v = 0x001F, stored as the bytes 0x1F, 0x00.
    uint16_t low = RED_LOW ? c.rgba.r >> 3 : c.rgba.b >> 3;
    uint16_t high = RED_LOW ? c.rgba.b >> 3 : c.rgba.r >> 3;
    uint16_t v = (uint16_t)(high << 11 | (c.rgba.g >> 2) << 5 | low);
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
  }
};

using fmt_rgba8888 = byte_format<0, 1, 2, 3, 4>;
using fmt_abgr8888 = byte_format<3, 2, 1, 0, 4>;
using fmt_bgra8888 = byte_format<2, 1, 0, 3, 4>;
using fmt_argb8888 = byte_format<1, 2, 3, 0, 4>;
using fmt_rgb565 = format_565<true>;
using fmt_bgr565 = format_565<false>;
using fmt_rgb888 = byte_format<0, 1, 2, -1, 3>;
using fmt_bgr888 = byte_format<2, 1, 0, -1, 3>;

// Calls fn.template operator()<Fmt>() for the eight formats with a colour layout; false for
// any other format.
template <typename Fn>
bool with_color_format(uint32_t format, Fn&& fn) {
  switch (format) {
    case BITMAP_FMT_RGBA8888: fn.template operator()<fmt_rgba8888>(); return true;
    case BITMAP_FMT_ABGR8888: fn.template operator()<fmt_abgr8888>(); return true;
    case BITMAP_FMT_BGRA8888: fn.template operator()<fmt_bgra8888>(); return true;
    case BITMAP_FMT_ARGB8888: fn.template operator()<fmt_argb8888>(); return true;
    case BITMAP_FMT_RGB565: fn.template operator()<fmt_rgb565>(); return true;
    case BITMAP_FMT_BGR565: fn.template operator()<fmt_bgr565>(); return true;
    case BITMAP_FMT_RGB888: fn.template operator()<fmt_rgb888>(); return true;
    case BITMAP_FMT_BGR888: fn.template operator()<fmt_bgr888>(); return true;
    default: return false;
  }
}

// Mono rows hold one bit per pixel, rounded up to whole 16-bit words: w = 17 gives 4 bytes and w =
// 16 gives 2. The 64-bit arithmetic keeps a w near UINT32_MAX from wrapping.
uint32_t mono_line_length(uint32_t w) { return (uint32_t)((((uint64_t)w + 15) >> 4) << 1); }

uint64_t natural_line_length_of(uint64_t w, bitmap_format_t format) {
  // Formats that bitmap_format_bpp does not know give 0.
  if (format == BITMAP_FMT_MONO) return ((w + 15) >> 4) << 1;
  return w * bitmap_format_bpp(format);
}

// A line too long for 32 bits is answered as the largest one, which no buffer can match, so
// nothing is ever addressed through a wrapped length.
uint32_t natural_line_length(const bitmap_t* bitmap) {
  uint64_t ll = natural_line_length_of((uint32_t)bitmap->w, (bitmap_format_t)bitmap->format);
  return ll <= UINT32_MAX ? (uint32_t)ll : UINT32_MAX;
}

// Whether a w × h bitmap can be held: w and h fit the record's signed fields, and a line and
// the whole image fit the 32 bits the buffers count in.
bool bitmap_size_fits(uint64_t w, uint64_t h, bitmap_format_t format, uint64_t line_length) {
  // Uses the larger of the requested and natural line lengths, as bitmap_set_line_length does for
  // non-mono formats. The checks run left to right, so ll * h is only formed with ll below 2^32
  // and h below 2^31, which cannot overflow 64 bits. Example: 100000 × 50000 RGBA8888 gives ll =
  // 400000 and ll * h far above UINT32_MAX, so the size fails.
  uint64_t natural = natural_line_length_of(w, format);
  uint64_t ll = line_length > natural ? line_length : natural;
  return w <= INT32_MAX && h <= INT32_MAX && ll <= UINT32_MAX && ll * h <= UINT32_MAX;
}

// Every value except 0 and 180 counts as swapping width and height.
bool orientation_swaps_wh(uint32_t orientation) { return orientation != 0 && orientation != 180; }

// Where the logical pixel (x, y) of a w × h image lies in a buffer stored rotated.
void logical_to_physical(uint32_t orientation, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
                         uint32_t* px, uint32_t* py) {
  switch (orientation) {
    // Example for 90 with w = 4 and h = 3: the buffer is 3 wide and 4 high, (0, 0) lands at (0, 3)
    // and (3, 0) lands at (0, 0).
    case 90: *px = y; *py = w - 1 - x; break;
    case 180: *px = w - 1 - x; *py = h - 1 - y; break;
    case 270: *px = h - 1 - y; *py = x; break;
    // Any other orientation maps each pixel to itself.
    default: *px = x; *py = y; break;
  }
}

// One source pixel of decoded data: R, G, B(, A) or B, G, R(, A).
color_t read_source(const uint8_t* s, uint32_t comp, bool bgr) {
  uint8_t a = comp == 4 ? s[3] : 0xff;
  return bgr ? color_init(s[2], s[1], s[0], a) : color_init(s[0], s[1], s[2], a);
}

// Weights are 30, 59 and 11 percent. With an alpha byte, each channel is first scaled by a/256, so
// a fully transparent pixel counts as black and opaque white gives 254, not 255.
uint8_t luminance(color_t c, uint32_t comp) {
  uint32_t r = c.rgba.r, g = c.rgba.g, b = c.rgba.b;
  if (comp == 4) {
    r = r * c.rgba.a >> 8;
    g = g * c.rgba.a >> 8;
    b = b * c.rgba.a >> 8;
  }
  return (uint8_t)((30 * r + 59 * g + 11 * b) / 100);
}

// Gives the buffer the rotated shape while w, h and line_length stay logical.
ret_t bitmap_prepare_rotated(bitmap_t* bitmap, uint32_t w, uint32_t h, uint32_t orientation) {
  bool swap = orientation_swaps_wh(orientation);
  return_value_if_fail(bitmap_size_fits(swap ? h : w, swap ? w : h,
                                        (bitmap_format_t)bitmap->format, 0),
                       RET_BAD_PARAMS);
  // Allocating with the swapped size gives the buffer its physical shape.
  bitmap->w = (int32_t)(swap ? h : w);
  bitmap->h = (int32_t)(swap ? w : h);
  bitmap_set_line_length(bitmap, 0);
  return_value_if_fail(bitmap_alloc_data(bitmap) == RET_OK, RET_OOM);
  // Orientation 0 leaves the record unrotated.
  if (orientation != 0) {
    bitmap->orientation = orientation;
    bitmap->flags |= BITMAP_FLAG_ROTATED;
  }
  bitmap->w = (int32_t)w;
  bitmap->h = (int32_t)h;
  // w, h and line_length go back to logical values; the physical line length is read from the
  // buffer whenever the bitmap is rotated.
  bitmap_set_line_length(bitmap, 0);
  return RET_OK;
}

// Writes each source pixel at its stored position: the row of source pixels runs along a
// physical row (0, 180) or column (90, 270) from the corner the orientation puts first.
template <typename Put>
ret_t bitmap_init_converted(bitmap_t* bitmap, uint32_t w, uint32_t h, const uint8_t* data,
                            uint32_t comp, bool bgr, uint32_t orientation, uint32_t bpp,
                            Put put) {
  return_value_if_fail(bitmap_prepare_rotated(bitmap, w, h, orientation) == RET_OK, RET_OOM);
  uint8_t* dst = bitmap_lock_buffer_for_write(bitmap);
  return_value_if_fail(dst != NULL, RET_BAD_PARAMS);
  int64_t ll = bitmap_get_physical_line_length(bitmap);
  // step moves from one source pixel to the next in the buffer: +bpp for 0, -bpp for 180, -ll for
  // 90 (up a column) and +ll for 270 (down a column).
  int64_t step = 0;
  if (orientation == 0 || orientation == 180) {
    step = orientation == 0 ? (int64_t)bpp : -(int64_t)bpp;
  } else if (orientation == 90 || orientation == 270) {
    step = orientation == 90 ? -ll : ll;
  }
  const uint8_t* s = data;
  for (uint32_t y = 0; step != 0 && y < h; y++) {
    uint32_t px = 0, py = 0;
    // Each source row starts where logical (0, y) is stored. For 90 with w = 4 and h = 3, row 0
    // starts at (0, 3) and steps up through (0, 2), (0, 1) and (0, 0), just as logical_to_physical
    // gives for x = 1 to 3.
    logical_to_physical(orientation, w, h, 0, y, &px, &py);
    uint8_t* d = dst + py * ll + px * bpp;
    // Source rows are packed at w * comp bytes with no padding, so s simply runs straight through.
    for (uint32_t x = 0; x < w; x++, s += comp, d += step) put(d, read_source(s, comp, bgr));
  }
  bitmap_unlock_buffer(bitmap);
  return RET_OK;
}

// Sizes an unrotated bitmap, gives it a buffer and locks it for filling.
ret_t bitmap_alloc_and_lock(bitmap_t* bitmap, uint32_t w, uint32_t h, uint8_t** dst) {
  // The same steps as the rotated path without the swap: size check, logical size, natural line
  // length, then the buffer.
  return_value_if_fail(bitmap_size_fits(w, h, (bitmap_format_t)bitmap->format, 0),
                       RET_BAD_PARAMS);
  bitmap->w = (int32_t)w;
  bitmap->h = (int32_t)h;
  bitmap_set_line_length(bitmap, 0);
  return_value_if_fail(bitmap_alloc_data(bitmap) == RET_OK, RET_OOM);
  *dst = bitmap_lock_buffer_for_write(bitmap);
  return *dst != NULL ? RET_OK : RET_BAD_PARAMS;
}

ret_t bitmap_init_rgba_rows(bitmap_t* bitmap, uint32_t w, uint32_t h, const uint8_t* data) {
  uint8_t* dst = NULL;
  ret_t ret = bitmap_alloc_and_lock(bitmap, w, h, &dst);
  return_value_if_fail(ret == RET_OK, ret);
  for (uint32_t y = 0; y < h; y++) {
    // Source rows are w * 4 bytes apart; destination rows are line_length apart.
    memcpy(dst + (size_t)y * bitmap->line_length, data + (size_t)y * w * 4, (size_t)w * 4);
  }
  bitmap_unlock_buffer(bitmap);
  return RET_OK;
}

ret_t bitmap_init_mono(bitmap_t* bitmap, uint32_t w, uint32_t h, const uint8_t* data,
                       uint32_t comp, bool bgr) {
  uint8_t* dst = NULL;
  ret_t ret = bitmap_alloc_and_lock(bitmap, w, h, &dst);
  return_value_if_fail(ret == RET_OK, ret);
  const uint8_t* s = data;
  for (uint32_t y = 0; y < h; y++) {
    for (uint32_t x = 0; x < w; x++, s += comp) {
      // A pixel is set when its luminance exceeds 10: (20, 0, 0) gives 6 and stays off, while (40,
      // 40, 40) gives 40 and is set. Rows are addressed with mono_line_length(w), the same as the
      // buffer's natural mono line.
      bitmap_mono_set_pixel(dst, w, h, x, y, luminance(read_source(s, comp, bgr), comp) > 10);
    }
  }
  bitmap_unlock_buffer(bitmap);
  return RET_OK;
}

ret_t bitmap_init_from_decoded(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                               const uint8_t* data, uint32_t comp, uint32_t orientation,
                               bool bgr) {
  return_value_if_fail(bitmap != NULL && data != NULL && (comp == 3 || comp == 4),
                       RET_BAD_PARAMS);
  // The record is cleared first, so bitmap_alloc_data finds no buffer and the flags start empty.
  memset(bitmap, 0, sizeof(*bitmap));
  bool swap = orientation_swaps_wh(orientation);
  // Checked with the stored, possibly swapped, size before anything is allocated.
  return_value_if_fail(bitmap_size_fits(swap ? h : w, swap ? w : h, format, 0), RET_BAD_PARAMS);
  bitmap->format = (uint16_t)format;
  bitmap->flags = BITMAP_FLAG_DECODED;
  // Three-byte data counts as opaque without being examined.
  if (rgba_data_is_opaque(data, w, h, comp)) bitmap->flags |= BITMAP_FLAG_OPAQUE;

  bitmap_format_t same_order = bgr ? BITMAP_FMT_BGRA8888 : BITMAP_FMT_RGBA8888;
  // With the same byte order, an alpha byte and no rotation, rows are copied as they are.
  if (format == same_order && comp == 4 && orientation == 0) {
    return bitmap_init_rgba_rows(bitmap, w, h, data);
  }
  if (format == BITMAP_FMT_MONO) return bitmap_init_mono(bitmap, w, h, data, comp, bgr);
  if (format == BITMAP_FMT_GRAY) {
    return bitmap_init_converted(bitmap, w, h, data, comp, bgr, orientation, 1,
                                 [comp](uint8_t* d, color_t c) { *d = luminance(c, comp); });
  }
  ret_t ret = RET_NOT_IMPL;
  // Only RGBA8888, BGRA8888 and the formats numbered from BITMAP_FMT_RGB565 to BITMAP_FMT_BGR888
  // are converted; any other format returns RET_NOT_IMPL.
  bool is_colour = format == BITMAP_FMT_RGBA8888 || format == BITMAP_FMT_BGRA8888 ||
                   (format >= BITMAP_FMT_RGB565 && format <= BITMAP_FMT_BGR888);
  if (is_colour) {
    with_color_format(format, [&]<typename F>() {
      // F::write is the pixel writer of the chosen format, and F::bpp sets the horizontal step.
      ret = bitmap_init_converted(bitmap, w, h, data, comp, bgr, orientation, F::bpp, F::write);
    });
  }
  return ret;
}

}  // namespace

// Mono, packed as bits, and any format not listed give 0.
uint32_t bitmap_format_bpp(bitmap_format_t format) {
  switch (format) {
    case BITMAP_FMT_RGBA8888:
    case BITMAP_FMT_ABGR8888:
    case BITMAP_FMT_BGRA8888:
    case BITMAP_FMT_ARGB8888: return 4;
    case BITMAP_FMT_RGB565:
    case BITMAP_FMT_BGR565: return 2;
    case BITMAP_FMT_RGB888:
    case BITMAP_FMT_BGR888: return 3;
    case BITMAP_FMT_GRAY: return 1;
    default: return 0;
  }
}

bitmap_t* bitmap_create(void) {
  bitmap_t* bitmap = (bitmap_t*)ve_mem_calloc(1, sizeof(bitmap_t), "bitmap_create", __LINE__);
  return_value_if_fail(bitmap != NULL, NULL);
  // Marks the record as heap-owned, so bitmap_destroy frees it.
  bitmap->owns_record = 1;
  return bitmap;
}

bitmap_t* bitmap_create_ex(uint32_t w, uint32_t h, uint32_t line_length, bitmap_format_t format) {
  // The size is checked before any memory is taken.
  return_value_if_fail(bitmap_size_fits(w, h, format, line_length), NULL);
  bitmap_t* bitmap = (bitmap_t*)ve_mem_calloc(1, sizeof(bitmap_t), "bitmap_create_ex", __LINE__);
  return_value_if_fail(bitmap != NULL, NULL);
  bitmap->w = (int32_t)w;
  bitmap->h = (int32_t)h;
  bitmap->format = (uint16_t)format;
  bitmap->owns_record = 1;
  // Formats with fewer than 4 bytes per pixel have no alpha byte and are flagged opaque; this
  // includes mono and unknown formats, whose bpp is 0.
  if (bitmap_format_bpp(format) < 4) bitmap->flags |= BITMAP_FLAG_OPAQUE;
  // A line_length below the natural one is raised to it.
  bitmap_set_line_length(bitmap, line_length);
  bitmap_alloc_data(bitmap);
  // A failed buffer allocation also frees the record, so a NULL result leaves nothing behind.
  if (bitmap->buffer == NULL) {
    ve_mem_free(bitmap);
    return NULL;
  }
  return bitmap;
}

ret_t bitmap_init(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                  uint8_t* data) {
  uint64_t natural = natural_line_length_of(w, format);
  // Capped rather than truncated, so an over-long line fails the size check in bitmap_init_ex
  // instead of wrapping to a small value.
  uint32_t line_length = natural <= UINT32_MAX ? (uint32_t)natural : UINT32_MAX;
  return bitmap_init_ex(bitmap, w, h, line_length, format, data);
}

ret_t bitmap_init_ex(bitmap_t* bitmap, uint32_t w, uint32_t h, uint32_t line_length,
                     bitmap_format_t format, uint8_t* data) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  // Cleared before the check, so a rejected size leaves an empty record.
  memset(bitmap, 0, sizeof(*bitmap));
  return_value_if_fail(bitmap_size_fits(w, h, format, line_length), RET_BAD_PARAMS);
  bitmap->w = (int32_t)w;
  bitmap->h = (int32_t)h;
  bitmap->format = (uint16_t)format;
  bitmap->line_length = line_length;
  if (bitmap_format_bpp(format) < 4) bitmap->flags |= BITMAP_FLAG_OPAQUE;
  if (data != NULL) {
    // The caller's pixels are wrapped in a graphic buffer that the record owns, so bitmap_destroy
    // destroys that buffer.
    bitmap->buffer = graphic_buffer_create_with_data(data, w, h, format);
    bitmap->owns_buffer = 1;
  } else {
    bitmap_alloc_data(bitmap);
  }
  return bitmap->buffer != NULL ? RET_OK : RET_OOM;
}

ret_t bitmap_alloc_data(bitmap_t* bitmap) {
  // Needs a positive size and no buffer yet.
  return_value_if_fail(bitmap != NULL && bitmap->w > 0 && bitmap->h > 0, RET_BAD_PARAMS);
  return_value_if_fail(bitmap->buffer == NULL, RET_BAD_PARAMS);
  graphic_buffer_create_for_bitmap(bitmap);
  // Ownership follows success.
  bitmap->owns_buffer = bitmap->buffer != NULL ? 1 : 0;
  return bitmap->buffer != NULL ? RET_OK : RET_OOM;
}

ret_t bitmap_init_from_rgba(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                            const uint8_t* data, uint32_t comp, uint32_t orientation) {
  return bitmap_init_from_decoded(bitmap, w, h, format, data, comp, orientation, false);
}

ret_t bitmap_init_from_bgra(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                            const uint8_t* data, uint32_t comp, uint32_t orientation) {
  return bitmap_init_from_decoded(bitmap, w, h, format, data, comp, orientation, true);
}

uint32_t bitmap_get_bpp(const bitmap_t* bitmap) {
  return bitmap != NULL ? bitmap_format_bpp((bitmap_format_t)bitmap->format) : 0;
}

uint32_t bitmap_get_line_length(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, 0);
  // A line length that was never set is filled in on first read.
  if (bitmap->line_length == 0) bitmap_set_line_length(bitmap, 0);
  return bitmap->line_length;
}

ret_t bitmap_set_line_length(bitmap_t* bitmap, uint32_t line_length) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  uint32_t natural = natural_line_length(bitmap);
  // Mono lines are always the natural length; other formats keep any larger value as padding.
  // Example: RGB565 with w = 10 has natural 20, so 16 becomes 20 and 24 stays 24.
  if (bitmap->format == BITMAP_FMT_MONO) {
    bitmap->line_length = natural;
  } else {
    bitmap->line_length = line_length > natural ? line_length : natural;
  }
  return RET_OK;
}

bool bitmap_is_rotated(const bitmap_t* bitmap) {
  return bitmap != NULL && (bitmap->flags & BITMAP_FLAG_ROTATED) != 0;
}

uint32_t bitmap_get_physical_width(const bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, 0);
  // A rotated bitmap's buffer knows its physical size; a 0 from it, or an unrotated bitmap, falls
  // back to the logical width.
  uint32_t w = bitmap_is_rotated(bitmap) ? graphic_buffer_get_physical_width(bitmap->buffer) : 0;
  return w != 0 ? w : (uint32_t)bitmap->w;
}

uint32_t bitmap_get_physical_height(const bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, 0);
  uint32_t h = bitmap_is_rotated(bitmap) ? graphic_buffer_get_physical_height(bitmap->buffer) : 0;
  return h != 0 ? h : (uint32_t)bitmap->h;
}

// A line length still 0 counts as the natural one of the format.
uint32_t bitmap_get_physical_line_length(const bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, 0);
  uint32_t ll =
      bitmap_is_rotated(bitmap) ? graphic_buffer_get_physical_line_length(bitmap->buffer) : 0;
  if (ll != 0) return ll;
  return bitmap->line_length != 0 ? bitmap->line_length : natural_line_length(bitmap);
}

uint32_t bitmap_get_mem_size(const bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, 0);
  // Counts only w * h * bpp, without row padding, so mono gives 0.
  uint64_t size = (uint64_t)(uint32_t)bitmap->w * (uint32_t)bitmap->h * bitmap_get_bpp(bitmap);
  return size <= UINT32_MAX ? (uint32_t)size : UINT32_MAX;
}

bool rgba_data_is_opaque(const uint8_t* data, uint32_t w, uint32_t h, uint32_t comp) {
  // Data without an alpha byte is opaque. With one, each pixel's fourth byte must be 255, and an
  // empty image counts as opaque.
  if (comp != 4) return true;
  return_value_if_fail(data != NULL, false);
  size_t n = (size_t)w * h;
  for (size_t i = 0; i < n; i++) {
    if (data[i * 4 + 3] != 0xff) return false;
  }
  return true;
}

uint8_t* bitmap_lock_buffer_for_read(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL && bitmap->buffer != NULL, NULL);
  // The buffer must still match the record before it is locked.
  return_value_if_fail(graphic_buffer_is_valid_for(bitmap->buffer, bitmap), NULL);
  return graphic_buffer_lock_for_read(bitmap->buffer);
}

uint8_t* bitmap_lock_buffer_for_write(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL && bitmap->buffer != NULL, NULL);
  return_value_if_fail(graphic_buffer_is_valid_for(bitmap->buffer, bitmap), NULL);
  return graphic_buffer_lock_for_write(bitmap->buffer);
}

ret_t bitmap_unlock_buffer(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  return_value_if_fail(bitmap->buffer != NULL, RET_FAIL);
  return graphic_buffer_unlock(bitmap->buffer);
}

ret_t bitmap_get_pixel(bitmap_t* bitmap, uint32_t x, uint32_t y, color_t* out) {
  return_value_if_fail(bitmap != NULL && bitmap->buffer != NULL && out != NULL, RET_BAD_PARAMS);
  uint32_t pw = bitmap_get_physical_width(bitmap);
  uint32_t ph = bitmap_get_physical_height(bitmap);
  // x and y are physical coordinates: for a rotated bitmap they address the stored buffer, not the
  // logical image.
  return_value_if_fail(x < pw && y < ph, RET_BAD_PARAMS);
  const uint8_t* data = bitmap_lock_buffer_for_read(bitmap);
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);

  ret_t ret = RET_OK;
  const uint8_t* row = data + (size_t)y * bitmap_get_physical_line_length(bitmap);
  // Mono reads as red 1 or 0 with full alpha, and its row length comes from the physical width.
  if (bitmap->format == BITMAP_FMT_MONO) {
    *out = color_init(bitmap_mono_get_pixel(data, pw, ph, x, y) ? 1 : 0, 0, 0, 0xff);
  } else if (!with_color_format(bitmap->format,
                                [&]<typename F>() { *out = F::read(row + x * F::bpp); })) {
    // Formats with no codec, gray among them, give RET_NOT_IMPL and leave *out untouched.
    ret = RET_NOT_IMPL;
  }
  bitmap_unlock_buffer(bitmap);
  return ret;
}

// Visits logical pixels. For a bitmap stored rotated each pixel is found through the
// orientation, so that the walk stays inside the rotated buffer whatever its shape.
ret_t bitmap_for_each_pixel(bitmap_t* bitmap, bitmap_pixel_visit_t visit, void* ctx) {
  return_value_if_fail(visit != NULL && bitmap != NULL && bitmap->buffer != NULL,
                       RET_BAD_PARAMS);
  uint8_t* data = bitmap_lock_buffer_for_write(bitmap);
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  size_t ll = bitmap_get_physical_line_length(bitmap);
  uint32_t w = (uint32_t)bitmap->w, h = (uint32_t)bitmap->h;
  uint32_t orientation = bitmap_is_rotated(bitmap) ? bitmap->orientation : 0;
  uint32_t pw = bitmap_get_physical_width(bitmap), ph = bitmap_get_physical_height(bitmap);

  bool known = with_color_format(bitmap->format, [&]<typename F>() {
    for (uint32_t y = 0; y < h; y++) {
      for (uint32_t x = 0; x < w; x++) {
        uint32_t px = x, py = y;
        if (orientation != 0) logical_to_physical(orientation, w, h, x, y, &px, &py);
        if (px >= pw || py >= ph) continue;
        uint8_t* p = data + py * ll + (size_t)px * F::bpp;
        color_t c = F::read(p);
        // A pixel is written back only when visit returns RET_OK, so a visitor can read without
        // changing anything.
        if (visit(ctx, bitmap, x, y, &c) == RET_OK) F::write(p, c);
      }
    }
  });
  bitmap_unlock_buffer(bitmap);
  // Marked changed even when the visitor wrote nothing back.
  bitmap->flags |= BITMAP_FLAG_CHANGED;
  return known ? RET_OK : RET_NOT_IMPL;
}

bitmap_t* bitmap_clone(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL && bitmap->buffer != NULL, NULL);
  // The copy gets the source's logical size, format and line length, with a newly allocated
  // buffer.
  bitmap_t* copy = bitmap_create_ex((uint32_t)bitmap->w, (uint32_t)bitmap->h,
                                    bitmap->line_length, (bitmap_format_t)bitmap->format);
  return_value_if_fail(copy != NULL, NULL);
  const uint8_t* src = bitmap_lock_buffer_for_read(bitmap);
  uint8_t* dst = bitmap_lock_buffer_for_write(copy);
  if (src != NULL && dst != NULL) {
    // Never more than the source declares it holds.
    size_t want = (size_t)copy->line_length * (uint32_t)copy->h;
    size_t have = (size_t)bitmap_get_physical_line_length(bitmap) *
                  bitmap_get_physical_height(bitmap);
    memcpy(dst, src, want < have ? want : have);
  }
  if (src != NULL) bitmap_unlock_buffer(bitmap);
  if (dst != NULL) bitmap_unlock_buffer(copy);
  // The copy takes the same name value.
  copy->name = bitmap->name;
  return copy;
}

ret_t bitmap_premultiply_alpha(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  // An already premultiplied bitmap is left alone, so a second call never scales twice.
  if (bitmap->flags & BITMAP_FLAG_PREMULTIPLIED) return RET_OK;
  uint8_t* data = bitmap_lock_buffer_for_write(bitmap);
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  // Formats with no alpha byte keep RET_FAIL; the buffer is still locked and unlocked.
  ret_t ret = RET_FAIL;
  uint32_t alpha_index = 0;
  switch (bitmap->format) {
    case BITMAP_FMT_RGBA8888:
    case BITMAP_FMT_BGRA8888: alpha_index = 3; ret = RET_OK; break;
    case BITMAP_FMT_ABGR8888:
    case BITMAP_FMT_ARGB8888: alpha_index = 0; ret = RET_OK; break;
    default: break;
  }
  // Row by row: the bytes between one row's last pixel and the next row are padding.
  size_t ll = bitmap_get_physical_line_length(bitmap);
  uint32_t pw = bitmap_get_physical_width(bitmap), ph = bitmap_get_physical_height(bitmap);
  for (uint32_t y = 0; ret == RET_OK && y < ph; y++) {
    // Each row is premultiplied as a single line of pw pixels, so the padding is not touched.
    ret = rgba_data_premultiply(data + y * ll, alpha_index, pw, 1);
  }
  if (ret == RET_OK) bitmap->flags |= BITMAP_FLAG_PREMULTIPLIED;
  bitmap_unlock_buffer(bitmap);
  return ret;
}

ret_t rgba_data_premultiply(uint8_t* data, uint32_t alpha_index, uint32_t w, uint32_t h) {
  return_value_if_fail(data != NULL && alpha_index <= 3, RET_BAD_PARAMS);
  size_t n = (size_t)w * h;
  // Pixels must be 4 bytes each, and n counts w * h of them.
  for (uint8_t* p = data; n > 0; n--, p += 4) {
    uint32_t a = p[alpha_index];
    for (uint32_t i = 0; i < 4; i++) {
      // Example: 200 under alpha 128 becomes 100, and under alpha 255 becomes 199, because the
      // divide is by 256.
      if (i != alpha_index) p[i] = (uint8_t)(p[i] * a >> 8);
    }
  }
  return RET_OK;
}

uint8_t* bitmap_mono_create_data(uint32_t w, uint32_t h) {
  return_value_if_fail(w > 0 && h > 0, NULL);
  // Checked in 64 bits so the image fits the 32-bit size given to ve_mem_calloc; the zeroed block
  // leaves every pixel off.
  uint64_t size = (uint64_t)mono_line_length(w) * h;
  return_value_if_fail(size <= UINT32_MAX, NULL);
  return (uint8_t*)ve_mem_calloc(1, (uint32_t)size, "bitmap_mono_create_data", __LINE__);
}

bool bitmap_mono_get_pixel(const uint8_t* data, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  return_value_if_fail(data != NULL && x < w && y < h, false);
  const uint8_t byte = data[(size_t)y * mono_line_length(w) + x / 8];
  // Bits run from the most significant: x = 0 is 0x80 of byte 0, and x = 10 is 0x20 of byte 1.
  return (byte >> (7 - x % 8)) & 1;
}

ret_t bitmap_mono_set_pixel(uint8_t* data, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
                            bool on) {
  return_value_if_fail(data != NULL && x < w && y < h, RET_BAD_PARAMS);
  uint8_t* byte = data + (size_t)y * mono_line_length(w) + x / 8;
  uint8_t bit = (uint8_t)(0x80 >> (x % 8));
  *byte = on ? (uint8_t)(*byte | bit) : (uint8_t)(*byte & ~bit);
  return RET_OK;
}

ret_t bitmap_mono_dump(const uint8_t* data, uint32_t w, uint32_t h) {
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  for (uint32_t y = 0; y < h; y++) {
    for (uint32_t x = 0; x < w; x++) {
      // One log call per pixel, "O" when set, then a line break for each row.
      log_debug("%s", bitmap_mono_get_pixel(data, w, h, x, y) ? "O" : " ");
    }
    log_debug("\n");
  }
  return RET_OK;
}

bitmap_t* bitmap_to_rgba8888(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, NULL);
  uint32_t pw = bitmap_get_physical_width(bitmap);
  uint32_t ph = bitmap_get_physical_height(bitmap);
  // The copy has the physical size, so a rotated bitmap comes out as stored.
  bitmap_t* copy = bitmap_create_ex(pw, ph, 0, BITMAP_FMT_RGBA8888);
  return_value_if_fail(copy != NULL, NULL);
  uint8_t* dst = bitmap_lock_buffer_for_write(copy);
  if (dst != NULL) {
    for (uint32_t y = 0; y < ph; y++) {
      uint8_t* row = dst + (size_t)y * copy->line_length;
      for (uint32_t x = 0; x < pw; x++) {
        color_t c = color_init(0, 0, 0, 0);
        // Pixels that bitmap_get_pixel cannot read stay transparent black.
        bitmap_get_pixel(bitmap, x, y, &c);
        memcpy(row + x * 4, &c.color, 4);
      }
    }
    bitmap_unlock_buffer(copy);
  }
  return copy;
}

bool bitmap_save_png(bitmap_t* bitmap, const char* filename) {
  return_value_if_fail(bitmap != NULL && filename != NULL, false);
  // Unrotated, tightly packed RGBA8888 is encoded directly; anything else goes through a converted
  // copy that is destroyed afterwards.
  if (bitmap->format == BITMAP_FMT_RGBA8888 && !bitmap_is_rotated(bitmap) &&
      bitmap->line_length == (uint32_t)bitmap->w * 4) {
    return bitmap_save_png_rgba(bitmap, filename);
  }
  bitmap_t* copy = bitmap_to_rgba8888(bitmap);
  return_value_if_fail(copy != NULL, false);
  bool ok = bitmap_save_png_rgba(copy, filename);
  bitmap_destroy(copy);
  return ok;
}

// Encodes the stored pixels row by row; only RGBA8888 memory is read as RGBA.
bool bitmap_save_png_rgba(bitmap_t* bitmap, const char* filename) {
  return_value_if_fail(bitmap != NULL && filename != NULL, false);
  return_value_if_fail(bitmap->format == BITMAP_FMT_RGBA8888, false);
  uint32_t w = bitmap_get_physical_width(bitmap);
  uint32_t h = bitmap_get_physical_height(bitmap);
  uint32_t stride = bitmap_get_physical_line_length(bitmap);
  // The encoder takes int sizes, and w * 4 must fit an int as well.
  return_value_if_fail(w <= INT32_MAX / 4 && h <= INT32_MAX && stride <= INT32_MAX, false);
  const uint8_t* pixels = bitmap_lock_buffer_for_write(bitmap);
  return_value_if_fail(pixels != NULL, false);
  int length = 0;
  // The buffer is unlocked as soon as encoding is done, since the PNG bytes are in a block of
  // their own.
  unsigned char* png = stbi_write_png_to_mem(pixels, (int)stride, (int)w, (int)h, 4, &length);
  bitmap_unlock_buffer(bitmap);
  return_value_if_fail(png != NULL, false);

  fs_file_t* file = fs_open_file(os_fs(), filename, "wb");
  // A short write is a failed save, not only a failed close.
  bool written = file != NULL && fs_file_write(file, png, (uint32_t)length) == length;
  // Freed with free, matching the encoder's malloc.
  free(png);
  return fs_file_close(file) == RET_OK && written;
}

ret_t bitmap_destroy(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  // The hooks run first, while the buffer and the other fields are still in place.
  if (bitmap->backend_image_destroy != NULL) bitmap->backend_image_destroy(bitmap);
  if (bitmap->on_destroy != NULL) bitmap->on_destroy(bitmap);
  // Frame delays and extra data are released only together with an owned buffer.
  if (bitmap->owns_buffer) {
    if (bitmap->buffer != NULL) graphic_buffer_destroy(bitmap->buffer);
    if (bitmap->frame_delays != NULL) VE_FREE(bitmap->frame_delays);
    if (bitmap->extra_data != NULL) VE_FREE(bitmap->extra_data);
  }
  // Read before the record is cleared, because the clear wipes the flag.
  bool owns_record = bitmap->owns_record != 0;
  memset(bitmap, 0, sizeof(*bitmap));
  if (owns_record) ve_mem_free(bitmap);
  return RET_OK;
}

ret_t bitmap_destroy_and_free(bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, RET_BAD_PARAMS);
  // Forces the record itself to be freed, however it was set up.
  bitmap->owns_record = 1;
  return bitmap_destroy(bitmap);
}
