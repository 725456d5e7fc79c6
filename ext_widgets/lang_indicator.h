#pragma once
// The language indicator: the input method's current input language, as text or as the icon
// named by an image prefix and the language; it repaints when the language changes.
#include "framework/widget/widget.h"

typedef struct _lang_indicator_t {
  widget_t widget;
  char* image;  // icon name prefix; NULL shows the language as text
  uint32_t event_id;
} lang_indicator_t;

widget_t* lang_indicator_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* lang_indicator_cast(widget_t* widget);
ret_t lang_indicator_set_image(widget_t* widget, const char* image);
