// The TrueType font over stb_truetype, which is compiled here, private to this file, and
// allocates through the toolkit allocator because the glyph cache frees its bitmaps with it.
#include "graphics/font/font_stb.h"

#include <cmath>

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "graphics/font/glyph_cache.h"
#include "graphics/font/sfnt_check.h"

// stb_truetype's own asserts check what a damaged font can break (a rasterised edge starting a
// hair above its scanline, which the rasteriser then handles): such a font must not end a debug
// build of the program, and release builds drop them anyway. What stb reads is checked before.
#define STBTT_assert(x) ((void)0)
#define STBTT_malloc(size, user) ((void)(user), ve_mem_alloc((uint32_t)(size), "stbtt", __LINE__))
#define STBTT_free(ptr, user) ((void)(user), ve_mem_free(ptr))
#include "graphics/font/stb_truetype_static.h"

namespace {

const uint32_t GLYPH_CACHE_CAPACITY = 4096;
const uint32_t CODE_SPACE = 32;
// The size at which a font without vertical metrics is measured to find its units per em.
const float EM_PROBE_SIZE = 18.0f;
// Bytes of a font file's head.
const uint32_t SFNT_HEAD_SIZE = 12;
// Pixels per font unit beyond which a font's metrics are taken as damaged: real fonts at any
// size the toolkit draws stay far below, and it keeps scaled 16-bit coordinates inside int.
const float MAX_SCALE = 64.0f;
// A glyph bitmap's largest side (a one-bit glyph's row must fit its 8-bit pitch).
const int MAX_GLYPH_SIDE = 2032;
// How many times its font size a glyph's box may measure. The largest signs of real fonts (a
// maths font's tallest brackets) reach about four times the size; a box far beyond comes from
// damaged metrics, and rasterising it costs as much as its thousands of rows.
const int MAX_GLYPH_SIZES = 8;
// What rounding a box out to whole pixels adds to its side.
const int GLYPH_BOX_ROUNDING = 2;
const uint32_t MAX_CODE = 0x10FFFF;
// How far stb_truetype's rasteriser may stray from a curve, in pixels (its own choice).
const float RASTER_FLATNESS = 0.35f;

typedef struct _font_stb_t {
  font_t base;
  stbtt_fontinfo stb_font;
  sfnt_font_t sfnt;  // what stb_truetype may read of the font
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

// stb_truetype trusts the offsets it reads: what it will read is checked first.
bool font_stb_open(font_stb_t* font, const uint8_t* data, uint32_t size) {
  // A collection starts with its own head of at least 16 bytes before the first font's offset.
  if (size < SFNT_HEAD_SIZE + 4) return false;
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !sfnt_check_font(data, size, (uint32_t)offset, &font->sfnt)) return false;
  if (!stbtt_InitFont(&font->stb_font, data, offset)) return false;
  if (!sfnt_check_cmap(&font->sfnt, (uint32_t)font->stb_font.index_map)) return false;
  stbtt_GetFontVMetrics(&font->stb_font, &font->ascent, &font->descent, &font->line_gap);
  if (font->ascent == 0 && font->descent == 0) {
    font->ascent = (int32_t)(EM_PROBE_SIZE /
                             stbtt_ScaleForMappingEmToPixels(&font->stb_font, EM_PROBE_SIZE));
    font->line_gap = 0;
  }
  return true;
}

// 0 when the font's metrics give no usable scale: such a font draws nothing.
float font_stb_scale(font_stb_t* font, uint16_t font_size) {
  float scale = stbtt_ScaleForPixelHeight(&font->stb_font, font_size);
  if (std::isinf(scale) && scale > 0) {
    scale = stbtt_ScaleForMappingEmToPixels(&font->stb_font, font_size);
  }
  return std::isfinite(scale) && scale > 0 && scale <= MAX_SCALE ? scale : 0;
}

// The font's glyph for code; -1 for a code past Unicode or a glyph past the font's count.
int font_stb_glyph_of(font_stb_t* font, uint32_t code) {
  if (code > MAX_CODE) return -1;
  int glyph = stbtt_FindGlyphIndex(&font->stb_font, (int)code);
  return glyph >= 0 && (uint32_t)glyph < font->sfnt.glyphs ? glyph : -1;
}

// The longest side a glyph's bitmap may have at font_size.
int max_glyph_side(uint16_t font_size) {
  int side = MAX_GLYPH_SIZES * (int)font_size + GLYPH_BOX_ROUNDING;
  return side < MAX_GLYPH_SIDE ? side : MAX_GLYPH_SIDE;
}

// The glyph stb may draw for code, or -1: one whose outline or bitmap box the checks refuse is
// not drawn.
int font_stb_drawable_glyph(font_stb_t* font, uint32_t code, uint16_t font_size, float scale) {
  int glyph = font_stb_glyph_of(font, code);
  if (scale <= 0 || glyph < 0 || !sfnt_check_glyph(&font->sfnt, (uint32_t)glyph)) return -1;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&font->stb_font, glyph, scale, scale, &x0, &y0, &x1, &y1);
  int side = max_glyph_side(font_size);
  bool fits = x1 >= x0 && y1 >= y0 && x1 - x0 <= side && y1 - y0 <= side;
  return fits ? glyph : -1;
}

