/*
 * Stores void pointers in an array that grows by half plus one, with a per-array destroy callback
 * and compare callback. Removing, replacing and clearing pass elements to destroy, while
 * darray_set and darray_pop hand them back untouched. Lookups, counting, removal and sorting use
 * the compare passed to the call, or else the array's own. The binary searches and
 * darray_sorted_insert assume the elements are already ordered by that compare, for example by
 * darray_sort.
 */
#include "core/darray.h"

#include "core/mem.h"

// A record zeroed by darray_deinit has no destroy callback left.
static void darray_discard(darray_t* darray, void* e) {
  // destroy is NULL only on a record zeroed by darray_deinit, since init puts in defaults.
  if (darray->destroy != NULL) darray->destroy(e);
}

darray_t* darray_create(uint32_t capacity, ve_destroy_t destroy, ve_compare_t compare) {
  darray_t* darray = (darray_t*)ve_mem_calloc(1, sizeof(darray_t), "darray_create", __LINE__);
  return_value_if_fail(darray != NULL, NULL);
  // If the first allocation fails, the record is freed as well, so the caller gets NULL and
  // nothing to clean up.
  if (darray_init(darray, capacity, destroy, compare) == NULL) {
    ve_mem_free(darray);
    return NULL;
  }
  return darray;
}

darray_t* darray_init(darray_t* darray, uint32_t capacity, ve_destroy_t destroy, ve_compare_t compare) {
  return_value_if_fail(darray != NULL, NULL);
  darray->size = 0;
  darray->capacity = 0;
  darray->elms = NULL;
  // The defaults mean that an initialised array never has NULL callbacks.
  darray->destroy = destroy != NULL ? destroy : ve_dummy_destroy;
  darray->compare = compare != NULL ? compare : ve_pointer_compare;
  if (capacity > 0) {
    darray->elms = (void**)ve_mem_calloc(capacity, sizeof(void*), "darray_init", __LINE__);
    // If allocation fails, NULL is returned while capacity stays 0 and elms stays NULL.
    return_value_if_fail(darray->elms != NULL, NULL);
    darray->capacity = capacity;
  }
  return darray;
}

ret_t darray_deinit(darray_t* darray) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  // An array that never allocated storage is left untouched. Otherwise every element is destroyed,
  // and the memset clears size, capacity and both callbacks.
  if (darray->elms != NULL) {
    darray_clear(darray);
    ve_mem_free(darray->elms);
    memset(darray, 0, sizeof(*darray));
  }
  return RET_OK;
}

ret_t darray_destroy(darray_t* darray) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  darray_deinit(darray);
  ve_mem_free(darray);
  return RET_OK;
}

bool darray_extend(darray_t* darray) {
  return_value_if_fail(darray != NULL, false);
  if (darray->elms != NULL && darray->size < darray->capacity) return true;
  // Capacity grows from 0 to 1, then 2, 4, 7 and 11, each step being capacity + capacity / 2 + 1.
  uint64_t capacity = (uint64_t)darray->capacity + darray->capacity / 2 + 1;
  // The byte count is passed to ve_mem_realloc as 32 bits, so growth that would exceed that fails.
  return_value_if_fail(capacity * sizeof(void*) <= UINT32_MAX, false);
  void** elms = (void**)ve_mem_realloc(darray->elms, (uint32_t)(capacity * sizeof(void*)), "darray_extend", __LINE__);
  return_value_if_fail(elms != NULL, false);
  darray->elms = elms;
  darray->capacity = (uint32_t)capacity;
  return true;
}

ret_t darray_push(darray_t* darray, void* data) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  return darray_insert(darray, darray->size, data);
}

ret_t darray_insert(darray_t* darray, uint32_t index, void* data) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  // An index past the end is clamped, which turns the insert into an append.
  if (index > darray->size) index = darray->size;
  return_value_if_fail(darray_extend(darray), RET_OOM);
  void** elms = darray->elms;
  // The tail moves up one slot; darray_extend has already made room for it.
  memmove(elms + index + 1, elms + index, (darray->size - index) * sizeof(void*));
  elms[index] = data;
  darray->size++;
  return RET_OK;
}

ret_t darray_push_unique(darray_t* darray, void* data) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  // Equality is decided by the array's compare, and a duplicate gives RET_FAIL.
  return_value_if_fail(darray_find_index(darray, data) < 0, RET_FAIL);
  return darray_push(darray, data);
}

