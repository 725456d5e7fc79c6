// What the input type of an edit decides: which characters may be typed, when the text is a
// valid value, how an invalid one is fixed and how Up and Down step it; and the segmented
// types (IPv4 address, date, time) that keep a template of digit parts between separators.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utils.h"
#include "framework/input/widget_input.h"
#include "widgets/edit.h"

namespace {

// A number text already this long refuses any further character, in type_accepts.
const uint32_t NUMBER_CHARS_MAX = 31;
// Compared with '>', so a hex text refuses characters only once it is already longer than this.
const uint32_t HEX_CHARS_MAX = 10;
// int_valid rejects longer texts outright, and from INT_TEXT_EXACT_FROM units on it checks that
// the text prints back unchanged.
const uint32_t INT_TEXT_MAX = 11;
const uint32_t INT_TEXT_EXACT_FROM = 10;
const double FLOAT_STEP_DEFAULT = 0.1;
// segment_format cuts its output to one unit less than this.
const uint32_t SEGMENT_BUFFER = 32;
const uint32_t SEGMENT_PARTS_MAX = 4;
// Key codes compared with the key that segment_pre_input receives.
const uint32_t KEY_BACKSPACE = 8;
const uint32_t KEY_DELETE = 127;
const uint32_t KEY_LEFT = 0x40000050;
const uint32_t KEY_RIGHT = 0x4000004F;
const uint32_t KEY_UP = 0x40000052;
const uint32_t KEY_DOWN = 0x40000051;

edit_t* edit_of(widget_t* widget) { return (edit_t*)edit_cast(widget); }

// A copy of the widget's UTF-16 text, or an empty string when the text has no buffer.
std::u16string text_of(widget_t* widget) {
  const wstr_t& t = widget->text;
  return t.str != NULL ? std::u16string((const char16_t*)t.str, t.size) : std::u16string();
}

// The buffer holds 3 bytes per UTF-16 unit plus a terminator, and is then cut at the first NUL so
// the unused zeros drop.
std::string utf8_of(const std::u16string& s) {
  std::string out(s.size() * 3 + 1, '\0');
  ve_utf8_from_utf16_ex((const wchar16_t*)s.data(), (uint32_t)s.size(), out.data(),
                        (uint32_t)out.size());
  out.resize(strlen(out.c_str()));
  return out;
}

// Replaces the text without a value commit, the caret at the end.
void put_text(widget_t* widget, const std::u16string& s) {
  // The text is written straight into the wstr rather than through widget_set_text, so no value
  // event is raised; the engine state is then moved and laid out again by hand.
  edit_t* edit = edit_of(widget);
  wstr_set_with_len(&widget->text, (const wchar16_t*)s.c_str(), (uint32_t)s.size());
  STB_TexteditState* st = &edit->model->state;
  st->cursor = st->select_start = st->select_end = (int)s.size();
  text_edit_layout(edit->model);
}

// Each byte becomes one UTF-16 unit, which fits the ASCII texts (printed numbers) it is given in
// this file.
void put_utf8(widget_t* widget, const char* text) {
  std::u16string s;
  for (const char* p = text; *p != '\0'; p++) s.push_back((char16_t)*p);
  put_text(widget, s);
}

bool is_digit(wchar16_t c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(wchar16_t c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The ends are put in order because select_start may lie after select_end; the result is true only
// for a non-empty selection.
bool selection_of(edit_t* edit, uint32_t* start, uint32_t* end) {
  const STB_TexteditState* st = &edit->model->state;
  *start = (uint32_t)std::min(st->select_start, st->select_end);
  *end = (uint32_t)std::max(st->select_start, st->select_end);
  return *start != *end;
}

// The text a typed character meets: a selection is replaced by it.
std::u16string work_text(edit_t* edit, uint32_t* pos) {
  // pos receives the index where the character would land, and a stale cursor is clamped to the
  // text size.
  std::u16string text = text_of(WIDGET(edit));
  uint32_t start = 0, end = 0;
  if (selection_of(edit, &start, &end)) {
    end = std::min(end, (uint32_t)text.size());
    start = std::min(start, end);
    text.erase(start, end - start);
    *pos = start;
  } else {
    *pos = std::min(text_edit_get_cursor(edit->model), (uint32_t)text.size());
  }
  return text;
}

bool occurs(const std::u16string& s, char16_t c) { return s.find(c) != std::u16string::npos; }

// These types also get the max-length check in edit_is_valid_char_default.
bool is_text_like(int32_t type) {
  switch (type) {
    case INPUT_TEXT:
    case INPUT_EMAIL:
    case INPUT_PASSWORD:
    case INPUT_PHONE:
    case INPUT_CUSTOM:
    case INPUT_CUSTOM_PASSWORD:
    case INPUT_ASCII:
      return true;
    default:
      return false;
  }
}

bool is_email_char(wchar16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' ||
         c == '.' || c == '_' || c == ' ';
}

// pos is the insert point in text, which already has any selection removed. For example, with INT
// a '-' is taken only at 0; with HEX, after "0" an 'x' at pos 1 gives "0x"; with FLOAT, '.' and
// 'e' are each taken once and never first; with EMAIL a single '@' is taken, and not first; types
// not listed take any character.
bool type_accepts(int32_t type, wchar16_t c, const std::u16string& text, uint32_t pos) {
  uint32_t len = (uint32_t)text.size();
  switch (type) {
    case INPUT_INT:
    case INPUT_UINT:
      if (len >= NUMBER_CHARS_MAX) return false;
      if (is_digit(c)) return true;
      return pos == 0 && (c == '+' || (c == '-' && type == INPUT_INT));
    case INPUT_HEX:
      if (len > HEX_CHARS_MAX) return false;
      if (is_hex_digit(c)) return true;
      return (c == 'x' || c == 'X') && pos == 1 && text[0] == '0';
    case INPUT_FLOAT:
    case INPUT_UFLOAT:
      if (len >= NUMBER_CHARS_MAX) return false;
      if (is_digit(c)) return true;
      if (c == '+' || (c == '-' && type == INPUT_FLOAT)) return pos == 0;
      if (c == '.' || c == 'e') return pos != 0 && !occurs(text, c);
      return false;
    case INPUT_EMAIL:
      if (c == '@') return pos != 0 && !occurs(text, '@');
      return is_email_char(c);
    case INPUT_PHONE:
      if (is_digit(c)) return true;
      return c == '-' && pos != 0 && !occurs(text, '-');
    default:
      return true;
  }
}

// The double limits truncated to int32; for text-like types they act as length bounds.
int32_t imin(edit_t* edit) { return (int32_t)edit->min; }
int32_t imax(edit_t* edit) { return (int32_t)edit->max; }

// out is 0 whenever parsing fails, and an empty text always fails.
bool parse_int(widget_t* widget, int32_t* out) {
  *out = 0;
  return widget->text.size > 0 && wstr_to_int(&widget->text, out) == RET_OK;
}

bool parse_double(widget_t* widget, double* out) {
  *out = 0;
  return widget->text.size > 0 && wstr_to_float(&widget->text, out) == RET_OK;
}

// "%lf" without the zeros after the decimal point, nor the point when nothing stays behind it.
std::string float_text(double x) {
  char buf[64];
  snprintf(buf, sizeof(buf), "%lf", x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

bool length_valid(edit_t* edit) {
  // min and max both 0 mean no length bound; otherwise min <= len <= max, compared in 64 bits.
  uint32_t len = WIDGET(edit)->text.size;
  bool ok = (imin(edit) == 0 && imax(edit) == 0) ||
            ((int64_t)imin(edit) <= (int64_t)len && (int64_t)len <= (int64_t)imax(edit));
  if (edit->input_type == INPUT_EMAIL) {
    std::u16string t = text_of(WIDGET(edit));
    // An email also needs exactly one '@'.
    ok = ok && std::count(t.begin(), t.end(), u'@') == 1;
  }
  return ok;
}

// Equal limits skip the range check, so the text is then not parsed at all.
bool int_valid(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  uint32_t len = widget->text.size;
  if (len == 0 || len > INT_TEXT_MAX) return false;
  if (imin(edit) == imax(edit)) return true;
  int32_t n = 0;
  parse_int(widget, &n);
  // For example, "0000000012" has 10 units, prints back as "12" and so fails.
  if (len >= INT_TEXT_EXACT_FROM) {
    // An overflowed number does not print back as the text that was typed.
    char printed[16];
    snprintf(printed, sizeof(printed), "%d", n);
    if (utf8_of(text_of(widget)) != printed) return false;
  }
  return imin(edit) <= n && n <= imax(edit);
}

// As int_valid: an empty text is invalid, and equal limits accept any non-empty text.
bool float_valid(edit_t* edit) {
  widget_t* widget = WIDGET(edit);
  if (widget->text.size == 0) return false;
  if (edit->min == edit->max) return true;
  double x = 0;
  parse_double(widget, &x);
  return edit->min <= x && x <= edit->max;
}

void dispatch_changing(widget_t* widget) { edit_dispatch_value_event(widget, EVT_VALUE_CHANGING); }

// Selecting the whole stepped value means the next typed character replaces it.
ret_t select_all_after_step(widget_t* widget) {
  text_edit_select_all(edit_of(widget)->model);
  return widget_invalidate(widget, NULL);
}

ret_t int_step(widget_t* widget, bool up) {
  edit_t* edit = edit_of(widget);
  // The step is truncated to an integer, and 0 is read as 1.
  int32_t step = (int32_t)edit->step;
  if (step == 0) step = 1;
  // An empty text starts from min on Up and from max on Down, and the step is then added: with min
  // 0 and step 1, Up on "" gives "1".
  if (widget->text.size == 0) {
    char buf[16];
    snprintf(buf, sizeof(buf), "%d", up ? imin(edit) : imax(edit));
    put_utf8(widget, buf);
  }
  int32_t n = 0;
  if (!parse_int(widget, &n)) return RET_FAIL;
  // The sum is taken in 64 bits, so it cannot overflow before the clamp.
  int64_t sum = (int64_t)n + (up ? step : -step);
  // The value is clamped only when auto_fix is on and a real range exists: with min 0, Down on "0"
  // stays "0".
  if (edit->auto_fix && edit->max > edit->min) sum = std::clamp<int64_t>(sum, imin(edit), imax(edit));
  char buf[24];
  snprintf(buf, sizeof(buf), "%d", (int32_t)sum);
  put_utf8(widget, buf);
  dispatch_changing(widget);
  return RET_OK;
}

ret_t float_step(widget_t* widget, bool up) {
  edit_t* edit = edit_of(widget);
  // The step is rounded through float, and FLOAT_STEP_DEFAULT applies only while step is 0.
  double step = (double)(float)(edit->step == 0 ? FLOAT_STEP_DEFAULT : edit->step);
  if (widget->text.size == 0) put_utf8(widget, float_text(up ? edit->min : edit->max).c_str());
  double x = 0;
  if (!parse_double(widget, &x)) return RET_FAIL;
  double delta = up ? step : -step;
  double sum = x + delta;
  // An out-of-range sum is replaced by the limit whether or not auto_fix is set: with min 0, max 1
  // and step 0.5, Up on "0.8" gives "1".
  if (edit->max > edit->min && sum < edit->min) {
    put_utf8(widget, float_text(edit->min).c_str());
  } else if (edit->max > edit->min && sum > edit->max) {
    put_utf8(widget, float_text(edit->max).c_str());
  } else {
    // Within range, the delta is added to the text itself; put_text then moves the caret to the
    // end and lays the text out again.
    wstr_add_float(&widget->text, delta);
    wstr_trim_float_zero(&widget->text);
    put_text(widget, text_of(widget));
  }
  dispatch_changing(widget);
  return RET_OK;
}

// Only the number types step; the others change nothing and are only selected. A failed step
// leaves the selection untouched.
ret_t default_step(widget_t* widget, bool up) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  ret_t ret = RET_OK;
  switch (edit->input_type) {
    case INPUT_INT:
    case INPUT_UINT:
      ret = int_step(widget, up);
      break;
    case INPUT_FLOAT:
    case INPUT_UFLOAT:
      ret = float_step(widget, up);
      break;
    default:
      break;
  }
  if (ret != RET_OK) return ret;
  return select_all_after_step(widget);
}

/* segmented types */

typedef struct _segment_type_t {
  int32_t type;
  // The text that segment_format puts back when the separator count is wrong.
  const char* templ;
  char16_t sep;
  // The number of separators a well-formed text holds, one fewer than its parts.
  uint32_t seps;
  // The maximum digit count of each part; the unused entries are 0.
  uint32_t digits[SEGMENT_PARTS_MAX];
  bool exact;  // each part must hold exactly its digit count
} segment_type_t;

const segment_type_t s_segment_types[] = {
    {INPUT_IPV4, "0.0.0.0", '.', 3, {3, 3, 3, 3}, false},
    {INPUT_DATE, "2020/01/01", '/', 2, {4, 2, 2, 0}, true},
    {INPUT_TIME, "00:00", ':', 1, {2, 2, 0, 0}, true},
    {INPUT_TIME_FULL, "00:00:00", ':', 2, {2, 2, 2, 0}, true},
};

// NULL for a widget that is not an edit or whose input type is not segmented.
const segment_type_t* segment_type_of(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  if (edit == NULL) return NULL;
  for (const segment_type_t& t : s_segment_types) {
    if (t.type == edit->input_type) return &t;
  }
  return NULL;
}

// The Gregorian rule: 2000 is a leap year, 1900 is not.
bool is_leap_year(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t days_in_month(int32_t year, int32_t month) {
  static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives the widest bound, 31, rather than failing.
  if (month < 1 || month > 12) return 31;
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Always at least one part: "" gives {""} and "1..2" gives {"1", "", "2"}.
std::vector<std::u16string> split_parts(const std::u16string& text, char16_t sep) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : text) {
    if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

bool all_digits(const std::u16string& s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return is_digit(c); });
}

// Decimal value of a digit string; an empty string gives 0.
int32_t part_value(const std::u16string& s) {
  int32_t n = 0;
  for (char16_t c : s) n = n * 10 + (c - '0');
  return n;
}

// The range a part's value must lie in; parts[] are the already known parts (a day needs its
// month and year: no date may name a day its month does not have).
bool part_value_valid(const segment_type_t* t, uint32_t i, int32_t n, const int32_t* values) {
  // Years must be below 9000 and months 1..12; for the time types part 0 is hours (< 24) and every
  // later part is below 60.
  switch (t->type) {
    case INPUT_IPV4:
      return n <= 255;
    case INPUT_DATE:
      if (i == 0) return n < 9000;
      if (i == 1) return n >= 1 && n <= 12;
      return n >= 1 && n <= days_in_month(values[0], values[1]);
    default:
      return i == 0 ? n < 24 : n < 60;
  }
}

// IPv4 drops the last digit of a part over 255, so "300" becomes "30"; a date month over 12, or a
// day past the month's end, becomes "01"; an empty part takes the type's default.
std::u16string fix_part(const segment_type_t* t, uint32_t i, const std::u16string& part,
                        const int32_t* values) {
  int32_t n = part_value(part);
  switch (t->type) {
    case INPUT_IPV4:
      if (part.empty()) return u"0";
      return n > 255 ? part.substr(0, part.size() - 1) : part;
    case INPUT_DATE:
      if (i == 0) return part.empty() ? u"2020" : part;
      if (i == 1) return part.empty() || n > 12 ? u"01" : part;
      return part.empty() || n > days_in_month(values[0], values[1]) ? u"01" : part;
    default:
      if (i == 0) return part.empty() || n > 23 ? u"00" : part;
      return part.empty() || n > 59 ? u"00" : part;
  }
}

ret_t segment_format(widget_t* widget, bool fix) {
  const segment_type_t* t = segment_type_of(widget);
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  std::u16string text = text_of(widget);
  // A wrong separator count cannot be repaired part by part, so the template is restored and the
  // caret goes to 0.
  if ((uint32_t)std::count(text.begin(), text.end(), t->sep) != t->seps) {
    widget_set_prop_str(widget, "text", t->templ);
    return text_edit_set_cursor(edit_of(widget)->model, 0);
  }
  std::vector<std::u16string> parts = split_parts(text, t->sep);
  std::u16string out;
  int32_t values[SEGMENT_PARTS_MAX] = {0};
  // Each part is cut to its digit count first, so time "123:456" becomes "12:45". With fix,
  // "2023/02/30" becomes "2023/02/01", since values already holds the year and month when the day
  // is checked.
  for (uint32_t i = 0; i < parts.size() && i < SEGMENT_PARTS_MAX; i++) {
    std::u16string part = parts[i].substr(0, t->digits[i]);
    // Parts holding non-digits are kept as cut, unfixed.
    if (fix && all_digits(part)) part = fix_part(t, i, part, values);
    values[i] = part_value(part);
    if (i > 0) out.push_back(t->sep);
    out += part;
  }
  if (out.size() >= SEGMENT_BUFFER) out.resize(SEGMENT_BUFFER - 1);
  return widget_set_text(widget, (const wchar16_t*)out.c_str());
}

ret_t segment_fix_value(widget_t* widget) { return segment_format(widget, true); }

// Types that are not segmented are always valid here.
bool segment_is_valid_value(widget_t* widget) {
  const segment_type_t* t = segment_type_of(widget);
  if (t == NULL) return true;
  std::u16string text = text_of(widget);
  if ((uint32_t)std::count(text.begin(), text.end(), t->sep) != t->seps) return false;
  std::vector<std::u16string> parts = split_parts(text, t->sep);
  int32_t values[SEGMENT_PARTS_MAX] = {0};
  // The count check above guarantees seps+1 parts, at most SEGMENT_PARTS_MAX.
  for (uint32_t i = 0; i < parts.size(); i++) {
    const std::u16string& part = parts[i];
    uint32_t len = (uint32_t)part.size();
    // For example, "9:05" fails TIME because its hour part lacks one digit, and "10..0.1" fails
    // IPv4 because of its empty part.
    bool len_ok = t->exact ? len == t->digits[i] : (len >= 1 && len <= t->digits[i]);
    if (!len_ok || !all_digits(part)) return false;
    values[i] = part_value(part);
    if (!part_value_valid(t, i, values[i], values)) return false;
  }
  return true;
}

// Writes the engine state directly, collapsing any selection at pos, and lays out again.
ret_t set_caret(edit_t* edit, uint32_t pos) {
  STB_TexteditState* st = &edit->model->state;
  st->select_start = st->select_end = (int)pos;
  st->cursor = (int)pos;
  return text_edit_layout(edit->model);
}

// Selects [start, end) with the caret at caret.
ret_t select_range(edit_t* edit, uint32_t start, uint32_t end, uint32_t caret) {
  STB_TexteditState* st = &edit->model->state;
  st->cursor = (int)caret;
  st->select_start = (int)start;
  st->select_end = (int)end;
  return text_edit_layout(edit->model);
}

// An overwrite editor. For example, on "12:34" with the caret at 2, typing '5' finds part 0 full
// and selects the '3', so the digit replaces it and the text becomes "12:54".
bool segment_is_valid_char(widget_t* widget, wchar16_t c) {
  const segment_type_t* t = segment_type_of(widget);
  edit_t* edit = edit_of(widget);
  if (t == NULL) return false;
  // The text is first brought to the template's shape, unfixed, so the indexes below match its
  // parts.
  segment_format(widget, false);
  std::u16string text = text_of(widget);
  uint32_t len = (uint32_t)text.size();
  uint32_t p = std::min(text_edit_get_cursor(edit->model), len);
  if (!is_digit(c) && c != t->sep) return false;
  // A typed separator is never inserted; if the caret sits on one, the caret only steps past it.
  if (c == t->sep) {
    if (p < len && text[p] == t->sep) set_caret(edit, p + 1);
    return false;
  }
  // A digit under the caret is selected so the typed digit replaces it.
  if (p < len && is_digit(text[p])) {
    select_range(edit, p, p + 1, p);
    return true;
  }
  if (p == 0) return true;
  uint32_t index = (uint32_t)std::count(text.begin(), text.begin() + p, t->sep);
  size_t prev = text.rfind(t->sep, p - 1);
  uint32_t start = prev == std::u16string::npos ? 0 : (uint32_t)prev + 1;
  uint32_t part_len = p - start;
  if (index < SEGMENT_PARTS_MAX && part_len < t->digits[index]) return true;
  // A full last part at the end of the text takes nothing more.
  if (p >= len) return false;
  // The part is full and a separator follows: go on in the next part.
  uint32_t next = p + 1;
  if (next >= len || text[next] == t->sep) {
    set_caret(edit, next);
  } else {
    select_range(edit, next, next + 1, next);
  }
  return true;
}

// For example, "12:34" with [1, 4) selected becomes "1:4", caret at 1, so the template's part
// count survives. The text is written directly, with no value event.
ret_t delete_selection_keep_separators(edit_t* edit, const segment_type_t* t, uint32_t start,
                                       uint32_t end) {
  widget_t* widget = WIDGET(edit);
  std::u16string text = text_of(widget);
  end = std::min(end, (uint32_t)text.size());
  std::u16string out = text.substr(0, start);
  for (uint32_t i = start; i < end; i++) {
    if (text[i] == t->sep) out.push_back(t->sep);
  }
  out += text.substr(end);
  wstr_set_with_len(&widget->text, (const wchar16_t*)out.c_str(), (uint32_t)out.size());
  return set_caret(edit, start);
}

// Returns RET_STOP for the keys it handles itself and RET_OK for the rest; Up and Down always
// pass, as they step the value.
ret_t segment_pre_input(widget_t* widget, uint32_t key) {
  const segment_type_t* t = segment_type_of(widget);
  edit_t* edit = edit_of(widget);
  if (t == NULL) return RET_OK;
  if (key == KEY_UP || key == KEY_DOWN) return RET_OK;
  uint32_t start = 0, end = 0;
  if (selection_of(edit, &start, &end)) {
    // With a selection, Left and Right collapse it to the matching end.
    if (key == KEY_LEFT) {
      set_caret(edit, start);
      return RET_STOP;
    }
    if (key == KEY_RIGHT) {
      set_caret(edit, end);
      return RET_STOP;
    }
    // Any other key first clears the selection but keeps its separators; a digit then goes on to
    // be typed into the gap.
    delete_selection_keep_separators(edit, t, start, end);
    if (key == KEY_BACKSPACE || key == KEY_DELETE) return RET_STOP;
  } else {
    std::u16string text = text_of(widget);
    uint32_t len = (uint32_t)text.size();
    uint32_t p = std::min(text_edit_get_cursor(edit->model), len);
    // Left just after a separator selects the whole previous part: on "12:34" with the caret at 3
    // it selects [0, 2).
    if (len > 1 && key == KEY_LEFT && p > 1 && text[p - 1] == t->sep) {
      size_t prev = text.rfind(t->sep, p - 2);
      uint32_t part_start = prev == std::u16string::npos ? 0 : (uint32_t)prev + 1;
      select_range(edit, part_start, p - 1, p - 1);
      return RET_STOP;
    }
    // Right on a separator selects the whole next part, with the caret at its start.
    if (len > 1 && key == KEY_RIGHT && p < len && text[p] == t->sep) {
      size_t next = text.find(t->sep, p + 1);
      uint32_t part_end = next == std::u16string::npos ? len : (uint32_t)next;
      select_range(edit, p + 1, part_end, p + 1);
      return RET_STOP;
    }
  }
  std::u16string text = text_of(widget);
  uint32_t p = std::min(text_edit_get_cursor(edit->model), (uint32_t)text.size());
  // Backspace or Delete next to a separator only moves the caret over it, so separators are never
  // removed.
  if (key == KEY_BACKSPACE && p > 0 && text[p - 1] == t->sep) {
    set_caret(edit, p - 1);
    return RET_STOP;
  }
  if (key == KEY_DELETE && p < text.size() && text[p] == t->sep) {
    set_caret(edit, p + 1);
    return RET_STOP;
  }
  return RET_OK;
}

ret_t segment_step(widget_t* widget, int32_t delta) {
  const segment_type_t* t = segment_type_of(widget);
  edit_t* edit = edit_of(widget);
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  // An empty text is handed to the fix_value hook, which for the segmented types restores the
  // template.
  if (widget->text.size == 0) return edit->fix_value != NULL ? edit->fix_value(widget) : RET_OK;
  uint32_t len = widget->text.size;
  uint32_t pos = std::min(text_edit_get_cursor(edit->model), len);
  // A caret at the end works on the last character, and one on a separator works on the digit
  // before it.
  if (pos == len) pos = len - 1;
  wchar16_t* text = widget->text.str;
  if (text[pos] == t->sep && pos != 0) pos--;
  if (is_digit(text[pos])) {
    // Only the single digit rolls, with no carry: "12:59" with the caret at the end gives "12:50"
    // on Up, and 0 goes to 9 on Down.
    int32_t digit = (text[pos] - '0' + delta + 10) % 10;
    text[pos] = (wchar16_t)('0' + digit);
  }
  select_range(edit, pos, pos + 1, pos);
  dispatch_changing(widget);
  return widget_invalidate_force(widget, NULL);
}

ret_t segment_inc(widget_t* widget) { return segment_step(widget, 1); }
ret_t segment_dec(widget_t* widget) { return segment_step(widget, -1); }

}  // namespace

// A range test on the enum values from INPUT_INT to INPUT_UFLOAT.
bool edit_is_number_type(int32_t type) { return type >= INPUT_INT && type <= INPUT_UFLOAT; }

bool edit_is_valid_char_default(widget_t* widget, wchar16_t c) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, false);
  uint32_t pos = 0;
  std::u16string text = work_text(edit, &pos);
  if (!type_accepts(edit->input_type, c, text, pos)) return false;
  // The length is taken after any selection is removed, so with max 5, typing over one selected
  // unit of "abcde" is accepted.
  if (is_text_like(edit->input_type) && (double)text.size() >= edit->max) return false;
  return true;
}

bool edit_is_valid_value_default(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, false);
  // Custom types and unlisted types, the segmented ones among them, are valid here; the segmented
  // types check themselves through their own hook.
  switch (edit->input_type) {
    case INPUT_TEXT:
    case INPUT_EMAIL:
    case INPUT_PASSWORD:
    case INPUT_PHONE:
    case INPUT_ASCII:
      return length_valid(edit);
    case INPUT_INT:
    case INPUT_UINT:
      return int_valid(edit);
    case INPUT_FLOAT:
    case INPUT_UFLOAT:
      return float_valid(edit);
    default:
      return true;
  }
}

