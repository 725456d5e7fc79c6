#pragma once
// The pixel memory behind a bitmap, reached only through lock and unlock. Every call goes
// through the operation table and tolerates a missing slot, so memory of another origin can be
// added without changing the users.
#include "pixels/bitmap.h"

typedef uint8_t* (*graphic_buffer_lock_for_read_t)(graphic_buffer_t* buffer);
typedef uint8_t* (*graphic_buffer_lock_for_write_t)(graphic_buffer_t* buffer);
typedef ret_t (*graphic_buffer_unlock_t)(graphic_buffer_t* buffer);
typedef ret_t (*graphic_buffer_attach_t)(graphic_buffer_t* buffer, void* data, uint32_t w,
                                         uint32_t h);
typedef bool (*graphic_buffer_is_valid_for_t)(graphic_buffer_t* buffer, const bitmap_t* bitmap);
typedef ret_t (*graphic_buffer_destroy_t)(graphic_buffer_t* buffer);
typedef uint32_t (*graphic_buffer_get_physical_width_t)(graphic_buffer_t* buffer);
typedef uint32_t (*graphic_buffer_get_physical_height_t)(graphic_buffer_t* buffer);
typedef uint32_t (*graphic_buffer_get_physical_line_length_t)(graphic_buffer_t* buffer);

typedef struct _graphic_buffer_vtable_t {
  graphic_buffer_lock_for_read_t lock_for_read;
  graphic_buffer_lock_for_write_t lock_for_write;
  graphic_buffer_unlock_t unlock;
  graphic_buffer_attach_t attach;
  graphic_buffer_is_valid_for_t is_valid_for;
  graphic_buffer_destroy_t destroy;
  graphic_buffer_get_physical_width_t get_physical_width;
  graphic_buffer_get_physical_height_t get_physical_height;
  graphic_buffer_get_physical_line_length_t get_physical_line_length;
} graphic_buffer_vtable_t;

struct _graphic_buffer_t {
  const graphic_buffer_vtable_t* vt;
};

// Either owns a zero-filled block whose first pixel lies on a 32-byte boundary (data_head set),
// or points at memory of someone else (data_head NULL) that attach can swap.
typedef struct _graphic_buffer_default_t {
  graphic_buffer_t graphic_buffer;
  uint8_t* data;
  uint8_t* data_head;
  uint32_t w;
  uint32_t h;
  uint32_t line_length;
} graphic_buffer_default_t;

uint8_t* graphic_buffer_lock_for_read(graphic_buffer_t* buffer);
uint8_t* graphic_buffer_lock_for_write(graphic_buffer_t* buffer);
ret_t graphic_buffer_unlock(graphic_buffer_t* buffer);
ret_t graphic_buffer_attach(graphic_buffer_t* buffer, void* data, uint32_t w, uint32_t h);
// True when only the slot is missing: such a buffer fits every bitmap.
bool graphic_buffer_is_valid_for(graphic_buffer_t* buffer, const bitmap_t* bitmap);
ret_t graphic_buffer_destroy(graphic_buffer_t* buffer);
uint32_t graphic_buffer_get_physical_width(graphic_buffer_t* buffer);
uint32_t graphic_buffer_get_physical_height(graphic_buffer_t* buffer);
uint32_t graphic_buffer_get_physical_line_length(graphic_buffer_t* buffer);

// An owning buffer of at least bpp × w bytes per row; NULL for a zero size, a size that does
// not fit 32 bits, or when memory runs out.
graphic_buffer_t* graphic_buffer_default_create(uint32_t w, uint32_t h, bitmap_format_t format,
                                                uint32_t line_length);
// A buffer over caller memory (which may be NULL until attach); never frees that memory.
graphic_buffer_t* graphic_buffer_create_with_data(const uint8_t* data, uint32_t w, uint32_t h,
                                                  bitmap_format_t format);
// Gives a bitmap without buffer an owning buffer of its size and format.
ret_t graphic_buffer_create_for_bitmap(bitmap_t* bitmap);
