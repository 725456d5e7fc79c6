#pragma once
// The multi-line edit: a text box over the text edit engine in multi-line mode, with styles'
// state names, caret blink, the input method, optional cancel of edits, a rolling-log insert
// mode, and an optional scroll bar and line number gutter among its children.
#include "core/wstr.h"
#include "framework/text_edit/text_edit.h"
#include "framework/widget/widget.h"

typedef struct _mledit_t {
  widget_t widget;
  char* tips;
  char* tr_tips;
  char* keyboard;
  uint32_t max_lines;  // 0: none
  uint32_t max_chars;  // 0: none
  int32_t scroll_line;
  uint8_t overwrite;  // rolling insert: the oldest lines make room for new ones
  uint8_t wrap_word;
  uint8_t readonly;
  uint8_t cancelable;
  uint8_t open_im_when_focused;
  uint8_t close_im_when_blured;
  uint8_t lock_offset;  // the user scrolled away from the bottom of a rolling log
  uint8_t margin;       // used where a side margin is 0
  uint8_t top_margin;
  uint8_t left_margin;
  uint8_t right_margin;
  uint8_t bottom_margin;
  uint8_t key_inputing;
  text_edit_t* model;
  uint32_t timer_id;
  wstr_t temp;
  wstr_t last_text;  // the text at focus time, for cancel
} mledit_t;

widget_t* mledit_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* mledit_cast(widget_t* widget);
const widget_vtable_t* mledit_get_widget_vtable(void);

ret_t mledit_set_readonly(widget_t* widget, bool readonly);
ret_t mledit_set_cancelable(widget_t* widget, bool cancelable);
ret_t mledit_set_overwrite(widget_t* widget, bool overwrite);
ret_t mledit_set_open_im_when_focused(widget_t* widget, bool open_im_when_focused);
ret_t mledit_set_close_im_when_blured(widget_t* widget, bool close_im_when_blured);
ret_t mledit_set_scroll_line(widget_t* widget, int32_t scroll_line);
ret_t mledit_set_wrap_word(widget_t* widget, bool wrap_word);
ret_t mledit_set_max_lines(widget_t* widget, uint32_t max_lines);
ret_t mledit_set_max_chars(widget_t* widget, uint32_t max_chars);
ret_t mledit_set_focus(widget_t* widget, bool focus);
ret_t mledit_set_keyboard(widget_t* widget, const char* keyboard);
ret_t mledit_set_tips(widget_t* widget, const char* tips);
ret_t mledit_set_tr_tips(widget_t* widget, const char* tr_tips);
ret_t mledit_set_cursor(widget_t* widget, uint32_t cursor);
uint32_t mledit_get_cursor(widget_t* widget);
ret_t mledit_set_select(widget_t* widget, uint32_t start, uint32_t end);
// A new UTF-8 string the caller frees, or NULL.
char* mledit_get_selected_text(widget_t* widget);
ret_t mledit_scroll_to_offset(widget_t* widget, uint32_t offset);
// In rolling mode (overwrite, max_lines and no max_chars) the oldest lines go; SKIP when none
// of the new text is left.
ret_t mledit_insert_text(widget_t* widget, uint32_t offset, const char* text);
