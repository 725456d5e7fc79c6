#pragma once
// Walks a whole universal binary JSON document and hands every value to a callback; loads it
// into objects or prints it.
#include "core/buffer.h"
#include "core/object.h"
#include "io/ubjson_reader.h"

// Containers nested deeper than this end the walk.
#define UBJSON_MAX_DEPTH 1000
#define UBJSON_OBJECT_STACK_SIZE 10

// key is the member name inside objects, NULL for array elements and container markers;
// container markers arrive as token values. A non-zero result stops the walk.
typedef ret_t (*ubjson_on_key_value_t)(void* ctx, const char* key, value_t* v);

typedef struct _ubjson_parser_t {
  str_t key;
  rbuffer_t rbuffer;
  ubjson_reader_t reader;
  void* ctx;
  ubjson_on_key_value_t on_key_value;
  bool stop;
  ve_object_t* obj;
  ve_object_t* root;
  uint32_t stack_depth;
  ve_object_t* stack[UBJSON_OBJECT_STACK_SIZE];
  uint32_t nesting;
  // Containers still open inside a value whose key its object refused; they are skipped.
  uint32_t skip_depth;
} ubjson_parser_t;

ret_t ubjson_parse(const void* data, uint32_t len, ubjson_on_key_value_t on_key_value, void* ctx);
// The root object of a tree of default and array objects, one reference for the caller.
ve_object_t* ubjson_to_object(const void* data, uint32_t len);
ret_t ubjson_dump(const void* data, uint32_t len);
