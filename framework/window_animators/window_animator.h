#pragma once
// A window animator plays the transition between two windows when one opens over the other or
// closes off it: frame by frame it draws the snapshot of the window below and the snapshot of
// the window opening or closing, with the geometry, alpha and timing of its kind.
#include "core/easing.h"
#include "core/rect.h"
#include "framework/widget/widget.h"
#include "pixels/bitmap.h"

typedef struct _window_animator_t window_animator_t;
typedef struct _canvas_t canvas_t;
typedef struct _dialog_highlighter_t dialog_highlighter_t;

typedef ret_t (*window_animator_op_t)(window_animator_t* wa);

typedef struct _window_animator_vtable_t {
  const char* type;
  const char* desc;
  uint32_t size;
  uint32_t overlap;                    // 1: the current window is drawn over the previous one
  window_animator_op_t init;           // before the snapshots are taken; may be NULL
  window_animator_op_t update_percent; // NULL: the common rule
  window_animator_op_t draw_prev_window;
  window_animator_op_t draw_curr_window;
} window_animator_vtable_t;

struct _window_animator_t {
  uint32_t duration;  // ms; 0 at preparation becomes 500
  uint64_t start_time;  // ms of the first update; 0 until then
  easing_func_t easing;
  widget_t* prev_win;
  widget_t* curr_win;
  bitmap_t prev_img;  // snapshot of the screen below
  bitmap_t curr_img;  // snapshot of the current window
  bool open;
  float ratio;    // snapshot pixels = screen coordinates x ratio
  float percent;  // eased progress, 0 .. 0.999
  canvas_t* canvas;
  float time_percent;  // elapsed / duration, at most 1
  // The window manager's highlighter at preparation: it draws the window below and owns its
  // snapshot.
  dialog_highlighter_t* dialog_highlighter;
  const window_animator_vtable_t* klass;
};

// NULL for a NULL klass or one whose size is below the common instance.
window_animator_t* window_animator_create(bool open, const window_animator_vtable_t* klass);
// NULL for a missing factory, an empty or unparsable descriptor or an unregistered kind.
window_animator_t* window_animator_create_from_desc(const char* desc, bool open);
window_animator_t* window_animator_create_for_open(const char* desc, canvas_t* c, widget_t* prev,
                                                   widget_t* curr);
window_animator_t* window_animator_create_for_close(const char* desc, canvas_t* c,
                                                    widget_t* prev, widget_t* curr);
ret_t window_animator_prepare(window_animator_t* wa, canvas_t* c, widget_t* prev,
                              widget_t* curr);
ret_t window_animator_begin_frame(window_animator_t* wa);
// Draws the frame for now; RET_DONE once the whole duration has passed.
ret_t window_animator_update(window_animator_t* wa, uint64_t now);
ret_t window_animator_end_frame(window_animator_t* wa);
// A closing animation destroys the closed window here.
ret_t window_animator_destroy(window_animator_t* wa);

// What the kinds draw with.
// Half away from zero, in single precision.
int32_t window_animator_round(float v);
// Draws the part src of a snapshot (screen coordinates) at dst on the animator's display.
ret_t window_animator_draw_image(window_animator_t* wa, bitmap_t* img, const rectf_t* src,
                                 const rectf_t* dst);
// The previous window's snapshot where the window lies.
ret_t window_animator_draw_prev_in_place(window_animator_t* wa);
ret_t window_animator_percent_common(window_animator_t* wa);
