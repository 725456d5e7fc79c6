#pragma once
// 32-bit RGBA colour: construction, channel access, text forms and the parser of style texts.
#include "core/types_def.h"

typedef union _color_t {
  struct {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
  } rgba;
  // r | g << 8 | b << 16 | a << 24 on the little-endian target.
  uint32_t color;
} color_t;

color_t color_init(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
color_t* color_create(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
ret_t color_destroy(color_t* c);

uint8_t color_r(const color_t* c);
uint8_t color_g(const color_t* c);
uint8_t color_b(const color_t* c);
uint8_t color_a(const color_t* c);
uint32_t color_get_color(const color_t* c);
color_t* color_cast(void* p);

// buf needs 11 bytes: "#RRGGBB" for an opaque colour, "#rrggbbaa" otherwise.
char* color_hex_str(color_t c, char* buf);
// buf needs 32 bytes: "rgba(r,g,b,a/255)".
char* color_rgba_str(color_t c, char* buf);

// Colour names, "#rrggbb[aa]" and "rgb(r,g,b)" / "rgba(r,g,b,alpha)"; anything unreadable gives
// transparent black.
color_t color_parse(const char* text);
color_t* color_from_str(color_t* c, const char* text);
bool color_parse_channels(const char* text, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a);
// The "#rrggbb" value of a named colour (case-insensitive), NULL for an unknown name.
const char* color_name_lookup(const char* name);
