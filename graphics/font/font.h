#pragma once
// A font hands out glyphs by character and pixel size, and its vertical metrics at a size.
// One font object serves every size. Characters are Unicode code points, so that a surrogate
// pair of UTF-16 text is asked for as the one character it stands for. Font loaders turn the bytes of a font asset into a font.
#include "pixels/glyph.h"

#define FONT_NAME_SIZE 32

typedef struct _font_vmetrics_t {
  int16_t ascent;
  int16_t descent;  // negative below the baseline
  int32_t line_gap;
} font_vmetrics_t;

typedef struct _font_t font_t;

typedef bool (*font_match_t)(font_t* font, const char* name, uint16_t font_size);
typedef ret_t (*font_get_glyph_t)(font_t* font, uint32_t code, uint16_t font_size,
                                  glyph_t* glyph);
typedef font_vmetrics_t (*font_get_vmetrics_t)(font_t* font, uint16_t font_size);
typedef ret_t (*font_shrink_cache_t)(font_t* font, uint32_t cache_size);
typedef ret_t (*font_destroy_t)(font_t* font);

struct _font_t {
  char name[FONT_NAME_SIZE];
  font_match_t match;
  font_get_glyph_t get_glyph;
  font_get_vmetrics_t get_vmetrics;
  font_shrink_cache_t shrink_cache;
  font_destroy_t destroy;
  const char* desc;
};

// Glyph records on the heap; the bitmap is never copied nor freed with the record.
glyph_t* glyph_create(void);
glyph_t* glyph_clone(const glyph_t* glyph);
ret_t glyph_destroy(glyph_t* glyph);

bool font_match(font_t* font, const char* name, uint16_t font_size);
// The glyph's bitmap belongs to the font's cache: draw it before asking the font for more.
ret_t font_get_glyph(font_t* font, uint32_t code, uint16_t font_size, glyph_t* glyph);
// {font_size, 0, 0} without a font.
font_vmetrics_t font_get_vmetrics(font_t* font, uint16_t font_size);
ret_t font_shrink_cache(font_t* font, uint32_t cache_size);
ret_t font_destroy(font_t* font);

typedef struct _font_loader_t font_loader_t;

typedef font_t* (*font_loader_load_t)(font_loader_t* loader, const char* name,
                                      const uint8_t* buff, uint32_t size);

struct _font_loader_t {
  uint32_t type;  // the font asset subtype it reads
  font_loader_load_t load;
};

// NULL unless the loader, its load operation, the name and the data are all present.
font_t* font_loader_load(font_loader_t* loader, const char* name, const uint8_t* buff,
                         uint32_t size);
