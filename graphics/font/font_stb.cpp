// The TrueType font over stb_truetype, which is compiled here, private to this file, and
// allocates through the toolkit allocator because the glyph cache frees its bitmaps with it.
#include "graphics/font/font_stb.h"

#include <cmath>

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "graphics/font/glyph_cache.h"

#define STBTT_malloc(size, user) ((void)(user), ve_mem_alloc((uint32_t)(size), "stbtt", __LINE__))
#define STBTT_free(ptr, user) ((void)(user), ve_mem_free(ptr))
#include "graphics/font/stb_truetype_static.h"

namespace {

const uint32_t GLYPH_CACHE_CAPACITY = 4096;
const uint32_t CODE_SPACE = 32;
// The size at which a font without vertical metrics is measured to find its units per em.
const float EM_PROBE_SIZE = 18.0f;
// Bytes of a font file's head and of one entry of its table directory.
const uint32_t SFNT_HEAD_SIZE = 12;
const uint32_t SFNT_TABLE_ENTRY_SIZE = 16;

typedef struct _font_stb_t {
  font_t base;
  stbtt_fontinfo stb_font;
  glyph_cache_t cache;
  int32_t ascent;
  int32_t descent;
  int32_t line_gap;
  uint8_t mono;
} font_stb_t;

typedef struct _mono_threshold_t {
  uint16_t max_size;
  uint8_t threshold;
} mono_threshold_t;

// Larger glyphs have softer edges, so they need more coverage to set a pixel.
const mono_threshold_t s_mono_thresholds[] = {
    {24, 95}, {48, 118}, {71, 160}, {95, 175}, {UINT16_MAX, 195},
};

uint32_t mono_threshold(uint16_t font_size) {
  for (const mono_threshold_t& t : s_mono_thresholds) {
    if (font_size <= t.max_size) return t.threshold;
  }
  return s_mono_thresholds[ARRAY_SIZE(s_mono_thresholds) - 1].threshold;
}

uint32_t read_u32_be(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

uint16_t read_u16_be(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }

// stb_truetype trusts the offsets it reads: a file cut short would be read past its end.
bool table_directory_fits(const uint8_t* data, uint32_t size, uint32_t offset) {
  if ((uint64_t)offset + SFNT_HEAD_SIZE > size) return false;
  uint32_t tables = read_u16_be(data + offset + 4);
  uint64_t dir_end = (uint64_t)offset + SFNT_HEAD_SIZE + (uint64_t)tables * SFNT_TABLE_ENTRY_SIZE;
  if (dir_end > size) return false;
  for (uint32_t i = 0; i < tables; i++) {
    const uint8_t* entry = data + offset + SFNT_HEAD_SIZE + i * SFNT_TABLE_ENTRY_SIZE;
    if ((uint64_t)read_u32_be(entry + 8) + read_u32_be(entry + 12) > size) return false;
  }
  return true;
}

bool font_stb_open(font_stb_t* font, const uint8_t* data, uint32_t size) {
  // A collection starts with its own head of at least 16 bytes before the first font's offset.
  if (size < SFNT_HEAD_SIZE + 4) return false;
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !table_directory_fits(data, size, (uint32_t)offset)) return false;
  if (!stbtt_InitFont(&font->stb_font, data, offset)) return false;
  stbtt_GetFontVMetrics(&font->stb_font, &font->ascent, &font->descent, &font->line_gap);
  if (font->ascent == 0 && font->descent == 0) {
    font->ascent = (int32_t)(EM_PROBE_SIZE /
                             stbtt_ScaleForMappingEmToPixels(&font->stb_font, EM_PROBE_SIZE));
    font->line_gap = 0;
  }
  return true;
}

float font_stb_scale(font_stb_t* font, uint16_t font_size) {
  float scale = stbtt_ScaleForPixelHeight(&font->stb_font, font_size);
  if (std::isinf(scale) && scale > 0) {
    scale = stbtt_ScaleForMappingEmToPixels(&font->stb_font, font_size);
  }
  return scale;
}

bool font_stb_match(font_t* font, const char* name, uint16_t font_size) {
  (void)font_size;
  return name == NULL || strcmp(name, font->name) == 0;
}

font_vmetrics_t font_stb_get_vmetrics(font_t* f, uint16_t font_size) {
  font_stb_t* font = (font_stb_t*)f;
  float scale = font_stb_scale(font, font_size);
  font_vmetrics_t m;
  m.ascent = (int16_t)(font->ascent * scale);
  m.descent = (int16_t)(font->descent * scale);
  m.line_gap = (int32_t)(font->line_gap * scale);
  return m;
}

ret_t font_stb_destroy_glyph(glyph_t* glyph) {
  ve_mem_free((void*)glyph->data);
  return glyph_destroy(glyph);
}

// Turns the 8-bit coverage in gray into one bit per pixel in glyph; frees the coverage.
void font_stb_to_mono(glyph_t* glyph, uint8_t* gray, uint16_t font_size) {
  glyph_t* clone = glyph_clone(glyph);
  if (clone != NULL) {
    clone->data = gray;
    font_stb_gray_to_mono_by_threshold(clone, glyph, mono_threshold(font_size));
  }
  ve_mem_free(gray);
  glyph_destroy(clone);
}

void font_stb_cache_glyph(font_stb_t* font, uint32_t code, uint16_t font_size, glyph_t* glyph) {
  glyph_t* cached = glyph_clone(glyph);
  if (cached != NULL && glyph_cache_add(&font->cache, code, font_size, cached) == RET_OK) return;
  if (cached != NULL) glyph_destroy(cached);
  ve_mem_free((void*)glyph->data);
  glyph->data = NULL;
  log_warn("out of memory\n");
}

ret_t font_stb_get_glyph(font_t* f, uint32_t code, uint16_t font_size, glyph_t* glyph) {
  font_stb_t* font = (font_stb_t*)f;
  if (glyph_cache_lookup(&font->cache, code, font_size, glyph) == RET_OK) return RET_OK;
  float scale = font_stb_scale(font, font_size);

  int w = 0, h = 0, xoff = 0, yoff = 0, advance = 0, lsb = 0;
  uint8_t* bitmap =
      stbtt_GetCodepointBitmap(&font->stb_font, 0, scale, (int)code, &w, &h, &xoff, &yoff);
  stbtt_GetCodepointHMetrics(&font->stb_font, (int)code, &advance, &lsb);
  memset(glyph, 0, sizeof(*glyph));
  glyph->x = (int16_t)xoff;
  glyph->y = (int16_t)yoff;
  glyph->w = (uint16_t)w;
  glyph->h = (uint16_t)h;
  glyph->format = GLYPH_FMT_ALPHA;
  glyph->advance = (uint16_t)(int)(advance * scale);

  if (bitmap != NULL) {
    if (font->mono) {
      font_stb_to_mono(glyph, bitmap, font_size);
    } else {
      glyph->data = bitmap;
    }
    return_value_if_fail(glyph->data != NULL, RET_FAIL);
    font_stb_cache_glyph(font, code, font_size, glyph);
  }
  return glyph->data != NULL || code == CODE_SPACE ? RET_OK : RET_NOT_FOUND;
}

ret_t font_stb_shrink_cache(font_t* f, uint32_t cache_size) {
  return glyph_cache_shrink(&((font_stb_t*)f)->cache, cache_size);
}

ret_t font_stb_destroy(font_t* f) {
  font_stb_t* font = (font_stb_t*)f;
  glyph_cache_deinit(&font->cache);
  ve_mem_free(font);
  return RET_OK;
}

font_t* font_truetype_load(font_loader_t* loader, const char* name, const uint8_t* buff,
                           uint32_t size) {
  (void)loader;
  return font_truetype_create(name, buff, size);
}

font_t* font_mono_load(font_loader_t* loader, const char* name, const uint8_t* buff,
                       uint32_t size) {
  (void)loader;
  return font_mono_create(name, buff, size);
}

font_loader_t s_truetype_loader = {.type = 1, .load = font_truetype_load};
font_loader_t s_mono_loader = {.type = 1, .load = font_mono_load};

}  // namespace