ret_t darray_sorted_insert(darray_t* darray, void* data, ve_compare_t compare, uint8_t replace) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  if (darray->size == 0) return darray_push(darray, data);
  int insert_at = -1;
  // On a miss, insert_at gets the slot where data would keep the order. For [10, 20, 30], 25 gives
  // 2, and 40 gives 3, which equals the size and so falls through to a push.
  int index = darray_bsearch_index_ex(darray, compare, data, &insert_at);
  if (index >= 0) {
    // When an equal element exists, replace destroys it and takes its slot; otherwise data goes in
    // just before it.
    if (replace) return darray_replace(darray, (uint32_t)index, data);
    return darray_insert(darray, (uint32_t)index, data);
  }
  if (insert_at >= 0 && (uint32_t)insert_at < darray->size) {
    return darray_insert(darray, (uint32_t)insert_at, data);
  }
  return darray_push(darray, data);
}

// An index out of range gives NULL, which looks the same as a stored NULL.
void* darray_get(darray_t* darray, uint32_t index) {
  return_value_if_fail(darray != NULL && index < darray->size, NULL);
  return darray->elms[index];
}

void* darray_head(darray_t* darray) {
  return darray_get(darray, 0);
}

void* darray_tail(darray_t* darray) {
  return_value_if_fail(darray != NULL && darray->size > 0, NULL);
  return darray->elms[darray->size - 1];
}

ret_t darray_set(darray_t* darray, uint32_t index, void* data) {
  return_value_if_fail(darray != NULL && index < darray->size, RET_BAD_PARAMS);
  // Unlike darray_replace, the old element is overwritten without being passed to destroy.
  darray->elms[index] = data;
  return RET_OK;
}

ret_t darray_replace(darray_t* darray, uint32_t index, void* data) {
  return_value_if_fail(darray != NULL && index < darray->size, RET_BAD_PARAMS);
  darray_discard(darray, darray->elms[index]);
  darray->elms[index] = data;
  return RET_OK;
}

static ve_compare_t darray_compare_of(darray_t* darray, ve_compare_t compare) {
  if (compare != NULL) return compare;
  return darray->compare != NULL ? darray->compare : ve_pointer_compare;
}

int darray_find_index_ex(darray_t* darray, ve_compare_t compare, void* data) {
  return_value_if_fail(darray != NULL, -1);
  compare = darray_compare_of(darray, compare);
  for (uint32_t i = 0; i < darray->size; i++) {
    // The element comes first and data second; the first match wins.
    if (compare(darray->elms[i], data) == 0) return (int)i;
  }
  return -1;
}

int darray_find_index(darray_t* darray, void* data) {
  return darray_find_index_ex(darray, NULL, data);
}

void* darray_find_ex(darray_t* darray, ve_compare_t compare, void* data) {
  int index = darray_find_index_ex(darray, compare, data);
  return index >= 0 ? darray->elms[index] : NULL;
}

void* darray_find(darray_t* darray, void* data) {
  return darray_find_ex(darray, NULL, data);
}

