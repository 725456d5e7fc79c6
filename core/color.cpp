/*
 * Builds colours, reads their channels, and writes them as "#hex" or "rgba(...)" text. Parsing is
 * left to color_parse_channels, whose all-zero result on failure becomes transparent black. Heap
 * colours come from color_create and go back through color_destroy.
 */
#include "core/color.h"

#include <cstdio>

#include "core/mem.h"

color_t color_init(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  color_t c;
  c.rgba.r = r;
  c.rgba.g = g;
  c.rgba.b = b;
  c.rgba.a = a;
  return c;
}

color_t* color_create(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // calloc zeroes the block, and it is then overwritten with the requested channels.
  color_t* c = (color_t*)ve_mem_calloc(1, sizeof(color_t), "color_create", __LINE__);
  return_value_if_fail(c != NULL, NULL);
  *c = color_init(r, g, b, a);
  return c;
}

ret_t color_destroy(color_t* c) {
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  ve_mem_free(c);
  return RET_OK;
}

// A NULL colour reads as 0 in every channel.
uint8_t color_r(const color_t* c) { return c != NULL ? c->rgba.r : 0; }
uint8_t color_g(const color_t* c) { return c != NULL ? c->rgba.g : 0; }
uint8_t color_b(const color_t* c) { return c != NULL ? c->rgba.b : 0; }
uint8_t color_a(const color_t* c) { return c != NULL ? c->rgba.a : 0; }
uint32_t color_get_color(const color_t* c) { return c != NULL ? c->color : 0; }
color_t* color_cast(void* p) { return (color_t*)p; }

char* color_hex_str(color_t c, char* buf) {
  return_value_if_fail(buf != NULL, NULL);
  // (255,0,0,255) gives "#FF0000" in upper case, while alpha 128 gives "#ff000080" in lower case.
  if (c.rgba.a == 0xff) {
    snprintf(buf, 11, "#%02X%02X%02X", c.rgba.r, c.rgba.g, c.rgba.b);
  } else {
    snprintf(buf, 11, "#%02x%02x%02x%02x", c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a);
  }
  return buf;
}

char* color_rgba_str(color_t c, char* buf) {
  return_value_if_fail(buf != NULL, NULL);
  // Alpha is written with one decimal: 128 becomes 0.50196, printed as "0.5". The value is passed
  // as a double for the variadic call.
  float a = (float)c.rgba.a / 255.0f;
  snprintf(buf, 32, "rgba(%d,%d,%d,%1.1f)", c.rgba.r, c.rgba.g, c.rgba.b, (double)a);
  return buf;
}

color_t color_parse(const char* text) {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  color_parse_channels(text, &r, &g, &b, &a);
  return color_init(r, g, b, a);
}

color_t* color_from_str(color_t* c, const char* text) {
  return_value_if_fail(c != NULL && text != NULL, NULL);
  *c = color_parse(text);
  return c;
}
