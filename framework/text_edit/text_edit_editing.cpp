// The text edit engine's editing side: pointer placement and drags, keys, selection, the
// clipboard, pre-edit and the edit menu, over the editing state machine (compiled here alone).
#include <SDL_keycode.h>
#include <wctype.h>

#include <algorithm>

#include "core/mem.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "framework/clipboard/clip_board.h"
#include "framework/input_method/input_method.h"
#include "framework/text_edit/text_edit.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_paint.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Declared ahead because the state machine's implementation, included below, calls these through
// the macros before their definitions appear.
int text_edit_insert_chars(text_edit_t* te, int offset, const wchar16_t* chars, int n);
void text_edit_delete_chars(text_edit_t* te, int offset, int n);
void text_edit_layout_row(StbTexteditRow* row, text_edit_t* te, int start);
float text_edit_get_char_width(text_edit_t* te, int row_start, int i);

}  // namespace

#define STB_TEXTEDIT_IMPLEMENTATION
// The state machine treats the text edit record as its string: length and characters come from the
// owning widget's text, so every insertion and deletion lands directly in the widget's wstr.
#define STB_TEXTEDIT_STRING text_edit_t
#define STB_TEXTEDIT_STRINGLEN(te) ((int)(te)->widget->text.size)
#define STB_TEXTEDIT_LAYOUTROW(row, te, start) text_edit_layout_row((row), (te), (start))
#define STB_TEXTEDIT_GETWIDTH(te, start, i) text_edit_get_char_width((te), (start), (i))
#define STB_TEXTEDIT_GETCHAR(te, i) ((te)->widget->text.str[(i)])
#define STB_TEXTEDIT_NEWLINE '\n'
// Must equal what STB_TEXTEDIT_GETWIDTH returns for a newline; text_edit_get_char_width returns
// NEWLINE_WIDTH, which holds the same 65535.
#define STB_TEXTEDIT_GETWIDTH_NEWLINE 65535
#define STB_TEXTEDIT_IS_SPACE(ch) iswspace((wint_t)(ch))
#define STB_TEXTEDIT_DELETECHARS(te, i, n) text_edit_delete_chars((te), (i), (n))
#define STB_TEXTEDIT_INSERTCHARS(te, i, c, n) text_edit_insert_chars((te), (i), (c), (n))
// A key code with its top bit set is a command, any other its low 16 bits as a character.
#define STB_TEXTEDIT_KEYTOTEXT(k) (((k)&0x80000000u) != 0 ? -1 : (int)((k)&0xFFFFu))
// Commands carry the top bit, which STB_TEXTEDIT_KEYTOTEXT tests. The shift and control bits sit
// below it, so a modified command keeps the top bit: ctrl+left is 0xA0000001.
#define STB_TEXTEDIT_K_LEFT 0x80000001u
#define STB_TEXTEDIT_K_RIGHT 0x80000002u
#define STB_TEXTEDIT_K_UP 0x80000003u
#define STB_TEXTEDIT_K_DOWN 0x80000004u
#define STB_TEXTEDIT_K_LINESTART 0x80000005u
#define STB_TEXTEDIT_K_LINEEND 0x80000006u
#define STB_TEXTEDIT_K_DELETE 0x80000007u
#define STB_TEXTEDIT_K_BACKSPACE 0x80000008u
#define STB_TEXTEDIT_K_INSERT 0x80000009u
// text_edit_key_down ORs shift onto any code, characters included. A shifted 'A' becomes
// 0x40000041, whose top bit is clear, so STB_TEXTEDIT_KEYTOTEXT still yields 'A'.
#define STB_TEXTEDIT_K_SHIFT 0x40000000u
#define STB_TEXTEDIT_K_CONTROL 0x20000000u
#define STB_TEXTEDIT_K_TEXTSTART (STB_TEXTEDIT_K_LINESTART | STB_TEXTEDIT_K_CONTROL)
#define STB_TEXTEDIT_K_TEXTEND (STB_TEXTEDIT_K_LINEEND | STB_TEXTEDIT_K_CONTROL)
#define STB_TEXTEDIT_K_WORDLEFT (STB_TEXTEDIT_K_LEFT | STB_TEXTEDIT_K_CONTROL)
#define STB_TEXTEDIT_K_WORDRIGHT (STB_TEXTEDIT_K_RIGHT | STB_TEXTEDIT_K_CONTROL)
// Page moves are the engine's own (it steps by lines); the state machine only needs the codes.
#define STB_TEXTEDIT_K_PGUP 0x8000000Au
#define STB_TEXTEDIT_K_PGDOWN 0x8000000Bu
// Undo is control plus command plus 'z' (0x7A), redo the same with 'y' (0x79). Both carry the top
// bit, so neither ever reaches the text as a character.
#define STB_TEXTEDIT_K_UNDO 0xA000007Au
#define STB_TEXTEDIT_K_REDO 0xA0000079u

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_textedit.h>
#pragma GCC diagnostic pop

