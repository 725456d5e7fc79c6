#pragma once
// The text selector: a wheel of options showing 1, 3 or 5 rows, whose middle row is the
// selection. Dragged, flung, tapped, wheeled or stepped by keys, it always glides to a whole row.
#include "core/str.h"
#include "core/wstr.h"
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

typedef struct _text_selector_option_t text_selector_option_t;
struct _text_selector_option_t {
  int32_t value;
  text_selector_option_t* next;
  char* text;       // owned; also the translation key
  wstr_t tr_text;   // what is shown
};

typedef struct _text_selector_t {
  widget_t widget;
  uint32_t visible_nr;
  int32_t selected_index;
  char* options;  // the last list text; NULL after a range
  float yspeed_scale;
  uint32_t animating_time;
  bool localize_options;
  bool loop_options;
  bool enable_value_animator;
  int32_t mask_easing;
  float mask_area_scale;
  bool pressed;
  bool laid_out;
  str_t text_buffer;
  int32_t ydown;
  int32_t yoffset;  // content position at the top of the drawn rows
  int32_t yoffset_saved;
  velocity_t velocity;
  widget_animator_t* animator;  // the running glide, owned by the animator manager
  int32_t draw_offset;
  int32_t content_h;
  uint32_t locale_id;
  int32_t last_selected;
  text_selector_option_t* option_items;
} text_selector_t;

widget_t* text_selector_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* text_selector_cast(widget_t* widget);

ret_t text_selector_reset_options(widget_t* widget);
int32_t text_selector_count_options(widget_t* widget);
ret_t text_selector_append_option(widget_t* widget, int32_t value, const char* text);
ret_t text_selector_set_options(widget_t* widget, const char* options);
ret_t text_selector_set_range_options_ex(widget_t* widget, int32_t start, uint32_t nr,
                                         int32_t step, const char* format);
ret_t text_selector_set_range_options(widget_t* widget, int32_t start, uint32_t nr, int32_t step);
text_selector_option_t* text_selector_get_option(widget_t* widget, uint32_t index);

int32_t text_selector_get_value(widget_t* widget);
ret_t text_selector_set_value(widget_t* widget, int32_t value);
const char* text_selector_get_text(widget_t* widget);
ret_t text_selector_set_text(widget_t* widget, const char* text);
ret_t text_selector_set_selected_index(widget_t* widget, uint32_t index);

ret_t text_selector_set_visible_nr(widget_t* widget, uint32_t visible_nr);
ret_t text_selector_set_localize_options(widget_t* widget, bool localize_options);
ret_t text_selector_set_loop_options(widget_t* widget, bool loop_options);
ret_t text_selector_set_yspeed_scale(widget_t* widget, float yspeed_scale);
ret_t text_selector_set_animating_time(widget_t* widget, uint32_t animating_time);
ret_t text_selector_set_enable_value_animator(widget_t* widget, bool enable_value_animator);
ret_t text_selector_set_mask_easing(widget_t* widget, int32_t mask_easing);
ret_t text_selector_set_mask_area_scale(widget_t* widget, float mask_area_scale);
