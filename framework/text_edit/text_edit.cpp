// The text edit engine's model, layout and painting: rows and visual lines of the owning
// widget's text, the caret point and scroll offsets, and the paint pass of text, selection,
// pre-edit, mask characters, caret and tips.
#include "framework/text_edit/text_edit.h"

#include <algorithm>

#include "core/mem.h"
#include "core/system_info.h"
#include "core/timer.h"
#include "core/utils.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "graphics/text/bidi.h"
#include "graphics/text/line_break.h"
#include "graphics/text/line_parser.h"

namespace {

const uint32_t DEFAULT_FONT_SIZE = 18;
// Starting capacity of each row's array of visual-line records; row_line adds more records as a
// row wraps onto further lines.
const uint32_t LINES_PER_ROW = 4;
// How long, in milliseconds, the character just before the cursor is shown unmasked after
// text_edit_show_last_char; on_last_char_timer masks it again when the time is up.
const uint32_t LAST_CHAR_VISIBLE_MS = 800;
const int32_t DEFAULT_TIPS_SPACER = 2;
// Alignment values are compared with the "text_align_h" and "text_align_v" style ints and passed
// on to canvas_set_text_align.
const int32_t ALIGN_H_CENTER = 1;
const int32_t ALIGN_H_LEFT = 2;
const int32_t ALIGN_H_RIGHT = 3;
const int32_t ALIGN_V_TOP = 2;
const int32_t ALIGN_V_MIDDLE = 1;
const wchar16_t NEWLINE = '\n';

/* rows */

bool row_init(text_row_t* row) {
  // The array is given ve_free_destroy, so darray_deinit in rows_destroy also frees each line
  // record. Every row starts with one line record and line_count 1.
  if (darray_init(&row->info, LINES_PER_ROW, ve_free_destroy, NULL) == NULL) return false;
  text_line_t* line = VE_ZALLOC(text_line_t);
  if (line == NULL) return false;
  darray_push(&row->info, line);
  row->line_count = 1;
  return true;
}

// The k-th line record of a row, added zero-filled when the row holds fewer.
text_line_t* row_line(text_row_t* row, uint32_t k) {
  // Appends records one at a time until index k exists. On failure it answers NULL, and callers
  // then skip writing that line's data.
  while (row->info.size <= k) {
    text_line_t* line = VE_ZALLOC(text_line_t);
    if (line == NULL || darray_push(&row->info, line) != RET_OK) {
      ve_mem_free(line);
      return NULL;
    }
  }
  return (text_line_t*)row->info.elms[k];
}

// Widens the table to capacity rows, keeping the rows it has.
bool rows_grow(rows_t* rows, uint32_t capacity) {
  // The row table is reallocated before the count table. If the second reallocation fails,
  // rows->row has already moved but capacity is left unchanged.
  text_row_t* row = VE_REALLOCT(text_row_t, rows->row, capacity);
  if (row == NULL) return false;
  rows->row = row;
  uint32_t* counts = VE_REALLOCT(uint32_t, rows->line_counts, capacity);
  if (counts == NULL) return false;
  rows->line_counts = counts;
  // Only slots from the old capacity up to the new one are set up. Each one is zeroed and given
  // its single starting line record.
  for (uint32_t i = rows->capacity; i < capacity; i++) {
    memset(&row[i], 0, sizeof(text_row_t));
    counts[i] = 0;
    if (!row_init(&row[i])) {
      rows->capacity = i + 1;  // the half-made row is freed with the others
      return false;
    }
  }
  rows->capacity = capacity;
  return true;
}

/* measuring */

uint32_t text_length(text_edit_t* te) { return te->widget->text.size; }
const wchar16_t EMPTY_TEXT[1] = {0};
const wchar16_t* text_of(text_edit_t* te) {
  // A widget with no string reads as an empty, zero-terminated text, so callers can index [0]
  // without a null check.
  return te->widget->text.str != NULL ? te->widget->text.str : EMPTY_TEXT;
}

bool is_preedit_char(text_edit_t* te, uint32_t i) {
  // The pre-edit characters are the preedit_chars_nr characters just before the cursor. With
  // cursor 5 and count 2, indexes 3 and 4 qualify. The unsigned subtraction relies on
  // text_edit_clamp_cursor keeping the count at or below the cursor.
  uint32_t cursor = (uint32_t)te->state.cursor;
  return te->preedit && cursor - te->preedit_chars_nr <= i && i < cursor;
}

bool is_visible_last_char(text_edit_t* te, uint32_t i) {
  // Only the character just before the cursor (i == cursor - 1) is shown unmasked, and only while
  // the last-char timer is running.
  return te->last_char_visible && (uint32_t)te->state.cursor == i + 1;
}

bool shows_mask_at(text_edit_t* te, uint32_t i) {
  // Masking leaves out pre-edit characters and the briefly shown last character, so the user can
  // see what is still being composed or was just typed.
  return te->mask && !is_preedit_char(te, i) && !is_visible_last_char(te, i);
}

// The character shown at logical index i.
wchar16_t shown_char(text_edit_t* te, uint32_t i, wchar16_t ch) {
  return shows_mask_at(te, i) ? te->mask_char : ch;
}

uint32_t width_at(text_edit_t* te, canvas_t* c, uint32_t i) {
  // Widths are taken from the shown character, so masked text is laid out with the width of the
  // mask character, not the real one.
  return text_edit_char_width(c, shown_char(te, i, text_of(te)[i]));
}

uint32_t width_of_range(text_edit_t* te, canvas_t* c, uint32_t from, uint32_t to) {
  uint32_t w = 0;
  for (uint32_t i = from; i < to; i++) w += width_at(te, c, i);
  return w;
}

/* metrics */

int32_t margin_of(widget_t* widget, const char* prop, const char* style_name) {
  // The widget property wins when it is nonzero, then the side-specific style, then the general
  // "margin" style. A value of 0 counts as unset at every step, so an explicit 0 property falls
  // through to the style.
  value_t v;
  if (widget_get_prop(widget, prop, &v) == RET_OK) {
    int32_t m = value_int(&v);
    value_reset(&v);
    if (m != 0) return m;
  }
  int32_t m = style_get_int(widget->style_obj, style_name, 0);
  return m != 0 ? m : style_get_int(widget->style_obj, "margin", 0);
}

void update_metrics(text_edit_t* te) {
  widget_t* widget = te->widget;
  text_edit_metrics_t* m = &te->metrics;
  m->widget_w = widget->w;
  m->widget_h = widget->h;
  // The virtual size only grows here: it is raised to the widget size and never lowered. Layout
  // sets virtual_h directly.
  m->virtual_w = std::max(m->virtual_w, m->widget_w);
  m->virtual_h = std::max(m->virtual_h, m->widget_h);
  m->margin_l = margin_of(widget, "left_margin", "margin_left");
  m->margin_r = margin_of(widget, "right_margin", "margin_right");
  m->margin_t = margin_of(widget, "top_margin", "margin_top");
  m->margin_b = margin_of(widget, "bottom_margin", "margin_bottom");
  // The text area is the widget size minus the margins. If the margins exceed the widget size, it
  // goes negative.
  m->w = m->widget_w - m->margin_l - m->margin_r;
  m->h = m->widget_h - m->margin_t - m->margin_b;
}

int32_t align_h_of(text_edit_t* te) {
  return style_get_int(te->widget->style_obj, "text_align_h", ALIGN_H_LEFT);
}

// Where a single line of width tw starts inside the text area.
int32_t align_offset(text_edit_t* te, int32_t tw) {
  // With an area width of 100 and a text width of 40, centering gives 30 and right alignment gives
  // 60. A text as wide as the area or wider always starts at 0.
  int32_t w = te->metrics.w;
  if (tw >= w) return 0;
  int32_t align = align_h_of(te);
  if (align == ALIGN_H_CENTER) return (w - tw) / 2;
  if (align == ALIGN_H_RIGHT) return w - tw;
  return 0;
}

void notify(text_edit_t* te) {
  // Listeners get a full snapshot built by text_edit_get_state, not just the fields that changed.
  if (te->on_state_changed == NULL) return;
  text_edit_state_t state;
  text_edit_get_state(te, &state);
  te->on_state_changed(te->state_changed_ctx, &state);
}

/* caret and offsets */

// Puts the caret at a point in text coordinates; the view follows it unless locked.
void set_caret(text_edit_t* te, int32_t x, int32_t y, int32_t height, int32_t line) {
  // The comparisons cast to uint32_t, so a negative offset or coordinate compares as a very large
  // value.
  text_edit_metrics_t* m = &te->metrics;
  te->caret = point_init(x, y);
  te->caret_line = line;
  if (!te->lock_offset) {
    int32_t old_ox = m->ox;
    // Scrolls just enough to bring the caret into view. With w 100, ox 0 and the caret at x 250,
    // ox becomes 151 so that the caret's one-pixel column sits at the right edge.
    if ((uint32_t)m->oy > (uint32_t)y) m->oy = y;
    if ((uint32_t)(m->oy + m->h) < (uint32_t)(y + height)) m->oy = m->margin_t + y + height - m->h;
    if ((uint32_t)m->ox > (uint32_t)x) m->ox = x;
    if ((uint32_t)(m->ox + m->w) < (uint32_t)(x + 1) || (uint32_t)old_ox > (uint32_t)(x + m->w)) {
      m->ox = x + 1 - m->w;
    }
  }
  // These overrides run even when the offset is locked. Wrapped text never scrolls sideways, and a
  // single line never scrolls vertically.
  if (m->ox < 0) m->ox = 0;
  if (te->wrap_word) m->ox = 0;
  if (te->single_line) m->oy = 0;
}

void clamp_oy(text_edit_t* te) {
  // Content height is one line_height per visual line up to last_line. With last_line 9,
  // line_height 22 and an area height of 100, oy is capped at 220 - 100 = 120.
  text_edit_metrics_t* m = &te->metrics;
  int32_t content_h = (int32_t)((te->last_line + 1) * te->line_height);
  if (content_h <= m->h) {
    m->oy = 0;
  } else {
    m->oy = std::min(m->oy, content_h - m->h);
  }
}

/* layout */

uint32_t layout_single_line(text_edit_t* te, canvas_t* c) {
  // The whole text forms one row holding one visual line. Its x comes from the alignment, and the
  // caret's x is the width of the characters before the cursor.
  text_edit_metrics_t* m = &te->metrics;
  uint32_t length = text_length(te);
  uint32_t cursor = (uint32_t)te->state.cursor;
  int32_t tw = (int32_t)width_of_range(te, c, 0, length);
  int32_t cw = (int32_t)width_of_range(te, c, 0, cursor);
  text_row_t* row = &te->rows->row[0];
  text_line_t* line = row_line(row, 0);
  if (line == NULL) return 0;
  line->offset = 0;
  line->length = (uint16_t)length;
  line->width = (uint16_t)tw;
  line->x = (uint16_t)align_offset(te, tw);
  row->length = (uint16_t)length;
  row->line_count = 1;
  m->virtual_h = m->widget_h;
  te->last_line = 0;
  te->last_row = 0;

  int32_t caret_x = cw;
  // The view is reset to the left when the text fits, or when the caret at the end of the text is
  // within one font size of the current offset.
  if (tw < m->w || (m->ox + (int32_t)c->font_size >= cw && cursor == length)) {
    m->ox = 0;
    int32_t align = align_h_of(te);
    if (align == ALIGN_H_RIGHT) {
      // For example, with w 100, text width 40 and caret width 10, right alignment puts the caret
      // at 100 - 30 = 70, and centering puts it at 10 + 30 = 40.
      caret_x = m->w - (tw - cw);
    } else if (align == ALIGN_H_CENTER) {
      // Halved as a signed number: a text wider than the area must not throw the caret away.
      caret_x = cw + (m->w - tw) / 2;
    }
  }
  set_caret(te, caret_x, 0, c->font_size, 0);
  // An empty text answers 0, which stops text_edit_layout's loop after its first pass.
  return length;
}

// Lays out row r from offset s, its first visual line being line_index; answers the row's
// length in characters.
uint32_t layout_multi_line_row(text_edit_t* te, canvas_t* c, uint32_t r, uint32_t line_index,
                               uint32_t s) {
  // Walks characters from s, adding widths until a forced break ends the row or, with wrapping on,
  // a character overflows the area width. Each overflow closes a visual line record and starts the
  // next one at the same character index.
  text_edit_metrics_t* m = &te->metrics;
  const wchar16_t* text = text_of(te);
  uint32_t length = text_length(te);
  uint32_t cursor = (uint32_t)te->state.cursor;
  text_row_t* row = &te->rows->row[r];
  int32_t line_height = (int32_t)te->line_height;
  uint32_t i = s, line_start = s, break_index = 0, k = 0;
  int32_t x = 0, y = (int32_t)line_index * line_height, break_x = 0;
  int32_t caret_x = -1, caret_y = -1, caret_line = (int32_t)line_index;
  bool ended_with_newline = false;
  row->line_count = 1;

  while (i < length) {
    wchar16_t ch = text[i];
    wchar16_t next = text[i + 1];
    int32_t cw = (int32_t)width_at(te, c, i);
    // The caret is recorded whenever index i is examined. A character moved to the next line is
    // examined again, so the caret ends up at the start of that new line.
    if (i == cursor) {
      caret_x = x;
      caret_y = y;
      caret_line = (int32_t)line_index;
    }
    line_break_t lb = line_break_check(ch, next);
    // The breaking character is consumed into this row and counted in its last line's length. Its
    // width is not added, and paint_line does not draw LF.
    if (lb == LINE_BREAK_MUST) {
      i++;
      ended_with_newline = true;
      break;
    }
    // With wrapping off, every character joins the current line, so a row is a single visual line
    // as wide as its text.
    if (!te->wrap_word || x + cw <= m->w) {
      x += cw;
      // A break point is only remembered where both the line-break and word-break checks allow it.
      // break_x is then the line width through character i.
      if (te->wrap_word && lb == LINE_BREAK_ALLOW && word_break_check(ch, next) == LINE_BREAK_ALLOW) {
        break_x = x;
        break_index = i;
      }
      i++;
      continue;
    }
    // The character does not fit: end the line at the last break, or before this character,
    // keeping at least one character on the line.
    if (break_x > 0) {
      i = break_index + 1;
      x = break_x;
      break_x = 0;
    }
    // This runs when nothing fits yet: a character wider than the area takes the line alone, so
    // the loop always advances. For example, with w 25 and characters of width 10 and no break
    // point, the line keeps two characters (width 20) and the third starts the next line.
    if (i == line_start) {
      x += cw;
      i++;
    }
    text_line_t* line = row_line(row, k);
    if (line != NULL) {
      line->x = 0;
      line->width = (uint16_t)x;
      line->offset = line_start;
      line->length = (uint16_t)(i - line_start);
    }
    k++;
    row->line_count++;
    // The next line begins at i; that character is examined again on it.
    x = 0;
    y += line_height;
    line_start = i;
    line_index++;
  }

  // Drops line records left over from an earlier layout of this row that needed more lines, so
  // info.size matches line_count.
  while (row->info.size > row->line_count) {
    ve_mem_free(darray_pop(&row->info));
  }
  // After a trailing newline, the empty line that follows it counts as the last line and row.
  te->last_row = ended_with_newline ? r + 1 : r;
  te->last_line = ended_with_newline ? line_index + 1 : line_index;
  // This handles the caret at the very end of the text. After a newline it sits at the start of
  // the next, empty line; otherwise it sits at the end of the last line.
  if (i == cursor && cursor == length) {
    if (ended_with_newline) {
      caret_x = 0;
      caret_y = y + line_height;
      caret_line = (int32_t)line_index + 1;
    } else {
      caret_x = x;
      caret_y = y;
      caret_line = (int32_t)line_index;
    }
  }
  // A row that does not contain the cursor leaves the caret as it was.
  if (caret_x >= 0 && caret_y >= 0) set_caret(te, caret_x, caret_y, c->font_size, caret_line);
  // Writes the row's final (or only) visual line, which the loop above leaves open.
  text_line_t* line = row_line(row, k);
  if (line != NULL) {
    line->x = 0;
    line->width = (uint16_t)x;
    line->offset = line_start;
    line->length = (uint16_t)(i - line_start);
  }
  row->length = (uint16_t)(i - s);
  // Each row's lines are placed at absolute y values from line_index, so the last row laid out
  // sets the final virtual height.
  m->virtual_h = std::max(y + line_height, m->widget_h);
  return i - s;
}

/* laying out only the tail */

// Where row r begins in the text; past any text when the row has no line record.
uint32_t row_start(const rows_t* rows, uint32_t r) {
  const darray_t* lines = &rows->row[r].info;
  return lines->size > 0 ? ((const text_line_t*)lines->elms[0])->offset : UINT32_MAX;
}

bool same_font_name(const char* a, const char* b) {
  // Two NULL names count as the same font.
  return (a == NULL && b == NULL) || (a != NULL && b != NULL && strcmp(a, b) == 0);
}

// Whether rows laid out now would break the text where the rows of the last layout do.
bool same_shape(text_edit_t* te, canvas_t* c) {
  const text_edit_laid_t* l = &te->laid;
  // These are the inputs that decide where rows break. Single-line and masked layouts are never
  // reused.
  return l->valid && !te->single_line && !te->mask && l->w == te->metrics.w &&
         l->wrap_word == te->wrap_word && l->font_size == c->font_size &&
         same_font_name(l->font_name, c->font_name);
}

// Moves rows first .. end - 1 to the front and the lines of the first count of them back by cut
// characters; answers the visual lines those count rows hold.
uint32_t shift_rows(rows_t* rows, uint32_t first, uint32_t end, uint32_t count, uint32_t cut) {
  // Rows first..end-1 move to the front. The rows before them are rotated to the back, so their
  // storage is reused rather than freed. With first 2 and end 6, rows 2 to 5 become 0 to 3, and
  // rows 0 and 1 become 4 and 5.
  std::rotate(rows->row, rows->row + first, rows->row + end);
  uint32_t lines = 0;
  for (uint32_t r = 0; r < count; r++) {
    text_row_t* row = &rows->row[r];
    // Offsets drop by cut because the cut characters were removed from the front of the text.
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++) {
      ((text_line_t*)row->info.elms[j])->offset -= cut;
    }
    lines += row->line_count;
  }
  return lines;
}