namespace {

// Key code and app_type values compared against the key event and system_info; ASCII_LIMIT bounds
// the codes that shortcut lower-cases and that the default key branch routes to the input method.
const uint32_t MIDDLE_BUTTON_KEY = 200;
const uint32_t APP_TYPE_DESKTOP = 2;
const uint32_t APP_TYPE_MOBILE = 0;
const uint32_t ASCII_LIMIT = 128;
const uint32_t NEWLINE_WIDTH = 65535;

/* callbacks of the state machine */

canvas_t* canvas_of(text_edit_t* te) { return widget_get_canvas(te->widget); }

// Answers the state machine's row queries from rows already laid out, without measuring. It scans
// every line of every row for the one whose offset equals start and copies that line's x, width
// and length. When no line starts there, for example before the first layout, it reports a
// one-character row of zero width at x 0.
void text_edit_layout_row(StbTexteditRow* out, text_edit_t* te, int start) {
  canvas_t* c = canvas_of(te);
  out->x0 = out->x1 = 0;
  out->num_chars = 1;
  out->ymin = 0;
  // Row height is the canvas font size when a canvas exists, otherwise the cached font size; the
  // line advance is line_height.
  out->ymax = c != NULL ? c->font_size : te->font_size;
  out->baseline_y_delta = (float)te->line_height;
  rows_t* rows = te->rows;
  for (uint32_t r = 0; r < rows->size; r++) {
    text_row_t* row = &rows->row[r];
    // Bounded by both line_count and the stored line table, so a row is read only as far as its
    // lines exist.
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++) {
      const text_line_t* line = (const text_line_t*)row->info.elms[j];
      if (line->offset == (uint32_t)start) {
        out->x0 = line->x;
        out->x1 = (float)(line->x + line->width);
        out->num_chars = line->length;
        return;
      }
    }
  }
}

// Width of character i of the row starting at row_start. A newline reports NEWLINE_WIDTH; any
// other character reports its measured width plus one, and 0 without a canvas. The measurement
// uses the canvas's current font, which text_point prepares before clicks and drags.
float text_edit_get_char_width(text_edit_t* te, int row_start, int i) {
  wchar16_t ch = te->widget->text.str[row_start + i];
  if (ch == STB_TEXTEDIT_NEWLINE) return NEWLINE_WIDTH;
  canvas_t* c = canvas_of(te);
  return c != NULL ? (float)text_edit_char_width(c, ch) : 0;
}

// Deletion is not limited; only insertion passes through fitting_chars.
void text_edit_delete_chars(text_edit_t* te, int offset, int n) {
  wstr_remove(&te->widget->text, (uint32_t)offset, (uint32_t)n);
}

bool is_newline(wchar16_t ch) { return ch == '\r' || ch == '\n'; }

