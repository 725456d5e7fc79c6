// What stb_truetype reads of a TrueType font, checked against the font's tables: the table
// directory, the tables it opens a font with, the character map it chose and glyph outlines.
#include "graphics/font/sfnt_check.h"

#include <cmath>
#include <cstring>

namespace {

const uint32_t DIR_HEAD_SIZE = 12;
const uint32_t DIR_ENTRY_SIZE = 16;
const uint32_t HEAD_MIN_SIZE = 54;  // up to indexToLocFormat
const uint32_t HHEA_MIN_SIZE = 36;  // up to numberOfHMetrics
const uint32_t MAXP_MIN_SIZE = 6;   // up to numGlyphs
const uint32_t CMAP_HEAD_SIZE = 4;
const uint32_t CMAP_RECORD_SIZE = 8;
const uint32_t GLYPH_HEAD_SIZE = 10;
const uint32_t NO_MAXP_GLYPHS = 0xffff;
// Compound glyphs: how deep components nest and how many outlines one glyph gathers. stb
// follows components by recursion, so a loop of components would never end.
const uint32_t MAX_COMPOUND_DEPTH = 8;
const uint32_t MAX_OUTLINES = 256;
// stb_truetype keeps outline coordinates in 16 bits; a component moved or scaled past them
// would not fit.
const double MAX_COORD = 32767.0;

// Simple glyph point flags.
const uint8_t ON_CURVE = 0x01;
const uint8_t X_SHORT = 0x02;
const uint8_t Y_SHORT = 0x04;
const uint8_t REPEAT = 0x08;
const uint8_t X_SAME = 0x10;
const uint8_t Y_SAME = 0x20;
// Compound glyph component flags.
const uint16_t ARGS_ARE_WORDS = 0x0001;
const uint16_t ARGS_ARE_XY = 0x0002;
const uint16_t HAS_SCALE = 0x0008;
const uint16_t MORE_COMPONENTS = 0x0020;
const uint16_t HAS_XY_SCALE = 0x0040;
const uint16_t HAS_TWO_BY_TWO = 0x0080;
const double F2DOT14 = 16384.0;

uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }
int16_t s16(const uint8_t* p) { return (int16_t)u16(p); }
uint32_t u32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

bool fits(uint64_t offset, uint64_t length, uint64_t end) { return offset + length <= end; }

// The first directory entry with tag, as stb_truetype looks tables up: a table at offset 0 is
// one it takes as missing.
bool find_table(const uint8_t* data, uint32_t font_offset, const char* tag, sfnt_table_t* t) {
  uint32_t n = u16(data + font_offset + 4);
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* entry = data + font_offset + DIR_HEAD_SIZE + i * DIR_ENTRY_SIZE;
    if (memcmp(entry, tag, 4) == 0) {
      t->offset = u32(entry + 8);
      t->length = u32(entry + 12);
      return t->offset != 0;
    }
  }
  return false;
}

bool directory_fits(const uint8_t* data, uint32_t size, uint32_t font_offset) {
  if (!fits(font_offset, DIR_HEAD_SIZE, size)) return false;
  uint32_t n = u16(data + font_offset + 4);
  if (!fits((uint64_t)font_offset + DIR_HEAD_SIZE, (uint64_t)n * DIR_ENTRY_SIZE, size)) {
    return false;
  }
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* entry = data + font_offset + DIR_HEAD_SIZE + i * DIR_ENTRY_SIZE;
    if (!fits(u32(entry + 8), u32(entry + 12), size)) return false;
  }
  return true;
}

// The furthest segment stb's format 4 search can land on, whatever the code and the segment
// ends: it starts at the range shift's entry or at the first, steps back one, then forward by the
// search range halved, halved again, once per entry selector, each step taken or not by the end
// it compares, and lands one entry after where it stopped. Every end it compares lies between
// the header word just before the ends and that segment.
uint32_t furthest_segment(const uint8_t* map) {
  uint32_t search_range = u16(map + 8) >> 1;
  uint32_t entry_selector = u16(map + 10);
  uint32_t range_shift = u16(map + 12) >> 1;
  uint32_t reach = range_shift;
  // Past sixteen halvings of a 16-bit range every step is 0.
  for (uint32_t i = 1; i <= entry_selector && i < 16; i++) reach += search_range >> i;
  return reach;
}

