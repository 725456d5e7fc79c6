#pragma once
// The line number gutter beside a multi-line edit: the number of each logical row stands at
// the first of the visual lines the row takes, scrolled with the edit; an active row and a set
// of highlighted rows can be marked.
#include "core/typed_array.h"
#include "framework/widget/widget.h"

typedef struct _line_number_t {
  widget_t widget;
  int32_t yoffset;  // the edit's vertical scroll offset
  int32_t line_height;
  int32_t top_margin;
  int32_t bottom_margin;
  int32_t* lines_of_each_row;  // visual lines per logical row
  uint32_t lines_of_each_row_len;
  int32_t active_line;  // -1: none
  typed_array_t* highlight_lines;  // made on first use
} line_number_t;

widget_t* line_number_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* line_number_cast(widget_t* widget);
ret_t line_number_set_top_margin(widget_t* widget, int32_t top_margin);
ret_t line_number_set_bottom_margin(widget_t* widget, int32_t bottom_margin);
ret_t line_number_set_line_height(widget_t* widget, int32_t line_height);
ret_t line_number_set_yoffset(widget_t* widget, int32_t yoffset);
ret_t line_number_set_lines_of_each_row(widget_t* widget, const int32_t* lines_of_each_row,
                                        uint32_t count);
ret_t line_number_set_active_line(widget_t* widget, int32_t line);
ret_t line_number_add_highlight_line(widget_t* widget, int32_t line);
ret_t line_number_clear_highlight(widget_t* widget);
bool line_number_is_highlight_line(widget_t* widget, int32_t line);
