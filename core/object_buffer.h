#pragma once
// "object_rbuffer" and "object_wbuffer": a read or write buffer behind the object interface, so
// that scripts can hold it. Properties "cursor" and "capacity" (uint32) and "data" (pointer) are
// read-only.
#include "core/buffer.h"
#include "core/object.h"

typedef struct _object_rbuffer_t {
  ve_object_t object;
  rbuffer_t* rbuffer;  // points at rb
  rbuffer_t rb;
} object_rbuffer_t;

typedef struct _object_wbuffer_t {
  ve_object_t object;
  wbuffer_t* wbuffer;  // points at wb; NULL once destroyed
  wbuffer_t wb;
} object_wbuffer_t;

// Reads the creator's bytes, which must outlive the object.
ve_object_t* object_rbuffer_create(const uint8_t* data, uint32_t capacity);
object_rbuffer_t* object_rbuffer_cast(ve_object_t* obj);

// Writes into the creator's bytes (NULL data answers NULL).
ve_object_t* object_wbuffer_create(uint8_t* data, uint32_t capacity);
// Writes into storage of its own that grows and is freed with the object.
ve_object_t* object_wbuffer_create_extendable(void);
ve_object_t* object_wbuffer_create_ex(bool extendable, uint8_t* data, uint32_t capacity);
object_wbuffer_t* object_wbuffer_cast(ve_object_t* obj);
