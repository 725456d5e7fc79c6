#pragma once
// The single-line edit: text entry over the text edit engine, with input types that filter,
// check, fix and step the value, read-only mode, cancel, tips, margins and a blinking caret.
// The combo box and the spin box extend its record.
#include "framework/base/enums.h"
#include "framework/text_edit/text_edit.h"
#include "framework/widget/widget.h"

typedef ret_t (*edit_inc_value_t)(widget_t* widget);
typedef ret_t (*edit_dec_value_t)(widget_t* widget);
typedef ret_t (*edit_fix_value_t)(widget_t* widget);
typedef ret_t (*edit_pre_input_t)(widget_t* widget, uint32_t key);
typedef bool (*edit_is_valid_char_t)(widget_t* widget, wchar16_t c);
typedef bool (*edit_is_valid_value_t)(widget_t* widget);

typedef struct _edit_t {
  widget_t widget;
  char* tips;
  char* tr_tips;
  char* action_text;
  char* keyboard;
  double min;
  double max;
  double step;
  int32_t input_type;
  uint8_t readonly;
  uint8_t password_visible;
  uint8_t auto_fix;
  uint8_t select_none_when_focused;
  uint8_t open_im_when_focused;
  uint8_t close_im_when_blured;
  uint8_t cancelable;
  uint8_t margin;
  uint8_t top_margin;
  uint8_t bottom_margin;
  uint8_t left_margin;
  uint8_t right_margin;
  uint8_t is_key_inputing;
  uint32_t idle_id;
  uint32_t timer_id;
  text_edit_t* model;
  wstr_t last_value;
  edit_inc_value_t inc_value;
  edit_dec_value_t dec_value;
  edit_fix_value_t fix_value;
  edit_pre_input_t pre_input;
  edit_is_valid_char_t is_valid_char;
  edit_is_valid_value_t is_valid_value;
} edit_t;

#define EDIT(widget) ((edit_t*)edit_cast(WIDGET(widget)))

widget_t* edit_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* edit_create_ex(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                         int32_t w, int32_t h);
widget_t* edit_cast(widget_t* widget);
const widget_vtable_t* edit_get_widget_vtable(void);

/* the class operations, for the kinds that extend the edit */
ret_t edit_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t edit_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t edit_on_copy(widget_t* widget, widget_t* other);
ret_t edit_on_re_translate(widget_t* widget);
ret_t edit_on_paint_self(widget_t* widget, canvas_t* c);
// The painting of on_paint_self, a read-only edit's caret parked at readonly_caret (the engine
// keeps the caret in view): for the kinds that show another part of a long text.
ret_t edit_paint_with_caret_at(widget_t* widget, canvas_t* c, uint32_t readonly_caret);
ret_t edit_on_add_child(widget_t* widget, widget_t* child);
ret_t edit_on_event(widget_t* widget, event_t* e);
ret_t edit_on_destroy(widget_t* widget);

/* values */
int32_t edit_get_int(widget_t* widget);
double edit_get_double(widget_t* widget);
ret_t edit_set_int(widget_t* widget, int32_t value);
ret_t edit_set_double(widget_t* widget, double value);
ret_t edit_set_double_ex(widget_t* widget, const char* format, double value);
ret_t edit_set_text_value(widget_t* widget, const value_t* value);
ret_t edit_set_text_limit(widget_t* widget, uint32_t min, uint32_t max);
ret_t edit_set_int_limit(widget_t* widget, int32_t min, int32_t max, uint32_t step);
ret_t edit_set_float_limit(widget_t* widget, double min, double max, double step);

/* flags and texts */
ret_t edit_set_readonly(widget_t* widget, bool readonly);
ret_t edit_set_cancelable(widget_t* widget, bool cancelable);
ret_t edit_set_auto_fix(widget_t* widget, bool auto_fix);
ret_t edit_set_select_none_when_focused(widget_t* widget, bool select_none_when_focused);
ret_t edit_set_open_im_when_focused(widget_t* widget, bool open_im_when_focused);
ret_t edit_set_close_im_when_blured(widget_t* widget, bool close_im_when_blured);
ret_t edit_set_input_type(widget_t* widget, int32_t type);
ret_t edit_set_action_text(widget_t* widget, const char* action_text);
ret_t edit_set_tips(widget_t* widget, const char* tips);
ret_t edit_set_tr_tips(widget_t* widget, const char* tr_tips);
ret_t edit_set_keyboard(widget_t* widget, const char* keyboard);
ret_t edit_set_password_visible(widget_t* widget, bool password_visible);
ret_t edit_set_focus(widget_t* widget, bool focus);
ret_t edit_set_cursor(widget_t* widget, uint32_t cursor);
uint32_t edit_get_cursor(widget_t* widget);
ret_t edit_set_select(widget_t* widget, uint32_t start, uint32_t end);
// Newly allocated UTF-8; the caller frees it. NULL when nothing is selected.
char* edit_get_selected_text(widget_t* widget);

/* hooks of the input types */
ret_t edit_set_inc_value(widget_t* widget, edit_inc_value_t inc_value);
ret_t edit_set_dec_value(widget_t* widget, edit_dec_value_t dec_value);
ret_t edit_set_fix_value(widget_t* widget, edit_fix_value_t fix_value);
ret_t edit_set_pre_input(widget_t* widget, edit_pre_input_t pre_input);
ret_t edit_set_is_valid_char(widget_t* widget, edit_is_valid_char_t is_valid_char);
ret_t edit_set_is_valid_value(widget_t* widget, edit_is_valid_value_t is_valid_value);

/* actions */
ret_t edit_inc(widget_t* widget);
ret_t edit_dec(widget_t* widget);
ret_t edit_clear(widget_t* widget);
ret_t edit_cancel(widget_t* widget);
ret_t edit_save_value(widget_t* widget);
ret_t edit_commit_value(widget_t* widget);
ret_t edit_update_status(widget_t* widget);
ret_t edit_check_value(widget_t* widget);
ret_t edit_input_char(widget_t* widget, wchar16_t c);
ret_t edit_input_text(widget_t* widget, const char* text);
ret_t edit_paste(widget_t* widget);
ret_t edit_dispatch_value_event(widget_t* widget, uint32_t type);

/* the input types (edit_input_types.cpp) */
bool edit_is_number_type(int32_t type);
bool edit_is_valid_char_default(widget_t* widget, wchar16_t c);
bool edit_is_valid_value_default(widget_t* widget);
ret_t edit_fix_value_default(widget_t* widget);
ret_t edit_inc_default(widget_t* widget);
ret_t edit_dec_default(widget_t* widget);
// Installs the hook set of the segmented types (ipv4, date, time, time_full); OK for others.
ret_t edit_install_segment_hooks(widget_t* widget, int32_t type);