// After an announced append, keeps the rows of the last layout that the append and the cut of
// leading characters left whole: every row after the cut but the last, whose end may change
// with what follows it (a CR now followed by LF, a word now longer). The kept text must equal
// what they were laid out from, and the caret must lie beyond them, since only the rows laid
// out place it. Answers the rows kept, with the offset and line index the next row starts at.
uint32_t keep_rows(text_edit_t* te, canvas_t* c, uint32_t old_size, uint32_t* offset,
                   uint32_t* line) {
  rows_t* rows = te->rows;
  const text_edit_laid_t* l = &te->laid;
  // At least two old rows are needed, since the last one is always laid out again.
  if (old_size < 2 || !same_shape(te, c)) return 0;
  uint32_t cut = l->cut;
  uint32_t first = 0;
  while (first < old_size && row_start(rows, first) < cut) first++;
  // The cut must fall exactly on a row start and leave at least one row before the last. For
  // example, with rows starting at 0, 30, 60 and 90 in a text of 100 and a cut of 30, first is 1
  // and old rows 1 and 2 are kept. They become rows 0 and 1, and layout resumes at offset 60.
  if (first + 1 >= old_size || row_start(rows, first) != cut) return 0;
  uint32_t last_start = row_start(rows, old_size - 1);
  if (last_start <= cut || last_start >= l->text.size) return 0;
  uint32_t keep_length = last_start - cut;
  // The new text must extend past the kept rows. If the cursor lies inside them, nothing is kept,
  // because those rows will not be laid out again to place the caret.
  if (text_length(te) <= keep_length || (uint32_t)te->state.cursor < keep_length) return 0;
  // One character past the kept rows: it decides whether a row ending in CR ends there.
  size_t compared = (keep_length + 1) * sizeof(wchar16_t);
  if (memcmp(text_of(te), l->text.str + cut, compared) != 0) return 0;
  uint32_t kept = old_size - 1 - first;
  *line = shift_rows(rows, first, old_size, kept, cut);
  *offset = keep_length;
  return kept;
}