// How many of the n characters fit under the row and length limits.
uint32_t fitting_chars(text_edit_t* te, const wchar16_t* chars, uint32_t n) {
  // Rows still allowed by max_rows, counted from last_row. Example: max_rows 3 and last_row 1 give
  // 2; the first newline passes, leaving 1, and the second cuts n at its index, so the text ends
  // before it.
  uint32_t free_rows = te->last_row < te->max_rows ? te->max_rows - te->last_row : 0;
  for (uint32_t i = 0; i < n; i++) {
    if (!is_newline(chars[i])) continue;
    bool pair = chars[i] == '\r' && i + 1 < n && chars[i + 1] == '\n';
    // A text whose rows are already used up takes no further newline either.
    if (free_rows == 0 || --free_rows == 0) {
      n = pair ? i + 1 : i;
      break;
    }
    // A CR LF pair counts as one newline: i skips over the LF.
    if (pair) i++;
  }
  // max_chars 0 means no length limit. Otherwise n is clamped to the room left: max_chars 10,
  // length 8 and n 5 give 2.
  if (te->max_chars != 0) {
    uint32_t length = te->widget->text.size;
    uint32_t room = length < te->max_chars ? te->max_chars - length : 0;
    n = std::min(n, room);
  }
  return n;
}

// The state machine's insertion callback. It returns 1 when anything went in, even fewer than n
// characters, and records the real count in te->inserted. That field is zeroed first, so a refused
// or failed insertion reads 0.
int text_edit_insert_chars(text_edit_t* te, int offset, const wchar16_t* chars, int n) {
  uint32_t count = fitting_chars(te, chars, (uint32_t)std::max(n, 0));
  te->inserted = 0;
  if (count == 0) return 0;
  if (wstr_insert(&te->widget->text, (uint32_t)offset, chars, count) != RET_OK) return 0;
  te->inserted = count;
  return 1;
}

/* follow-ups */

ret_t relayout_or_move_caret(text_edit_t* te, bool navigation) {
  // The cursor is clamped, then the text is laid out in full unless this is multi-line navigation
  // under an unchanged font, where text and rows are the same and only the caret needs to move.
  // The || chain calls text_edit_font_changed, which updates the cached font, only in that case.
  text_edit_clamp_cursor(te);
  if (te->single_line || !navigation || text_edit_font_changed(te)) {
    return text_edit_layout(te);
  }
  return text_edit_update_caret(te);
}

uint32_t text_length(text_edit_t* te) { return te->widget->text.size; }

// The two ends may come in either order; a selection exists whenever they differ.
bool has_selection(text_edit_t* te) { return te->state.select_start != te->state.select_end; }

// Pastes as the state machine does, then gives back what the limits cut off: the cursor ends
// after the characters really inserted and undo removes only those.
bool paste_limited(text_edit_t* te, const wchar16_t* str, uint32_t n) {
  // The state machine advances the cursor by all n characters even when fewer fit. Example: n 5
  // with 2 inserted moves the cursor back by 3, and the last undo record then deletes 2. The
  // result is false when the state machine reports that nothing was pasted.
  te->inserted = 0;
  if (stb_textedit_paste(te, &te->state, str, (int)n) == 0) return false;
  uint32_t cut = n - te->inserted;
  if (cut > 0) {
    te->state.cursor -= (int)cut;
    StbUndoState* undo = &te->state.undostate;
    // An insertion's undo record counts the characters its undo deletes.
    if (undo->undo_point > 0) undo->undo_rec[undo->undo_point - 1].delete_length = (int)te->inserted;
  }
  return true;
}

/* keys */

const ret_t NOT_A_SHORTCUT = RET_FAIL;

