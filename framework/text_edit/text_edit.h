#pragma once
// The editing core of the edit widgets: it lays the owning widget's text out into rows and
// visual lines, keeps the caret and the scroll offsets, paints text, selection, pre-edit,
// masked characters, caret and tips, and edits the text through a small editing state machine.
// The text itself stays the widget's.
#include "core/darray.h"
#include "core/wstr.h"
#include "framework/events/events.h"
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

// The editing state machine works on 16-bit characters with 32-bit key codes.
#define STB_TEXTEDIT_CHARTYPE wchar16_t
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_KEYTYPE uint32_t
#include <stb/stb_textedit.h>

#define TEXT_EDIT_SINGLE_LINE_ROWS 1
#define TEXT_EDIT_MULTI_LINE_ROWS 100

// One visual line of a row.
typedef struct _text_line_t {
  uint16_t x;       // start inside the text area: the alignment offset in single-line mode
  uint32_t offset;  // first character in the text
  uint16_t length;
  uint16_t width;
} text_line_t;

// A paragraph: it ends after a newline or at the end of the text.
typedef struct _text_row_t {
  uint16_t length;      // newline included
  uint32_t line_count;  // at least 1
  darray_t info;        // text_line_t*, owned
} text_row_t;

typedef struct _rows_t {
  uint32_t size;
  uint32_t capacity;
  uint32_t* line_counts;  // capacity entries, filled on demand
  text_row_t* row;        // capacity rows
} rows_t;

rows_t* rows_create(uint32_t capacity);
ret_t rows_destroy(rows_t* rows);

typedef struct _text_edit_metrics_t {
  int32_t w;
  int32_t h;
  int32_t ox;
  int32_t oy;
  int32_t virtual_w;
  int32_t virtual_h;
  int32_t widget_w;
  int32_t widget_h;
  int32_t margin_l;
  int32_t margin_t;
  int32_t margin_r;
  int32_t margin_b;
} text_edit_metrics_t;

// The snapshot handed to the state-changed callback.
typedef struct _text_edit_state_t {
  int32_t ox;
  int32_t oy;
  uint32_t virtual_w;
  uint32_t virtual_h;
  uint32_t rows;
  int32_t line_height;
  point_t caret;
  uint32_t cursor;
  uint32_t max_rows;
  uint32_t max_chars;
  uint32_t select_start;
  uint32_t select_end;
  uint32_t last_row;
  int32_t last_line;
  uint8_t mask;
  uint8_t preedit;
  uint8_t wrap_word;
  uint8_t pad;
  wchar16_t mask_char;
  uint8_t caret_visible;
  uint8_t single_line;
} text_edit_state_t;

typedef ret_t (*text_edit_on_state_changed_t)(void* ctx, text_edit_state_t* state);

// What the rows were last laid out from. Kept once an append is announced, so that the layout
// after an append to a long text (a rolling log) lays out only its last rows.
typedef struct _text_edit_laid_t {
  bool keep;       // an append was announced: the laid-out text is kept from then on
  bool armed;      // an append was announced since the last layout
  bool valid;      // the rows belong to text under the font, width and wrapping below
  uint32_t cut;    // characters removed from the front of the text since the last layout
  uint32_t kept;   // rows the last layout kept as they were
  wstr_t text;     // the text at the last layout
  int32_t w;       // text area width
  bool wrap_word;
  uint16_t font_size;
  char* font_name;  // owned
} text_edit_laid_t;

typedef struct _text_edit_t {
  widget_t* widget;
  bool layout_paused;
  STB_TexteditState state;
  rows_t* rows;
  uint32_t max_rows;  // rows a text may be given by typing; the row table grows past it
  uint32_t max_chars;
  point_t caret;
  bool wrap_word;
  bool single_line;
  bool caret_visible;
  uint32_t line_height;
  uint32_t last_line;
  uint32_t last_row;
  int32_t caret_line;
  text_edit_metrics_t metrics;
  bool preedit;
  uint32_t preedit_chars_nr;
  bool last_char_visible;
  uint32_t timer_id;
  bool lock_offset;
  wchar16_t mask_char;
  bool mask;
  wstr_t tips;
  bool tips_mlines;
  bool style_pending;
  uint32_t font_size;
  const char* font_name;  // borrowed from the style
  void* state_changed_ctx;
  text_edit_on_state_changed_t on_state_changed;
  uint32_t inserted;  // characters the last insertion really added
  text_edit_laid_t laid;
  widget_t* menu;  // the open edit menu, whose items reach this record; closed with it
} text_edit_t;

