/*
 * Holds name-to-value tables for input types, window closability, text alignment, asset types,
 * image draw types and easings, and looks entries up by linear search. Each public finder passes
 * its table to a template that takes the entry count from the array's type, so adding an entry
 * needs no count to be updated. A search by name or by value returns the first matching entry, or
 * NULL when none matches.
 */
#include "framework/base/enums.h"

#include "core/easing.h"

namespace {

// Stored in this order on purpose; a search by name does not depend on it.
const name_value_entry_t s_input_types[] = {
    {"int", 0, INPUT_INT},          {"float", 0, INPUT_FLOAT},
    {"uint", 0, INPUT_UINT},        {"ufloat", 0, INPUT_UFLOAT},
    {"text", 0, INPUT_TEXT},        {"password", 0, INPUT_PASSWORD},
    {"hex", 0, INPUT_HEX},          {"email", 0, INPUT_EMAIL},
    {"phone", 0, INPUT_PHONE},      {"date", 0, INPUT_DATE},
    {"time", 0, INPUT_TIME},        {"time_full", 0, INPUT_TIME_FULL},
    {"ipv4", 0, INPUT_IPV4},        {"custom", 0, INPUT_CUSTOM},
    {"custom_password", 0, INPUT_CUSTOM_PASSWORD}, {"ascii", 0, INPUT_ASCII},
};

// Window closability is offered by name only; there is no lookup by value.
const name_value_entry_t s_window_closable[] = {
    {"yes", 0, WINDOW_CLOSABLE_YES},
    {"no", 0, WINDOW_CLOSABLE_NO},
    {"confirm", 0, WINDOW_CLOSABLE_CONFIRM},
};

// The numbers of the canvas text alignments.
const name_value_entry_t s_align_v[] = {
    {"top", 0, 2},
    {"middle", 0, 1},
    {"bottom", 0, 3},
};

// Both alignment tables use 2 for the start, 1 for the middle and 3 for the end.
const name_value_entry_t s_align_h[] = {
    {"left", 0, 2},
    {"center", 0, 1},
    {"right", 0, 3},
};

const name_value_entry_t s_asset_types[] = {
    {"font", 0, ASSET_TYPE_FONT},       {"image", 0, ASSET_TYPE_IMAGE},
    {"style", 0, ASSET_TYPE_STYLE},     {"ui", 0, ASSET_TYPE_UI},
    {"strings", 0, ASSET_TYPE_STRINGS}, {"xml", 0, ASSET_TYPE_XML},
    {"flow", 0, ASSET_TYPE_FLOW},       {"data", 0, ASSET_TYPE_DATA},
    {"script", 0, ASSET_TYPE_SCRIPT},
};

// "auto" comes before "scale_auto", so a search by value 4 answers "auto".
const name_value_entry_t s_image_draw_types[] = {
    {"default", 0, 0},           {"icon", 0, 2},              {"center", 0, 1},
    {"scale", 0, 3},             {"auto", 0, 4},              {"scale_auto", 0, 4},
    {"scale_down", 0, 5},        {"scale_w", 0, 6},           {"scale_h", 0, 7},
    {"repeat", 0, 8},            {"repeat_x", 0, 9},          {"repeat_y", 0, 10},
    {"repeat_y_inverse", 0, 11}, {"patch9", 0, 12},           {"patch3_x", 0, 13},
    {"patch3_y", 0, 14},         {"patch3_x_scale_y", 0, 15}, {"patch3_y_scale_x", 0, 16},
    {"repeat9", 0, 17},          {"repeat3_x", 0, 18},        {"repeat3_y", 0, 19},
};

// The animator factory looks up its easing parameter here; a name not listed gives NULL.
const name_value_entry_t s_easing_types[] = {
    {"linear", 0, EASING_LINEAR},
    {"quadratic_in", 0, EASING_QUADRATIC_IN},
    {"quadratic_out", 0, EASING_QUADRATIC_OUT},
    {"quadratic_inout", 0, EASING_QUADRATIC_INOUT},
    {"cubic_in", 0, EASING_CUBIC_IN},
    {"cubic_out", 0, EASING_CUBIC_OUT},
    {"sin_in", 0, EASING_SIN_IN},
    {"sin_out", 0, EASING_SIN_OUT},
    {"sin_inout", 0, EASING_SIN_INOUT},
    {"pow_in", 0, EASING_POW_IN},
    {"pow_out", 0, EASING_POW_OUT},
    {"pow_inout", 0, EASING_POW_INOUT},
    {"circular_in", 0, EASING_CIRCULAR_IN},
    {"circular_out", 0, EASING_CIRCULAR_OUT},
    {"circular_inout", 0, EASING_CIRCULAR_INOUT},
    {"elastic_in", 0, EASING_ELASTIC_IN},
    {"elastic_out", 0, EASING_ELASTIC_OUT},
    {"elastic_inout", 0, EASING_ELASTIC_INOUT},
    {"back_in", 0, EASING_BACK_IN},
    {"back_out", 0, EASING_BACK_OUT},
    {"back_inout", 0, EASING_BACK_INOUT},
    {"bounce_in", 0, EASING_BOUNCE_IN},
    {"bounce_out", 0, EASING_BOUNCE_OUT},
    {"bounce_inout", 0, EASING_BOUNCE_INOUT},
};

// N is deduced from the array's type, so only real arrays can be passed, never pointers.
template <size_t N>
const name_value_entry_t* find_by_name(const name_value_entry_t (&items)[N], const char* name) {
  return enum_table_find_by_name(items, N, name);
}

template <size_t N>
const name_value_entry_t* find_by_value(const name_value_entry_t (&items)[N], int32_t value) {
  return enum_table_find_by_value(items, N, value);
}

}  // namespace