// Handles ctrl combinations only. ASCII codes are lower-cased so ctrl+A and ctrl+a match, and the
// switch tests only the low byte. Mapped command codes such as backspace (0x80000008, low byte
// 0x08) and the newline (0x0A) fall below 0x20 and are not shortcuts. Any handled combination
// clamps the cursor and lays out in full.
ret_t shortcut(text_edit_t* te, key_event_t* e, uint32_t code) {
  if (!e->ctrl) return NOT_A_SHORTCUT;
  if (code < ASCII_LIMIT) code = (uint32_t)tolower((int)code);
  switch (code & 0xFF) {
    case 'a':
      // Sets the range directly; the cursor stays where it was.
      te->state.select_start = 0;
      te->state.select_end = (int)text_length(te);
      break;
    case 'c':
      text_edit_copy(te);
      break;
    case 'v':
      text_edit_paste_clipboard(te);
      break;
    case 'x':
      text_edit_cut(te);
      break;
    case 'y':
      stb_textedit_key(te, &te->state, STB_TEXTEDIT_K_REDO);
      break;
    case 'z':
      stb_textedit_key(te, &te->state, STB_TEXTEDIT_K_UNDO);
      break;
    default:
      // Other printable characters with ctrl are swallowed.
      if ((code & 0xFF) < 0x20 || (code & 0xFF) >= 0x7F) return NOT_A_SHORTCUT;
      break;
  }
  text_edit_clamp_cursor(te);
  text_edit_layout(te);
  return RET_OK;
}

// Keys that do nothing in the edit: caps lock, menu, the middle-button code, function keys, and
// ranges of SDL's keypad and modifier keycodes. F7 to F9 are ignored here but acted on in
// text_edit_key_up.
bool is_ignored_key(uint32_t key) {
  switch (key) {
    case MIDDLE_BUTTON_KEY:
    case SDLK_CAPSLOCK:
    case SDLK_MENU:
      return true;
    default:
      break;
  }
  return (key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_NUMLOCKCLEAR && key <= SDLK_KP_PLUS) ||
         (key >= SDLK_KP_1 && key <= SDLK_KP_PERIOD) || (key >= SDLK_LCTRL && key <= SDLK_RALT);
}

// Repeats one command; the page moves step line by line this way.
void give_keys(text_edit_t* te, uint32_t code, uint32_t times) {
  for (uint32_t i = 0; i < times; i++) stb_textedit_key(te, &te->state, code);
}

// n is the number of whole lines in the text area: h 100 with line_height 20 gives 5. If the caret
// is still below the first line after n steps, it moves up n lines; otherwise the cursor goes to
// the start of the text. A line_height of 0 gives n 0, so the caret moves only when it is on the
// first line.
void page_up(text_edit_t* te) {
  uint32_t n = te->line_height > 0 ? (uint32_t)te->metrics.h / te->line_height : 0;
  if (te->caret_line - (int32_t)n > 0) {
    give_keys(te, STB_TEXTEDIT_K_UP, n);
  } else {
    te->state.cursor = 0;
    stb_textedit_key(te, &te->state, STB_TEXTEDIT_K_LINESTART);
  }
}

void page_down(text_edit_t* te) {
  uint32_t n = te->line_height > 0 ? (uint32_t)te->metrics.h / te->line_height : 0;
  // Compares the pixel top of the line n below the caret with the virtual height, in 64 bits.
  // Example: caret_line 10, n 5 and line_height 20 give 300; below a virtual_h of 400 that means 5
  // downs, otherwise the cursor goes to the end of the text.
  if ((int64_t)(te->caret_line + (int32_t)n) * te->line_height < te->metrics.virtual_h) {
    give_keys(te, STB_TEXTEDIT_K_DOWN, n);
  } else {
    te->state.cursor = (int)text_length(te);
    stb_textedit_key(te, &te->state, STB_TEXTEDIT_K_LINEEND);
  }
}

// Without global system info the app is treated as mobile.
uint32_t app_type(void) {
  system_info_t* info = system_info_get_global();
  return info != NULL ? (uint32_t)info->app_type : APP_TYPE_MOBILE;
}

/* edit menu */

ret_t on_menu_copy(void* ctx, event_t* e) {
  (void)e;
  text_edit_copy((text_edit_t*)ctx);
  return RET_OK;
}

// text_edit_cut does not lay out, so this handler does; paste and select-all lay out inside the
// calls they make.
ret_t on_menu_cut(void* ctx, event_t* e) {
  (void)e;
  text_edit_t* te = (text_edit_t*)ctx;
  text_edit_cut(te);
  text_edit_layout(te);
  return RET_OK;
}