void forget_layout(text_edit_t* te) {
  // The next layout then lays out every row from the start.
  text_edit_laid_t* l = &te->laid;
  l->armed = false;
  l->cut = 0;
  l->kept = 0;
  l->valid = false;
}

// The whole text, NUL characters included.
bool copy_text(wstr_t* to, const wchar16_t* text, uint32_t length) {
  // Grown by half again, not to the byte: a log's text grows by a line at a time.
  uint32_t room = std::max(length + 1, to->capacity + to->capacity / 2);
  // Extends only when the text and its terminator don't fit. For example, with capacity 100 and
  // length 120, the room becomes max(121, 150) = 150.
  if (length + 1 > to->capacity && wstr_extend(to, room) != RET_OK) return false;
  // memcpy copies by length, so embedded NUL characters are kept.
  memcpy(to->str, text, length * sizeof(wchar16_t));
  to->size = length;
  to->str[length] = 0;
  return true;
}

// Remembers what the rows were laid out from, once an append was announced.
void remember_layout(text_edit_t* te, canvas_t* c, bool complete) {
  text_edit_laid_t* l = &te->laid;
  // Clearing armed and cut means a later layout with no new text_edit_expect_append lays out every
  // row again.
  l->armed = false;
  l->cut = 0;
  // The snapshot is only taken once an append has been announced (keep), after a layout that
  // reached the end of the text, for unmasked multi-line rows.
  l->valid = l->keep && complete && !te->single_line && !te->mask && te->rows->size > 0 &&
             copy_text(&l->text, text_of(te), text_length(te));
  if (!l->valid) return;
  l->w = te->metrics.w;
  l->wrap_word = te->wrap_word;
  l->font_size = c->font_size;
  // The snapshot owns a copy of the font name, freed here when the name changes or in
  // text_edit_destroy. If the copy fails, the snapshot is marked invalid.
  if (!same_font_name(l->font_name, c->font_name)) {
    ve_mem_free(l->font_name);
    l->font_name = c->font_name != NULL ? ve_strdup(c->font_name) : NULL;
    l->valid = c->font_name == NULL || l->font_name != NULL;
  }
}

