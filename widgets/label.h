#pragma once
// The label: shows its text on one line, or cut into lines at line breaks and, when asked, at
// its width; it can size itself to its text. The line parser here also serves multi-line tips.
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

typedef struct _label_t {
  widget_t widget;
  int32_t length;  // characters drawn; negative or not below the text length: all
  uint8_t line_wrap;
  uint8_t word_wrap;
  int32_t max_w;  // auto size: 0 none; negative: the parent's width plus this
} label_t;

widget_t* label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* label_cast(widget_t* widget);
const widget_vtable_t* label_get_widget_vtable(void);
ret_t label_set_length(widget_t* widget, int32_t length);
ret_t label_set_max_w(widget_t* widget, int32_t max_w);
ret_t label_set_line_wrap(widget_t* widget, bool line_wrap);
ret_t label_set_word_wrap(widget_t* widget, bool word_wrap);
ret_t label_resize_to_content(widget_t* widget, uint32_t min_w, uint32_t max_w, uint32_t min_h,
                              uint32_t max_h);

