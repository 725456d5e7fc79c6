// The array module: creators make "object_array" objects; every other function works on the
// array in its first argument, or hands the call to the array table that object offers.
#include "script/ext/vscript_array.h"

#include <cstdlib>

#include "core/object_array.h"
#include "core/utils.h"

namespace {

const uint32_t JOIN_START_CAPACITY = 100;

typedef vscript_func_t vscript_array_vtable_t::*array_entry_t;
typedef ret_t (*array_op_t)(vscript_args_t* args, value_t* result, ve_object_t* arr);

// The result owns the new array, so releasing the result releases it.
ret_t set_new_array(value_t* result, ve_object_t* arr) {
  return_value_if_fail(arr != NULL, RET_BAD_PARAMS);
  value_set_object(result, arr);
  result->owns_payload = 1;
  return RET_OK;
}

// The array operation for argument 0: an "object_array" is worked on here (it has no named
// properties, so no table either); another object may take the call through its table;
// anything else is refused without an error record, the statistics answering 0 as well.
ret_t dispatch(vscript_t* vscript, vscript_args_t* args, value_t* result, array_entry_t entry,
               array_op_t op, bool is_stat = false) {
  ve_object_t* obj = value_object(args->args);
  if (object_array_cast(obj) != NULL) return op(args, result, obj);
  const vscript_array_vtable_t* vt = vscript_array_get_vtable(obj);
  if (vt != NULL && vt->*entry != NULL) return (vt->*entry)(vscript, args, result);
  if (is_stat) value_set_double(result, 0);
  return RET_BAD_PARAMS;
}

// An index from either end: -1 is the last item. False when it stays outside [0, size).
bool item_index(const value_t* v, uint32_t size, uint32_t* index) {
  int64_t i = value_int(v);
  if (i < 0) i += size;
  if (i < 0 || i >= (int64_t)size) return false;
  *index = (uint32_t)i;
  return true;
}

uint32_t size_of(ve_object_t* arr) { return object_array_cast(arr)->size; }

// The item moves into the result, which then owns what the item owned; the gap closes.
ret_t move_out(ve_object_t* arr, uint32_t index, value_t* result) {
  value_reset(result);
  return object_array_get_and_remove(arr, index, result);
}

// Deep copies of values, in order, until one cannot be stored.
uint32_t push_all(ve_object_t* arr, const value_t* values, uint32_t n) {
  uint32_t pushed = 0;
  while (pushed < n && object_array_push(arr, values + pushed) == RET_OK) pushed++;
  return pushed;
}

ret_t op_dup(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  uint32_t start = args->size > 1 ? value_uint32(args->args + 1) : 0;
  uint32_t end = args->size > 2 ? value_uint32(args->args + 2) : size_of(arr);
  return set_new_array(result, object_array_dup(arr, start, end));
}

ret_t op_push(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  value_set_uint32(result, push_all(arr, args->args + 1, args->size - 1u));
  return RET_OK;
}

// An empty array leaves the result empty: no item is not the same as an item 0.
ret_t op_pop(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  (void)args;
  value_reset(result);
  if (size_of(arr) == 0) return RET_OK;
  return object_array_pop(arr, result);
}

ret_t op_shift(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  (void)args;
  if (size_of(arr) == 0) {
    value_reset(result);
    return RET_OK;
  }
  return move_out(arr, 0, result);
}

ret_t op_get(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  uint32_t index = 0;
  return_value_if_fail(item_index(args->args + 1, size_of(arr), &index), RET_BAD_PARAMS);
  return object_array_get(arr, index, result);
}

ret_t op_set(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  uint32_t index = 0;
  return_value_if_fail(item_index(args->args + 1, size_of(arr), &index), RET_BAD_PARAMS);
  value_set_bool(result, object_array_set(arr, index, args->args + 2) == RET_OK);
  return RET_OK;
}

// Past the end appends; only an index still negative after adding the size is refused.
ret_t op_insert(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  int64_t index = value_int(args->args + 1);
  if (index < 0) index += size_of(arr);
  return_value_if_fail(index >= 0, RET_BAD_PARAMS);
  value_set_bool(result, object_array_insert(arr, (uint32_t)index, args->args + 2) == RET_OK);
  return RET_OK;
}

ret_t op_remove(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  uint32_t index = 0;
  return_value_if_fail(item_index(args->args + 1, size_of(arr), &index), RET_BAD_PARAMS);
  value_set_bool(result, object_array_remove(arr, index) == RET_OK);
  return RET_OK;
}

ret_t op_get_and_remove(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  uint32_t index = 0;
  return_value_if_fail(item_index(args->args + 1, size_of(arr), &index), RET_BAD_PARAMS);
  return move_out(arr, index, result);
}

ret_t op_index_of(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  value_set_int32(result, object_array_index_of(arr, args->args + 1));
  return RET_OK;
}

ret_t op_last_index_of(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  value_set_int32(result, object_array_last_index_of(arr, args->args + 1));
  return RET_OK;
}

ret_t op_clear(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  (void)args;
  value_set_bool(result, object_array_clear_props(arr) == RET_OK);
  return RET_OK;
}

ret_t op_reverse(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  (void)args;
  value_set_bool(result, object_array_reverse(arr) == RET_OK);
  return RET_OK;
}

// The text is handed to the result without a copy; out of memory leaves the result as it was.
ret_t op_join(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  const value_t* sep = args->args + 1;
  if (sep->type != VALUE_TYPE_STRING || sep->value.str == NULL) return RET_OK;
  str_t text;
  if (str_init(&text, JOIN_START_CAPACITY) == NULL) return RET_OK;
  if (object_array_join(arr, sep->value.str, &text) != RET_OK) {
    str_reset(&text);
    return RET_OK;
  }
  value_set_str(result, text.str);
  result->owns_payload = 1;
  return RET_OK;
}

// The first item decides the key: texts, int32 forms, or else double forms.
ret_t sort_items(vscript_args_t* args, ve_object_t* arr) {
  bool ascending = args->size > 1 ? value_bool(args->args + 1) : true;
  bool ignore_case = args->size > 2 ? value_bool(args->args + 2) : false;
  object_array_t* a = object_array_cast(arr);
  if (a->size < 2) return RET_OK;
  switch (a->items[0].type) {
    case VALUE_TYPE_STRING: return object_array_sort_as_str(arr, ascending, ignore_case);
    case VALUE_TYPE_INT32: return object_array_sort_as_int(arr, ascending);
    default: return object_array_sort_as_double(arr, ascending);
  }
}

ret_t op_sort(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  value_set_bool(result, sort_items(args, arr) == RET_OK);
  return RET_OK;
}

ret_t op_clone_and_sort(vscript_args_t* args, value_t* result, ve_object_t* arr) {
  ve_object_t* clone = object_array_clone(arr);
  return_value_if_fail(clone != NULL, RET_BAD_PARAMS);
  sort_items(args, clone);
  return set_new_array(result, clone);
}

ret_t op_min(vscript_args_t*, value_t* result, ve_object_t* arr) {
  return object_array_min(arr, result);
}
ret_t op_max(vscript_args_t*, value_t* result, ve_object_t* arr) {
  return object_array_max(arr, result);
}
ret_t op_avg(vscript_args_t*, value_t* result, ve_object_t* arr) {
  return object_array_avg(arr, result);
}
ret_t op_sum(vscript_args_t*, value_t* result, ve_object_t* arr) {
  return object_array_sum(arr, result);
}

ret_t op_is_empty(vscript_args_t*, value_t* result, ve_object_t* arr) {
  value_set_bool(result, size_of(arr) == 0);
  return RET_OK;
}

ret_t op_size(vscript_args_t*, value_t* result, ve_object_t* arr) {
  value_set_uint32(result, size_of(arr));
  return RET_OK;
}

// One script function per array operation: the count check, then the dispatch.
#define ARRAY_FUNC(name, count_ok)                                                       \
  ret_t func_array_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) {   \
    VSCRIPT_FUNC_CHECK(count_ok, "func_array_" #name);                                   \
    return dispatch(vscript, args, result, &vscript_array_vtable_t::name, op_##name);    \
  }

#define ARRAY_STAT_FUNC(name)                                                               \
  ret_t func_array_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) {      \
    VSCRIPT_FUNC_CHECK(args->size == 1, "func_array_" #name);                               \
    return dispatch(vscript, args, result, &vscript_array_vtable_t::name, op_##name, true); \
  }

ARRAY_FUNC(dup, args->size >= 1)
ARRAY_FUNC(push, args->size > 1)
ARRAY_FUNC(pop, args->size == 1)
ARRAY_FUNC(shift, args->size == 1)
ARRAY_FUNC(get, args->size == 2)
ARRAY_FUNC(set, args->size == 3)
ARRAY_FUNC(insert, args->size == 3)
ARRAY_FUNC(remove, args->size == 2)
ARRAY_FUNC(get_and_remove, args->size == 2)
ARRAY_FUNC(index_of, args->size == 2)
ARRAY_FUNC(last_index_of, args->size == 2)
ARRAY_FUNC(clear, args->size == 1)
ARRAY_FUNC(reverse, args->size == 1)
ARRAY_FUNC(join, args->size == 2)
ARRAY_FUNC(sort, args->size >= 1)
ARRAY_FUNC(clone_and_sort, args->size >= 1)
ARRAY_STAT_FUNC(min)
ARRAY_STAT_FUNC(max)
ARRAY_STAT_FUNC(avg)
ARRAY_STAT_FUNC(sum)
ARRAY_FUNC(is_empty, args->size == 1)
ARRAY_FUNC(size, args->size == 1)

ret_t func_array_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  ve_object_t* arr = object_array_create();
  if (arr == NULL) return RET_OK;
  push_all(arr, args->args, args->size);
  return set_new_array(result, arr);
}

ret_t func_array_create_repeated(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_array_create_repeated");
  ve_object_t* arr = object_array_create();
  return_value_if_fail(arr != NULL, RET_BAD_PARAMS);
  uint32_t n = value_uint32(args->args + 1);
  for (uint32_t i = 0; i < n && object_array_push(arr, args->args) == RET_OK; i++) {
  }
  return set_new_array(result, arr);
}

// The kind of the pieces, from the first letter of the kind text.
uint32_t piece_type(const vscript_args_t* args) {
  const char* kind = args->size > 2 ? value_str(args->args + 2) : NULL;
  if (kind == NULL) return VALUE_TYPE_STRING;
  if (kind[0] == 'i') return VALUE_TYPE_INT32;
  if (kind[0] == 'd') return VALUE_TYPE_DOUBLE;
  return VALUE_TYPE_STRING;
}

// Without a separator nothing divides the text: it is one piece.
ve_object_t* create_one_piece(const char* text, uint32_t type) {
  ve_object_t* arr = object_array_create();
  return_value_if_fail(arr != NULL, NULL);
  value_t v;
  if (type == VALUE_TYPE_INT32) {
    value_set_int32(&v, ve_atoi(text));
  } else if (type == VALUE_TYPE_DOUBLE) {
    value_set_double(&v, strtod(text, NULL));
  } else {
    value_set_str(&v, text);
  }
  if (object_array_push(arr, &v) != RET_OK) {
    object_array_unref(arr);
    return NULL;
  }
  return arr;
}

ret_t func_array_create_with_str(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_array_create_with_str");
  const char* text = value_str(args->args);
  const char* sep = value_str(args->args + 1);
  return_value_if_fail(text != NULL && sep != NULL, RET_BAD_PARAMS);
  uint32_t type = piece_type(args);
  ve_object_t* arr = *sep == '\0' ? create_one_piece(text, type)
                                  : object_array_create_by_str(text, sep, type);
  return set_new_array(result, arr);
}

const vscript_func_table_item_t s_array_funcs[] = {
    {"array_create", func_array_create},
    {"array_dup", func_array_dup},
    {"array_create_with_str", func_array_create_with_str},
    {"array_create_repeated", func_array_create_repeated},
    {"array_push", func_array_push},
    {"array_pop", func_array_pop},
    {"array_shift", func_array_shift},
    {"array_get", func_array_get},
    {"array_set", func_array_set},
    {"array_insert", func_array_insert},
    {"array_remove", func_array_remove},
    {"array_get_and_remove", func_array_get_and_remove},
    {"array_index_of", func_array_index_of},
    {"array_last_index_of", func_array_last_index_of},
    {"array_clear", func_array_clear},
    {"array_reverse", func_array_reverse},
    {"array_join", func_array_join},
    {"array_sort", func_array_sort},
    {"array_clone_and_sort", func_array_clone_and_sort},
    {"array_min", func_array_min},
    {"array_max", func_array_max},
    {"array_avg", func_array_avg},
    {"array_sum", func_array_sum},
    {"array_is_empty", func_array_is_empty},
    {"array_size", func_array_size},
    {NULL, NULL},
};

}  // namespace

// A table lying in memory handed out to scripts was written by a script, not by the program:
// its entries would be script bytes called as code, so it is not taken.
const vscript_array_vtable_t* vscript_array_get_vtable(ve_object_t* obj) {
  if (obj == NULL) return NULL;
  auto* vt = (const vscript_array_vtable_t*)ve_object_get_prop_pointer(obj, "_vtable_");
  uint32_t available = 0;
  if (vt == NULL || vscript_block_find(vt, &available)) return NULL;
  if (vt->type == NULL || strcmp(vt->type, VSCRIPT_ARRAY_TYPE) != 0) return NULL;
  return vt;
}

ret_t vscript_array_register(void) { return vscript_register_funcs(s_array_funcs); }