font_t* font_stb_create_ex(const char* name, const uint8_t* buff, uint32_t size, bool mono) {
  return_value_if_fail(name != NULL && buff != NULL, NULL);
  font_stb_t* font =
      (font_stb_t*)ve_mem_calloc(1, sizeof(font_stb_t), "font_stb_create_ex", __LINE__);
  return_value_if_fail(font != NULL, NULL);
  font->mono = mono ? 1 : 0;
  font->base.match = font_stb_match;
  font->base.get_glyph = font_stb_get_glyph;
  font->base.get_vmetrics = font_stb_get_vmetrics;
  font->base.shrink_cache = font_stb_shrink_cache;
  font->base.destroy = font_stb_destroy;
  font->base.desc = mono ? "mono(stb)" : "truetype(stb)";
  ve_strncpy_s(font->base.name, sizeof(font->base.name), name, (uint32_t)strlen(name));
  // Data stb_truetype cannot read would crash the first glyph: no font rather than a broken one.
  if (glyph_cache_init(&font->cache, GLYPH_CACHE_CAPACITY, font_stb_destroy_glyph) == NULL ||
      !font_stb_open(font, buff, size)) {
    font_stb_destroy(&font->base);
    return NULL;
  }
  return &font->base;
}

font_t* font_truetype_create(const char* name, const uint8_t* buff, uint32_t size) {
  return font_stb_create_ex(name, buff, size, false);
}

font_t* font_mono_create(const char* name, const uint8_t* buff, uint32_t size) {
  return font_stb_create_ex(name, buff, size, true);
}

font_loader_t* font_loader_truetype(void) { return &s_truetype_loader; }

font_loader_t* font_loader_mono(void) { return &s_mono_loader; }

ret_t font_stb_gray_to_mono_by_threshold(const glyph_t* src, glyph_t* dst, uint32_t threshold) {
  return_value_if_fail(src != NULL && dst != NULL && src->format != GLYPH_FMT_MONO,
                       RET_BAD_PARAMS);
  return_value_if_fail(src->data != NULL || src->w == 0 || src->h == 0, RET_BAD_PARAMS);
  uint32_t pitch = ((src->w + 15u) / 16u) * 2u;
  uint8_t* bits = (uint8_t*)ve_mem_calloc(pitch * src->h + 1, 1,
                                          "font_stb_gray_to_mono_by_threshold", __LINE__);
  return_value_if_fail(bits != NULL, RET_OOM);
  for (uint32_t i = 0; i < src->h; i++) {
    const uint8_t* row = src->data + i * src->w;
    for (uint32_t j = 0; j < src->w; j++) {
      if (row[j] > threshold) bits[i * pitch + j / 8] |= (uint8_t)(1u << (7 - j % 8));
    }
  }
  dst->format = GLYPH_FMT_MONO;
  dst->w = src->w;
  dst->h = src->h;
  dst->x = src->x;
  dst->y = src->y;
  dst->advance = src->advance;
  dst->pitch = (uint8_t)pitch;
  dst->data = bits;
  return RET_OK;
}