/* model, layout and painting */
text_edit_t* text_edit_create(widget_t* widget, bool single_line);
ret_t text_edit_destroy(text_edit_t* text_edit);
ret_t text_edit_layout(text_edit_t* text_edit);
ret_t text_edit_paint(text_edit_t* text_edit, canvas_t* c);
ret_t text_edit_get_state(text_edit_t* text_edit, text_edit_state_t* state);
ret_t text_edit_set_on_state_changed(text_edit_t* text_edit,
                                     text_edit_on_state_changed_t on_state_changed, void* ctx);
ret_t text_edit_set_offset(text_edit_t* text_edit, int32_t ox, int32_t oy);
ret_t text_edit_set_mask(text_edit_t* text_edit, bool mask);
ret_t text_edit_set_mask_char(text_edit_t* text_edit, wchar16_t mask_char);
ret_t text_edit_set_tips(text_edit_t* text_edit, const char* tips, bool mlines);
ret_t text_edit_set_wrap_word(text_edit_t* text_edit, bool wrap_word);
ret_t text_edit_set_max_rows(text_edit_t* text_edit, uint32_t max_rows);
ret_t text_edit_set_max_chars(text_edit_t* text_edit, uint32_t max_chars);
uint32_t text_edit_get_line_y(text_edit_t* text_edit, uint32_t offset);
uint32_t* text_edit_get_row_line_counts(text_edit_t* text_edit);
ret_t text_edit_set_caret_visible(text_edit_t* text_edit, bool caret_visible);
ret_t text_edit_invert_caret_visible(text_edit_t* text_edit);
// Announces that the text lost its first `removed` characters and gained text at its end: the
// next layout keeps the rows before the last one and lays out only the rest. Kept rows are
// checked against the text they were laid out from, so any other change still lays out in full.
ret_t text_edit_expect_append(text_edit_t* text_edit, uint32_t removed);

/* editing */
ret_t text_edit_click(text_edit_t* text_edit, int32_t x, int32_t y);
ret_t text_edit_drag(text_edit_t* text_edit, int32_t x, int32_t y);
ret_t text_edit_key_down(text_edit_t* text_edit, key_event_t* e);
ret_t text_edit_key_up(text_edit_t* text_edit, key_event_t* e);
ret_t text_edit_paste(text_edit_t* text_edit, const wchar16_t* str, uint32_t size);
ret_t text_edit_copy(text_edit_t* text_edit);
ret_t text_edit_cut(text_edit_t* text_edit);
ret_t text_edit_paste_clipboard(text_edit_t* text_edit);
// Newly allocated UTF-8; the caller frees it. NULL when nothing is selected.
char* text_edit_get_selected_text(text_edit_t* text_edit);
ret_t text_edit_set_select(text_edit_t* text_edit, uint32_t start, uint32_t end);
ret_t text_edit_select_all(text_edit_t* text_edit);
ret_t text_edit_unselect(text_edit_t* text_edit);
ret_t text_edit_set_cursor(text_edit_t* text_edit, uint32_t cursor);
uint32_t text_edit_get_cursor(text_edit_t* text_edit);
// RET_SKIP when nothing could be inserted.
ret_t text_edit_insert_text(text_edit_t* text_edit, uint32_t offset, const char* text);
ret_t text_edit_preedit(text_edit_t* text_edit);
ret_t text_edit_preedit_confirm(text_edit_t* text_edit);
ret_t text_edit_preedit_clear(text_edit_t* text_edit);
ret_t text_edit_preedit_abort(text_edit_t* text_edit);
ret_t text_edit_show_edit_menu(text_edit_t* text_edit, int32_t x, int32_t y);
// Closes the edit menu when one is open: its items reach the text edit no more.
ret_t text_edit_close_edit_menu(text_edit_t* text_edit);
ret_t text_edit_set_lock_offset(text_edit_t* text_edit, bool lock_offset);

/* shared by the two halves of the engine */
// The width the engine gives one character: the measured width plus one pixel.
uint32_t text_edit_char_width(canvas_t* c, wchar16_t ch);
// Reads the style's font; true when it differs from the cached one (which is then updated).
bool text_edit_font_changed(text_edit_t* text_edit);
// Moves the caret to the cursor without laying out again (multi-line navigation).
ret_t text_edit_update_caret(text_edit_t* text_edit);
// Shows the character just typed unmasked for a moment.
ret_t text_edit_show_last_char(text_edit_t* text_edit);
// Keeps the cursor and the selection inside the text.
void text_edit_clamp_cursor(text_edit_t* text_edit);
// Starts the editing state machine empty.
void text_edit_init_state(text_edit_t* text_edit, bool single_line);
