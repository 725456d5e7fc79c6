#pragma once
// A vector canvas back end for tests: every slot it has appends one line naming the operation
// and its arguments, so tests see exactly what the front end handed on. A table with some slots
// left empty is made by copying recording_vgcanvas_vtable() and clearing them.
#include <string>
#include <vector>

#include "graphics/vgcanvas.h"

typedef struct _recording_vgcanvas_t {
  vgcanvas_t base;
  std::vector<std::string>* log;
  float measured_width;  // what measure_text answers
  ret_t answer;          // what the slots answer
} recording_vgcanvas_t;

const vgcanvas_vtable_t* recording_vgcanvas_vtable(void);
// A record over the given table (the full recording one by default), writing into log.
vgcanvas_t* recording_vgcanvas_create(std::vector<std::string>* log,
                                      const vgcanvas_vtable_t* vt = nullptr);
// Frees a record whose table has no destroy slot.
void recording_vgcanvas_free(vgcanvas_t* vg);

// The log every recording canvas made by recording_vgcanvas_create_for_lcd writes into.
std::vector<std::string>* recording_vgcanvas_lcd_log(void);
// A creator with the signature of vgcanvas_create, for the in-memory displays.
vgcanvas_t* recording_vgcanvas_create_for_lcd(uint32_t w, uint32_t h, uint32_t stride,
                                              bitmap_format_t format, uint8_t* data);
