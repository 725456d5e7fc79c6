#pragma once
// Growable array of untyped element pointers; discarded elements go to its destroy callback.
#include "core/utils.h"

typedef struct _darray_t {
  uint32_t size;
  uint32_t capacity;
  void** elms;
  ve_destroy_t destroy;
  ve_compare_t compare;
} darray_t;

darray_t* darray_create(uint32_t capacity, ve_destroy_t destroy, ve_compare_t compare);
darray_t* darray_init(darray_t* darray, uint32_t capacity, ve_destroy_t destroy, ve_compare_t compare);
ret_t darray_deinit(darray_t* darray);
ret_t darray_destroy(darray_t* darray);
// Room for one more element: capacity grows to capacity + capacity / 2 + 1 when full.
bool darray_extend(darray_t* darray);

ret_t darray_push(darray_t* darray, void* data);
ret_t darray_insert(darray_t* darray, uint32_t index, void* data);
ret_t darray_push_unique(darray_t* darray, void* data);
ret_t darray_sorted_insert(darray_t* darray, void* data, ve_compare_t compare, uint8_t replace);

void* darray_get(darray_t* darray, uint32_t index);
void* darray_head(darray_t* darray);
void* darray_tail(darray_t* darray);
// Overwrites the slot without destroying the old element.
ret_t darray_set(darray_t* darray, uint32_t index, void* data);
// Destroys the old element, then stores data.
ret_t darray_replace(darray_t* darray, uint32_t index, void* data);

// A NULL compare means the array's own.
int darray_find_index_ex(darray_t* darray, ve_compare_t compare, void* data);
int darray_find_index(darray_t* darray, void* data);
void* darray_find_ex(darray_t* darray, ve_compare_t compare, void* data);
void* darray_find(darray_t* darray, void* data);
// Binary search over an array sorted by compare; when absent, *insert_at gets the position that
// keeps the order (untouched for an empty array).
int darray_bsearch_index_ex(darray_t* darray, ve_compare_t compare, void* data, int* insert_at);
int darray_bsearch_index(darray_t* darray, ve_compare_t compare, void* data);
void* darray_bsearch(darray_t* darray, ve_compare_t compare, void* data);
uint32_t darray_count(darray_t* darray, void* data);
ret_t darray_find_all(darray_t* darray, ve_compare_t compare, void* ctx, darray_t* out);

ret_t darray_remove_index(darray_t* darray, uint32_t index);
ret_t darray_remove_ex(darray_t* darray, ve_compare_t compare, void* data);
ret_t darray_remove(darray_t* darray, void* data);
ret_t darray_remove_all(darray_t* darray, ve_compare_t compare, void* ctx);
// Removes [start, end).
ret_t darray_remove_range(darray_t* darray, uint32_t start, uint32_t end);
// Takes the last element out without destroying it.
void* darray_pop(darray_t* darray);
ret_t darray_clear(darray_t* darray);
// Stops at, and answers, the first nonzero visit result. The visit must not add elements.
ret_t darray_foreach(darray_t* darray, ve_visit_t visit, void* ctx);
ret_t darray_sort(darray_t* darray, ve_compare_t compare);
