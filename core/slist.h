#pragma once
// Singly linked list of untyped element pointers; discarded elements go to its destroy callback.
#include "core/utils.h"

typedef struct _slist_node_t {
  struct _slist_node_t* next;
  void* data;
} slist_node_t;

typedef struct _slist_t {
  slist_node_t* first;
  ve_destroy_t destroy;
  ve_compare_t compare;
  // The last node, so that appending takes no walk. Only read while first is set: a caller
  // that unlinks the head by hand and so empties the list leaves it stale.
  slist_node_t* tail;
} slist_t;

slist_t* slist_create(ve_destroy_t destroy, ve_compare_t compare);
slist_t* slist_init(slist_t* slist, ve_destroy_t destroy, ve_compare_t compare);
ret_t slist_deinit(slist_t* slist);
ret_t slist_destroy(slist_t* slist);

slist_node_t* slist_node_create(void* data);
// Passes the data to destroy (when set) and frees the node; RET_OK, also for a NULL node.
ret_t slist_node_destroy(slist_node_t* node, ve_destroy_t destroy);

ret_t slist_append(slist_t* slist, void* data);
ret_t slist_prepend(slist_t* slist, void* data);
// The new element becomes number index (from 0), or the tail when the list is shorter.
ret_t slist_insert(slist_t* slist, uint32_t index, void* data);
void* slist_find(slist_t* slist, void* data);
// Removes the first n matches (n 0 or negative: all); a NULL compare means the list's own.
ret_t slist_remove_ex(slist_t* slist, void* data, ve_compare_t compare, int32_t n);
ret_t slist_remove(slist_t* slist, void* data);
ret_t slist_remove_all(slist_t* slist);
// Unlink and answer an element without destroying it.
void* slist_head_pop(slist_t* slist);
void* slist_tail_pop(slist_t* slist);
// Visits head to tail until a visit answers nonzero; answers RET_OK either way.
ret_t slist_foreach(slist_t* slist, ve_visit_t visit, void* ctx);
uint32_t slist_size(slist_t* slist);
uint32_t slist_count(slist_t* slist, void* data);