// Format 4: stb reads the segment its search lands on from every segment array (so it must be
// one of them), and a segment with a range offset reads its glyph ids that far beyond it.
bool segments_fit(const uint8_t* map, uint32_t avail) {
  if (avail < 14) return false;
  uint32_t segs = u16(map + 6) >> 1;
  if (segs == 0 || furthest_segment(map) >= segs) return false;
  if (!fits(16, (uint64_t)segs * 8, avail)) return false;
  for (uint32_t i = 0; i < segs; i++) {
    uint32_t end = u16(map + 14 + 2 * i);
    uint32_t start = u16(map + 16 + 2 * segs + 2 * i);
    uint32_t range_at = 16 + 6 * segs + 2 * i;
    uint32_t range = u16(map + range_at);
    if (range == 0 || start > end) continue;
    if (!fits((uint64_t)range_at + range + 2 * (uint64_t)(end - start), 2, avail)) return false;
  }
  return true;
}

typedef struct _outline_walk_t {
  const sfnt_font_t* font;
  uint32_t outlines;
} outline_walk_t;

bool outline_fits(outline_walk_t* walk, uint32_t glyph, uint32_t depth, double* extent);

// The flags of a simple glyph's points, read as stb reads them (a flag with REPEAT is followed
// by its count of repeats).
typedef struct _flag_reader_t {
  const uint8_t* g;
  uint32_t len;
  uint64_t at;
  uint8_t flags;
  uint32_t repeat;
} flag_reader_t;

bool next_flags(flag_reader_t* r) {
  if (r->repeat > 0) {
    r->repeat--;
    return true;
  }
  if (r->at >= r->len) return false;
  r->flags = r->g[r->at++];
  if (r->flags & REPEAT) {
    if (r->at >= r->len) return false;
    r->repeat = r->g[r->at++];
  }
  return true;
}

// One axis of a simple glyph's coordinates (deltas, kept in 16 bits as stb keeps them) from
// at; the largest magnitude goes into extent.
void read_axis(const uint8_t* g, uint64_t flags_at, uint32_t points, uint64_t at,
               uint8_t short_flag, uint8_t same_flag, double* extent) {
  flag_reader_t r = {g, UINT32_MAX, flags_at, 0, 0};
  int32_t v = 0;
  for (uint32_t i = 0; i < points; i++) {
    next_flags(&r);
    if (r.flags & short_flag) {
      int32_t d = g[at++];
      v += (r.flags & same_flag) ? d : -d;
    } else if (!(r.flags & same_flag)) {
      v += s16(g + at);
      at += 2;
    }
    v = (int16_t)v;
    *extent = std::fmax(*extent, std::fabs((double)v));
  }
}

// A simple glyph's end points, instructions, flags and coordinates; extent: the largest
// coordinate it has.
bool simple_fits(const uint8_t* g, uint32_t len, uint32_t contours, double* extent) {
  uint64_t at = GLYPH_HEAD_SIZE + 2 * (uint64_t)contours;
  if (!fits(at, 2, len)) return false;
  uint32_t points = u16(g + at - 2) + 1u;
  at += 2 + u16(g + at);
  flag_reader_t r = {g, len, at, 0, 0};
  uint64_t x_bytes = 0, y_bytes = 0;
  for (uint32_t i = 0; i < points; i++) {
    if (!next_flags(&r)) return false;
    x_bytes += (r.flags & X_SHORT) ? 1 : (r.flags & X_SAME) ? 0 : 2;
    y_bytes += (r.flags & Y_SHORT) ? 1 : (r.flags & Y_SAME) ? 0 : 2;
  }
  if (!fits(r.at, x_bytes + y_bytes, len)) return false;
  // stb looks one point past a contour that starts off the curve: one starting at the last
  // point would be read past the outline.
  if (!(r.flags & ON_CURVE)) {
    if (points == 1) return false;
    for (uint32_t k = 0; k < contours; k++) {
      if (u16(g + GLYPH_HEAD_SIZE + 2 * k) + 2u == points) return false;
    }
  }
  *extent = 0;
  read_axis(g, at, points, r.at, X_SHORT, X_SAME, extent);
  read_axis(g, at, points, r.at + x_bytes, Y_SHORT, Y_SAME, extent);
  return true;
}

