#pragma once
// The option list of a combo box: value and text pairs in insertion order, and the reader of
// the options text ("a;5:b;c").
#include "core/types_def.h"

typedef struct _combo_box_option_t combo_box_option_t;
struct _combo_box_option_t {
  combo_box_option_t* next;
  int32_t value;
  char* text;  // owned
};

// RET_BAD_PARAMS without text, RET_OOM when the option cannot be kept.
ret_t combo_box_option_append(combo_box_option_t** list, int32_t value, const char* text);
// The first option with the value; its position comes back in index when given. RET_NOT_FOUND
// when no option has it.
ret_t combo_box_option_remove(combo_box_option_t** list, int32_t value, int32_t* index);
ret_t combo_box_option_reset(combo_box_option_t** list);
int32_t combo_box_option_count(const combo_box_option_t* list);
combo_box_option_t* combo_box_option_get(combo_box_option_t* list, int32_t index);
// Positions of the first option with that value or exactly that text; -1 for none.
int32_t combo_box_option_index_of_value(const combo_box_option_t* list, int32_t value);
int32_t combo_box_option_index_of_text(const combo_box_option_t* list, const char* text);
// Appends the entries of an options text. Entries are separated by ';' (empty ones skipped);
// "value:text" gives its own value, a bare text its position among the entries. Backslash
// escapes in the texts are decoded. RET_OOM as soon as an option cannot be kept: the ones
// before it stay.
ret_t combo_box_option_parse(combo_box_option_t** list, const char* options);
