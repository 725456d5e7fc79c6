#pragma once
// The time clock: an analogue clock drawn from images, a background, hour, minute and second
// hands rotated about their anchors, and a foreground, refreshed every second.
#include "framework/widget/widget.h"

typedef struct _time_clock_t {
  widget_t widget;
  int32_t hour;  // 0..11 when taken from the clock
  int32_t minute;
  int32_t second;
  char* image;  // foreground, drawn last
  char* bg_image;
  char* hour_image;
  char* minute_image;
  char* second_image;
  // Rotation centres of the hand bitmaps, as position texts against their width or height.
  char* hour_anchor_x;
  char* hour_anchor_y;
  char* minute_anchor_x;
  char* minute_anchor_y;
  char* second_anchor_x;
  char* second_anchor_y;
} time_clock_t;

widget_t* time_clock_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* time_clock_cast(widget_t* widget);
const widget_vtable_t* time_clock_get_widget_vtable(void);
ret_t time_clock_set_hour(widget_t* widget, int32_t hour);
ret_t time_clock_set_minute(widget_t* widget, int32_t minute);
ret_t time_clock_set_second(widget_t* widget, int32_t second);
ret_t time_clock_set_image(widget_t* widget, const char* name);
ret_t time_clock_set_bg_image(widget_t* widget, const char* name);
ret_t time_clock_set_hour_image(widget_t* widget, const char* name);
ret_t time_clock_set_minute_image(widget_t* widget, const char* name);
ret_t time_clock_set_second_image(widget_t* widget, const char* name);
// A NULL text leaves that anchor as it is.
ret_t time_clock_set_hour_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y);
ret_t time_clock_set_minute_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y);
ret_t time_clock_set_second_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y);
// Reads the local time into the hands; FAIL when no clock is available.
ret_t time_clock_update_time(widget_t* widget);