/* painting */

color_t style_color(widget_t* widget, const char* name, color_t defval) {
  return style_get_color(widget->style_obj, name, defval);
}

void paint_caret(text_edit_t* te, canvas_t* c) {
  text_edit_metrics_t* m = &te->metrics;
  // The caret is kept in text coordinates. Adding the margins and subtracting the scroll offsets
  // gives its position on screen.
  int32_t x = m->margin_l + te->caret.x - m->ox;
  int32_t y = m->margin_t + te->caret.y - m->oy;
  // Centered in the area the same way paint_text centers a single line.
  if (te->single_line) y += (m->h - (int32_t)c->font_size) / 2;
  canvas_set_stroke_color(c, style_color(te->widget, "text_color", color_init(0, 0, 0, 0xff)));
  canvas_draw_vline(c, x, y, c->font_size);
}

void paint_line(text_edit_t* te, canvas_t* c, const text_line_t* line, int32_t y) {
  text_edit_metrics_t* m = &te->metrics;
  widget_t* widget = te->widget;
  const wchar16_t* text = text_of(te);
  int32_t font_size = (int32_t)c->font_size;
  // The selection ends are ordered here, so a selection made backwards highlights the same range.
  uint32_t sel_start = (uint32_t)std::min(te->state.select_start, te->state.select_end);
  uint32_t sel_end = (uint32_t)std::max(te->state.select_start, te->state.select_end);
  color_t text_color = style_color(widget, "text_color", color_init(0, 0, 0, 0xff));
  color_t sel_text = style_color(widget, "selected_text_color", color_init(0, 0, 0, 0xff));
  color_t sel_bg = style_color(widget, "selected_bg_color", color_init(240, 240, 240, 0xff));
  int32_t x = m->margin_l;
  if (te->single_line) {
    // Single-line text is shifted by the alignment offset here. Multi-line lines start at the
    // margin.
    x += align_offset(te, (int32_t)width_of_range(te, c, line->offset, line->offset + line->length));
  }
  bidi_t bidi;
  bidi_init(&bidi, false, false, bidi_type_from_name(widget_get_prop_str(widget, "bidi", NULL)));
  // Reorders the line into visual order. If no visual string is produced, the logical text is
  // drawn. Masking and highlighting still use the logical index offset + p.
  bidi_log2vis(&bidi, text + line->offset, line->length);
  int32_t view_left = m->ox + m->margin_l;
  int32_t view_right = m->ox + m->margin_l + m->w;
  for (uint32_t p = 0; p < line->length; p++) {
    uint32_t index = line->offset + p;
    wchar16_t ch = bidi.vis_strs != NULL ? bidi.vis_strs[p] : text[index];
    bool masked = shows_mask_at(te, index);
    wchar16_t drawn = masked ? te->mask_char : ch;
    int32_t cw = (int32_t)canvas_measure_text(c, &drawn, 1);
    // Characters entirely left of the view are skipped, but x still advances so later characters
    // land in place. Drawing stops once x passes the right edge.
    if (x + cw < view_left) {
      x += cw + 1;
      continue;
    }
    if (x > view_right) break;
    if (ch != NEWLINE) {
      bool highlighted = (sel_start <= index && index < sel_end) || is_preedit_char(te, index);
      if (highlighted) {
        canvas_set_fill_color(c, sel_bg);
        canvas_fill_rect(c, x - m->ox, y - m->oy, cw + 1, font_size);
      }
      canvas_set_text_color(c, highlighted ? sel_text : text_color);
      // A '*' mask is drawn lower by a sixth of the font size, so with font size 18 it drops by 3
      // pixels.
      int32_t dy = masked && te->mask_char == '*' ? font_size / 6 : 0;
      canvas_draw_char(c, drawn, x - m->ox, y - m->oy + dy);
    }
    // Advancing by cw + 1 matches the extra pixel in text_edit_char_width, so painted positions
    // agree with layout widths.
    x += cw + 1;
  }
  bidi_deinit(&bidi);
}

