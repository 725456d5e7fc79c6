#pragma once
// "object_typed_array": a typed array behind the object interface. Properties: "size" and
// "#size", "capacity", "bytes" and "size_in_bytes", "capacity_in_bytes" (uint32), "data"
// (pointer), and elements by "[N]", read in and written as the array's kind.
#include "core/object.h"
#include "core/typed_array.h"

typedef struct _object_typed_array_t {
  ve_object_t object;
  typed_array_t* arr;  // NULL once destroyed
} object_typed_array_t;

// NULL for a kind that is not a number.
ve_object_t* object_typed_array_create(uint32_t type, uint32_t capacity);
object_typed_array_t* object_typed_array_cast(ve_object_t* obj);