ret_t on_menu_paste(void* ctx, event_t* e) {
  (void)e;
  text_edit_paste_clipboard((text_edit_t*)ctx);
  return RET_OK;
}

ret_t on_menu_select_all(void* ctx, event_t* e) {
  (void)e;
  text_edit_select_all((text_edit_t*)ctx);
  return RET_OK;
}

// te->menu is cleared only when the destroyed widget is the recorded menu, so a menu opened since
// then stays recorded.
ret_t on_edit_menu_destroy(void* ctx, event_t* e) {
  text_edit_t* te = (text_edit_t*)ctx;
  if (te->menu == WIDGET(e->target)) te->menu = NULL;
  return RET_REMOVE;
}

ret_t unbind_menu_widget(void* ctx, widget_t* widget) {
  widget_off_by_ctx(widget, ctx);
  return RET_OK;
}

// An item missing from the menu is skipped. An enabled item gets a click handler carrying te; a
// disabled one gets no handler.
void bind_menu_item(widget_t* item, bool enabled, event_handler_t on_click, void* ctx) {
  if (item == NULL) return;
  if (enabled) {
    widget_on(item, EVT_CLICK, on_click, ctx);
  } else {
    widget_set_enable(item, false);
  }
}

}  // namespace

// In single-line mode the state machine refuses a newline key.
void text_edit_init_state(text_edit_t* te, bool single_line) {
  stb_textedit_initialize_state(&te->state, single_line ? 1 : 0);
}

namespace {

// A pointer position as a point of the laid-out text, with the text style ready for measuring.
bool text_point(text_edit_t* te, int32_t x, int32_t y, float* tx, float* ty) {
  // Converts a pointer position to widget-local coordinates, adds the scroll offsets and removes
  // the margins: local x 30, ox 50 and margin_l 4 give 76. In single-line mode y is 0, so any
  // height hits the one row.
  canvas_t* c = canvas_of(te);
  if (c == NULL) return false;
  widget_prepare_text_style(te->widget, c);
  point_t p = point_init(x, y);
  widget_to_local(te->widget, &p);
  *tx = (float)(p.x + te->metrics.ox - te->metrics.margin_l);
  *ty = te->single_line ? 0 : (float)(p.y + te->metrics.oy - te->metrics.margin_t);
  return true;
}

}  // namespace

// The state machine places the cursor at the point and drops the selection; the follow-up counts
// as navigation.
ret_t text_edit_click(text_edit_t* te, int32_t x, int32_t y) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  float tx, ty;
  return_value_if_fail(text_point(te, x, y, &tx, &ty), RET_BAD_PARAMS);
  stb_textedit_click(te, &te->state, tx, ty);
  return relayout_or_move_caret(te, true);
}

// Extends the selection from its anchor to the point under the pointer.
ret_t text_edit_drag(text_edit_t* te, int32_t x, int32_t y) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  float tx, ty;
  return_value_if_fail(text_point(te, x, y, &tx, &ty), RET_BAD_PARAMS);
  stb_textedit_drag(te, &te->state, tx, ty);
  return relayout_or_move_caret(te, true);
}

