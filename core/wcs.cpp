/*
 * Helpers for NUL-terminated UTF-16 text that measure, search, copy, compare and duplicate it.
 * Each checks its pointers first and answers 0, NULL or -1 when one is NULL.
 */
#include "core/wcs.h"

#include "core/mem.h"

uint32_t wcs_len(const wchar16_t* text) {
  return_value_if_fail(text != NULL, 0);
  const wchar16_t* p = text;
  while (*p != 0) p++;
  return (uint32_t)(p - text);
}

wchar16_t* wcs_chr(const wchar16_t* text, wchar16_t c) {
  return_value_if_fail(text != NULL, NULL);
  for (const wchar16_t* p = text; *p != 0; p++) {
    if (*p == c) return (wchar16_t*)p;
  }
  return NULL;
}

wchar16_t* wcs_cpy(wchar16_t* dst, const wchar16_t* src) {
  return_value_if_fail(dst != NULL && src != NULL, NULL);
  // The length plus one copies the terminator too, and memmove lets src and dst overlap.
  memmove(dst, src, (wcs_len(src) + 1) * sizeof(wchar16_t));
  return dst;
}

wchar16_t* wcs_ncpy(wchar16_t* dst, const wchar16_t* src, uint32_t count) {
  return_value_if_fail(dst != NULL && src != NULL, NULL);
  uint32_t i = 0;
  // dst needs room for count + 1 units, because the terminator goes at dst[i] and i can reach
  // count.
  for (; i < count && src[i] != 0; i++) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

int wcs_cmp(const wchar16_t* a, const wchar16_t* b) {
  return_value_if_fail(a != NULL && b != NULL, -1);
  while (*a != 0 && *a == *b) a++, b++;
  // For example "ab" against "ac" stops at the second unit and gives 'b' - 'c' = -1; equal texts
  // meet both terminators and give 0.
  return (int)*a - (int)*b;
}

int wcs_ncmp(const wchar16_t* a, const wchar16_t* b, uint32_t count) {
  return_value_if_fail(a != NULL && b != NULL, -1);
  for (uint32_t i = 0; i < count; i++) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // Both texts ended at the same place, so they are equal.
    if (a[i] == 0) break;
  }
  return 0;
}

wchar16_t* wcs_dup(const wchar16_t* text) {
  return_value_if_fail(text != NULL, NULL);
  uint32_t len = wcs_len(text);
  // calloc zeroes the block, so copy[len] is already the terminator and only len units need
  // copying.
  wchar16_t* copy = (wchar16_t*)ve_mem_calloc(len + 1, sizeof(wchar16_t), "wcs_dup", __LINE__);
  return_value_if_fail(copy != NULL, NULL);
  memcpy(copy, text, len * sizeof(wchar16_t));
  return copy;
}
