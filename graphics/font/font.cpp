/*
 * Thin dispatchers over a font's or loader's function table. Each checks its pointers and forwards
 * the call, or returns a fixed value when the font is missing. Glyph records are zeroed heap
 * blocks.
 */
#include "graphics/font/font.h"

#include "core/mem.h"

glyph_t* glyph_create(void) {
  // calloc zeroes the record, so a new glyph has no bitmap, zero size and zero offsets.
  return (glyph_t*)ve_mem_calloc(1, sizeof(glyph_t), "glyph_create", __LINE__);
}

glyph_t* glyph_clone(const glyph_t* glyph) {
  return_value_if_fail(glyph != NULL, NULL);
  glyph_t* clone = glyph_create();
  return_value_if_fail(clone != NULL, NULL);
  *clone = *glyph;
  return clone;
}

ret_t glyph_destroy(glyph_t* glyph) {
  return_value_if_fail(glyph != NULL, RET_BAD_PARAMS);
  ve_mem_free(glyph);
  return RET_OK;
}

bool font_match(font_t* font, const char* name, uint16_t font_size) {
  return_value_if_fail(font != NULL && font->match != NULL, false);
  return font->match(font, name, font_size);
}

ret_t font_get_glyph(font_t* font, uint32_t code, uint16_t font_size, glyph_t* glyph) {
  return_value_if_fail(font != NULL && font->get_glyph != NULL && glyph != NULL, RET_BAD_PARAMS);
  return font->get_glyph(font, code, font_size, glyph);
}

font_vmetrics_t font_get_vmetrics(font_t* font, uint16_t font_size) {
  // At size 18, a missing font still reports an ascent of 18, with no descent and no gap.
  font_vmetrics_t fallback = {(int16_t)font_size, 0, 0};
  return_value_if_fail(font != NULL && font->get_vmetrics != NULL, fallback);
  return font->get_vmetrics(font, font_size);
}

ret_t font_shrink_cache(font_t* font, uint32_t cache_size) {
  return_value_if_fail(font != NULL, RET_BAD_PARAMS);
  // A font with no cache to shrink counts as success, unlike a missing font.
  if (font->shrink_cache == NULL) return RET_OK;
  return font->shrink_cache(font, cache_size);
}

ret_t font_destroy(font_t* font) {
  return_value_if_fail(font != NULL && font->destroy != NULL, RET_BAD_PARAMS);
  return font->destroy(font);
}

font_t* font_loader_load(font_loader_t* loader, const char* name, const uint8_t* buff,
                         uint32_t size) {
  return_value_if_fail(loader != NULL && loader->load != NULL, NULL);
  // Size is not checked: zero is passed on to the loader.
  return_value_if_fail(name != NULL && buff != NULL, NULL);
  return loader->load(loader, name, buff, size);
}
