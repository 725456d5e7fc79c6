/*
 * Keeps a singly linked list of nodes that carry a data pointer, with a cached tail. Inserting and
 * removing work on the address of a link, either &first or a node's next field, so the head needs
 * no special case. slist_link_new splices a node in, and slist_update_tail repairs the tail after
 * an unlink. Removals pass data to the list's destroy callback while pops hand it back, and
 * lookups use a compare callback that falls back to pointer comparison.
 */
#include "core/slist.h"

#include <cstddef>

#include "core/mem.h"

slist_t* slist_create(ve_destroy_t destroy, ve_compare_t compare) {
  slist_t* slist = (slist_t*)ve_mem_calloc(1, sizeof(slist_t), "slist_create", __LINE__);
  return_value_if_fail(slist != NULL, NULL);
  return slist_init(slist, destroy, compare);
}

slist_t* slist_init(slist_t* slist, ve_destroy_t destroy, ve_compare_t compare) {
  return_value_if_fail(slist != NULL, NULL);
  slist->first = NULL;
  slist->tail = NULL;
  // Defaults let later code call destroy and compare without NULL checks.
  slist->destroy = destroy != NULL ? destroy : ve_dummy_destroy;
  slist->compare = compare != NULL ? compare : ve_pointer_compare;
  return slist;
}

ret_t slist_deinit(slist_t* slist) {
  // Empties the list but leaves the struct reusable, whereas slist_destroy also frees it.
  return slist_remove_all(slist);
}

ret_t slist_destroy(slist_t* slist) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  slist_deinit(slist);
  ve_mem_free(slist);
  return RET_OK;
}

slist_node_t* slist_node_create(void* data) {
  slist_node_t* node = (slist_node_t*)ve_mem_calloc(1, sizeof(slist_node_t), "slist_node_create", __LINE__);
  return_value_if_fail(node != NULL, NULL);
  node->data = data;
  return node;
}

ret_t slist_node_destroy(slist_node_t* node, ve_destroy_t destroy) {
  if (node == NULL) return RET_OK;
  if (destroy != NULL) destroy(node->data);
  ve_mem_free(node);
  return RET_OK;
}

// Links a new node holding data at *link, a link of slist.
static ret_t slist_link_new(slist_t* slist, slist_node_t** link, void* data) {
  slist_node_t* node = slist_node_create(data);
  return_value_if_fail(node != NULL, RET_OOM);
  node->next = *link;
  *link = node;
  // A node with nothing after it is now the last, whether it went into an empty list or after the
  // old tail.
  if (node->next == NULL) slist->tail = node;
  return RET_OK;
}

// After the node at *link was unlinked: when it was the last one, the node that holds link
// (or nothing, for the head link) is the last now.
static void slist_update_tail(slist_t* slist, slist_node_t** link) {
  if (*link != NULL) return;
  // link points at the next field of a node, so subtracting that field's offset recovers the node:
  // after removing the last node c from a -> b -> c, link is &b->next and tail becomes b.
  slist->tail = link == &slist->first
                    ? NULL
                    : (slist_node_t*)((char*)link - offsetof(slist_node_t, next));
}

ret_t slist_append(slist_t* slist, void* data) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  // tail is read only when the list is not empty, where it is the last node.
  slist_node_t** link = slist->first != NULL ? &slist->tail->next : &slist->first;
  return slist_link_new(slist, link, data);
}

ret_t slist_prepend(slist_t* slist, void* data) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  return slist_link_new(slist, &slist->first, data);
}

ret_t slist_insert(slist_t* slist, uint32_t index, void* data) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  slist_node_t** link = &slist->first;
  // Stops early at the end of the list, so an index past the length appends.
  for (uint32_t i = 0; i < index && *link != NULL; i++) link = &(*link)->next;
  return slist_link_new(slist, link, data);
}

