#pragma once
// Packed array of numbers of one value type, read and written through tagged values. Once
// allocated, data always holds one spare element behind the capacity.
#include "core/value.h"

typedef struct _typed_array_t {
  uint32_t size;
  uint32_t capacity;
  uint8_t* data;
  uint32_t type;
  uint32_t element_size;
} typed_array_t;

// Bool, the integers of 8 to 64 bits, float, float32 and double.
bool typed_array_is_type_supported(uint32_t type);
typed_array_t* typed_array_create(uint32_t type, uint32_t capacity);
ret_t typed_array_extend(typed_array_t* ta, uint32_t capacity);
// Room for n more elements (and the spare).
ret_t typed_array_extend_delta(typed_array_t* ta, uint32_t n);
ret_t typed_array_get(typed_array_t* ta, uint32_t index, value_t* out);
// Converts v to the array's type.
ret_t typed_array_set(typed_array_t* ta, uint32_t index, const value_t* v);
// An index past the end appends.
ret_t typed_array_insert(typed_array_t* ta, uint32_t index, const value_t* v);
ret_t typed_array_push(typed_array_t* ta, const value_t* v);
ret_t typed_array_remove(typed_array_t* ta, uint32_t index);
ret_t typed_array_pop(typed_array_t* ta, value_t* out);
ret_t typed_array_tail(typed_array_t* ta, value_t* out);
// Keeps data and capacity.
ret_t typed_array_clear(typed_array_t* ta);
ret_t typed_array_destroy(typed_array_t* ta);
