#pragma once
// Checks a TrueType font before stb_truetype reads it. stb_truetype trusts every count and
// offset in the file; what it would read is shown here to lie inside the font's tables first,
// so that a damaged or hostile font gives no glyph instead of a read past its data.
#include "core/types_def.h"

typedef struct _sfnt_table_t {
  uint32_t offset;  // from the start of the data
  uint32_t length;
} sfnt_table_t;

typedef struct _sfnt_font_t {
  const uint8_t* data;
  uint32_t size;
  sfnt_table_t cmap;
  sfnt_table_t loca;
  sfnt_table_t glyf;
  sfnt_table_t hmtx;
  uint32_t glyphs;       // as stb_truetype counts them: maxp's number, else 0xffff
  uint32_t long_loca;    // loca entries are 32-bit offsets
} sfnt_font_t;

// The tables stb_truetype opens a font with (cmap with its encoding records, head, hhea, hmtx,
// maxp, and loca and glyf: outlines in CFF are not read) fit the data and agree with each
// other. font_offset is where the font's table directory starts (0, or inside a collection).
bool sfnt_check_font(const uint8_t* data, uint32_t size, uint32_t font_offset, sfnt_font_t* font);
// The character map stb_truetype chose (at index_map, from the start of the data) is of a
// format it reads and every lookup in it stays inside the cmap table.
bool sfnt_check_cmap(const sfnt_font_t* font, uint32_t index_map);
// The outline of glyph lies inside the data, with the components of a compound glyph nested a
// few levels at most and placed inside 16-bit coordinates. A glyph beyond the
// font's count has no outline: true.
bool sfnt_check_glyph(const sfnt_font_t* font, uint32_t glyph);

// One component of a compound glyph: its glyph, its 2x2 matrix and its offset.
typedef struct _sfnt_part_t {
  uint32_t glyph;
  float m[4];
  float dx;
  float dy;
} sfnt_part_t;
typedef bool (*sfnt_part_visit_t)(void* ctx, const sfnt_part_t* part);
// Visits the components of a compound glyph checked with sfnt_check_glyph, until visit answers
// false; false when glyph is not compound.
bool sfnt_glyph_parts(const sfnt_font_t* font, uint32_t glyph, sfnt_part_visit_t visit,
                      void* ctx);