ret_t paint_text(text_edit_t* te, canvas_t* c) {
  text_edit_metrics_t* m = &te->metrics;
  rows_t* rows = te->rows;
  int32_t font_size = (int32_t)c->font_size;
  // k counts visual lines across all rows, so a line's y is k * line_height.
  uint32_t k = 0;
  for (uint32_t r = 0; r < rows->size; r++) {
    text_row_t* row = &rows->row[r];
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++, k++) {
      int32_t y = m->margin_t +
                  (te->single_line ? (m->h - font_size) / 2 : (int32_t)(k * te->line_height));
      if (y + font_size < m->oy + m->margin_t) continue;
      if (y > m->oy + m->margin_t + m->h) {
        // Leaves k at the first line of the next row. Each later row starts below the view too and
        // also stops at its first line.
        k += row->line_count - j;
        break;
      }
      paint_line(te, c, (const text_line_t*)row->info.elms[j], y);
    }
  }
  return RET_OK;
}

// Draws each line of a text up to its first CR or LF.
uint32_t length_before_break(const wchar16_t* s, uint32_t n) {
  // Answers the count of characters before the first CR or LF. For "ab\r\n" with n 4, it answers
  // 2.
  uint32_t i = 0;
  while (i < n && s[i] != '\r' && s[i] != '\n') i++;
  return i;
}

ret_t paint_tips(text_edit_t* te, canvas_t* c) {
  text_edit_metrics_t* m = &te->metrics;
  widget_t* widget = te->widget;
  // The tips color and alignment are set on the canvas even when there are no tips.
  color_t text_color = style_color(widget, "text_color", color_init(0, 0, 0, 0));
  canvas_set_text_color(c, style_color(widget, "tips_text_color", text_color));
  int32_t align_v = style_get_int(widget->style_obj, "text_align_v", ALIGN_V_MIDDLE);
  canvas_set_text_align(c, align_h_of(te), align_v);
  if (te->tips.size == 0) return RET_OK;
  rect_t r = rect_init(m->margin_l, m->margin_t, m->w, m->h);
  if (!te->tips_mlines) return canvas_draw_text_in_rect(c, te->tips.str, te->tips.size, &r);

  int32_t font_size = (int32_t)c->font_size;
  line_parser_t parser;
  ret_t ret = line_parser_init(&parser, c, te->tips.str, te->tips.size, (uint32_t)font_size,
                               (uint32_t)std::max(m->w, 0), true, true);
  if (ret != RET_OK) return ret;
  // A tip that wraps to fewer than two lines is drawn top-aligned, and the canvas's vertical
  // alignment is then put back.
  if (parser.total_lines < 2) {
    int32_t old_v = c->text_align_v;
    canvas_set_text_align(c, c->text_align_h, ALIGN_V_TOP);
    canvas_draw_text_in_rect(c, te->tips.str, te->tips.size, &r);
    canvas_set_text_align(c, c->text_align_h, old_v);
  } else {
    int32_t spacer = style_get_int(widget->style_obj, "spacer", DEFAULT_TIPS_SPACER);
    int32_t y = m->margin_t;
    while (line_parser_next(&parser) == RET_OK) {
      // Stops before a line whose bottom would pass the area height. Lines are spaced font_size
      // plus the "spacer" style apart.
      if (y + font_size > m->h) break;
      rect_t line_r = rect_init(m->margin_l, y, m->w, font_size);
      canvas_draw_text_in_rect(c, parser.line, length_before_break(parser.line, parser.line_size),
                               &line_r);
      y += font_size + spacer;
    }
  }
  line_parser_deinit(&parser);
  return RET_OK;
}

