// Writes to any output stream kind, each value given up to a second to go out. Numbers go in
// the host's byte order; results count the bytes the stream took.
#include "script/ext/vscript_ostream.h"

#include "script/ext/vscript_fargs.h"

namespace {

// Each write waits at most this long. A value that times out adds only the bytes the stream
// accepted.
const uint32_t WRITE_TIMEOUT_MS = 1000;
// The text form of a value that is no string.
const uint32_t VALUE_TEXT_SIZE = 64;

// Accepts only an object whose vtable type starts with the 11-character prefix "ve_ostream_", so
// any output stream kind passes. Anything else, including a non-object value, gives NULL.
ve_ostream_t* ostream_of(const value_t* v) {
  ve_object_t* o = v->type == VALUE_TYPE_OBJECT ? v->value.object : NULL;
  if (o == NULL || o->vt == NULL || strncmp(o->vt->type, "ve_ostream_", 11) != 0) return NULL;
  return VE_OSTREAM(o);
}

// Sets result to 0 before the checks, so a call with bad arguments still answers a count of 0. The
// macro declares ostream in the caller's scope, so it can appear only once per function.
#define CHECK_OSTREAM(count_cond, func_name)                      \
  value_set_int32(result, 0);                                     \
  VSCRIPT_FUNC_CHECK(count_cond, func_name);                      \
  ve_ostream_t* ostream = ostream_of(args->args);                 \
  VSCRIPT_FUNC_CHECK(ostream != NULL, func_name)

// A negative error count or zero both become 0, so a failed write adds nothing to a running total.
int32_t write_bytes(ve_ostream_t* ostream, const void* data, uint32_t len) {
  int32_t n = ve_ostream_write_len(ostream, (const char*)data, len, WRITE_TIMEOUT_MS);
  return n > 0 ? n : 0;
}

// result always holds the count; a count of 0 is also reported as RET_FAIL.
ret_t answer_written(value_t* result, int32_t written) {
  value_set_int32(result, written);
  return written > 0 ? RET_OK : RET_FAIL;
}

// Offset is the second argument, read as uint32; result is true when the stream accepted the seek.
ret_t func_ostream_seek(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_OSTREAM(args->size == 2, "func_ostream_seek");
  value_set_bool(result, ve_ostream_seek(ostream, value_uint32(args->args + 1)) == RET_OK);
  return RET_OK;
}

// The position is reported as uint32, whatever type the stream returns.
ret_t func_ostream_tell(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_OSTREAM(args->size == 1, "func_ostream_tell");
  value_set_uint32(result, (uint32_t)ve_ostream_tell(ostream));
  return RET_OK;
}

// result tells whether the stream's flush succeeded.
ret_t func_ostream_flush(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_OSTREAM(args->size == 1, "func_ostream_flush");
  value_set_bool(result, ve_ostream_flush(ostream) == RET_OK);
  return RET_OK;
}

// Every value is written whatever happened to the one before.
template <typename T>
ret_t write_values(vscript_t* vscript, vscript_args_t* args, value_t* result,
                   const char* func_name, T (*form)(const value_t*)) {
  // At least one value must follow the stream. Example: write_uint16(s, 1, 2, 3) writes 6 bytes,
  // and if the second value writes nothing, the answer is 4.
  CHECK_OSTREAM(args->size > 1, func_name);
  int32_t written = 0;
  for (uint32_t i = 1; i < args->size; i++) {
    // form converts the script value to T. Its raw bytes then go out unchanged, in the host's byte
    // order.
    const T v = form(args->args + i);
    written += write_bytes(ostream, &v, sizeof(T));
  }
  return answer_written(result, written);
}

// ## builds the function name and # makes the name string used in the argument check.
#define WRITE_FUNC(name, type, form)                                                          \
  ret_t func_ostream_write_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) { \
    return write_values<type>(vscript, args, result, "func_ostream_write_" #name, form);       \
  }

// The signed script names in the table reuse these same functions.
WRITE_FUNC(uint8, uint8_t, value_uint8)
WRITE_FUNC(uint16, uint16_t, value_uint16)
WRITE_FUNC(uint32, uint32_t, value_uint32)
WRITE_FUNC(uint64, uint64_t, value_uint64)
WRITE_FUNC(float, float, value_float32)
WRITE_FUNC(double, double, value_double)

ret_t func_ostream_write_string(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // The optional third argument is a maximum byte count.
  CHECK_OSTREAM(args->size == 2 || args->size == 3, "func_ostream_write_string");
  char buf[VALUE_TEXT_SIZE];
  const value_t* v = args->args + 1;
  // A non-string is formatted into buf on the stack. text may point into buf, so it is used only
  // within this call.
  const char* text = v->type == VALUE_TYPE_STRING ? v->value.str : value_to_str(v, buf, sizeof(buf));
  // strlen leaves out the terminator, so no terminating byte is ever written.
  uint32_t len = text != NULL ? strlen(text) : 0;
  // Cuts the text to the given maximum only when that is smaller: "hello" with 3 writes "hel", and
  // with 10 writes all 5 bytes.
  if (args->size == 3) {
    const uint32_t max = value_uint32(args->args + 2);
    if (max < len) len = max;
  }
  // Empty text, or a maximum of 0, writes nothing and fails with result 0.
  if (len == 0) return RET_BAD_PARAMS;
  return answer_written(result, write_bytes(ostream, text, len));
}

// A binary is written whole or cut to a smaller size; a pointer needs its size and reaches
// only as far as its block.
ret_t func_ostream_write_binary(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // The third argument is a size: an upper bound for a binary, or the exact length for a pointer.
  CHECK_OSTREAM(args->size == 2 || args->size == 3, "func_ostream_write_binary");
  const value_t* v = args->args + 1;
  const bool size_given = args->size == 3;
  const uint32_t size = size_given ? value_uint32(args->args + 2) : 0;
  const void* data = NULL;
  uint32_t len = 0;
  if (v->type == VALUE_TYPE_BINARY) {
    data = v->value.binary_data.data;
    len = v->value.binary_data.size;
    // A size larger than the binary is ignored, so the whole binary is written.
    if (size_given && size < len) len = size;
  } else {
    const uint8_t* inside = NULL;
    // Accepted only if fargs_get_pointer_block approves the pointer for size bytes; otherwise the
    // call fails with result 0.
    if (fargs_get_pointer_block(v, size, &inside) != RET_OK) return RET_BAD_PARAMS;
    data = inside;
    // Without a third argument size is 0, so a pointer given alone fails at the check below.
    len = size;
  }
  if (data == NULL || len == 0) return RET_BAD_PARAMS;
  // result is the number of bytes the stream took, which may fall short of len on a timeout.
  return answer_written(result, write_bytes(ostream, data, len));
}

// A value is written by its bit pattern, so the signed names share the unsigned functions.
const vscript_func_table_item_t s_ostream_funcs[] = {
    {"ostream_seek", func_ostream_seek},
    {"ostream_tell", func_ostream_tell},
    {"ostream_flush", func_ostream_flush},
    {"ostream_write_uint8", func_ostream_write_uint8},
    {"ostream_write_uint16", func_ostream_write_uint16},
    {"ostream_write_uint32", func_ostream_write_uint32},
    {"ostream_write_uint64", func_ostream_write_uint64},
    {"ostream_write_int8", func_ostream_write_uint8},
    {"ostream_write_int16", func_ostream_write_uint16},
    {"ostream_write_int32", func_ostream_write_uint32},
    {"ostream_write_int64", func_ostream_write_uint64},
    {"ostream_write_float", func_ostream_write_float},
    {"ostream_write_double", func_ostream_write_double},
    {"ostream_write_string", func_ostream_write_string},
    {"ostream_write_binary", func_ostream_write_binary},
    {NULL, NULL},
};

}  // namespace

// Registers s_ostream_funcs and passes on the registry's result.
ret_t vscript_ostream_register(void) { return vscript_register_funcs(s_ostream_funcs); }
