/*
 * Declares the window struct, whose first member is the shared window base, so a window_t pointer
 * also serves as a window_base_t pointer.
 */
#pragma once
// The normal application window, with a full-screen switch.
#include "framework/window/window_base.h"

typedef struct _window_t {
  window_base_t window;
  uint8_t fullscreen;
} window_t;

widget_t* window_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* window_create_default(void);
widget_t* window_cast(widget_t* widget);
const widget_vtable_t* window_get_widget_vtable(void);
ret_t window_set_fullscreen(widget_t* widget, bool fullscreen);