// Where glyph's outline starts and how many bytes of the data follow it: 0 for none (an empty
// glyph, one past the font's count, or one whose position stb keeps as a negative int), 1 for
// an outline, -1 for one that does not fit the data. stb reads an outline from its start on
// without looking at its end, so the data's end is the bound.
int32_t glyph_data(const sfnt_font_t* f, uint32_t glyph, const uint8_t** g, uint32_t* len) {
  if (glyph >= f->glyphs) return 0;
  const uint8_t* loca = f->data + f->loca.offset;
  uint32_t start = f->long_loca ? u32(loca + 4 * glyph) : 2u * u16(loca + 2 * glyph);
  uint32_t end = f->long_loca ? u32(loca + 4 * glyph + 4) : 2u * u16(loca + 2 * glyph + 2);
  const int32_t at = (int32_t)(f->glyf.offset + start);
  if (start == end || at < 0) return 0;
  if (!fits((uint32_t)at, GLYPH_HEAD_SIZE, f->size)) return -1;
  *g = f->data + (uint32_t)at;
  *len = f->size - (uint32_t)at;
  return 1;
}

// The component of a compound glyph at *at; false when it does not fit len or is of a kind stb
// does not place (one aligned by point numbers).
bool read_part(const uint8_t* g, uint32_t len, uint64_t* at, sfnt_part_t* part, bool* more) {
  if (!fits(*at, 4, len)) return false;
  uint16_t flags = u16(g + *at);
  part->glyph = u16(g + *at + 2);
  *at += 4;
  if (!(flags & ARGS_ARE_XY)) return false;
  uint32_t arg_size = (flags & ARGS_ARE_WORDS) ? 2 : 1;
  if (!fits(*at, 2 * arg_size, len)) return false;
  part->dx = arg_size == 2 ? s16(g + *at) : (int8_t)g[*at];
  part->dy = arg_size == 2 ? s16(g + *at + 2) : (int8_t)g[*at + 1];
  *at += 2 * arg_size;
  float* m = part->m;
  m[0] = m[3] = 1;
  m[1] = m[2] = 0;
  uint32_t scales = (flags & HAS_SCALE)        ? 1
                    : (flags & HAS_XY_SCALE)   ? 2
                    : (flags & HAS_TWO_BY_TWO) ? 4
                                               : 0;
  if (!fits(*at, 2 * (uint64_t)scales, len)) return false;
  if (scales == 1) m[0] = m[3] = (float)(s16(g + *at) / F2DOT14);
  if (scales == 2) {
    m[0] = (float)(s16(g + *at) / F2DOT14);
    m[3] = (float)(s16(g + *at + 2) / F2DOT14);
  }
  if (scales == 4) {
    for (uint32_t i = 0; i < 4; i++) m[i] = (float)(s16(g + *at + 2 * i) / F2DOT14);
  }
  *at += 2 * scales;
  *more = (flags & MORE_COMPONENTS) != 0;
  return true;
}

// A compound glyph's components: each is moved and scaled as they are put together, and must
// stay inside 16-bit coordinates.
bool compound_fits(outline_walk_t* walk, const uint8_t* g, uint32_t len, uint32_t depth,
                   double* extent) {
  if (depth >= MAX_COMPOUND_DEPTH) return false;
  uint64_t at = GLYPH_HEAD_SIZE;
  *extent = 0;
  for (bool more = true; more;) {
    sfnt_part_t part;
    if (!read_part(g, len, &at, &part, &more)) return false;
    double inner = 0;
    if (!outline_fits(walk, part.glyph, depth + 1, &inner)) return false;
    const float* m = part.m;
    double mx = std::sqrt((double)m[0] * m[0] + (double)m[1] * m[1]);
    double my = std::sqrt((double)m[2] * m[2] + (double)m[3] * m[3]);
    double x = mx * ((std::fabs(m[0]) + std::fabs(m[2])) * inner + std::fabs(part.dx));
    double y = my * ((std::fabs(m[1]) + std::fabs(m[3])) * inner + std::fabs(part.dy));
    if (x > MAX_COORD || y > MAX_COORD) return false;
    *extent = std::fmax(*extent, std::fmax(x, y));
  }
  return true;
}

