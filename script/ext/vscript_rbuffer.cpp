// Readers over a copy of the bytes they were made from, so that a reader never reads memory its
// source has given back. Values are read in the host's byte order. Texts and byte runs are
// handed out as copies: a reader made for one call is freed with the call's arguments.
#include "script/ext/vscript_rbuffer.h"

#include "core/object_buffer.h"
#include "script/ext/vscript_fargs.h"
#include "script/ext/vscript_held_bytes.h"

namespace {

// Never read: a reader made from data of no byte kind has no reader, only an object.
const uint8_t NO_BYTES[1] = {0};

// Only an object whose vtable type is exactly "object_rbuffer" counts as a reader; every other
// value, object or not, gives NULL.
object_rbuffer_t* reader_of(const value_t* v) {
  ve_object_t* o = value_object(v);
  return o != NULL && v->type == VALUE_TYPE_OBJECT && o->vt != NULL &&
                 strcmp(o->vt->type, "object_rbuffer") == 0
             ? object_rbuffer_cast(o)
             : NULL;
}

// Declares obj and rb in the caller's scope. A reader made without bytes has a NULL rbuffer, so
// every function rejects it here.
#define CHECK_READER(count_cond, func_name)                                   \
  VSCRIPT_FUNC_CHECK(count_cond, func_name);                                  \
  object_rbuffer_t* obj = reader_of(args->args);                              \
  VSCRIPT_FUNC_CHECK(obj != NULL && obj->rbuffer != NULL, func_name);         \
  rbuffer_t* rb = obj->rbuffer

// The object is created over NO_BYTES with size 0 and its rbuffer is then cleared, so it exists as
// an object that no read function accepts.
ve_object_t* reader_without_bytes(void) {
  ve_object_t* o = object_rbuffer_create(NO_BYTES, 0);
  if (o != NULL) object_rbuffer_cast(o)->rbuffer = NULL;
  return o;
}

// A string reader also takes the byte after its text (the terminator, or the next character),
// so that reading it as a string finds an end.
ve_object_t* reader_over_copy(const value_t* v, const uint8_t* data, uint32_t size) {
  // A string "abc" has size 3 but gets a capacity of 4, which takes in the byte after the text.
  // Other data keeps its size.
  const uint32_t capacity = v->type == VALUE_TYPE_STRING ? size + 1 : size;
  uint8_t* bytes = held_bytes_copy(data, capacity, capacity);
  return_value_if_fail(bytes != NULL, NULL);
  ve_object_t* o = object_rbuffer_create(bytes, capacity);
  // If the object cannot be made, the copy is released here, because nothing else has taken it.
  if (o == NULL) {
    held_bytes_free(bytes);
    return NULL;
  }
  // If the object cannot take the copy, the reader is disabled instead of being left over bytes it
  // does not hold.
  if (held_bytes_give(o, bytes) != RET_OK) object_rbuffer_cast(o)->rbuffer = NULL;
  return o;
}

// fargs_get_data_and_size finds the bytes in the arguments. Data it finds is copied; no data gives
// a reader without bytes. result owns the new object.
ret_t func_rbuffer_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  const uint8_t* data = NULL;
  uint32_t size = 0;
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_rbuffer_create");
  VSCRIPT_FUNC_CHECK(fargs_get_data_and_size(args, &data, &size) == RET_OK, "func_rbuffer_create");
  ve_object_t* o = data != NULL ? reader_over_copy(args->args, data, size) : reader_without_bytes();
  return_value_if_fail(o != NULL, RET_OOM);
  value_set_object(result, o);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_rbuffer_skip(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 2, "func_rbuffer_skip");
  // The offset is read as int32, and result says whether rbuffer_skip accepted it.
  value_set_bool(result, rbuffer_skip(rb, value_int32(args->args + 1)) == RET_OK);
  return RET_OK;
}

ret_t func_rbuffer_rewind(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 1, "func_rbuffer_rewind");
  // Rewinding cannot fail here, so result is always true.
  rbuffer_rewind(rb);
  value_set_bool(result, true);
  return RET_OK;
}

// One fixed-width read: past the end the result is 0 of the kind and the cursor stays.
template <typename T>
ret_t read_fixed(vscript_t* vscript, vscript_args_t* args, value_t* result, const char* func_name,
                 value_t* (*set)(value_t*, T)) {
  // Checks for enough bytes first, so a short tail is not consumed. Example: with 3 bytes left,
  // read_uint32 answers 0 and RET_BAD_PARAMS and the cursor stays put.
  CHECK_READER(args->size == 1, func_name);
  T v = 0;
  ret_t ret = rbuffer_can_read(rb, sizeof(T)) ? rbuffer_read_binary(rb, &v, sizeof(T))
                                                : RET_BAD_PARAMS;
  set(result, ret == RET_OK ? v : 0);
  return ret;
}