const name_value_entry_t* enum_table_find_by_name(const name_value_entry_t* items, uint32_t nr,
                                                  const char* name) {
  // A NULL table or name gives NULL; with nr 0 the loop is skipped and the result is NULL.
  return_value_if_fail(items != NULL && name != NULL, NULL);
  for (uint32_t i = 0; i < nr; i++) {
    // strcmp makes the match exact and case-sensitive: "Linear" finds nothing.
    if (strcmp(items[i].name, name) == 0) return items + i;
  }
  return NULL;
}

const name_value_entry_t* enum_table_find_by_value(const name_value_entry_t* items, uint32_t nr,
                                                   int32_t value) {
  return_value_if_fail(items != NULL, NULL);
  for (uint32_t i = 0; i < nr; i++) {
    // The first entry with the value wins, which is why table order decides the answer for shared
    // values.
    if (items[i].value == value) return items + i;
  }
  return NULL;
}

const name_value_entry_t* input_type_find_by_name(const char* name) {
  return find_by_name(s_input_types, name);
}

const name_value_entry_t* window_closable_find_by_name(const char* name) {
  return find_by_name(s_window_closable, name);
}

const name_value_entry_t* align_v_find_by_name(const char* name) {
  return find_by_name(s_align_v, name);
}

const name_value_entry_t* align_h_find_by_name(const char* name) {
  return find_by_name(s_align_h, name);
}

const name_value_entry_t* asset_type_find_by_name(const char* name) {
  return find_by_name(s_asset_types, name);
}

// Reverse lookup: a type number to its entry, whose name is the text form.
const name_value_entry_t* asset_type_find(int32_t type) {
  return find_by_value(s_asset_types, type);
}

const name_value_entry_t* image_draw_type_find_by_name(const char* name) {
  return find_by_name(s_image_draw_types, name);
}

// A search for 4 returns the "auto" entry, while both "auto" and "scale_auto" give 4 by name.
const name_value_entry_t* image_draw_type_find(int32_t type) {
  return find_by_value(s_image_draw_types, type);
}

const name_value_entry_t* easing_type_find_by_name(const char* name) {
  return find_by_name(s_easing_types, name);
}

const name_value_entry_t* easing_type_find(int32_t type) {
  return find_by_value(s_easing_types, type);
}
