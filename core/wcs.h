#pragma once
// NULL-safe functions over NUL-terminated wide (UTF-16) texts.
#include "core/types_def.h"

uint32_t wcs_len(const wchar16_t* text);
// First c before the terminator; NULL when absent.
wchar16_t* wcs_chr(const wchar16_t* text, wchar16_t c);
wchar16_t* wcs_cpy(wchar16_t* dst, const wchar16_t* src);
// Copies up to count units, stopping at the terminator, and always terminates (dst[count] at most).
wchar16_t* wcs_ncpy(wchar16_t* dst, const wchar16_t* src, uint32_t count);
// Difference of the first differing units (unsigned); -1 when either is NULL.
int wcs_cmp(const wchar16_t* a, const wchar16_t* b);
// -1, 0 or 1 over at most count units; -1 when either is NULL.
int wcs_ncmp(const wchar16_t* a, const wchar16_t* b, uint32_t count);
// A new zeroed block holding a copy; free with ve_mem_free.
wchar16_t* wcs_dup(const wchar16_t* text);
