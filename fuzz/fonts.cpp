// Arbitrary bytes through the TrueType font loaders, anti-aliased and one bit per pixel, then
// the glyphs of a few characters at a few sizes: the loader and the rasteriser must stay inside
// the font's bytes whatever its tables say.
#include <vector>

#include "core/log.h"
#include "graphics/font/font_stb.h"

namespace {

const uint32_t CODES[] = {0, 'A', 'B', 'g', ' ', 0x4E2D, 0xFFFF, 0x10FFFF};
const uint16_t SIZES[] = {1, 12, 40};

void draw_glyphs(font_t* font) {
  for (uint16_t size : SIZES) {
    font_get_vmetrics(font, size);
    for (uint32_t code : CODES) {
      glyph_t g;
      if (font_get_glyph(font, code, size, &g) != RET_OK || g.data == NULL) continue;
      // every pixel of the glyph's coverage is readable
      uint32_t bytes = g.format == GLYPH_FMT_ALPHA ? (uint32_t)g.w * g.h : (uint32_t)g.pitch * g.h;
      std::vector<uint8_t> coverage(g.data, g.data + bytes);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(LOG_LEVEL_ERROR + 1);
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  font_loader_t* loaders[] = {font_loader_truetype(), font_loader_mono()};
  for (font_loader_t* loader : loaders) {
    font_t* font = font_loader_load(loader, "fuzz", bytes.data(), (uint32_t)bytes.size());
    if (font == NULL) continue;
    draw_glyphs(font);
    font_destroy(font);
  }
  return 0;
}
