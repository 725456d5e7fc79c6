#pragma once
// The slide indicator: one dot per page of a paged sibling (its target), the current page
// marked, on a straight line ("slide_indicator") or on an arc around an anchor point
// ("slide_indicator_arc"). It follows the target's page, can switch it with a tap on a dot and
// can fade itself out after a time without pointer activity.
#include "core/darray.h"
#include "framework/widget/widget.h"

typedef enum _indicator_default_paint_t {
  INDICATOR_DEFAULT_PAINT_AUTO = 0,
  INDICATOR_DEFAULT_PAINT_FILL_DOT = 1,
  INDICATOR_DEFAULT_PAINT_STROKE_DOT = 2,
  INDICATOR_DEFAULT_PAINT_FILL_RECT = 3,
  INDICATOR_DEFAULT_PAINT_STROKE_RECT = 4,
} indicator_default_paint_t;

// Bits of slide_indicator_t.flags.
enum {
  SLIDE_INDICATOR_PRESSED = 1 << 0,
  SLIDE_INDICATOR_MAX_FOLLOWS_TARGET = 1 << 1,
};

typedef struct _slide_indicator_t {
  widget_t widget;
  int32_t value;
  uint32_t max;
  int32_t default_paint;
  uint16_t auto_hide;  // ms without pointer activity before fading out; 0: never
  int32_t margin;
  float spacing;  // px between dot centres on a line, degrees on an arc
  uint32_t size;
  char* anchor_x;
  char* anchor_y;
  char* indicated_target;
  uint8_t transition;
  uint8_t flags;
  uint8_t dirty;  // the dot boxes must be recomputed
  uint8_t loop;   // the target's "loop", as last read
  uint8_t driving;  // the indicator itself has just set the target's page
  widget_animator_t* fade;  // the running fade-out; the animator manager owns it
  widget_t* target;         // borrowed
  uint64_t last_activity;
  uint32_t idle_id;
  darray_t dots;  // of rectf_t*, one per page, in the indicator's coordinates
  float enlarge;
  int32_t shown;
  float fraction;  // between two dots while the target is dragged, -1 < fraction < 1
} slide_indicator_t;

widget_t* slide_indicator_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* slide_indicator_arc_create(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                     int32_t h);
widget_t* slide_indicator_cast(widget_t* widget);
ret_t slide_indicator_set_value(widget_t* widget, int32_t value);
ret_t slide_indicator_set_max(widget_t* widget, uint32_t max);
ret_t slide_indicator_set_default_paint(widget_t* widget, int32_t mode);
ret_t slide_indicator_set_auto_hide(widget_t* widget, uint16_t ms);
ret_t slide_indicator_set_margin(widget_t* widget, int32_t margin);
ret_t slide_indicator_set_spacing(widget_t* widget, float spacing);
ret_t slide_indicator_set_size(widget_t* widget, uint32_t size);
ret_t slide_indicator_set_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y);
ret_t slide_indicator_set_anchor_x(widget_t* widget, const char* anchor);
ret_t slide_indicator_set_anchor_y(widget_t* widget, const char* anchor);
ret_t slide_indicator_set_indicated_target(widget_t* widget, const char* name);
ret_t slide_indicator_set_transition(widget_t* widget, bool transition);
// The painters of the two kinds: they recompute the dot boxes when needed, then draw them.
ret_t slide_indicator_paint_linear(widget_t* widget, canvas_t* c);
ret_t slide_indicator_paint_arc(widget_t* widget, canvas_t* c);
