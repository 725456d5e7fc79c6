/*
 * Maps names to creator functions. items owns the heap entries made by register, in registration
 * order. sorted holds non-owning pointers to those entries and to the rows of caller tables, kept
 * in name order so that find is a binary search. Unregister removes a name from both arrays, and
 * registering a name again replaces its earlier entry.
 */
#include "core/general_factory.h"

#include <cstddef>

#include "core/mem.h"

#define GENERAL_FACTORY_CAPACITY 5

// find reads every sorted entry as a general_factory_item_t, so table rows must hold name and
// creator at the same offsets.
static_assert(offsetof(general_factory_item_t, name) == offsetof(general_factory_table_item_t, name) &&
                  offsetof(general_factory_item_t, creator) ==
                      offsetof(general_factory_table_item_t, creator),
              "a table row is read as an item");

general_factory_t* general_factory_create(void) {
  general_factory_t* f = VE_ZALLOC(general_factory_t);
  return_value_if_fail(f != NULL, NULL);
  return general_factory_init(f);
}

general_factory_t* general_factory_init(general_factory_t* f) {
  return_value_if_fail(f != NULL, NULL);
  memset(f, 0, sizeof(*f));
  // sorted gets no destroy function, since its entries belong to items or to caller tables.
  darray_init(&f->sorted, GENERAL_FACTORY_CAPACITY, NULL, general_factory_item_compare);
  darray_init(&f->items, GENERAL_FACTORY_CAPACITY, general_factory_item_destroy,
              general_factory_item_compare_name);
  return f;
}

ret_t general_factory_deinit(general_factory_t* f) {
  return_value_if_fail(f != NULL, RET_BAD_PARAMS);
  darray_deinit(&f->sorted);
  darray_deinit(&f->items);
  memset(f, 0, sizeof(*f));
  return RET_OK;
}

ret_t general_factory_destroy(general_factory_t* f) {
  return_value_if_fail(f != NULL, RET_BAD_PARAMS);
  general_factory_deinit(f);
  ve_mem_free(f);
  return RET_OK;
}

general_factory_item_t* general_factory_item_create(const char* name, general_factory_creator_t creator,
                                                    bool borrowed) {
  return_value_if_fail(name != NULL && creator != NULL, NULL);
  // Example: copying the name button needs 7 bytes, placed right after the record in one
  // allocation, so a single free releases both.
  size_t name_size = borrowed ? 0 : strlen(name) + 1;
  return_value_if_fail(sizeof(general_factory_item_t) + name_size <= UINT32_MAX, NULL);
  general_factory_item_t* item =
      (general_factory_item_t*)VE_MEM_ALLOC(sizeof(general_factory_item_t) + name_size);
  return_value_if_fail(item != NULL, NULL);
  item->creator = creator;
  item->borrowed = borrowed ? 1 : 0;
  if (borrowed) {
    // A borrowed name is not copied, so it must stay valid for as long as it is registered.
    item->name = (char*)name;
  } else {
    item->name = (char*)(item + 1);
    memcpy(item->name, name, name_size);
  }
  return item;
}

ret_t general_factory_item_destroy(void* item) {
  return_value_if_fail(item != NULL, RET_BAD_PARAMS);
  ve_mem_free(item);
  return RET_OK;
}

int general_factory_item_compare(const void* a, const void* b) {
  return strcmp(((const general_factory_item_t*)a)->name, ((const general_factory_item_t*)b)->name);
}

// Compares an entry with a bare name key, the form darray_bsearch and darray_remove_all pass it
// in.
int general_factory_item_compare_name(const void* item, const void* name) {
  return strcmp(((const general_factory_item_t*)item)->name, (const char*)name);
}

ret_t general_factory_register_ex(general_factory_t* f, const char* name,
                                  general_factory_creator_t creator, bool borrowed) {
  return_value_if_fail(f != NULL && name != NULL && creator != NULL, RET_BAD_PARAMS);
  general_factory_item_t* item = general_factory_item_create(name, creator, borrowed);
  return_value_if_fail(item != NULL, RET_OOM);
  // Dropping any earlier entry of this name, including a table row, makes the new creator the one
  // find returns.
  general_factory_unregister(f, name);
  if (darray_push(&f->items, item) != RET_OK) {
    general_factory_item_destroy(item);
    return RET_OOM;
  }
  return darray_sorted_insert(&f->sorted, item, general_factory_item_compare, 1);
}

ret_t general_factory_register(general_factory_t* f, const char* name, general_factory_creator_t creator) {
  // Borrowed: the caller's name string must outlive the registration.
  return general_factory_register_ex(f, name, creator, true);
}

ret_t general_factory_register_table(general_factory_t* f, const general_factory_table_item_t* table) {
  return_value_if_fail(f != NULL && table != NULL, RET_BAD_PARAMS);
  // The table ends at the first row whose name is NULL. Rows are not copied, so the table must
  // stay valid while it is registered.
  for (const general_factory_table_item_t* row = table; row->name != NULL; row++) {
    darray_sorted_insert(&f->sorted, (void*)row, general_factory_item_compare, 1);
  }
  return RET_OK;
}

ret_t general_factory_unregister(general_factory_t* f, const char* name) {
  return_value_if_fail(f != NULL && name != NULL, RET_BAD_PARAMS);
  // sorted is cleared first because removal from items frees the entry, and sorted would otherwise
  // hold freed pointers while its own removal compares their names.
  darray_remove_all(&f->sorted, general_factory_item_compare_name, (void*)name);
  return darray_remove_all(&f->items, general_factory_item_compare_name, (void*)name);
}

general_factory_creator_t general_factory_find(general_factory_t* f, const char* name) {
  return_value_if_fail(f != NULL && name != NULL, NULL);
  // The binary search holds because every insert into sorted keeps name order; an unknown name
  // answers NULL.
  void* entry = darray_bsearch(&f->sorted, general_factory_item_compare_name, (void*)name);
  return entry != NULL ? ((general_factory_item_t*)entry)->creator : NULL;
}
