// The combo box's option list and its options text reader.
#include "widgets/combo_box_option.h"

#include <cstring>

#include "core/mem.h"
#include "core/str.h"
#include "core/utils.h"

namespace {

// Starting capacity of the one scratch string that every entry of a parse is copied into in turn.
const uint32_t SCRATCH_CAPACITY = 100;
const char ENTRY_SEPARATOR = ';';
const char VALUE_SEPARATOR = ':';

void option_free(combo_box_option_t* option) {
  ve_mem_free(option->text);
  ve_mem_free(option);
}

// One entry of len bytes at entry; position counts the non-empty entries before it.
ret_t append_entry(combo_box_option_t** list, str_t* scratch, const char* entry, uint32_t len,
                   int32_t position) {
  // The entry is copied out because in the options text it is not NUL-terminated at its ';', so
  // the strchr below sees only this entry and cannot find a colon in a later one.
  if (str_set_with_len(scratch, entry, len) != RET_OK) return RET_OOM;
  // Only the first colon splits the entry, so "1:a:b" gives value 1 and text "a:b".
  const char* colon = strchr(scratch->str, VALUE_SEPARATOR);
  int32_t value = position;
  uint32_t text_start = 0;
  if (colon != NULL) {
    value = ve_atoi(scratch->str);
    // For "5:b" the value is read from the start of the entry, giving 5, and text_start is 2, just
    // past the colon.
    text_start = (uint32_t)(colon - scratch->str) + 1;
  }
  // Drops the "value:" prefix so scratch holds only the text.
  if (text_start > 0 && str_remove(scratch, 0, text_start) != RET_OK) return RET_OOM;
  str_unescape(scratch);
  // The option keeps its own ve_strdup copy, so scratch can be overwritten by the next entry.
  return combo_box_option_append(list, value, scratch->str);
}

}  // namespace

ret_t combo_box_option_append(combo_box_option_t** list, int32_t value, const char* text) {
  return_value_if_fail(list != NULL && text != NULL, RET_BAD_PARAMS);
  combo_box_option_t* option = VE_ZALLOC(combo_box_option_t);
  if (option == NULL) return RET_OOM;
  option->text = ve_strdup(text);
  if (option->text == NULL) {
    ve_mem_free(option);
    return RET_OOM;
  }
  option->value = value;
  // tail points at the link to fill, so an empty list (*list NULL) and a non-empty one take the
  // same path; each append walks the whole list.
  combo_box_option_t** tail = list;
  while (*tail != NULL) tail = &(*tail)->next;
  *tail = option;
  return RET_OK;
}

ret_t combo_box_option_remove(combo_box_option_t** list, int32_t value, int32_t* index) {
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  int32_t position = 0;
  // iter points at the link rather than the node, so removing the first option rewrites *list
  // itself.
  for (combo_box_option_t** iter = list; *iter != NULL; iter = &(*iter)->next, position++) {
    if ((*iter)->value != value) continue;
    combo_box_option_t* found = *iter;
    *iter = found->next;
    option_free(found);
    if (index != NULL) *index = position;
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

// Leaves *list NULL, so the list can be filled again at once.
ret_t combo_box_option_reset(combo_box_option_t** list) {
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  while (*list != NULL) {
    combo_box_option_t* next = (*list)->next;
    option_free(*list);
    *list = next;
  }
  return RET_OK;
}

int32_t combo_box_option_count(const combo_box_option_t* list) {
  int32_t n = 0;
  for (const combo_box_option_t* iter = list; iter != NULL; iter = iter->next) n++;
  return n;
}

// An index past the end stops the walk at NULL and returns NULL.
combo_box_option_t* combo_box_option_get(combo_box_option_t* list, int32_t index) {
  if (index < 0) return NULL;
  combo_box_option_t* iter = list;
  for (int32_t i = 0; iter != NULL && i < index; i++) iter = iter->next;
  return iter;
}

int32_t combo_box_option_index_of_value(const combo_box_option_t* list, int32_t value) {
  int32_t i = 0;
  for (const combo_box_option_t* iter = list; iter != NULL; iter = iter->next, i++) {
    if (iter->value == value) return i;
  }
  return -1;
}

int32_t combo_box_option_index_of_text(const combo_box_option_t* list, const char* text) {
  if (text == NULL) return -1;
  int32_t i = 0;
  for (const combo_box_option_t* iter = list; iter != NULL; iter = iter->next, i++) {
    if (strcmp(iter->text, text) == 0) return i;
  }
  return -1;
}

// "a;5:b;;c" gives a with value 0, b with value 5, and c with value 2: the empty entry is skipped
// and does not count as a position.
ret_t combo_box_option_parse(combo_box_option_t** list, const char* options) {
  return_value_if_fail(list != NULL && options != NULL, RET_BAD_PARAMS);
  str_t scratch;
  if (str_init(&scratch, SCRATCH_CAPACITY) == NULL) return RET_OOM;
  ret_t ret = RET_OK;
  int32_t position = 0;
  const char* p = options;
  while (ret == RET_OK && *p != '\0') {
    const char* end = strchr(p, ENTRY_SEPARATOR);
    size_t len = end != NULL ? (size_t)(end - p) : strlen(p);
    if (len > 0) {
      // An entry of UINT32_MAX bytes or more cannot be copied into scratch and is reported as
      // RET_OOM.
      ret = len < UINT32_MAX ? append_entry(list, &scratch, p, (uint32_t)len, position) : RET_OOM;
      position++;
    }
    p += len;
    // A trailing ';' leaves p on the terminator, which ends the loop.
    if (*p == ENTRY_SEPARATOR) p++;
  }
  // Runs on failure too, so scratch never outlives the parse.
  str_reset(&scratch);
  return ret;
}