ret_t paint_inside(text_edit_t* te, canvas_t* c) {
  // line_height is taken from the canvas font size after the text style is applied, for example 18
  // * 1.25 = 22.
  widget_prepare_text_style(te->widget, c);
  update_metrics(te);
  uint32_t old_line_height = te->line_height;
  te->line_height = (uint32_t)(c->font_size * 1.25);
  // An empty text shows the tips instead.
  ret_t ret = text_length(te) > 0 ? paint_text(te, c) : paint_tips(te, c);
  bool selection_empty = te->state.select_start == te->state.select_end;
  // The caret is drawn only when nothing is selected and the caret is visible.
  if (ret == RET_OK && selection_empty && te->caret_visible) paint_caret(te, c);
  // If the font gives a line height different from the last layout, the rows are laid out again so
  // the next paint matches.
  if (te->line_height != old_line_height) text_edit_layout(te);
  return RET_OK;
}

ret_t on_last_char_timer(const timer_info_t* timer) {
  text_edit_t* te = (text_edit_t*)timer->ctx;
  // Masks the last character again. A relayout is needed because the mask character's width
  // replaces the real one.
  te->last_char_visible = false;
  text_edit_layout(te);
  // Clearing the id lets text_edit_show_last_char add a fresh timer. Answering RET_REMOVE makes
  // this timer fire once.
  te->timer_id = 0;
  return RET_REMOVE;
}

void read_style_font(text_edit_t* te, uint32_t* size, const char** name) {
  style_t* s = te->widget->style_obj;
  *size = (uint32_t)style_get_int(s, "font_size", DEFAULT_FONT_SIZE);
  *name = system_info_fix_font_name(style_get_str(s, "font_name", NULL));
}

}  // namespace

rows_t* rows_create(uint32_t capacity) {
  rows_t* rows = VE_ZALLOC(rows_t);
  if (rows == NULL) return NULL;
  // Growing from capacity 0 sets up every row. On failure, rows_destroy frees the rows made so
  // far.
  if (!rows_grow(rows, capacity)) {
    rows_destroy(rows);
    return NULL;
  }
  return rows;
}

ret_t rows_destroy(rows_t* rows) {
  return_value_if_fail(rows != NULL, RET_BAD_PARAMS);
  // Every row up to capacity is deinitialized, not just up to size, because unused rows still hold
  // line records.
  for (uint32_t i = 0; i < rows->capacity; i++) darray_deinit(&rows->row[i].info);
  ve_mem_free(rows->row);
  ve_mem_free(rows->line_counts);
  ve_mem_free(rows);
  return RET_OK;
}

uint32_t text_edit_char_width(canvas_t* c, wchar16_t ch) {
  // Each character gets one extra pixel of spacing. paint_line advances by the same amount.
  return (uint32_t)(canvas_measure_text(c, &ch, 1) + 1);
}

void text_edit_clamp_cursor(text_edit_t* te) {
  int32_t length = (int32_t)text_length(te);
  STB_TexteditState* s = &te->state;
  s->cursor = std::clamp(s->cursor, 0, length);
  s->select_start = std::clamp(s->select_start, 0, length);
  s->select_end = std::clamp(s->select_end, 0, length);
  // Capping the pre-edit count at the cursor keeps cursor - preedit_chars_nr in is_preedit_char
  // from wrapping below zero.
  if (te->preedit_chars_nr > (uint32_t)s->cursor) te->preedit_chars_nr = (uint32_t)s->cursor;
}

text_edit_t* text_edit_create(widget_t* widget, bool single_line) {
  return_value_if_fail(widget != NULL, NULL);
  text_edit_t* te = (text_edit_t*)ve_mem_calloc(1, sizeof(text_edit_t), "text_edit_create",
                                                __LINE__);
  return_value_if_fail(te != NULL, NULL);
  te->widget = widget;
  // style_pending makes the first text_edit_paint lay out the text and read the style font.
  te->style_pending = true;
  te->font_size = DEFAULT_FONT_SIZE;
  te->wrap_word = !single_line;
  te->single_line = single_line;
  wstr_init(&te->tips, 0);
  wstr_init(&te->laid.text, 0);
  text_edit_init_state(te, single_line);
  te->max_rows = single_line ? TEXT_EDIT_SINGLE_LINE_ROWS : TEXT_EDIT_MULTI_LINE_ROWS;
  te->rows = rows_create(te->max_rows);
  if (te->rows == NULL) {
    // text_edit_destroy accepts a NULL rows pointer, so it can undo a half-made edit.
    text_edit_destroy(te);
    return NULL;
  }
  return te;
}

ret_t text_edit_destroy(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  text_edit_close_edit_menu(te);
  wstr_reset(&te->tips);
  wstr_reset(&te->laid.text);
  ve_mem_free(te->laid.font_name);
  if (te->rows != NULL) rows_destroy(te->rows);
  // Removing a pending timer keeps on_last_char_timer from running on a freed edit.
  if (te->timer_id != 0) timer_remove(te->timer_id);
  ve_mem_free(te);
  return RET_OK;
}

