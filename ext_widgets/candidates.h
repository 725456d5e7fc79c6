#pragma once
// The candidates bar: the texts the input engine proposes for the typed letters, as a row of
// buttons that drags sideways. A click commits the candidate; afterwards the bar offers the
// words that usually follow the committed character.
#include "framework/scroll/hscrollable.h"
#include "framework/widget/widget.h"

typedef struct _candidates_t {
  widget_t widget;
  bool pre;  // shows the pre-candidates (alternatives of the typed letters)
  bool select_by_num;
  bool auto_hide;
  char* button_style;
  bool enable_preview;
  uint32_t event_id;
  hscrollable_t* hscrollable;
  uint32_t candidates_nr;
  bool is_suggestion;  // the shown texts are word suggestions, not the engine's candidates
} candidates_t;

widget_t* candidates_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* candidates_cast(widget_t* widget);
ret_t candidates_set_pre(widget_t* widget, bool pre);
ret_t candidates_set_select_by_num(widget_t* widget, bool select_by_num);
ret_t candidates_set_auto_hide(widget_t* widget, bool auto_hide);
ret_t candidates_set_button_style(widget_t* widget, const char* button_style);
