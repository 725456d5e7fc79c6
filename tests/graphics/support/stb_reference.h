#pragma once
// stb_truetype compiled privately for the tests: glyph metrics and coverage worked out by the
// library itself, to compare the fonts against. Also the test font and its bytes.
#include "graphics/font/stb_truetype_static.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mem.h"
#include "io/fs.h"

// A CJK collection from Debian (fonts-wqy-microhei); its first font is the one used.
#define TEST_FONT_PATH "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

// The test font's bytes, read once for the whole run.
inline const std::vector<uint8_t>& TestFontData() {
  static std::vector<uint8_t> data;
  if (data.empty()) {
    uint32_t size = 0;
    uint8_t* bytes = (uint8_t*)file_read(TEST_FONT_PATH, &size);
    if (bytes != NULL) data.assign(bytes, bytes + size);
    ve_mem_free(bytes);
  }
  return data;
}

// What stb_truetype itself renders for a code point at a pixel height.
struct StbGlyph {
  int x = 0, y = 0, w = 0, h = 0, advance = 0;
  std::vector<uint8_t> coverage;
};

inline StbGlyph StbRender(uint32_t code, float pixel_height) {
  const std::vector<uint8_t>& data = TestFontData();
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
  StbGlyph g;
  unsigned char* bitmap =
      stbtt_GetCodepointBitmap(&info, 0, scale, (int)code, &g.w, &g.h, &g.x, &g.y);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&info, (int)code, &advance, &lsb);
  g.advance = (int)(advance * scale);
  if (bitmap != NULL) g.coverage.assign(bitmap, bitmap + g.w * g.h);
  stbtt_FreeBitmap(bitmap, NULL);
  return g;
}

inline void StbVMetrics(float pixel_height, int* ascent, int* descent, int* line_gap) {
  const std::vector<uint8_t>& data = TestFontData();
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  *ascent = (int)(a * scale);
  *descent = (int)(d * scale);
  *line_gap = (int)(g * scale);
}
