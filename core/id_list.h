#pragma once
// What the timer and idle managers share: a list of objects keyed by a nonzero id, each with a
// context and a type tag (Info has the fields id, ctx and type), visited once per dispatch pass.
#include "core/object.h"
#include "core/slist.h"

template <typename Info>
int id_list_compare_by_id(const void* a, const void* b) {
  uint32_t x = ((const Info*)a)->id;
  uint32_t y = ((const Info*)b)->id;
  return x < y ? -1 : (x > y ? 1 : 0);
}

template <typename Info>
int id_list_compare_by_ctx(const void* a, const void* ctx) {
  return ve_pointer_compare(((const Info*)a)->ctx, ctx);
}

template <typename Info>
int id_list_compare_by_ctx_and_type(const void* a, const void* key) {
  const Info* info = (const Info*)a;
  const Info* k = (const Info*)key;
  if (info->type != k->type) return -1;
  return ve_pointer_compare(info->ctx, k->ctx);
}

template <typename Info>
Info* id_list_init_dummy(Info* key, uint32_t id) {
  return_value_if_fail(key != NULL, NULL);
  memset(key, 0, sizeof(*key));
  key->id = id;
  return key;
}

template <typename Info>
Info* id_list_init_dummy_with_ctx_and_type(Info* key, uint16_t type, void* ctx) {
  return_value_if_fail(key != NULL, NULL);
  memset(key, 0, sizeof(*key));
  key->type = type;
  key->ctx = ctx;
  return key;
}

inline ret_t id_list_unref(void* data) {
  return ve_object_unref(VE_OBJECT(data));
}

template <typename Info>
slist_t* id_list_init(slist_t* list) {
  return slist_init(list, id_list_unref, id_list_compare_by_id<Info>);
}

template <typename Info>
Info* id_list_find(slist_t* list, uint32_t id) {
  return_value_if_fail(id != 0, NULL);
  Info key;
  return (Info*)slist_find(list, id_list_init_dummy(&key, id));
}

// Takes *next_id onwards, skipping 0 (the counter wrapped: 0 means "none") and live ids.
template <typename Info>
uint32_t id_list_next_id(slist_t* list, uint32_t* next_id) {
  uint32_t id = 0;
  do {
    id = (*next_id)++;
    if (id == 0) id = (*next_id)++;
  } while (id_list_find<Info>(list, id) != NULL);
  return id;
}

template <typename Info>
ret_t id_list_remove(slist_t* list, uint32_t id) {
  return_value_if_fail(id != 0, RET_BAD_PARAMS);
  Info key;
  return slist_remove(list, id_list_init_dummy(&key, id));
}

// One match per walk: an element's on_destroy may change the list, so each removal starts over.
inline ret_t id_list_remove_each(slist_t* list, void* key, ve_compare_t compare) {
  ret_t ret = RET_NOT_FOUND;
  while (slist_remove_ex(list, key, compare, 1) == RET_OK) ret = RET_OK;
  return ret;
}

template <typename Info>
ret_t id_list_remove_all_by_ctx(slist_t* list, void* ctx) {
  return id_list_remove_each(list, ctx, id_list_compare_by_ctx<Info>);
}

template <typename Info>
ret_t id_list_remove_all_by_ctx_and_type(slist_t* list, uint16_t type, void* ctx) {
  Info key;
  return id_list_remove_each(list, id_list_init_dummy_with_ctx_and_type(&key, type, ctx),
                             id_list_compare_by_ctx_and_type<Info>);
}

// By identity, not id: a callback may have removed the element and reused its id.
inline ret_t id_list_remove_object(slist_t* list, void* obj) {
  return slist_remove_ex(list, obj, ve_pointer_compare, 1);
}

// The first element the pass identified by stamp has not visited yet.
template <typename Info, typename Stamp>
Info* id_list_first_available(slist_t* list, Stamp stamp, bool (*is_available)(Info*, Stamp)) {
  for (slist_node_t* node = list->first; node != NULL; node = node->next) {
    Info* info = (Info*)node->data;
    if (is_available(info, stamp)) return info;
  }
  return NULL;
}
