#pragma once
// Script arrays: growable lists of values (the core's "object_array") built from argument
// lists, texts or repetition, used as stacks and queues, searched, joined, sorted and summed.
#include "script/vscript.h"

// The type name an array table must carry.
#define VSCRIPT_ARRAY_TYPE "_vscript_array_type_"

// Through this table any other object acts as an array: it offers the table as the pointer
// value of its property "_vtable_". Each entry receives the call as the script made it.
typedef struct _vscript_array_vtable_t {
  const char* type;
  vscript_func_t dup;
  vscript_func_t push;
  vscript_func_t pop;
  vscript_func_t shift;
  vscript_func_t get;
  vscript_func_t set;
  vscript_func_t insert;
  vscript_func_t remove;
  vscript_func_t get_and_remove;
  vscript_func_t index_of;
  vscript_func_t last_index_of;
  vscript_func_t clear;
  vscript_func_t reverse;
  vscript_func_t join;
  vscript_func_t sort;
  vscript_func_t clone_and_sort;
  vscript_func_t min;
  vscript_func_t max;
  vscript_func_t avg;
  vscript_func_t sum;
  vscript_func_t is_empty;
  vscript_func_t size;
} vscript_array_vtable_t;

// The object's array table, or NULL when it offers none (or one without the type name).
const vscript_array_vtable_t* vscript_array_get_vtable(ve_object_t* obj);

ret_t vscript_array_register(void);