ret_t edit_fix_value_default(widget_t* widget) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  switch (edit->input_type) {
    case INPUT_TEXT: {
      std::u16string text = text_of(widget);
      // A text longer than max is cut to its first max units, and the caret goes to the end.
      if (imax(edit) >= 0 && text.size() > (size_t)imax(edit)) text.resize((size_t)imax(edit));
      put_text(widget, text);
      break;
    }
    case INPUT_INT:
    case INPUT_UINT: {
      int32_t n = 0;
      // A failed parse leaves 0, which is then clamped: with min 1 and max 10, "" becomes "1" and
      // "25" becomes "10".
      parse_int(widget, &n);
      if (n < imin(edit)) n = imin(edit);
      if (n > imax(edit)) n = imax(edit);
      char buf[16];
      snprintf(buf, sizeof(buf), "%d", n);
      put_utf8(widget, buf);
      break;
    }
    case INPUT_FLOAT:
    case INPUT_UFLOAT: {
      double x = 0;
      parse_double(widget, &x);
      if (x < edit->min) x = edit->min;
      if (x > edit->max) x = edit->max;
      // The value is rewritten in short form, so "1.50" becomes "1.5".
      put_utf8(widget, float_text(x).c_str());
      break;
    }
    default:
      // The text is put back unchanged so that the caret moves to the end and the layout is
      // refreshed.
      put_text(widget, text_of(widget));
      break;
  }
  return RET_OK;
}

