#pragma once
// A tab: exactly one tab button among its siblings is active, and activating it shows the
// matching page of a nearby pages widget, or loads that page's UI on demand.
#include "framework/widget/widget.h"

typedef struct _tab_button_t {
  widget_t widget;
  uint8_t value;
  char* load_ui;
  char* active_icon;
  char* icon;
  widget_t* page;  // loaded from load_ui; owned by the pages widget it was loaded into
  uint8_t pressed;
} tab_button_t;

widget_t* tab_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* tab_button_cast(widget_t* widget);
const widget_vtable_t* tab_button_get_widget_vtable(void);
ret_t tab_button_set_value(widget_t* widget, bool value);
ret_t tab_button_set_icon(widget_t* widget, const char* name);
ret_t tab_button_set_active_icon(widget_t* widget, const char* name);
ret_t tab_button_set_load_ui(widget_t* widget, const char* name);