ret_t text_edit_layout(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  // While paused, the rows and caret from the previous layout stay in place.
  if (te->layout_paused) return RET_OK;
  widget_t* widget = te->widget;
  if (widget->initializing || widget->loading) return RET_BAD_PARAMS;
  uint32_t old_size = te->rows->size;
  te->caret = point_init(0, 0);
  // The row count is zeroed before the canvas check. Without a canvas, the edit shows no rows and
  // the saved layout is forgotten.
  te->rows->size = 0;
  canvas_t* c = widget_get_canvas(widget);
  if (c == NULL) forget_layout(te);
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  widget_prepare_text_style(widget, c);
  te->line_height = (uint32_t)(c->font_size * 1.25);
  update_metrics(te);
  text_edit_clamp_cursor(te);

  uint32_t length = text_length(te);
  // If the area is narrower than the first character (the terminator when the text is empty), no
  // rows are laid out.
  if (te->metrics.w < (int32_t)text_edit_char_width(c, text_of(te)[0])) {
    forget_layout(te);
    return RET_OK;
  }

  uint32_t offset = 0, line = 0;
  // keep_rows runs only after text_edit_expect_append. Layout then resumes at the first row after
  // the kept ones, with the offset and line index they end at.
  uint32_t kept = te->laid.armed ? keep_rows(te, c, old_size, &offset, &line) : 0;
  uint32_t used = kept;
  // length == 0 lets an empty text run one pass to place the caret. The zero row length then ends
  // the loop.
  for (uint32_t r = kept; offset < length || length == 0; r++) {
    // Text that needs more rows than the table holds widens the table instead of being cut.
    if (r >= te->rows->capacity && !rows_grow(te->rows, te->rows->capacity * 2)) break;
    uint32_t row_length = te->single_line ? layout_single_line(te, c)
                                          : layout_multi_line_row(te, c, r, line, offset);
    // A zero length also stops the loop after a single-line layout, since that takes the whole
    // text in one row.
    if (row_length == 0) break;
    used = r + 1;
    offset += row_length;
    line += te->rows->row[r].line_count;
  }
  te->rows->size = used;
  // A layout cut short by a failed grow does not reach the end of the text, so it is not
  // remembered for reuse.
  remember_layout(te, c, offset >= length);
  te->laid.kept = kept;
  clamp_oy(te);
  notify(te);
  return RET_OK;
}

bool text_edit_font_changed(text_edit_t* te) {
  uint32_t size = 0;
  const char* name = NULL;
  read_style_font(te, &size, &name);
  // Compares the style font with the one last stored. On a change it stores the new values, so a
  // later call answers false until the style changes again.
  bool same_name = (name == NULL && te->font_name == NULL) ||
                   (name != NULL && te->font_name != NULL && strcmp(name, te->font_name) == 0);
  if (same_name && size == te->font_size) return false;
  te->font_size = size;
  te->font_name = name;
  return true;
}

ret_t text_edit_update_caret(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->widget != NULL, RET_BAD_PARAMS);
  canvas_t* c = widget_get_canvas(te->widget);
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  // The stored font is set on the canvas so widths match those used at layout.
  canvas_set_font(c, te->font_name, (uint16_t)te->font_size);
  text_edit_clamp_cursor(te);
  const wchar16_t* text = text_of(te);
  uint32_t cursor = (uint32_t)te->state.cursor;
  rows_t* rows = te->rows;
  uint32_t k = 0;
  for (uint32_t r = 0; r < rows->size; r++) {
    text_row_t* row = &rows->row[r];
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++, k++) {
      const text_line_t* line = (const text_line_t*)row->info.elms[j];
      uint32_t end = line->offset + line->length;
      bool last_of_row = j + 1 == row->line_count;
      // A cursor at the end of a row's last line also belongs to that line, so the caret can sit
      // after the row's final character.
      if (!(line->offset <= cursor && (cursor < end || (last_of_row && cursor == end)))) continue;
      int32_t y = (int32_t)(k * te->line_height);
      // After a newline, the caret goes to the start of the following line.
      if (cursor > 0 && text[cursor - 1] == NEWLINE && cursor == end) {
        set_caret(te, 0, y + (int32_t)te->line_height, c->font_size, (int32_t)k + 1);
      } else {
        // For a line starting at offset 10 with the cursor at 13, x adds the widths of characters
        // 10, 11 and 12 to the line's x.
        int32_t x = line->x + (int32_t)width_of_range(te, c, line->offset, cursor);
        set_caret(te, x, y, c->font_size, (int32_t)k);
      }
      clamp_oy(te);
      notify(te);
      return RET_OK;
    }
  }
  // If no laid-out line contains the cursor, the caret keeps its old position, but the offsets are
  // still clamped and listeners are still told.
  clamp_oy(te);
  notify(te);
  return RET_OK;
}

ret_t text_edit_paint(text_edit_t* te, canvas_t* c) {
  return_value_if_fail(te != NULL && c != NULL, RET_BAD_PARAMS);
  // The first paint lays out the text and then stores the style font. Later paints lay out again
  // only when the style font has changed.
  if (te->style_pending) {
    text_edit_layout(te);
    te->style_pending = false;
    read_style_font(te, &te->font_size, &te->font_name);
  } else if (text_edit_font_changed(te)) {
    text_edit_layout(te);
  }
  update_metrics(te);
  text_edit_metrics_t* m = &te->metrics;
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  // The text area is given in canvas coordinates. The clip is narrowed to it for the paint and the
  // caller's clip is put back afterwards.
  rect_t area = rect_init(c->ox + m->margin_l, c->oy + m->margin_t, m->w, m->h);
  rect_t clip = rect_intersect(&saved, &area);
  canvas_set_clip_rect(c, &clip);
  canvas_save(c);
  paint_inside(te, c);
  canvas_restore(c);
  canvas_set_clip_rect(c, &saved);
  return RET_OK;
}