ret_t text_edit_key_down(text_edit_t* te, key_event_t* e) {
  return_value_if_fail(te != NULL && te->widget != NULL && e != NULL, RET_BAD_PARAMS);
  // Even plain keys need an input method to be present.
  return_value_if_fail(input_method() != NULL, RET_BAD_PARAMS);
  uint32_t key = e->key;
  uint32_t code = key;
  bool navigation = false;
  bool multi_line = !te->single_line;
  switch (key) {
    case SDLK_BACKSPACE:
      code = STB_TEXTEDIT_K_BACKSPACE;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      code = STB_TEXTEDIT_NEWLINE;
      break;
    case SDLK_DELETE:
      code = STB_TEXTEDIT_K_DELETE;
      break;
    case SDLK_INSERT:
      code = STB_TEXTEDIT_K_INSERT;
      break;
    // The cursor is set to the start of the text before LINESTART, so Home goes to the start of
    // the whole text, not just the current line; End does the same toward the text's end.
    case SDLK_HOME:
      navigation = true;
      te->state.cursor = 0;
      code = STB_TEXTEDIT_K_LINESTART;
      break;
    case SDLK_END:
      navigation = true;
      te->state.cursor = (int)text_length(te);
      code = STB_TEXTEDIT_K_LINEEND;
      break;
    // In multi-line mode the page moves return early, so neither shift nor any shortcut applies to
    // them. In single-line mode they act as Home and End within the line.
    case SDLK_PAGEUP:
      navigation = true;
      if (multi_line) {
        page_up(te);
        return relayout_or_move_caret(te, navigation);
      }
      code = STB_TEXTEDIT_K_LINESTART;
      break;
    case SDLK_PAGEDOWN:
      navigation = true;
      if (multi_line) {
        page_down(te);
        return relayout_or_move_caret(te, navigation);
      }
      code = STB_TEXTEDIT_K_LINEEND;
      break;
    case SDLK_LEFT:
      navigation = true;
      code = STB_TEXTEDIT_K_LEFT;
      break;
    case SDLK_RIGHT:
      navigation = true;
      code = STB_TEXTEDIT_K_RIGHT;
      break;
    case SDLK_UP:
      navigation = true;
      code = STB_TEXTEDIT_K_UP;
      break;
    case SDLK_DOWN:
      navigation = true;
      code = STB_TEXTEDIT_K_DOWN;
      break;
    default:
      if (is_ignored_key(key)) return RET_OK;
      // On mobile and desktop app types an ASCII key only acts as a shortcut. On any other app
      // type it falls through and the state machine types it as a character.
      if (key < ASCII_LIMIT && (app_type() == APP_TYPE_MOBILE || app_type() == APP_TYPE_DESKTOP)) {
        // The characters themselves arrive as text from the input method.
        shortcut(te, e, key);
        return RET_OK;
      }
      // Keys that SDL names by their position (print screen, pause, GUI keys, the keypad's
      // equals and the like) carry no character.
      if ((key & SDLK_SCANCODE_MASK) != 0) return RET_OK;
      break;
  }
  // After the shortcut check fails, shift is added: shift+right becomes 0xC0000002 and extends the
  // selection.
  if (shortcut(te, e, code) == RET_OK) return RET_OK;
  if (e->shift) code |= STB_TEXTEDIT_K_SHIFT;
  stb_textedit_key(te, &te->state, code);
  return relayout_or_move_caret(te, navigation);
}

// F7 releases the input method, F8 requests it for this widget and F9 toggles between the two;
// these keys return RET_STOP. Bad arguments give RET_FAIL here, not RET_BAD_PARAMS.
ret_t text_edit_key_up(text_edit_t* te, key_event_t* e) {
  input_method_t* im = input_method();
  if (te == NULL || te->widget == NULL || e == NULL || im == NULL) return RET_FAIL;
  switch (e->key) {
    case SDLK_F7:
      input_method_request(im, NULL);
      return RET_STOP;
    case SDLK_F8:
      input_method_request(im, te->widget);
      return RET_STOP;
    case SDLK_F9:
      input_method_request(im, im->widget == te->widget ? NULL : te->widget);
      return RET_STOP;
    default:
      return RET_OK;
  }
}

// A single pasted character is briefly shown unmasked. During pre-edit the inserted characters are
// counted so that text_edit_preedit_clear can remove them. The text is always laid out again.
ret_t text_edit_paste(text_edit_t* te, const wchar16_t* str, uint32_t size) {
  return_value_if_fail(te != NULL && te->widget != NULL && str != NULL, RET_BAD_PARAMS);
  text_edit_clamp_cursor(te);
  bool pasted = paste_limited(te, str, size);
  if (pasted && te->preedit) te->preedit_chars_nr += te->inserted;
  if (pasted && size == 1) text_edit_show_last_char(te);
  text_edit_layout(te);
  return RET_OK;
}

