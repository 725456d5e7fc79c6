/*
 * Front ends for the style operation table, and the conversion of style text into typed values.
 * Each front end refuses a NULL style, a NULL table or an empty slot, answering the caller's
 * default, NULL, false or an error code; otherwise it passes the call on unchanged.
 * style_normalize_value picks a conversion from the value's name and text, and hands border, icon
 * position and gradient texts to the three helpers below it.
 */
#include "framework/style/style.h"

#include "core/buffer.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "graphics/gradient.h"

namespace {

// Added on top of any side bits that matched, so "all" alone gives 0xFFFF.
const int32_t BORDER_ALL = 0xFFFF;

struct word_bit_t {
  const char* word;
  int32_t value;
};

// Side bits add up; "all" adds every bit.
const word_bit_t s_border_words[] = {{"left", 1}, {"right", 2}, {"top", 4}, {"bottom", 8}};
// Tested in this order, the last match wins: "left top" is top.
const word_bit_t s_icon_at_words[] = {
    {"cent", 5}, {"left", 1}, {"right", 2}, {"top", 3}, {"bottom", 4}};

// A substring test, not a word match: "center" matches "cent", and "topleft" matches both "top"
// and "left".
bool contains(const char* text, const char* word) {
  return strstr(text, word) != NULL;
}

// A name missing from the enum table gives a NULL entry, which converts to 0.
int32_t table_value(const name_value_entry_t* entry) {
  return entry != NULL ? entry->value : 0;
}

bool starts_with_digit(const char* text) {
  return text[0] >= '0' && text[0] <= '9';
}

bool is_negative_number(const char* text) {
  return text[0] == '-' && text[1] >= '0' && text[1] <= '9';
}

bool is_flag_name(const char* name) {
  return strcmp(name, "feedback") == 0 || strcmp(name, "focusable") == 0 ||
         strcmp(name, "clear_bg") == 0;
}

}  // namespace

bool style_is_valid(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->is_valid != NULL, false);
  return s->vt->is_valid(s);
}

int32_t style_get_int(style_t* s, const char* name, int32_t defval) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_int != NULL, defval);
  return s->vt->get_int(s, name, defval);
}

uint32_t style_get_uint(style_t* s, const char* name, uint32_t defval) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_uint != NULL, defval);
  return s->vt->get_uint(s, name, defval);
}

const char* style_get_str(style_t* s, const char* name, const char* defval) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_str != NULL, defval);
  return s->vt->get_str(s, name, defval);
}

// The get_color slot is required even when the value is a gradient. A style without a get_gradient
// slot gets NULL from the gradient look-up and falls through to the plain colour.
color_t style_get_color(style_t* s, const char* name, color_t defval) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_color != NULL, defval);
  gradient_t g;
  if (style_get_gradient(s, name, &g) != NULL) return gradient_get_first_color(&g);
  return s->vt->get_color(s, name, defval);
}

gradient_t* style_get_gradient(style_t* s, const char* name, gradient_t* out) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_gradient != NULL, NULL);
  return s->vt->get_gradient(s, name, out);
}

ret_t style_update_from_theme(style_t* s, theme_t* theme, const char* widget_type,
                              const char* name, const char* state) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->update_from_theme != NULL,
                       RET_BAD_PARAMS);
  return s->vt->update_from_theme(s, theme, widget_type, name, state);
}

ret_t style_notify_widget_state_changed(style_t* s, widget_t* widget) {
  return_value_if_fail(s != NULL && s->vt != NULL && widget != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s->vt->notify_widget_state_changed != NULL, RET_BAD_PARAMS);
  return s->vt->notify_widget_state_changed(s, widget);
}

ret_t style_set(style_t* s, const char* state, const char* name, const value_t* v) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->set != NULL, RET_BAD_PARAMS);
  return_value_if_fail(state != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return s->vt->set(s, state, name, v);
}

ret_t style_set_style_data(style_t* s, const uint8_t* data, const char* state) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->set_style_data != NULL,
                       RET_BAD_PARAMS);
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  return s->vt->set_style_data(s, data, state);
}

ret_t style_destroy(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->destroy != NULL, RET_FAIL);
  return s->vt->destroy(s);
}

const char* style_get_style_type(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_style_type != NULL, NULL);
  return s->vt->get_style_type(s);
}

