#pragma once
// The horizontal scrolling label: one line of text that, when wider than the room between its
// margins, scrolls to the left like a ticker: once, or in a loop with a pause between passes,
// optionally back and forth.
#include "framework/widget/widget.h"

typedef struct _hscroll_label_t {
  widget_t widget;
  uint8_t only_focus;
  uint8_t only_parent_focus;
  uint8_t loop;
  uint8_t yoyo;
  uint8_t ellipses;
  int32_t lull;      // ms between passes in a loop
  int32_t duration;  // ms of one pass when speed is 0
  float speed;       // pixels per ms; above 0 the pass lasts as long as the overflow needs
  int32_t xoffset;
  int32_t text_w;
  uint8_t stop_at_begin;
  int32_t old_text_w;
  uint32_t timer_id;  // the 16 ms step timer or the pending lull timer
  int32_t elapsed;    // ms into the current pass
  uint8_t paused;     // the pointer is over the label
  uint8_t reversed;   // the current pass runs back (yoyo)
} hscroll_label_t;

widget_t* hscroll_label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* hscroll_label_cast(widget_t* widget);
const widget_vtable_t* hscroll_label_get_widget_vtable(void);
ret_t hscroll_label_set_loop(widget_t* widget, bool loop);
ret_t hscroll_label_set_yoyo(widget_t* widget, bool yoyo);
ret_t hscroll_label_set_ellipses(widget_t* widget, bool ellipses);
ret_t hscroll_label_set_only_focus(widget_t* widget, bool only_focus);
ret_t hscroll_label_set_only_parent_focus(widget_t* widget, bool only_parent_focus);
ret_t hscroll_label_set_stop_at_begin(widget_t* widget, bool stop_at_begin);
ret_t hscroll_label_set_lull(widget_t* widget, int32_t lull);
ret_t hscroll_label_set_duration(widget_t* widget, int32_t duration);
ret_t hscroll_label_set_speed(widget_t* widget, float speed);
ret_t hscroll_label_set_xoffset(widget_t* widget, int32_t xoffset);
ret_t hscroll_label_start(widget_t* widget);
ret_t hscroll_label_stop(widget_t* widget);
bool hscroll_label_is_running(widget_t* widget);
ret_t hscroll_label_start_if_needed(widget_t* widget);
