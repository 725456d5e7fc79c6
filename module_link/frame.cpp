/*
 * Sums byte ranges into the 16-bit frame checksum and reverses byte runs in place, for converting
 * numbers to and from big-endian.
 */
#include "module_link/frame.h"

#include <algorithm>

static uint32_t frame_sum_bytes(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i++) {
    sum += p[i];
  }
  return sum;
}

uint16_t frame_check_sum(const uint8_t* first, const uint8_t* last) {
  return_value_if_fail(first != NULL && last != NULL && last >= first, 0);
  // last is inclusive, hence the + 1: bytes 2 through 4 are three bytes.
  return (uint16_t)frame_sum_bytes(first, (size_t)(last - first) + 1);
}

void swap_bytes(void* buffer, uint32_t n) {
  return_if_fail(buffer != NULL && n > 1);
  uint8_t* p = (uint8_t*)buffer;
  std::reverse(p, p + n);
}

void swap_bytes_range(uint8_t* first, uint8_t* last) {
  return_if_fail(first != NULL && last != NULL && last > first);
  std::reverse(first, last + 1);
}