#define READ_FUNC(name, type, setter)                                                   \
  ret_t func_rbuffer_read_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) { \
    return read_fixed<type>(vscript, args, result, "func_rbuffer_read_" #name, setter);        \
  }

// Signed kinds use their own setters, so byte 0xFF reads as 255 with read_uint8 and as -1 with
// read_int8.
READ_FUNC(uint8, uint8_t, value_set_uint8)
READ_FUNC(uint16, uint16_t, value_set_uint16)
READ_FUNC(uint32, uint32_t, value_set_uint32)
READ_FUNC(uint64, uint64_t, value_set_uint64)
READ_FUNC(int8, int8_t, value_set_int8)
READ_FUNC(int16, int16_t, value_set_int16)
READ_FUNC(int32, int32_t, value_set_int32)
READ_FUNC(int64, int64_t, value_set_int64)
READ_FUNC(float, float, value_set_float)
READ_FUNC(double, double, value_set_double)

ret_t func_rbuffer_read_string(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // result is cleared first, so a failed read leaves no earlier value in it.
  CHECK_READER(args->size == 1, "func_rbuffer_read_string");
  const char* text = NULL;
  ret_t ret = rbuffer_read_string(rb, &text);
  value_set_str(result, NULL);
  if (ret != RET_OK) return ret;
  // The text is duplicated, so the result stays valid after the reader is freed.
  return value_dup_str(result, text) != NULL ? RET_OK : RET_OOM;
}

ret_t func_rbuffer_read_binary(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 2, "func_rbuffer_read_binary");
  const uint32_t size = value_uint32(args->args + 1);
  // A size of 0, or more than remains, fails without moving the cursor.
  if (size == 0 || !rbuffer_can_read(rb, size)) return RET_BAD_PARAMS;
  if (value_dup_binary_data(result, rb->data + rb->cursor, size) == NULL) return RET_OOM;
  // The cursor advances only after the copy succeeded, so an out-of-memory failure leaves it where
  // it was.
  rb->cursor += size;
  return RET_OK;
}

ret_t func_rbuffer_get_data(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 1, "func_rbuffer_get_data");
  // The pointer refers to the reader's own copy, not to the bytes it was made from.
  value_set_pointer(result, (void*)rb->data);
  return RET_OK;
}

ret_t func_rbuffer_get_cursor(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 1, "func_rbuffer_get_cursor");
  value_set_uint32(result, rb->cursor);
  return RET_OK;
}

ret_t func_rbuffer_get_capacity(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_READER(args->size == 1, "func_rbuffer_get_capacity");
  // For a string reader this includes the extra byte, so a reader made from "abc" reports 4.
  value_set_uint32(result, rb->capacity);
  return RET_OK;
}

// Each name becomes a script function once registered; the NULL pair ends the table.
const vscript_func_table_item_t s_rbuffer_funcs[] = {
    {"rbuffer_create", func_rbuffer_create},
    {"rbuffer_skip", func_rbuffer_skip},
    {"rbuffer_rewind", func_rbuffer_rewind},
    {"rbuffer_read_uint8", func_rbuffer_read_uint8},
    {"rbuffer_read_uint16", func_rbuffer_read_uint16},
    {"rbuffer_read_uint32", func_rbuffer_read_uint32},
    {"rbuffer_read_uint64", func_rbuffer_read_uint64},
    {"rbuffer_read_int8", func_rbuffer_read_int8},
    {"rbuffer_read_int16", func_rbuffer_read_int16},
    {"rbuffer_read_int32", func_rbuffer_read_int32},
    {"rbuffer_read_int64", func_rbuffer_read_int64},
    {"rbuffer_read_float", func_rbuffer_read_float},
    {"rbuffer_read_double", func_rbuffer_read_double},
    {"rbuffer_read_string", func_rbuffer_read_string},
    {"rbuffer_read_binary", func_rbuffer_read_binary},
    {"rbuffer_get_data", func_rbuffer_get_data},
    {"rbuffer_get_cursor", func_rbuffer_get_cursor},
    {"rbuffer_get_capacity", func_rbuffer_get_capacity},
    {NULL, NULL},
};

}  // namespace

// Registers s_rbuffer_funcs and passes on the registry's result.
ret_t vscript_rbuffer_register(void) { return vscript_register_funcs(s_rbuffer_funcs); }
