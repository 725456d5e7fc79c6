#pragma once
// TrueType fonts rendered with stb_truetype, anti-aliased or one bit per pixel ("mono"). The
// font reads the font file in place: its data must outlive the font.
#include "graphics/font/font.h"

// The first font of a collection is used. NULL without name or data.
font_t* font_stb_create_ex(const char* name, const uint8_t* buff, uint32_t size, bool mono);
font_t* font_truetype_create(const char* name, const uint8_t* buff, uint32_t size);
font_t* font_mono_create(const char* name, const uint8_t* buff, uint32_t size);

font_loader_t* font_loader_truetype(void);
font_loader_t* font_loader_mono(void);

// A coverage byte above threshold sets the bit; dst gets a new bitmap of pitch × h bytes.
ret_t font_stb_gray_to_mono_by_threshold(const glyph_t* src, glyph_t* dst, uint32_t threshold);