ret_t edit_inc_default(widget_t* widget) { return default_step(widget, true); }
ret_t edit_dec_default(widget_t* widget) { return default_step(widget, false); }

ret_t edit_install_segment_hooks(widget_t* widget, int32_t type) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  // Any other type keeps its hooks as they are.
  if (type != INPUT_IPV4 && type != INPUT_DATE && type != INPUT_TIME && type != INPUT_TIME_FULL) {
    return RET_OK;
  }
  edit->fix_value = segment_fix_value;
  edit->is_valid_char = segment_is_valid_char;
  edit->is_valid_value = segment_is_valid_value;
  edit->pre_input = segment_pre_input;
  edit->inc_value = segment_inc;
  edit->dec_value = segment_dec;
  return RET_OK;
}

ret_t edit_set_input_type(widget_t* widget, int32_t type) {
  edit_t* edit = edit_of(widget);
  return_value_if_fail(edit != NULL, RET_BAD_PARAMS);
  edit->input_type = type;
  // All six hooks are cleared first, so switching away from a segmented type also drops its hooks.
  edit->inc_value = NULL;
  edit->dec_value = NULL;
  edit->fix_value = NULL;
  edit->pre_input = NULL;
  edit->is_valid_char = NULL;
  edit->is_valid_value = NULL;
  bool number = type == INPUT_INT || type == INPUT_UINT || type == INPUT_FLOAT ||
                type == INPUT_UFLOAT;
  // A number type with step 0 gets 1, float types included, and returns before any hooks are
  // installed.
  if (edit->step == 0 && number) {
    edit->step = 1;
    return RET_OK;
  }
  // Applies the stored visibility again for the newly set password type.
  if (type == INPUT_PASSWORD) return edit_set_password_visible(widget, edit->password_visible);
  return edit_install_segment_hooks(widget, type);
}