// A compare given to the call wins over the list's own, and pointer comparison is the last
// fallback.
static ve_compare_t slist_compare_of(slist_t* slist, ve_compare_t compare) {
  if (compare != NULL) return compare;
  return slist->compare != NULL ? slist->compare : ve_pointer_compare;
}

void* slist_find(slist_t* slist, void* data) {
  return_value_if_fail(slist != NULL, NULL);
  ve_compare_t compare = slist_compare_of(slist, NULL);
  for (slist_node_t* node = slist->first; node != NULL; node = node->next) {
    // Answers the stored data, so a match whose data is NULL cannot be told from no match.
    if (compare(node->data, data) == 0) return node->data;
  }
  return NULL;
}

ret_t slist_remove_ex(slist_t* slist, void* data, ve_compare_t compare, int32_t n) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  compare = slist_compare_of(slist, compare);
  bool removed = false;
  slist_node_t** link = &slist->first;
  while (*link != NULL) {
    slist_node_t* node = *link;
    if (compare(node->data, data) != 0) {
      link = &node->next;
      continue;
    }
    *link = node->next;
    // The tail is repaired before destroy runs, so the callback never meets a tail pointing at the
    // node being freed.
    slist_update_tail(slist, link);
    slist_node_destroy(node, slist->destroy);
    removed = true;
    // Counts matches down: n 2 with three matches removes two and returns; n 0 or below never
    // reaches 1 and is never decremented, so every match goes.
    if (n == 1) return RET_OK;
    if (n > 0) n--;
  }
  return removed ? RET_OK : RET_NOT_FOUND;
}

ret_t slist_remove(slist_t* slist, void* data) {
  return slist_remove_ex(slist, data, NULL, 1);
}

ret_t slist_remove_all(slist_t* slist) {
  return_value_if_fail(slist != NULL, RET_BAD_PARAMS);
  slist_node_t* node = slist->first;
  // The list is emptied before any callback runs, so a destroy callback that looks at the list
  // finds it empty.
  slist->first = NULL;
  slist->tail = NULL;
  while (node != NULL) {
    slist_node_t* next = node->next;
    slist_node_destroy(node, slist->destroy);
    node = next;
  }
  return RET_OK;
}

// Unlinks the node at *link and answers its data, freeing the node only.
static void* slist_unlink(slist_t* slist, slist_node_t** link) {
  slist_node_t* node = *link;
  void* data = node->data;
  *link = node->next;
  slist_update_tail(slist, link);
  ve_mem_free(node);
  return data;
}

void* slist_head_pop(slist_t* slist) {
  return_value_if_fail(slist != NULL && slist->first != NULL, NULL);
  return slist_unlink(slist, &slist->first);
}

void* slist_tail_pop(slist_t* slist) {
  return_value_if_fail(slist != NULL && slist->first != NULL, NULL);
  slist_node_t** link = &slist->first;
  while ((*link)->next != NULL) link = &(*link)->next;
  return slist_unlink(slist, link);
}

ret_t slist_foreach(slist_t* slist, ve_visit_t visit, void* ctx) {
  return_value_if_fail(slist != NULL && visit != NULL, RET_BAD_PARAMS);
  for (slist_node_t* node = slist->first; node != NULL; node = node->next) {
    // Any answer other than RET_OK ends the walk.
    if (visit(ctx, node->data) != RET_OK) break;
  }
  return RET_OK;
}

uint32_t slist_size(slist_t* slist) {
  return_value_if_fail(slist != NULL, 0);
  uint32_t n = 0;
  // Walks every node, as no count is stored.
  for (slist_node_t* node = slist->first; node != NULL; node = node->next) n++;
  return n;
}

uint32_t slist_count(slist_t* slist, void* data) {
  return_value_if_fail(slist != NULL, 0);
  ve_compare_t compare = slist_compare_of(slist, NULL);
  uint32_t n = 0;
  for (slist_node_t* node = slist->first; node != NULL; node = node->next) {
    n += compare(node->data, data) == 0;
  }
  return n;
}
