#pragma once
// One named registration in the factories of layouters, window animators and dialog
// highlighters: entries keep the order of registration, and the first registration of a name
// wins. Each factory keeps its creator's own signature, so the creator is called as what it is.
#include <string.h>

#include "core/darray.h"
#include "core/mem.h"
#include "core/utils.h"

#define CREATOR_ITEM_NAME_LEN 31

template <typename Creator>
struct creator_item_t {
  char name[CREATOR_ITEM_NAME_LEN + 1];
  Creator creator;
};

template <typename Creator>
int creator_item_compare(const void* item, const void* name) {
  return strcmp(((const creator_item_t<Creator>*)item)->name, (const char*)name);
}

template <typename Creator>
darray_t* creators_init(darray_t* creators) {
  return darray_init(creators, 0, ve_free_destroy, creator_item_compare<Creator>);
}

// The name is cut to CREATOR_ITEM_NAME_LEN characters.
template <typename Creator>
ret_t creators_register(darray_t* creators, const char* name, Creator creator) {
  return_value_if_fail(creators != NULL && name != NULL && creator != NULL, RET_BAD_PARAMS);
  auto* item = VE_ZALLOC(creator_item_t<Creator>);
  return_value_if_fail(item != NULL, RET_OOM);
  ve_strncpy(item->name, name, CREATOR_ITEM_NAME_LEN);
  item->creator = creator;
  ret_t ret = darray_push(creators, item);
  if (ret != RET_OK) ve_mem_free(item);
  return ret;
}

// NULL when the name is not registered.
template <typename Creator>
Creator creators_find(darray_t* creators, const char* name) {
  return_value_if_fail(creators != NULL && name != NULL, NULL);
  auto* item = (creator_item_t<Creator>*)darray_find(creators, (void*)name);
  return item != NULL ? item->creator : NULL;
}
