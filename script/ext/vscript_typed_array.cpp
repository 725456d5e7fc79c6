// The typed_array module. The element bytes of arrays made here are a block the engine knows
// (a script reads them through the "data" property as a pointer), so the block follows the
// storage: it moves when a push or insert reallocates it and goes with the array.
#include "script/ext/vscript_typed_array.h"

#include "core/object_typed_array.h"

namespace {

// Initial capacity of the joined text; str_append grows it as needed.
const uint32_t JOIN_START_CAPACITY = 100;
// Buffer each element is formatted into before it is appended.
const uint32_t ELEMENT_TEXT_SIZE = 64;

// Maps the kind name a script passes to a value type.
typedef struct _kind_name_t {
  const char* name;
  uint32_t type;
} kind_name_t;

// "float" is the 64-bit kind; "f32" the 32-bit one.
const kind_name_t s_kinds[] = {
    {"i8", VALUE_TYPE_INT8},     {"i16", VALUE_TYPE_INT16},   {"i32", VALUE_TYPE_INT32},
    {"i64", VALUE_TYPE_INT64},   {"u8", VALUE_TYPE_UINT8},    {"u16", VALUE_TYPE_UINT16},
    {"u32", VALUE_TYPE_UINT32},  {"u64", VALUE_TYPE_UINT64},  {"f32", VALUE_TYPE_FLOAT32},
    {"float", VALUE_TYPE_DOUBLE},
};

// Looks the name up in s_kinds. Text that is not in the table, or an argument that is not text,
// gives int32: "u8" gives UINT8, but "double" gives INT32.
uint32_t element_type(const value_t* v) {
  const char* name = value_str(v);
  if (name != NULL) {
    for (const kind_name_t& k : s_kinds) {
      if (strcmp(k.name, name) == 0) return k.type;
    }
  }
  return VALUE_TYPE_INT32;
}

// Covers every reserved slot, not only the used ones: capacity 10 of i16 is 20 bytes.
uint32_t block_size(const typed_array_t* ta) { return ta->capacity * ta->element_size; }

// Runs on the array's EVT_DESTROY and removes whatever block the storage holds at that moment, so
// the registration goes with the array.
ret_t forget_block(void* ctx, event_t* e) {
  (void)ctx;
  object_typed_array_t* o = object_typed_array_cast((ve_object_t*)e->target);
  if (o != NULL && o->arr != NULL && o->arr->data != NULL) vscript_block_remove(o->arr->data);
  return RET_OK;
}

// Storage as it was before an operation that may reallocate it.
typedef struct _storage_t {
  // Storage address at the time of the snapshot; it may be NULL.
  const uint8_t* data;
  // Byte size of the storage as block_size computed it.
  uint32_t bytes;
} storage_t;

// Taken before a change, so follow_storage can tell whether the storage moved or grew.
storage_t storage_of(const typed_array_t* ta) { return {ta->data, block_size(ta)}; }

// Does nothing when both the address and the size are unchanged. Otherwise it drops the old
// registration and adds the new one. Passing {NULL, 0} registers the first block.
void follow_storage(const typed_array_t* ta, storage_t before) {
  if (ta->data == before.data && block_size(ta) == before.bytes) return;
  if (before.data != NULL) vscript_block_remove(before.data);
  if (ta->data != NULL) vscript_block_add(ta->data, block_size(ta));
}

// Gives NULL for any value that is not a typed array object.
typed_array_t* array_of(const value_t* v) {
  object_typed_array_t* o = object_typed_array_cast(value_object(v));
  return o != NULL ? o->arr : NULL;
}

// The arguments are the kind name and the capacity. A failure leaves result untouched and still
// returns RET_OK.
ret_t func_typed_array_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_typed_array_create");
  ve_object_t* obj =
      object_typed_array_create(element_type(args->args), value_uint32(args->args + 1));
  if (obj == NULL) return RET_OK;
  typed_array_t* ta = object_typed_array_cast(obj)->arr;
  // The destroy listener is attached before the block is registered, so every registered block is
  // removed when the array goes.
  if (emitter_on(&obj->emitter, EVT_DESTROY, forget_block, NULL) == 0) {
    ve_object_unref(obj);
    return RET_OK;
  }
  // Registers the initial storage, since a snapshot of {NULL, 0} always differs from it.
  follow_storage(ta, {NULL, 0});
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

// Pushes the arguments in order and stops at the first that fails. push(a, 1, 2, 3) with the third
// refused answers 2.
ret_t func_typed_array_push(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size > 1, "func_typed_array_push");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // One snapshot covers every reallocation made by the loop; the block is re-registered once,
  // against the final storage.
  storage_t before = storage_of(ta);
  uint32_t pushed = 0;
  while (pushed + 1u < args->size && typed_array_push(ta, args->args + 1 + pushed) == RET_OK) {
    pushed++;
  }
  follow_storage(ta, before);
  value_set_uint32(result, pushed);
  return RET_OK;
}

