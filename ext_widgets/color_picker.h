#pragma once
// The colour picker: a container that keeps one colour and couples it with the children a UI
// description puts inside, by type and name: edits, spin boxes and sliders "r", "g", "b", "h",
// "s", "v"; hexadecimal edits and colour tiles "new" and "old"; colour components "sv" and "h".
#include "core/color.h"
#include "framework/widget/widget.h"

// Room for "#rrggbbaa" and its terminator.
#define COLOR_PICKER_VALUE_SIZE 12

typedef struct _color_picker_t {
  widget_t widget;
  char value[COLOR_PICKER_VALUE_SIZE];
  color_t c;
  float r;
  float g;
  float b;
  uint8_t inited;  // the children have been hooked
  color_t init_c;  // the colour last set through "value", shown by the "old" children
  int32_t last_hue;  // whole degrees kept while saturation or value change; -1: from the colour
  widget_t* trigger;  // the child whose change is being applied: it is not rewritten
} color_picker_t;

widget_t* color_picker_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* color_picker_cast(widget_t* widget);
const widget_vtable_t* color_picker_get_widget_vtable(void);
ret_t color_picker_set_color(widget_t* widget, const char* text);
ret_t color_picker_set_r(widget_t* widget, float r);
ret_t color_picker_set_g(widget_t* widget, float g);
ret_t color_picker_set_b(widget_t* widget, float b);
ret_t color_picker_set_h(widget_t* widget, float h);
ret_t color_picker_set_s(widget_t* widget, float s);
ret_t color_picker_set_v(widget_t* widget, float v);
ret_t color_picker_set_sv(widget_t* widget, float s, float v);
