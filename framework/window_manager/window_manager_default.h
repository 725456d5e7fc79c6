#pragma once
// The window manager the program runs: the stack of windows with their window events and
// stages, deferred opening and closing, placing windows on the screen, routing input through
// the input device status, the cursor, the screen saver and painting the dirty rectangles.
#include "core/darray.h"
#include "framework/window_manager/input_device_status.h"
#include "framework/window_manager/window_manager.h"

typedef struct _native_window_t native_window_t;
typedef struct _window_animator_t window_animator_t;
typedef struct _canvas_t canvas_t;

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
  // Closes and opens asked while an animation ran, in order; all are carried out when it ends,
  // so that no window stays half opened or never closes.
  darray_t pending_close_windows;
  darray_t pending_open_windows;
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

// Animations and highlighting (result 0 when an animator runs or a highlighter was made).
ret_t window_manager_default_try_create_animation(widget_t* wm, widget_t* window, bool open);
ret_t window_manager_default_on_animator_done(widget_t* wm);
ret_t window_manager_default_prepare_highlighter(widget_t* wm, widget_t* window);
// Gives the dialog its highlighter with the snapshot of what lies from below on as background.
ret_t window_manager_default_highlight_dialog(widget_t* wm, widget_t* dialog, widget_t* below);

// Painting beyond the dirty rectangles: animation frames, snapshots and what renews them.
ret_t window_manager_default_paint_animation_frame(widget_t* wm, canvas_t* c);
ret_t window_manager_default_paint_system_bars(widget_t* wm, canvas_t* c);
ret_t window_manager_default_paint_always_on_top(widget_t* wm, canvas_t* c);
ret_t window_manager_default_snap_curr_window(widget_t* wm, widget_t* window, bitmap_t* img);
ret_t window_manager_default_snap_prev_window(widget_t* wm, widget_t* prev, bitmap_t* img);
ret_t window_manager_default_renew_snapshots(widget_t* wm);
ret_t window_manager_default_on_native_window_resized(widget_t* wm);
ret_t window_manager_default_on_orientation_will_change(widget_t* wm, event_t* e);

ret_t fps_counter_inc(fps_counter_t* fps);
uint32_t fps_counter_get(fps_counter_t* fps);