bool outline_fits(outline_walk_t* walk, uint32_t glyph, uint32_t depth, double* extent) {
  *extent = 0;
  if (++walk->outlines > MAX_OUTLINES) return false;
  const uint8_t* g = NULL;
  uint32_t len = 0;
  int32_t found = glyph_data(walk->font, glyph, &g, &len);
  if (found <= 0) return found == 0;
  int16_t contours = s16(g);
  if (contours > 0) return simple_fits(g, len, (uint32_t)contours, extent);
  if (contours < 0) return compound_fits(walk, g, len, depth, extent);
  return true;
}

}  // namespace

bool sfnt_check_font(const uint8_t* data, uint32_t size, uint32_t font_offset, sfnt_font_t* font) {
  if (data == NULL || font == NULL || !directory_fits(data, size, font_offset)) return false;
  memset(font, 0, sizeof(*font));
  font->data = data;
  font->size = size;
  sfnt_table_t head, hhea, maxp;
  if (!find_table(data, font_offset, "cmap", &font->cmap) ||
      !find_table(data, font_offset, "head", &head) ||
      !find_table(data, font_offset, "hhea", &hhea) ||
      !find_table(data, font_offset, "hmtx", &font->hmtx) ||
      !find_table(data, font_offset, "loca", &font->loca) ||
      !find_table(data, font_offset, "glyf", &font->glyf)) {
    return false;
  }
  if (head.length < HEAD_MIN_SIZE || hhea.length < HHEA_MIN_SIZE) return false;
  const uint8_t* cmap = data + font->cmap.offset;
  if (font->cmap.length < CMAP_HEAD_SIZE ||
      !fits(CMAP_HEAD_SIZE, (uint64_t)u16(cmap + 2) * CMAP_RECORD_SIZE, font->cmap.length)) {
    return false;
  }
  font->glyphs = NO_MAXP_GLYPHS;
  if (find_table(data, font_offset, "maxp", &maxp)) {
    if (maxp.length < MAXP_MIN_SIZE) return false;
    font->glyphs = u16(data + maxp.offset + 4);
  }
  uint32_t loca_format = u16(data + head.offset + 50);
  if (loca_format > 1) return false;
  font->long_loca = loca_format;
  if (!fits(0, ((uint64_t)font->glyphs + 1) * (loca_format == 1 ? 4 : 2), font->loca.length)) {
    return false;
  }
  // Advances of glyphs past the long metrics repeat the last one; their side bearings follow.
  uint32_t metrics = u16(data + hhea.offset + 34);
  if (metrics == 0 || !fits(0, 4 * (uint64_t)metrics, font->hmtx.length)) return false;
  if (font->glyphs > metrics &&
      !fits(4 * (uint64_t)metrics, 2 * (uint64_t)(font->glyphs - metrics), font->hmtx.length)) {
    return false;
  }
  return true;
}

bool sfnt_check_cmap(const sfnt_font_t* font, uint32_t index_map) {
  uint64_t end = (uint64_t)font->cmap.offset + font->cmap.length;
  if (index_map < font->cmap.offset || index_map >= end) return false;
  uint32_t avail = (uint32_t)(end - index_map);
  const uint8_t* map = font->data + index_map;
  if (avail < 2) return false;
  switch (u16(map)) {
    case 0:
      return avail >= 4 && u16(map + 2) <= avail;
    case 4:
      return segments_fit(map, avail);
    case 6:
      return avail >= 10 && fits(10, 2 * (uint64_t)u16(map + 8), avail);
    case 12:
    case 13:
      return avail >= 16 && fits(16, 12 * (uint64_t)u32(map + 12), avail);
    default:
      return false;  // stb reads no other format (and stops at some)
  }
}

bool sfnt_check_glyph(const sfnt_font_t* font, uint32_t glyph) {
  if (font == NULL || font->data == NULL) return false;
  outline_walk_t walk = {font, 0};
  double extent = 0;
  return outline_fits(&walk, glyph, 0, &extent);
}

bool sfnt_glyph_parts(const sfnt_font_t* font, uint32_t glyph, sfnt_part_visit_t visit,
                      void* ctx) {
  const uint8_t* g = NULL;
  uint32_t len = 0;
  if (glyph_data(font, glyph, &g, &len) <= 0 || s16(g) >= 0) return false;
  uint64_t at = GLYPH_HEAD_SIZE;
  for (bool more = true; more;) {
    sfnt_part_t part;
    if (!read_part(g, len, &at, &part, &more) || !visit(ctx, &part)) return true;
  }
  return true;
}