const char* style_get_style_state(style_t* s) {
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->get_style_state != NULL, NULL);
  return s->vt->get_style_state(s);
}

// Reads only the table's flag, so unlike the other front ends it needs no slot; it answers false
// for a NULL style or table.
bool style_is_mutable(style_t* s) {
  return s != NULL && s->vt != NULL && s->vt->is_mutable != 0;
}

// A text whose number reads as nonzero is taken as the bit set itself, so "5" is left and top.
// Otherwise the side words add up: "left bottom" is 1 + 8 = 9, and a text with no known word gives
// 0.
int32_t style_border_from_text(const char* text) {
  return_value_if_fail(text != NULL, 0);
  int32_t number = ve_atoi(text);
  if (number != 0) return number;
  int32_t border = 0;
  for (const word_bit_t& row : s_border_words) {
    if (contains(text, row.word)) border += row.value;
  }
  if (contains(text, "all")) border += BORDER_ALL;
  return border;
}

// Every row is tested and a later match overwrites an earlier one. "left top" sets 1, then 3, and
// answers 3; "center" is 5; no match gives 0.
int32_t style_icon_at_from_text(const char* text) {
  return_value_if_fail(text != NULL, 0);
  int32_t at = 0;
  for (const word_bit_t& row : s_icon_at_words) {
    if (contains(text, row.word)) at = row.value;
  }
  return at;
}

ret_t style_gradient_from_text(value_t* value, const char* text) {
  return_value_if_fail(value != NULL && text != NULL, RET_BAD_PARAMS);
  gradient_t g;
  // The parser is tolerant: a text it could not read leaves a gradient of no kind or stop.
  return_value_if_fail(gradient_init_from_str(&g, text) != NULL, RET_BAD_PARAMS);
  return_value_if_fail(g.type != GRADIENT_NONE && g.nr > 0, RET_BAD_PARAMS);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  // No value has taken the buffer yet, so it is freed here before the failure is reported.
  if (gradient_to_binary(&g, &wb) != RET_OK) {
    wbuffer_deinit(&wb);
    return RET_OOM;
  }
  // The value takes the buffer over: its owns-payload flag frees it.
  value_set_gradient(value, wb.data, wb.cursor);
  value->owns_payload = 1;
  return RET_OK;
}

ret_t style_normalize_value(const char* name, const char* text, value_t* value) {
  return_value_if_fail(name != NULL && text != NULL && value != NULL, RET_BAD_PARAMS);
  // Starting at int 0 means a gradient text that fails to parse leaves 0 in the value.
  value_set_int32(value, 0);
  // The order of tests matters. "image_draw_type" and the exact "icon_at" come before the broader
  // "image"/"icon" substring test, so they become numbers rather than strings. A gradient text is
  // caught before the "color" test, so "bg_color" holding "linear-gradient(...)" stays a gradient.
  if (contains(name, "image_draw_type")) {
    value_set_int32(value, table_value(image_draw_type_find_by_name(text)));
  } else if (strcmp(name, "text_align_h") == 0) {
    value_set_int32(value, table_value(align_h_find_by_name(text)));
  } else if (strcmp(name, "text_align_v") == 0) {
    value_set_int32(value, table_value(align_v_find_by_name(text)));
  } else if (strcmp(name, "border") == 0) {
    value_set_int32(value, style_border_from_text(text));
  } else if (strcmp(name, "icon_at") == 0) {
    value_set_int32(value, style_icon_at_from_text(text));
  } else if (contains(text, "linear-gradient") || contains(text, "radial-gradient")) {
    return style_gradient_from_text(value, text);
  } else if (contains(name, "color")) {
    value_set_uint32(value, color_parse(text).color);
  } else if (is_flag_name(name)) {
    value_set_uint32(value, ve_atob(text) ? 1 : 0);
  } else if (contains(name, "image") || contains(name, "name") || contains(name, "icon")) {
    value_dup_str(value, text);
  } else if (starts_with_digit(text)) {
    value_set_uint32(value, (uint32_t)ve_atoi(text));
  } else if (strlen(text) > 1 && is_negative_number(text)) {
    value_set_int32(value, ve_atoi(text));
  } else {
    value_dup_str(value, text);
  }
  return RET_OK;
}