char* text_edit_get_selected_text(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, NULL);
  text_edit_clamp_cursor(te);
  uint32_t start = (uint32_t)std::min(te->state.select_start, te->state.select_end);
  uint32_t end = (uint32_t)std::max(te->state.select_start, te->state.select_end);
  if (start == end) return NULL;
  // One UTF-16 unit encodes to at most 3 UTF-8 bytes, and a surrogate pair to 4 bytes from 2
  // units. So 4 units get 13 bytes, terminator included.
  uint32_t size = (end - start) * 3 + 1;
  char* utf8 = (char*)ve_mem_alloc(size, "text_edit_get_selected_text", __LINE__);
  return_value_if_fail(utf8 != NULL, NULL);
  ve_utf8_from_utf16_ex(te->widget->text.str + start, end - start, utf8, size);
  return utf8;
}

// With nothing selected the clipboard is left as it is.
ret_t text_edit_copy(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  char* text = text_edit_get_selected_text(te);
  if (text == NULL) return RET_OK;
  clip_board_set_text(text);
  ve_mem_free(text);
  return RET_OK;
}

// Copies first, then the state machine deletes the selection and records its undo. No layout is
// run, so callers lay out themselves.
ret_t text_edit_cut(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  text_edit_copy(te);
  stb_textedit_cut(te, &te->state);
  text_edit_clamp_cursor(te);
  return RET_OK;
}

// The clipboard's UTF-8 is converted and its newlines normalized to '\n'. An empty conversion may
// leave ws.str NULL; the one-element array keeps text_edit_paste's NULL check from rejecting it,
// and size 0 pastes nothing.
ret_t text_edit_paste_clipboard(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  const char* text = clip_board_get_text();
  if (text == NULL) return RET_OK;
  wstr_t ws;
  wstr_init(&ws, 0);
  ret_t ret = wstr_set_utf8(&ws, text);
  if (ret == RET_OK) {
    wstr_normalize_newline(&ws, '\n');
    static const wchar16_t nothing[1] = {0};
    ret = text_edit_paste(te, ws.str != NULL ? ws.str : nothing, ws.size);
  }
  wstr_reset(&ws);
  return ret;
}

// The ends are stored in ascending order, and only the upper end is clamped to the text length
// here.
ret_t text_edit_set_select(text_edit_t* te, uint32_t start, uint32_t end) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  te->state.select_start = (int)std::min(start, end);
  te->state.select_end = (int)std::min(std::max(start, end), text_length(te));
  return text_edit_layout(te);
}

ret_t text_edit_select_all(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  return text_edit_set_select(te, 0, text_length(te));
}

// Collapses the selection onto its start.
ret_t text_edit_unselect(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  te->state.select_end = te->state.select_start;
  return text_edit_layout(te);
}

// The cursor is clamped to the text length. An unchanged cursor skips the layout, and the
// selection is left as it is.
ret_t text_edit_set_cursor(text_edit_t* te, uint32_t cursor) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  cursor = std::min(cursor, text_length(te));
  if ((int)cursor == te->state.cursor) return RET_OK;
  te->state.cursor = (int)cursor;
  return text_edit_layout(te);
}

uint32_t text_edit_get_cursor(text_edit_t* te) {
  return_value_if_fail(te != NULL, 0);
  return (uint32_t)te->state.cursor;
}

// Inserts directly, outside the state machine, so no undo record is made, but the row and length
// limits still apply. The cursor then moves past what was really inserted: offset 3 with 2
// inserted gives 5.
ret_t text_edit_insert_text(text_edit_t* te, uint32_t offset, const char* text) {
  return_value_if_fail(te != NULL && te->widget != NULL && text != NULL, RET_BAD_PARAMS);
  wstr_t ws;
  wstr_init(&ws, 0);
  if (wstr_set_utf8(&ws, text) != RET_OK) {
    wstr_reset(&ws);
    return RET_BAD_PARAMS;
  }
  offset = std::min(offset, text_length(te));
  uint32_t n = std::min((uint32_t)strlen(text), ws.size);
  bool inserted = n > 0 && text_edit_insert_chars(te, (int)offset, ws.str, (int)n) != 0;
  wstr_reset(&ws);
  if (!inserted) return RET_SKIP;
  uint32_t end = offset + te->inserted;
  if ((int)end == te->state.cursor) return text_edit_layout(te);
  return text_edit_set_cursor(te, end);
}

