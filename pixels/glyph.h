#pragma once
// One rendered character as fonts hand it to the displays. The bitmap belongs to the font's
// glyph cache; callers draw it at once.
#include "core/types_def.h"

enum {
  GLYPH_FMT_ALPHA = 0,   // one coverage byte per pixel, rows of w bytes
  GLYPH_FMT_MONO = 1,    // one bit per pixel, most significant bit first
  GLYPH_FMT_ALPHA4 = 4,  // four coverage bits per pixel, low nibble first, rows of pitch bytes
};

typedef struct _glyph_t {
  int16_t x;
  int16_t y;
  uint16_t w;
  uint16_t h;
  uint16_t advance;
  uint8_t format;
  uint8_t pitch;
  const uint8_t* data;
} glyph_t;
