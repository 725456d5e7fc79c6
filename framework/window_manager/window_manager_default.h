#pragma once
// The window manager the program runs: the stack of windows with their window events and
// stages, deferred opening and closing, placing windows on the screen, routing input through
// the input device status, the cursor, the screen saver and painting the dirty rectangles.
#include "framework/window_manager/input_device_status.h"
#include "framework/window_manager/window_manager.h"

typedef struct _native_window_t native_window_t;
typedef struct _window_animator_t window_animator_t;

typedef struct _fps_counter_t {
  uint64_t last_time;
  uint32_t count;
  uint32_t fps;
} fps_counter_t;

typedef struct _window_manager_default_t {
  window_manager_t window_manager;
  uint8_t animating;
  uint8_t ready_to_open;  // a window waits for its open idle: nothing is painted meanwhile
  uint8_t ignore_input_while_animating;
  window_animator_t* animator;
  fps_counter_t fps;
  uint32_t last_paint_cost;
  uint64_t last_paint_time;
  widget_t* pending_close_window;  // asked to close while an animation ran
  widget_t* pending_open_window;   // asked to open while an animation ran
  char cursor[32];
  int32_t cursor_x;
  int32_t cursor_y;
  int32_t cursor_w;  // non-zero when the cursor is painted here, not by the native window
  int32_t cursor_h;
  input_device_status_t input_device_status;
  uint32_t screen_saver_timer_id;
  uint32_t screen_saver_time;
  widget_t* prev_win;
  widget_t* curr_win;
  widget_t* last_highlighted_win;
  native_window_t* native_window;  // a reference is held
  dialog_highlighter_t* dialog_highlighter;
  int32_t lcd_w;
  int32_t lcd_h;
} window_manager_default_t;

#define WINDOW_MANAGER_DEFAULT(w) ((window_manager_default_t*)(w))

widget_t* window_manager_create(void);
// Takes a reference on nw; the native window the manager paints into.
ret_t window_manager_default_set_native_window(widget_t* wm, native_window_t* nw);
ret_t window_manager_default_layout_window(widget_t* wm, widget_t* window);

ret_t fps_counter_inc(fps_counter_t* fps);
uint32_t fps_counter_get(fps_counter_t* fps);
