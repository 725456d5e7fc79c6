#pragma once
// The window manager: the root widget whose children are the open windows (bottom first). This
// interface checks arguments and calls the operation table of the one implementation; where a
// slot is empty it supplies the generic behaviour: which window is on top, going back,
// switching, the pointer target, the single gate of all input and the window events.
#include "framework/widget/widget.h"

typedef struct _window_manager_t window_manager_t;

// The native window changed its size. It shares its number with pointer down but travels only
// through window_manager_dispatch_native_window_event, never through input dispatch.
enum { EVT_NATIVE_WINDOW_RESIZED = 255 };
typedef struct _bitmap_t bitmap_t;
typedef struct _dialog_highlighter_t dialog_highlighter_t;

typedef ret_t (*window_manager_op_t)(widget_t* wm);
typedef ret_t (*window_manager_back_to_t)(widget_t* wm, const char* target);
typedef ret_t (*window_manager_switch_to_t)(widget_t* wm, widget_t* curr, widget_t* target,
                                            bool close);
typedef ret_t (*window_manager_post_init_t)(widget_t* wm, uint32_t w, uint32_t h);
typedef ret_t (*window_manager_set_cursor_t)(widget_t* wm, const char* cursor);
typedef ret_t (*window_manager_window_op_t)(widget_t* wm, widget_t* window);
typedef ret_t (*window_manager_set_show_fps_t)(widget_t* wm, bool show);
typedef ret_t (*window_manager_set_max_fps_t)(widget_t* wm, uint32_t fps);
typedef widget_t* (*window_manager_get_window_t)(widget_t* wm);
typedef ret_t (*window_manager_dispatch_input_event_t)(widget_t* wm, event_t* e);
typedef ret_t (*window_manager_dispatch_native_window_event_t)(widget_t* wm, event_t* e,
                                                               void* handle);
typedef ret_t (*window_manager_set_screen_saver_time_t)(widget_t* wm, uint32_t ms);
typedef ret_t (*window_manager_get_pointer_t)(widget_t* wm, int32_t* x, int32_t* y,
                                              bool* pressed);
typedef ret_t (*window_manager_is_animating_t)(widget_t* wm, bool* animating);
typedef ret_t (*window_manager_snap_t)(widget_t* wm, widget_t* window, bitmap_t* img);
typedef dialog_highlighter_t* (*window_manager_get_dialog_highlighter_t)(widget_t* wm);
typedef ret_t (*window_manager_resize_t)(widget_t* wm, uint32_t w, uint32_t h);

typedef struct _window_manager_vtable_t {
  window_manager_op_t back;
  window_manager_back_to_t back_to;
  window_manager_switch_to_t switch_to;
  window_manager_op_t paint;
  window_manager_post_init_t post_init;
  window_manager_set_cursor_t set_cursor;
  window_manager_window_op_t open_window;
  window_manager_window_op_t close_window;
  window_manager_set_show_fps_t set_show_fps;
  window_manager_set_max_fps_t set_max_fps;
  window_manager_get_window_t get_top_window;
  window_manager_get_window_t get_prev_window;
  window_manager_window_op_t close_window_force;
  window_manager_get_window_t get_top_main_window;
  window_manager_dispatch_input_event_t dispatch_input_event;
  window_manager_dispatch_native_window_event_t dispatch_native_window_event;
  window_manager_set_screen_saver_time_t set_screen_saver_time;
  window_manager_get_pointer_t get_pointer;
  window_manager_is_animating_t is_animating;
  window_manager_snap_t snap_curr_window;
  window_manager_snap_t snap_prev_window;
  window_manager_get_dialog_highlighter_t get_dialog_highlighter;
  window_manager_resize_t resize;
} window_manager_vtable_t;

