#pragma once
// The SDL native window: one shared SDL window with a renderer made at start-up, its frame
// buffer shown through a streaming texture, toolkit cursor names mapped to SDL cursors.
#include <SDL.h>

#include "framework/native_window/native_window.h"
#include "graphics/canvas/canvas.h"

typedef struct _widget_t widget_t;
typedef struct _lcd_t lcd_t;

typedef struct _native_window_sdl_t {
  native_window_t native_window;
  SDL_Renderer* render;
  SDL_Window* window;
  canvas_t canvas;
  bool has_canvas;
  SDL_Cursor* cursor;
  SDL_Surface* cursor_surface;  // pixels of a colour cursor
} native_window_sdl_t;

// Starts SDL (events and video; the program plays no sound) and, when shared, creates the
// shared window of w x h. A failed start prints why and ends the process with exit code 1.
ret_t native_window_sdl_init(bool shared, uint32_t w, uint32_t h);
ret_t native_window_sdl_deinit(void);
// The usable area (the screen without task bars and docks) of the display the shared window
// opens on, in screen coordinates. Before SDL runs, its video layer is started for the look-up
// alone and stopped again. FAIL when no display answers.
ret_t native_window_sdl_screen_usable_bounds(rect_t* out);
// The shared window with one more reference for the widget, else a new window over the
// widget's rectangle; either way set as the widget's "native_window".
native_window_t* native_window_create(widget_t* widget);
native_window_t* native_window_create_internal(const char* title, uint32_t flags, int32_t x,
                                               int32_t y, uint32_t w, uint32_t h);
native_window_t* native_window_sdl_get_shared(void);
lcd_t* native_window_sdl_get_lcd(native_window_t* nw);
