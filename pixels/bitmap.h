#pragma once
// Bitmaps: geometry, pixel format, flags and storage rotation over a graphic buffer; creation,
// initialisation from decoded RGB(A) data, pixel access, premultiplication, 1-bit pixels and
// saving as PNG.
#include "core/color.h"
#include "core/types_def.h"

// Names give the bytes in memory order; the 16-bit formats are little-endian values.
typedef enum _bitmap_format_t {
  BITMAP_FMT_NONE = 0,
  BITMAP_FMT_RGBA8888,
  BITMAP_FMT_ABGR8888,
  BITMAP_FMT_BGRA8888,
  BITMAP_FMT_ARGB8888,
  BITMAP_FMT_RGB565,  // bits 0-4 red, 5-10 green, 11-15 blue
  BITMAP_FMT_BGR565,  // bits 0-4 blue, 5-10 green, 11-15 red: the frame-buffer format
  BITMAP_FMT_RGB888,
  BITMAP_FMT_BGR888,
  BITMAP_FMT_GRAY,
  BITMAP_FMT_MONO,  // 1 bit per pixel, most significant first, rows of 16-bit units
} bitmap_format_t;

typedef enum _bitmap_flag_t {
  BITMAP_FLAG_NONE = 0,
  BITMAP_FLAG_OPAQUE = 0x01,
  BITMAP_FLAG_DECODED = 0x02,
  BITMAP_FLAG_BACKEND_IMAGE = 0x04,
  BITMAP_FLAG_CHANGED = 0x08,
  BITMAP_FLAG_PREMULTIPLIED = 0x10,
  BITMAP_FLAG_ROTATED = 0x20,
} bitmap_flag_t;

struct _graphic_buffer_t;
typedef struct _graphic_buffer_t graphic_buffer_t;
struct _image_manager_t;
typedef struct _image_manager_t image_manager_t;

struct _bitmap_t;
typedef struct _bitmap_t bitmap_t;
typedef ret_t (*bitmap_destroy_t)(bitmap_t* bitmap);

// w, h and line_length describe the image as shown; with BITMAP_FLAG_ROTATED the buffer holds
// it rotated by orientation (90 and 270 swap the physical width and height).
struct _bitmap_t {
  int32_t w;
  int32_t h;
  uint32_t line_length;
  uint16_t flags;
  uint16_t format;
  const char* name;
  graphic_buffer_t* buffer;
  uint32_t orientation;
  uint8_t is_multi_frame;
  int32_t* frame_delays;
  int32_t frame_height;
  uint32_t frame_count;
  void* extra_data;
  uint8_t owns_buffer;
  uint8_t owns_record;
  void* backend_image;
  void* backend_image_ctx;
  bitmap_destroy_t backend_image_destroy;
  bitmap_destroy_t on_destroy;
  image_manager_t* image_manager;
};

typedef ret_t (*bitmap_pixel_visit_t)(void* ctx, bitmap_t* bitmap, uint32_t x, uint32_t y,
                                      color_t* pixel);

// Bytes per pixel; 0 for mono, none and unknown formats.
uint32_t bitmap_format_bpp(bitmap_format_t format);

bitmap_t* bitmap_create(void);
bitmap_t* bitmap_create_ex(uint32_t w, uint32_t h, uint32_t line_length, bitmap_format_t format);
ret_t bitmap_init(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                  uint8_t* data);
ret_t bitmap_init_ex(bitmap_t* bitmap, uint32_t w, uint32_t h, uint32_t line_length,
                     bitmap_format_t format, uint8_t* data);
ret_t bitmap_alloc_data(bitmap_t* bitmap);
// w × h packed pixels of comp (3 or 4) bytes, written in the target format and orientation.
ret_t bitmap_init_from_rgba(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                            const uint8_t* data, uint32_t comp, uint32_t orientation);
ret_t bitmap_init_from_bgra(bitmap_t* bitmap, uint32_t w, uint32_t h, bitmap_format_t format,
                            const uint8_t* data, uint32_t comp, uint32_t orientation);

uint32_t bitmap_get_bpp(const bitmap_t* bitmap);
uint32_t bitmap_get_line_length(bitmap_t* bitmap);
ret_t bitmap_set_line_length(bitmap_t* bitmap, uint32_t line_length);
uint32_t bitmap_get_physical_width(const bitmap_t* bitmap);
uint32_t bitmap_get_physical_height(const bitmap_t* bitmap);
uint32_t bitmap_get_physical_line_length(const bitmap_t* bitmap);
bool bitmap_is_rotated(const bitmap_t* bitmap);
uint32_t bitmap_get_mem_size(const bitmap_t* bitmap);
bool rgba_data_is_opaque(const uint8_t* data, uint32_t w, uint32_t h, uint32_t comp);

// NULL unless the buffer fits the bitmap; every successful lock is followed by one unlock.
uint8_t* bitmap_lock_buffer_for_read(bitmap_t* bitmap);
uint8_t* bitmap_lock_buffer_for_write(bitmap_t* bitmap);
ret_t bitmap_unlock_buffer(bitmap_t* bitmap);
// (x, y) are physical coordinates.
ret_t bitmap_get_pixel(bitmap_t* bitmap, uint32_t x, uint32_t y, color_t* out);
// Visits every pixel at its logical (x, y); a visitor answering RET_OK has its colour stored.
ret_t bitmap_for_each_pixel(bitmap_t* bitmap, bitmap_pixel_visit_t visit, void* ctx);
bitmap_t* bitmap_clone(bitmap_t* bitmap);
ret_t bitmap_premultiply_alpha(bitmap_t* bitmap);
ret_t rgba_data_premultiply(uint8_t* data, uint32_t alpha_index, uint32_t w, uint32_t h);

uint8_t* bitmap_mono_create_data(uint32_t w, uint32_t h);
bool bitmap_mono_get_pixel(const uint8_t* data, uint32_t w, uint32_t h, uint32_t x, uint32_t y);
ret_t bitmap_mono_set_pixel(uint8_t* data, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
                            bool on);
ret_t bitmap_mono_dump(const uint8_t* data, uint32_t w, uint32_t h);

bool bitmap_save_png(bitmap_t* bitmap, const char* filename);
// An unrotated RGBA8888 copy of the physical pixels.
bitmap_t* bitmap_to_rgba8888(bitmap_t* bitmap);
bool bitmap_save_png_rgba(bitmap_t* bitmap, const char* filename);

ret_t bitmap_destroy(bitmap_t* bitmap);
ret_t bitmap_destroy_and_free(bitmap_t* bitmap);