struct _window_manager_t {
  widget_t widget;
  emitter_t* global_emitter;  // sees every input event before it is routed
  uint8_t show_fps;
  uint8_t ignore_user_input;
  uint8_t cursor_locked;
  const window_manager_vtable_t* vt;
  uint32_t max_fps;  // 0: no limit
  int32_t curr_expected_sleep_time;  // ms left by the last paint; -1: none
};

#define WINDOW_MANAGER(w) ((window_manager_t*)(w))

widget_t* window_manager(void);
ret_t window_manager_set(widget_t* wm);
widget_t* window_manager_cast(widget_t* widget);
widget_t* window_manager_init(window_manager_t* wm, const widget_vtable_t* wvt,
                              const window_manager_vtable_t* vt);
ret_t window_manager_destroy(widget_t* wm);
ret_t window_manager_post_init(widget_t* wm, uint32_t w, uint32_t h);

ret_t window_manager_open_window(widget_t* wm, widget_t* window);
ret_t window_manager_close_window(widget_t* wm, widget_t* window);
ret_t window_manager_close_window_force(widget_t* wm, widget_t* window);
ret_t window_manager_close_all(widget_t* wm);
ret_t window_manager_paint(widget_t* wm);
widget_t* window_manager_get_top_window(widget_t* wm);
widget_t* window_manager_get_top_main_window(widget_t* wm);
widget_t* window_manager_get_prev_window(widget_t* wm);
int32_t window_manager_get_pointer_x(widget_t* wm);
int32_t window_manager_get_pointer_y(widget_t* wm);
bool window_manager_get_pointer_pressed(widget_t* wm);
bool window_manager_is_animating(widget_t* wm);
ret_t window_manager_set_show_fps(widget_t* wm, bool show);
ret_t window_manager_set_max_fps(widget_t* wm, uint32_t fps);
ret_t window_manager_set_ignore_input(widget_t* wm, bool ignore);
ret_t window_manager_set_screen_saver_time(widget_t* wm, uint32_t ms);
// FAIL while the cursor is locked by a wait cursor.
ret_t window_manager_set_cursor(widget_t* wm, const char* cursor);
ret_t window_manager_begin_wait_pointer_cursor(widget_t* wm, bool lock);
ret_t window_manager_end_wait_pointer_cursor(widget_t* wm);
ret_t window_manager_resize(widget_t* wm, uint32_t w, uint32_t h);
ret_t window_manager_snap_curr_window(widget_t* wm, widget_t* window, bitmap_t* img);
ret_t window_manager_snap_prev_window(widget_t* wm, widget_t* window, bitmap_t* img);
dialog_highlighter_t* window_manager_get_dialog_highlighter(widget_t* wm);

// The single gate of pointer, key, wheel and multi-gesture input: swallowed (STOP) while input
// is ignored or when a global handler stops it, else routed by the implementation.
ret_t window_manager_dispatch_input_event(widget_t* wm, event_t* e);
ret_t window_manager_dispatch_native_window_event(widget_t* wm, event_t* e, void* handle);

ret_t window_manager_back(widget_t* wm);
ret_t window_manager_back_to_home(widget_t* wm);
ret_t window_manager_back_to(widget_t* wm, const char* target);
ret_t window_manager_default_impl_back_to(widget_t* wm, widget_t* target);
ret_t window_manager_switch_to(widget_t* wm, widget_t* curr, widget_t* target, bool close);
ret_t window_manager_close_keyboard(widget_t* wm);

ret_t window_manager_check_and_layout(widget_t* wm);
ret_t window_manager_dispatch_window_event(widget_t* window, uint32_t type);
ret_t window_manager_dispatch_top_window_changed(widget_t* wm);
widget_t* window_manager_find_target(widget_t* wm, void* handle, int32_t x, int32_t y);
widget_t* window_manager_find_window_by_native_handle(widget_t* wm, void* handle);
int32_t window_manager_get_curr_expected_sleep_time(widget_t* wm);
ret_t window_manager_set_curr_expected_sleep_time(widget_t* wm, int32_t ms);
ret_t window_manager_on_theme_changed(widget_t* wm);