// Starts counting the characters pasted while a composition is in progress.
ret_t text_edit_preedit(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->preedit = true;
  te->preedit_chars_nr = 0;
  return RET_OK;
}

// Keeps the composed characters in the text and stops counting.
ret_t text_edit_preedit_confirm(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->preedit = false;
  te->preedit_chars_nr = 0;
  return RET_OK;
}

// Removes the preedit_chars_nr characters directly before the cursor and collapses the selection
// there. It runs no layout of its own.
ret_t text_edit_preedit_clear(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  text_edit_clamp_cursor(te);
  uint32_t n = te->preedit_chars_nr;
  if (n == 0) return RET_OK;
  uint32_t cursor = (uint32_t)te->state.cursor;
  wstr_remove(&te->widget->text, cursor - n, n);
  te->state.cursor = (int)(cursor - n);
  te->state.select_start = te->state.select_end = te->state.cursor;
  te->preedit_chars_nr = 0;
  return RET_OK;
}

// Pre-edit is turned off first, then the composed characters are removed.
ret_t text_edit_preedit_abort(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->preedit = false;
  return text_edit_preedit_clear(te);
}

// Loads the menu from the "edit_menu" UI; if that fails, nothing happens and RET_OK is returned.
// The position is pulled back so the menu fits the window manager: x 750 with a width of 100
// inside 800 becomes 700. Each item is enabled according to the current selection, clipboard and
// text length.
ret_t text_edit_show_edit_menu(text_edit_t* te, int32_t x, int32_t y) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  text_edit_close_edit_menu(te);  // one menu at a time, so that the edit can close it
  widget_t* menu = ui_loader_load_widget("edit_menu");
  if (menu == NULL) return RET_OK;
  widget_t* wm = window_manager();
  if (wm != NULL) {
    if (x + menu->w > wm->w) x = wm->w - menu->w;
    if (y + menu->h > wm->h) y = wm->h - menu->h;
  }
  bool selected = has_selection(te);
  bind_menu_item(widget_lookup(menu, "copy", true), selected, on_menu_copy, te);
  bind_menu_item(widget_lookup(menu, "cut", true), selected, on_menu_cut, te);
  bind_menu_item(widget_lookup(menu, "paste", true), clip_board_get_text() != NULL, on_menu_paste,
                 te);
  bind_menu_item(widget_lookup(menu, "select_all", true), text_length(te) > 0, on_menu_select_all,
                 te);
  widget_move(menu, x, y);
  widget_set_prop_bool(menu, "is_keyboard", true);
  te->menu = menu;
  widget_on(menu, EVT_DESTROY, on_edit_menu_destroy, te);
  return RET_OK;
}

// te->menu is cleared before anything else. Every handler carrying te is then removed from the
// menu and its children, so no late click or destroy event reaches the edit. A menu that is a
// window of the window manager is closed there; otherwise, or if that close fails, it is destroyed
// directly.
ret_t text_edit_close_edit_menu(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  widget_t* menu = te->menu;
  if (menu == NULL) return RET_OK;
  te->menu = NULL;
  // The items' handlers and the menu's own listener all carry te.
  widget_foreach(menu, unbind_menu_widget, te);
  if (menu->parent != NULL && widget_is_window_manager(menu->parent) &&
      window_manager_close_window_force(menu->parent, menu) == RET_OK) {
    return RET_OK;
  }
  return widget_destroy(menu);
}

// Only stores the flag; no layout is run.
ret_t text_edit_set_lock_offset(text_edit_t* te, bool lock_offset) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->lock_offset = lock_offset;
  return RET_OK;
}
