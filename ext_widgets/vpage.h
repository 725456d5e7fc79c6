#pragma once
// The virtual page: one page of a pages container that loads its UI description when it becomes
// the active page and destroys that content when another page becomes active, sliding in and out
// when asked to.
#include "framework/widget/widget.h"

// Dispatched on the vpage: entered and visible; enter animation ended; about to drop its content.
#define EVT_VPAGE_WILL_OPEN 8292
#define EVT_VPAGE_OPEN 8293
#define EVT_VPAGE_CLOSE 8294

typedef struct _vpage_t {
  widget_t widget;
  char* ui_asset;
  char* anim_hint;  // "htranslate" slides along x, any other text along y, none: no slide
} vpage_t;

widget_t* vpage_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* vpage_cast(widget_t* widget);
ret_t vpage_set_ui_asset(widget_t* widget, const char* ui_asset);
ret_t vpage_set_anim_hint(widget_t* widget, const char* anim_hint);
