#pragma once
// The touch calibration window: a cross at five targets in turn (the four corners, inset, then
// the centre); each release is recorded and reported, and all five to a done callback, which
// may ask for the sequence to start again.
#include "framework/window/window_base.h"

#define CALIBRATION_POINTS 5

typedef ret_t (*calibration_win_on_done_t)(void* ctx, point_t points[CALIBRATION_POINTS]);
typedef ret_t (*calibration_win_on_click_t)(void* ctx, uint32_t index, point_t p);

typedef struct _calibration_win_t {
  window_base_t window;
  int32_t x_offset;
  int32_t y_offset;
  int32_t cross_size;
  int32_t cursor;  // the current target; CALIBRATION_POINTS when finished
  point_t points[CALIBRATION_POINTS];
  void* on_done_ctx;
  calibration_win_on_done_t on_done;
  void* on_click_ctx;
  calibration_win_on_click_t on_click;
} calibration_win_t;

widget_t* calibration_win_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* calibration_win_cast(widget_t* widget);
ret_t calibration_win_set_on_done(widget_t* widget, calibration_win_on_done_t on_done, void* ctx);
ret_t calibration_win_set_on_click(widget_t* widget, calibration_win_on_click_t on_click,
                                   void* ctx);
