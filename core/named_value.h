#pragma once
// A name with an owned value: the properties of "object_default" and the items that property
// visitors receive.
#include "core/value.h"

typedef struct _named_value_t {
  // Either right behind the record in its own block (named_value_create_ex) or on the heap.
  char* name;
  value_t value;  // owned deep copy
} named_value_t;

named_value_t* named_value_create(void);
// One block holding the record and a copy of the name.
named_value_t* named_value_create_ex(const char* name, const value_t* value);
named_value_t* named_value_init(named_value_t* nv, const char* name, const value_t* value);
named_value_t* named_value_cast(named_value_t* nv);
ret_t named_value_set_name(named_value_t* nv, const char* name);
// Keeps the stored value when value_equal finds the new one equal to it.
ret_t named_value_set_value(named_value_t* nv, const value_t* value);
value_t* named_value_get_value(named_value_t* nv);
ret_t named_value_deinit(named_value_t* nv);
ret_t named_value_destroy(named_value_t* nv);

// ve_strcmp of the names; -1 when an argument is NULL.
int named_value_compare(const named_value_t* nv, const named_value_t* other);
int named_value_compare_by_name(const named_value_t* nv, const char* name);