ret_t text_edit_get_state(text_edit_t* te, text_edit_state_t* state) {
  return_value_if_fail(te != NULL && state != NULL, RET_BAD_PARAMS);
  // The struct is zeroed first, so fields not set below read as 0. The selection is reported with
  // start at or before end.
  memset(state, 0, sizeof(*state));
  const text_edit_metrics_t* m = &te->metrics;
  state->ox = m->ox;
  state->oy = m->oy;
  state->virtual_w = (uint32_t)m->virtual_w;
  state->virtual_h = (uint32_t)m->virtual_h;
  state->rows = te->rows->size;
  state->line_height = (int32_t)te->line_height;
  state->caret = te->caret;
  state->cursor = (uint32_t)te->state.cursor;
  state->max_rows = te->max_rows;
  state->max_chars = te->max_chars;
  state->select_start = (uint32_t)std::min(te->state.select_start, te->state.select_end);
  state->select_end = (uint32_t)std::max(te->state.select_start, te->state.select_end);
  state->last_row = te->last_row;
  state->last_line = (int32_t)te->last_line;
  state->mask = te->mask;
  state->preedit = te->preedit;
  state->wrap_word = te->wrap_word;
  state->mask_char = te->mask_char;
  state->caret_visible = te->caret_visible;
  state->single_line = te->single_line;
  return RET_OK;
}

ret_t text_edit_set_on_state_changed(text_edit_t* te, text_edit_on_state_changed_t on_state_changed,
                                     void* ctx) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->on_state_changed = on_state_changed;
  te->state_changed_ctx = ctx;
  return RET_OK;
}

ret_t text_edit_set_offset(text_edit_t* te, int32_t ox, int32_t oy) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  // The offsets are stored without clamping. Layout and caret moves clamp them later.
  te->metrics.ox = ox;
  te->metrics.oy = oy;
  notify(te);
  return RET_OK;
}

ret_t text_edit_set_mask(text_edit_t* te, bool mask) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  // Layout runs only on a real change, since masking changes every character's width.
  if (te->mask == mask) return RET_OK;
  te->mask = mask;
  text_edit_layout(te);
  return RET_OK;
}

ret_t text_edit_set_mask_char(text_edit_t* te, wchar16_t mask_char) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->mask_char = mask_char;
  // The text is laid out again because the mask character's width sets the width of every masked
  // character.
  text_edit_layout(te);
  return RET_OK;
}

ret_t text_edit_set_tips(text_edit_t* te, const char* tips, bool mlines) {
  return_value_if_fail(te != NULL && tips != NULL, RET_BAD_PARAMS);
  te->tips_mlines = mlines;
  // Tips are stored as UTF-16 converted from the UTF-8 argument.
  wstr_set_utf8(&te->tips, tips);
  text_edit_layout(te);
  return RET_OK;
}

ret_t text_edit_set_wrap_word(text_edit_t* te, bool wrap_word) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->wrap_word = wrap_word;
  text_edit_layout(te);
  return RET_OK;
}

ret_t text_edit_set_max_rows(text_edit_t* te, uint32_t max_rows) {
  // The old table is freed only after the new one is made, so a failed allocation leaves the edit
  // unchanged. This does not run a layout, so the new table is filled by the next
  // text_edit_layout.
  return_value_if_fail(te != NULL && max_rows > 0, RET_BAD_PARAMS);
  rows_t* rows = rows_create(max_rows);
  return_value_if_fail(rows != NULL, RET_OOM);
  rows_destroy(te->rows);
  te->rows = rows;
  te->max_rows = max_rows;
  return RET_OK;
}

ret_t text_edit_set_max_chars(text_edit_t* te, uint32_t max_chars) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->max_chars = max_chars;
  return RET_OK;
}

uint32_t text_edit_get_line_y(text_edit_t* te, uint32_t offset) {
  return_value_if_fail(te != NULL, 0);
  rows_t* rows = te->rows;
  uint32_t count = 0;
  for (uint32_t r = 0; r < rows->size; r++) {
    text_row_t* row = &rows->row[r];
    for (uint32_t j = 0; j < row->line_count && j < row->info.size; j++) {
      const text_line_t* line = (const text_line_t*)row->info.elms[j];
      count++;
      // Answers the y of the first visual line that ends past offset. With line_height 22 and
      // lines [0,10) and [10,20), offset 15 gives 22.
      if (line->offset + line->length > offset) return (count - 1) * te->line_height;
    }
  }
  // An offset past every line gives the last line's y, or 0 when there are fewer than two lines.
  return count < 2 ? 0 : (count - 1) * te->line_height;
}

uint32_t* text_edit_get_row_line_counts(text_edit_t* te) {
  return_value_if_fail(te != NULL && te->rows->capacity > 0, NULL);
  rows_t* rows = te->rows;
  // The whole array is zeroed so rows past the laid-out ones read 0. The pointer belongs to the
  // rows table, and rows_grow or text_edit_set_max_rows may replace it.
  memset(rows->line_counts, 0, rows->capacity * sizeof(uint32_t));
  for (uint32_t r = 0; r < rows->size; r++) rows->line_counts[r] = rows->row[r].line_count;
  return rows->line_counts;
}

ret_t text_edit_set_caret_visible(text_edit_t* te, bool caret_visible) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->caret_visible = caret_visible;
  return RET_OK;
}

ret_t text_edit_invert_caret_visible(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->caret_visible = !te->caret_visible;
  return RET_OK;
}

ret_t text_edit_expect_append(text_edit_t* te, uint32_t removed) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  // keep stays set after this, so every later complete layout snapshots its text. armed covers
  // only the next layout.
  te->laid.keep = true;
  te->laid.armed = true;
  // Saturates: a cut past any text the rows were laid out from keeps none of them.
  te->laid.cut = removed > UINT32_MAX - te->laid.cut ? UINT32_MAX : te->laid.cut + removed;
  return RET_OK;
}

ret_t text_edit_show_last_char(text_edit_t* te) {
  return_value_if_fail(te != NULL, RET_BAD_PARAMS);
  te->last_char_visible = true;
  // Calling again while the timer runs restarts the countdown, so the character stays visible for
  // the full time after the latest call.
  if (te->timer_id != 0) return timer_reset(te->timer_id);
  te->timer_id = timer_add(on_last_char_timer, te, LAST_CHAR_VISIBLE_MS);
  return RET_OK;
}
