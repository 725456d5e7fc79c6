#pragma once
// The platform window the window manager paints into: an object with its own table of window
// operations, its position and size, the rectangles to repaint in the next frame and the
// canvas that draws into its display. Widgets reach it only through the window manager.
#include "core/object.h"
#include "core/rect.h"
#include "pixels/dirty_rects.h"

typedef struct _native_window_t native_window_t;
typedef struct _canvas_t canvas_t;
typedef struct _bitmap_t bitmap_t;
typedef struct _event_t event_t;

typedef struct _native_window_info_t {
  void* handle;  // left empty by the SDL window
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
  float ratio;
} native_window_info_t;

typedef ret_t (*native_window_move_t)(native_window_t* nw, int32_t x, int32_t y);
typedef ret_t (*native_window_resize_t)(native_window_t* nw, int32_t w, int32_t h);
typedef ret_t (*native_window_get_info_t)(native_window_t* nw, native_window_info_t* info);
typedef canvas_t* (*native_window_get_canvas_t)(native_window_t* nw);
typedef ret_t (*native_window_preprocess_event_t)(native_window_t* nw, event_t* e);
typedef ret_t (*native_window_op_t)(native_window_t* nw);
typedef ret_t (*native_window_set_bool_t)(native_window_t* nw, bool on);
typedef ret_t (*native_window_set_cursor_t)(native_window_t* nw, const char* name,
                                            bitmap_t* img);
typedef ret_t (*native_window_set_orientation_t)(native_window_t* nw, int32_t old_orientation,
                                                 int32_t new_orientation);

// Two further operations that take only the window are left out: nothing calls them.
typedef struct _native_window_vtable_t {
  const char* type;
  native_window_move_t move;
  native_window_resize_t resize;
  native_window_get_info_t get_info;
  native_window_get_canvas_t get_canvas;
  native_window_preprocess_event_t preprocess_event;
  native_window_op_t center;
  native_window_op_t restore;
  native_window_op_t minimize;
  native_window_op_t maximize;
  native_window_set_bool_t show_border;
  native_window_set_bool_t set_fullscreen;
  native_window_set_cursor_t set_cursor;
  native_window_set_orientation_t set_orientation;
} native_window_vtable_t;

struct _native_window_t {
  ve_object_t object;
  void* handle;    // the platform window
  uint8_t shared;  // the window made at start-up: unforced moves and resizes are ignored
  rect_t rect;     // logical pixels
  float ratio;     // drawable width / window width
  dirty_rects_t dirty_rects;
  const native_window_vtable_t* vt;
};

#define NATIVE_WINDOW(obj) ((native_window_t*)(obj))

ret_t native_window_move(native_window_t* nw, int32_t x, int32_t y, bool force);
ret_t native_window_resize(native_window_t* nw, int32_t w, int32_t h, bool force);
ret_t native_window_get_info(native_window_t* nw, native_window_info_t* info);
canvas_t* native_window_get_canvas(native_window_t* nw);
ret_t native_window_preprocess_event(native_window_t* nw, event_t* e);
ret_t native_window_center(native_window_t* nw);
ret_t native_window_restore(native_window_t* nw);
ret_t native_window_minimize(native_window_t* nw);
ret_t native_window_maximize(native_window_t* nw);
ret_t native_window_show_border(native_window_t* nw, bool show);
ret_t native_window_set_fullscreen(native_window_t* nw, bool fullscreen);
ret_t native_window_set_cursor(native_window_t* nw, const char* name, bitmap_t* img);
ret_t native_window_set_orientation(native_window_t* nw, int32_t old_orientation,
                                    int32_t new_orientation);
ret_t native_window_set_title(native_window_t* nw, const char* title);

// Clipped to the window, then added to the dirty list.
ret_t native_window_invalidate(native_window_t* nw, const rect_t* r);
// FAIL when nothing is dirty: no frame is begun.
ret_t native_window_begin_frame(native_window_t* nw, uint32_t mode);
ret_t native_window_end_frame(native_window_t* nw);
rect_t native_window_get_dirty_rect(native_window_t* nw);
ret_t native_window_clear_dirty_rect(native_window_t* nw);
ret_t native_window_update_last_dirty_rect(native_window_t* nw);
