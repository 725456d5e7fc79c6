#pragma once
// "object_default": the general property bag, its properties kept sorted by name so that
// lookup is a binary search. Optionally a dotted name is first resolved through an
// object-valued property.
#include "core/darray.h"
#include "core/named_value.h"
#include "core/object.h"

typedef struct _object_default_t {
  ve_object_t object;
  darray_t props;  // named_value_t*, sorted by name (ve_strcmp)
  bool enable_path;
} object_default_t;

ve_object_t* object_default_create(void);
ve_object_t* object_default_create_ex(bool enable_path);
object_default_t* object_default_cast(ve_object_t* obj);
ret_t object_default_unref(ve_object_t* obj);
ret_t object_default_clear_props(ve_object_t* obj);
// The value of the first property, in name order, for which compare (property, ctx) gives 0.
value_t* object_default_find_prop(ve_object_t* obj, ve_compare_t compare, const void* ctx);
// By exact name, or by position in name order for a name of the form [N].
value_t* object_default_find_prop_by_name(ve_object_t* obj, const char* name);
