#pragma once
// Rich-text layout: the node list cut into rows within a width, as render nodes (one per piece
// of a text run or per image) with their rectangles in widget coordinates.
#include "ext_widgets/rich_text/rich_text_node.h"
#include "graphics/canvas/canvas.h"

typedef struct _rich_text_render_node_t {
  rich_text_node_t* node;  // borrowed from the markup list
  rect_t rect;
  wchar16_t* text;  // text pieces: the start inside the node's text (borrowed)
  uint16_t size;    // UTF-16 units of the piece
  int16_t spacer;   // the row's free width; negative when the row is overfull
  struct _rich_text_render_node_t* next;
} rich_text_render_node_t;

// 0 must break, 1 may break, 2 may not break between two adjacent units.
int32_t rich_text_break_check(wchar16_t a, wchar16_t b);

// Lays the list out for a widget of w x h; images load through the widget, whose content
// bottom (a rich_text's) is recorded.
rich_text_render_node_t* rich_text_layout(widget_t* widget, rich_text_node_t* nodes, canvas_t* c,
                                          int32_t w, int32_t h, int32_t margin,
                                          int32_t line_gap);

rich_text_render_node_t* rich_text_render_node_create(rich_text_node_t* node);
rich_text_render_node_t* rich_text_render_node_append(rich_text_render_node_t* list,
                                                      rich_text_render_node_t* node);
ret_t rich_text_render_node_list_destroy(rich_text_render_node_t* list);
uint32_t rich_text_render_node_count(rich_text_render_node_t* list);
