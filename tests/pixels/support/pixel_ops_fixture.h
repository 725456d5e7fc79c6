#pragma once
// A bitmap owned by a test, with raw access to its stored pixels.
#include <cstring>
#include <vector>

#include "pixels/bitmap.h"

class test_bitmap {
 public:
  test_bitmap(int32_t w, int32_t h, bitmap_format_t format, uint32_t line_length = 0)
      : b_(bitmap_create_ex(w, h, line_length, format)) {}
  ~test_bitmap() { bitmap_destroy(b_); }
  test_bitmap(const test_bitmap&) = delete;
  test_bitmap& operator=(const test_bitmap&) = delete;

  bitmap_t* get() const { return b_; }
  uint32_t bpp() const { return bitmap_get_bpp(b_); }
  uint32_t line_length() const { return bitmap_get_physical_line_length(b_); }

  uint8_t* at(int32_t x, int32_t y) const {
    uint8_t* data = bitmap_lock_buffer_for_write(b_);
    bitmap_unlock_buffer(b_);
    return data + (size_t)y * line_length() + (size_t)x * bpp();
  }

  // The pixel as an unsigned value of its stored bytes (little-endian).
  uint32_t get(int32_t x, int32_t y) const {
    uint32_t v = 0;
    memcpy(&v, at(x, y), bpp());
    return v;
  }
  void set(int32_t x, int32_t y, uint32_t v) { memcpy(at(x, y), &v, bpp()); }

  std::vector<uint8_t> bytes(int32_t x, int32_t y) const {
    const uint8_t* p = at(x, y);
    return std::vector<uint8_t>(p, p + bpp());
  }
  void set_bytes(int32_t x, int32_t y, std::vector<uint8_t> v) { memcpy(at(x, y), v.data(), bpp()); }

  void fill_all(uint32_t v) {
    for (int32_t y = 0; y < (int32_t)bitmap_get_physical_height(b_); y++) {
      for (int32_t x = 0; x < (int32_t)bitmap_get_physical_width(b_); x++) set(x, y, v);
    }
  }
  // Every pixel gets a distinct value derived from its position.
  void fill_pattern() {
    for (int32_t y = 0; y < (int32_t)bitmap_get_physical_height(b_); y++) {
      for (int32_t x = 0; x < (int32_t)bitmap_get_physical_width(b_); x++) set(x, y, pattern(x, y));
    }
  }
  static uint32_t pattern(int32_t x, int32_t y) { return (uint32_t)(y * 1000 + x + 1); }

  // All bytes of the pixel memory, row padding included.
  std::vector<uint8_t> snapshot() const {
    const uint8_t* p = at(0, 0);
    return std::vector<uint8_t>(p, p + (size_t)line_length() * bitmap_get_physical_height(b_));
  }

 private:
  bitmap_t* b_;
};
