#pragma once
// The label: shows its text on one line, or cut into lines at line breaks and, when asked, at
// its width; it can size itself to its text. The line parser here also serves multi-line tips.
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

typedef struct _label_t {
  widget_t widget;
  int32_t length;  // characters drawn; negative or not below the text length: all
  uint8_t line_wrap;
  uint8_t word_wrap;
  int32_t max_w;  // auto size: 0 none; negative: the parent's width plus this
} label_t;

widget_t* label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* label_cast(widget_t* widget);
const widget_vtable_t* label_get_widget_vtable(void);
ret_t label_set_length(widget_t* widget, int32_t length);
ret_t label_set_max_w(widget_t* widget, int32_t max_w);
ret_t label_set_line_wrap(widget_t* widget, bool line_wrap);
ret_t label_set_word_wrap(widget_t* widget, bool word_wrap);
ret_t label_resize_to_content(widget_t* widget, uint32_t min_w, uint32_t max_w, uint32_t min_h,
                              uint32_t max_h);

// Cuts a text into lines; lives on its caller's stack.
typedef struct _line_parser_t {
  canvas_t* canvas;
  uint32_t size;
  uint32_t width;
  uint32_t font_size;
  const wchar16_t* str;
  uint32_t total_lines;
  uint32_t paragraphs;
  uint32_t* line_starts;
  uint32_t capacity;
  uint32_t count;
  uint32_t index;
  const wchar16_t* line;
  uint32_t line_len;  // includes the line break and a consumed blank
  uint8_t line_break;
  uint8_t line_wrap;
  uint8_t word_wrap;
} line_parser_t;

ret_t line_parser_init(line_parser_t* parser, canvas_t* canvas, const wchar16_t* str,
                       uint32_t size, uint32_t font_size, uint32_t width, bool line_wrap,
                       bool word_wrap);
ret_t line_parser_add_line_number(line_parser_t* parser, uint32_t offset);
ret_t line_parser_next_line(line_parser_t* parser);
ret_t line_parser_next(line_parser_t* parser);
ret_t line_parser_deinit(line_parser_t* parser);