ret_t func_typed_array_pop(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_typed_array_pop");
  typed_array_t* ta = array_of(args->args);
  // An empty array is rejected before typed_array_pop is called.
  return_value_if_fail(ta != NULL && ta->size > 0, RET_BAD_PARAMS);
  return typed_array_pop(ta, result);
}

// An index past the end leaves the result as it stood, and that is no failure.
ret_t func_typed_array_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_typed_array_get");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  uint32_t index = value_uint32(args->args + 1);
  // An index past the end leaves result unchanged.
  if (index < ta->size) typed_array_get(ta, index, result);
  return RET_OK;
}

ret_t func_typed_array_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_typed_array_set");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // Index checking is left to typed_array_set; result is true only when it succeeds.
  value_set_bool(result,
                 typed_array_set(ta, value_uint32(args->args + 1), args->args + 2) == RET_OK);
  return RET_OK;
}

ret_t func_typed_array_insert(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_typed_array_insert");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // An insert can reallocate the storage, so it is bracketed by a snapshot and follow_storage.
  storage_t before = storage_of(ta);
  ret_t ret = typed_array_insert(ta, value_uint32(args->args + 1), args->args + 2);
  follow_storage(ta, before);
  value_set_bool(result, ret == RET_OK);
  return RET_OK;
}

ret_t func_typed_array_remove(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_typed_array_remove");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // result says whether typed_array_remove accepted the index.
  value_set_bool(result, typed_array_remove(ta, value_uint32(args->args + 1)) == RET_OK);
  return RET_OK;
}

ret_t func_typed_array_clear(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_typed_array_clear");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // The result is true whatever typed_array_clear did.
  typed_array_clear(ta);
  value_set_bool(result, true);
  return RET_OK;
}

// A separator that is not text puts nothing between the elements.
ret_t join_elements(typed_array_t* ta, const char* sep, str_t* text) {
  // The separator goes only between elements: [1, 2, 3] with "," gives "1,2,3", and an empty array
  // gives "".
  for (uint32_t i = 0; i < ta->size; i++) {
    if (i > 0 && sep != NULL && str_append(text, sep) != RET_OK) return RET_OOM;
    value_t v;
    char buf[ELEMENT_TEXT_SIZE];
    // An element that cannot be read ends the join with RET_FAIL.
    if (typed_array_get(ta, i, &v) != RET_OK) return RET_FAIL;
    if (str_append(text, value_to_str(&v, buf, sizeof(buf))) != RET_OK) return RET_OOM;
  }
  return RET_OK;
}

ret_t func_typed_array_join(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_typed_array_join");
  typed_array_t* ta = array_of(args->args);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  str_t text;
  // If the text cannot be allocated, result is left untouched and the call still returns RET_OK.
  if (str_init(&text, JOIN_START_CAPACITY) == NULL) return RET_OK;
  // On failure the partial text is freed and result is left unchanged.
  if (join_elements(ta, value_str(args->args + 1), &text) != RET_OK) {
    str_reset(&text);
    return RET_OK;
  }
  // result takes over text.str, so text is not reset here.
  value_set_str(result, text.str);
  result->owns_payload = 1;
  return RET_OK;
}

// Each name becomes a script function once registered; the NULL pair ends the table.
const vscript_func_table_item_t s_typed_array_funcs[] = {
    {"typed_array_create", func_typed_array_create},
    {"typed_array_push", func_typed_array_push},
    {"typed_array_pop", func_typed_array_pop},
    {"typed_array_get", func_typed_array_get},
    {"typed_array_set", func_typed_array_set},
    {"typed_array_insert", func_typed_array_insert},
    {"typed_array_remove", func_typed_array_remove},
    {"typed_array_clear", func_typed_array_clear},
    {"typed_array_join", func_typed_array_join},
    {NULL, NULL},
};

}  // namespace

// Registers s_typed_array_funcs and passes on the registry's result.
ret_t vscript_typed_array_register(void) { return vscript_register_funcs(s_typed_array_funcs); }
