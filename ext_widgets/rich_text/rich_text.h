#pragma once
// The rich text widget: marked-up text shown inside a margin and scrolled vertically by
// dragging, wheel, keys or code. Its text is the widget's own text.
#include "ext_widgets/rich_text/rich_text_layout.h"
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

typedef struct _rich_text_t {
  widget_t widget;
  int32_t line_gap;
  int32_t yoffset;
  bool yslidable;
  bool need_reparse;
  bool pressed;
  int32_t down_y;
  int32_t yoffset_at_down;
  int32_t content_bottom;  // written by the layout
  rich_text_node_t* nodes;
  rich_text_render_node_t* render_nodes;
  widget_animator_t* animator;  // owned by the animator manager
  velocity_t velocity;
  int32_t margin;
  int32_t margin_prop;
  // The style values of the last parse.
  color_t last_color;
  int32_t last_align_v;
  uint16_t last_font_size;
  const char* last_font_name;  // the style's own string
} rich_text_t;

widget_t* rich_text_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* rich_text_cast(widget_t* widget);
ret_t rich_text_set_text(widget_t* widget, const char* text);
// Scrolls to a content offset, clamped to the content, with a 500 ms glide.
ret_t rich_text_scroll_to(widget_t* widget, int32_t yoffset);
ret_t rich_text_scroll_delta_to(widget_t* widget, int32_t delta);
