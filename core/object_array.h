#pragma once
// "object_array": the list object, an ordered growable sequence of owned values behind the
// object interface. Properties "length", "size" and "#size" give the count and "capacity" the
// slots; other names are item indexes ("0", "[0]"; "-1" appends on set). Every change of the
// items is announced with EVT_ITEMS_CHANGED.
#include "core/object.h"
#include "core/str.h"

typedef struct _object_array_t {
  ve_object_t object;
  uint32_t size;
  uint32_t capacity;
  value_t* items;  // [0, size) in use and owned
} object_array_t;

// Capacity 5.
ve_object_t* object_array_create(void);
// When the items cannot be allocated the array still comes back, with capacity 0.
ve_object_t* object_array_create_with_capacity(uint32_t capacity);
object_array_t* object_array_cast(ve_object_t* obj);
ret_t object_array_unref(ve_object_t* obj);

// Stores a deep copy; an index past the end appends.
ret_t object_array_insert(ve_object_t* obj, uint32_t index, const value_t* v);
ret_t object_array_push(ve_object_t* obj, const value_t* v);
// Replaces item index with a deep copy; index -1 appends; any other index past the end is
// BAD_PARAMS.
ret_t object_array_set(ve_object_t* obj, uint32_t index, const value_t* v);
// A borrowed copy of the item.
ret_t object_array_get(ve_object_t* obj, uint32_t index, value_t* v);
// Removal empties the item and then drops every empty item (tag 0) in one pass. With v, the item
// moves into v, which then owns what the item owned.
ret_t object_array_get_and_remove(ve_object_t* obj, uint32_t index, value_t* v);
ret_t object_array_remove(ve_object_t* obj, uint32_t index);
ret_t object_array_shift(ve_object_t* obj, value_t* v);
// Removes the first item equal to v.
ret_t object_array_remove_value(ve_object_t* obj, const value_t* v);
// BAD_PARAMS for an empty array.
ret_t object_array_pop(ve_object_t* obj, value_t* v);
// Size 0; the storage stays.
ret_t object_array_clear_props(ve_object_t* obj);
ret_t object_array_remove_invalid(ve_object_t* obj);
int32_t object_array_index_of(ve_object_t* obj, const value_t* v);
int32_t object_array_last_index_of(ve_object_t* obj, const value_t* v);

// Deep copies of the items [start, end); end is clamped to the size; NULL when start > end.
ve_object_t* object_array_dup(ve_object_t* obj, uint32_t start, uint32_t end);
ve_object_t* object_array_clone(ve_object_t* obj);
// One item per piece of text between occurrences of separator, parsed as the number kind given
// (other kinds keep the piece as a string). A trailing separator adds no empty item.
ve_object_t* object_array_create_by_str(const char* text, const char* separator, uint32_t type);
ret_t object_array_join(ve_object_t* obj, const char* separator, str_t* result);

// Over value_double of the items, stored as a double; 0 for an empty array.
ret_t object_array_min(ve_object_t* obj, value_t* result);
ret_t object_array_max(ve_object_t* obj, value_t* result);
ret_t object_array_sum(ve_object_t* obj, value_t* result);
ret_t object_array_avg(ve_object_t* obj, value_t* result);

// compare receives pointers to two items.
ret_t object_array_sort(ve_object_t* obj, ve_compare_t compare);
ret_t object_array_sort_as_int(ve_object_t* obj, bool ascending);
ret_t object_array_sort_as_double(ve_object_t* obj, bool ascending);
ret_t object_array_sort_as_str(ve_object_t* obj, bool ascending, bool ignore_case);
// In place, without an event.
ret_t object_array_reverse(ve_object_t* obj);