int darray_bsearch_index_ex(darray_t* darray, ve_compare_t compare, void* data, int* insert_at) {
  return_value_if_fail(darray != NULL, -1);
  if (darray->size == 0) return -1;
  compare = darray_compare_of(darray, compare);
  int lo = 0;
  int hi = (int)darray->size - 1;
  while (lo <= hi) {
    // The midpoint is computed without overflowing lo + hi, and on a miss lo ends at the insertion
    // point.
    int mid = lo + ((hi - lo) >> 1);
    int c = compare(darray->elms[mid], data);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (insert_at != NULL) *insert_at = lo;
  return -1;
}

int darray_bsearch_index(darray_t* darray, ve_compare_t compare, void* data) {
  return darray_bsearch_index_ex(darray, compare, data, NULL);
}

void* darray_bsearch(darray_t* darray, ve_compare_t compare, void* data) {
  int index = darray_bsearch_index(darray, compare, data);
  return index >= 0 ? darray->elms[index] : NULL;
}

uint32_t darray_count(darray_t* darray, void* data) {
  return_value_if_fail(darray != NULL && darray->elms != NULL, 0);
  ve_compare_t compare = darray_compare_of(darray, NULL);
  uint32_t n = 0;
  // Each element that compares equal adds 1.
  for (uint32_t i = 0; i < darray->size; i++) n += compare(darray->elms[i], data) == 0;
  return n;
}

ret_t darray_find_all(darray_t* darray, ve_compare_t compare, void* ctx, darray_t* out) {
  return_value_if_fail(darray != NULL && out != NULL, RET_BAD_PARAMS);
  compare = darray_compare_of(darray, compare);
  for (uint32_t i = 0; i < darray->size; i++) {
    void* e = darray->elms[i];
    // out receives the same pointers; the source keeps them, so only one of the two arrays should
    // destroy them.
    if (compare(e, ctx) == 0) return_value_if_fail(darray_push(out, e) == RET_OK, RET_OOM);
  }
  return RET_OK;
}

ret_t darray_remove_index(darray_t* darray, uint32_t index) {
  return_value_if_fail(darray != NULL && index < darray->size, RET_BAD_PARAMS);
  return darray_remove_range(darray, index, index + 1);
}

ret_t darray_remove_ex(darray_t* darray, ve_compare_t compare, void* data) {
  // darray_find_index_ex also rejects a NULL array, returning -1. The NULL check on the next line
  // runs first, though, so a NULL array is reported as RET_BAD_PARAMS.
  int index = darray_find_index_ex(darray, compare, data);
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index >= 0, RET_NOT_FOUND);
  return darray_remove_index(darray, (uint32_t)index);
}

ret_t darray_remove(darray_t* darray, void* data) {
  return darray_remove_ex(darray, NULL, data);
}

ret_t darray_remove_all(darray_t* darray, ve_compare_t compare, void* ctx) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  compare = darray_compare_of(darray, compare);
  // This compacts in place and keeps order. For [a, b, a, c], removing a destroys both a's and
  // leaves [b, c] with size 2.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < darray->size; i++) {
    void* e = darray->elms[i];
    if (compare(e, ctx) == 0) {
      darray_discard(darray, e);
    } else {
      darray->elms[kept++] = e;
    }
  }
  darray->size = kept;
  return RET_OK;
}

ret_t darray_remove_range(darray_t* darray, uint32_t start, uint32_t end) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  if (darray->elms == NULL) return RET_OK;
  // The range is half-open, [start, end), and must not be empty.
  return_value_if_fail(start < end && end <= darray->size, RET_BAD_PARAMS);
  void** elms = darray->elms;
  // Elements are destroyed before the shift, while their slots still hold them.
  for (uint32_t i = start; i < end; i++) darray_discard(darray, elms[i]);
  uint32_t n = end - start;
  memmove(elms + start, elms + end, (darray->size - end) * sizeof(void*));
  // The freed slots are zeroed. Removing [1, 3) from 5 elements moves elements 3 and 4 down to 1
  // and 2, then clears slots 3 and 4.
  memset(elms + darray->size - n, 0, n * sizeof(void*));
  darray->size -= n;
  return RET_OK;
}

void* darray_pop(darray_t* darray) {
  return_value_if_fail(darray != NULL && darray->size > 0, NULL);
  // The element is returned without being destroyed, so the caller now owns it.
  return darray->elms[--darray->size];
}

ret_t darray_clear(darray_t* darray) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  // Each element goes to destroy, while the storage and capacity are kept for reuse.
  for (uint32_t i = 0; i < darray->size; i++) darray_discard(darray, darray->elms[i]);
  darray->size = 0;
  return RET_OK;
}

ret_t darray_foreach(darray_t* darray, ve_visit_t visit, void* ctx) {
  return_value_if_fail(darray != NULL && visit != NULL, RET_BAD_PARAMS);
  void** elms = darray->elms;
  if (elms == NULL) return RET_OK;
  for (uint32_t i = 0; i < darray->size; i++) {
    ret_t ret = visit(ctx, elms[i]);
    // Iteration stops at the first result that is not RET_OK, and that result is returned.
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

ret_t darray_sort(darray_t* darray, ve_compare_t compare) {
  return_value_if_fail(darray != NULL, RET_BAD_PARAMS);
  // ve_qsort is given the same compare that lookups would use.
  return ve_qsort(darray->elms, darray->size, darray_compare_of(darray, compare));
}
