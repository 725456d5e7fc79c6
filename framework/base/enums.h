#pragma once
// Vocabularies that UI descriptions, styles and scripts write in words: input types,
// alignments, asset types, image draw types, easings, window close policies and keys.
#include "core/asset_info.h"
#include "core/types_def.h"

typedef struct _name_value_entry_t {
  const char* name;
  uint32_t type;
  int32_t value;
} name_value_entry_t;

typedef enum _input_type_t {
  INPUT_TEXT = 0,
  INPUT_INT = 1,
  INPUT_UINT = 2,
  INPUT_HEX = 3,
  INPUT_FLOAT = 4,
  INPUT_UFLOAT = 5,
  INPUT_EMAIL = 6,
  INPUT_PASSWORD = 7,
  INPUT_PHONE = 8,
  INPUT_IPV4 = 9,
  INPUT_DATE = 10,
  INPUT_TIME = 11,
  INPUT_TIME_FULL = 12,
  INPUT_CUSTOM = 13,
  INPUT_CUSTOM_PASSWORD = 14,
  INPUT_ASCII = 15,
} input_type_t;

typedef enum _window_closable_t {
  WINDOW_CLOSABLE_YES = 0,
  WINDOW_CLOSABLE_NO = 1,
  WINDOW_CLOSABLE_CONFIRM = 2,
} window_closable_t;

// The first row named name (exact, case-sensitive); NULL when none.
const name_value_entry_t* enum_table_find_by_name(const name_value_entry_t* items, uint32_t nr,
                                                  const char* name);
const name_value_entry_t* enum_table_find_by_value(const name_value_entry_t* items, uint32_t nr,
                                                   int32_t value);

const name_value_entry_t* input_type_find_by_name(const char* name);
const name_value_entry_t* window_closable_find_by_name(const char* name);
const name_value_entry_t* align_v_find_by_name(const char* name);
const name_value_entry_t* align_h_find_by_name(const char* name);
const name_value_entry_t* asset_type_find_by_name(const char* name);
const name_value_entry_t* asset_type_find(int32_t type);
const name_value_entry_t* image_draw_type_find_by_name(const char* name);
const name_value_entry_t* image_draw_type_find(int32_t type);
const name_value_entry_t* easing_type_find_by_name(const char* name);
const name_value_entry_t* easing_type_find(int32_t type);

// Names longer than one character are matched upper-cased ("return" finds RETURN); a custom
// table, when installed, is searched first.
const name_value_entry_t* key_code_find_by_name(const char* name);
const name_value_entry_t* key_code_find_by_value(uint32_t key);
// The table stays the caller's and must outlive its installation; NULL removes it.
ret_t keys_set_custom(const name_value_entry_t* items, uint32_t nr);