int font_stb_shape(font_stb_t* font, uint32_t glyph, stbtt_vertex** out);

typedef struct _shape_t {
  font_stb_t* font;
  stbtt_vertex* vertices;
  int count;
} shape_t;

stbtt_vertex_type place(const float* m, float scale, float a, float b, float offset) {
  return (stbtt_vertex_type)(scale * (m[0] * a + m[1] * b + offset));
}

// Appends one component's outline, moved and scaled, to the shape.
bool add_part(void* ctx, const sfnt_part_t* part) {
  shape_t* shape = (shape_t*)ctx;
  stbtt_vertex* verts = NULL;
  int n = font_stb_shape(shape->font, part->glyph, &verts);
  uint32_t bytes = (uint32_t)((shape->count + n) * sizeof(stbtt_vertex));
  stbtt_vertex* all =
      n > 0 ? (stbtt_vertex*)ve_mem_realloc(shape->vertices, bytes, "stbtt", __LINE__) : NULL;
  if (all != NULL) {
    const float* m = part->m;
    const float mx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    const float my = std::sqrt(m[2] * m[2] + m[3] * m[3]);
    const float row_x[2] = {m[0], m[2]};
    const float row_y[2] = {m[1], m[3]};
    for (int i = 0; i < n; i++) {
      stbtt_vertex v = verts[i];
      v.x = place(row_x, mx, verts[i].x, verts[i].y, part->dx);
      v.y = place(row_y, my, verts[i].x, verts[i].y, part->dy);
      v.cx = place(row_x, mx, verts[i].cx, verts[i].cy, part->dx);
      v.cy = place(row_y, my, verts[i].cx, verts[i].cy, part->dy);
      all[shape->count + i] = v;
    }
    shape->vertices = all;
    shape->count += n;
  }
  ve_mem_free(verts);
  return true;
}

// stb_truetype reads the glyph number of a compound glyph's part as a signed value, so a part
// past glyph 32767 (the CJK fonts have them) would be looked up before the glyph table: compound
// glyphs are put together here from their parts' outlines, as stb puts them together.
int font_stb_shape(font_stb_t* font, uint32_t glyph, stbtt_vertex** out) {
  shape_t shape = {font, NULL, 0};
  if (sfnt_glyph_parts(&font->sfnt, glyph, add_part, &shape)) {
    *out = shape.vertices;
    return shape.count;
  }
  return stbtt_GetGlyphShape(&font->stb_font, (int)glyph, out);
}

// The coverage of a checked glyph, as stbtt_GetGlyphBitmap draws it from the shape above.
uint8_t* font_stb_render(font_stb_t* font, int glyph, float scale, int* w, int* h, int* x,
                         int* y) {
  stbtt_vertex* vertices = NULL;
  int n = font_stb_shape(font, (uint32_t)glyph, &vertices);
  stbtt_GetGlyphBitmapBoxSubpixel(&font->stb_font, glyph, scale, scale, 0, 0, x, y, w, h);
  stbtt__bitmap bitmap = {*w - *x, *h - *y, *w - *x, NULL};
  *w = bitmap.w;
  *h = bitmap.h;
  if (bitmap.w > 0 && bitmap.h > 0) {
    // Zeroed: the box comes from the glyph's header, and a shape without a contour (a compound
    // glyph whose parts have no outline) rasterises nothing into it.
    bitmap.pixels = (uint8_t*)ve_mem_calloc((uint32_t)(bitmap.w * bitmap.h), 1, "stbtt", __LINE__);
    if (bitmap.pixels != NULL) {
      stbtt_Rasterize(&bitmap, RASTER_FLATNESS, vertices, n, scale, scale, 0, 0, *x, *y, 1, NULL);
    }
  }
  ve_mem_free(vertices);
  return bitmap.pixels;
}

bool font_stb_match(font_t* font, const char* name, uint16_t font_size) {
  (void)font_size;
  return name == NULL || strcmp(name, font->name) == 0;
}

font_vmetrics_t font_stb_get_vmetrics(font_t* f, uint16_t font_size) {
  font_stb_t* font = (font_stb_t*)f;
  float scale = font_stb_scale(font, font_size);
  font_vmetrics_t m;
  m.ascent = (int16_t)(int32_t)(font->ascent * scale);
  m.descent = (int16_t)(int32_t)(font->descent * scale);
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
  int drawn = font_stb_drawable_glyph(font, code, font_size, scale);
  uint8_t* bitmap = drawn >= 0 ? font_stb_render(font, drawn, scale, &w, &h, &xoff, &yoff) : NULL;
  // A code without a glyph of the font advances as its first glyph does.
  int measured = font_stb_glyph_of(font, code);
  stbtt_GetGlyphHMetrics(&font->stb_font, measured >= 0 ? measured : 0, &advance, &lsb);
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
