// Reads from any input stream kind. Fixed widths are read whole or not at all; texts, byte runs
// and lines give what arrived within the time-out. Numbers come in the host's byte order.
#include "script/ext/vscript_istream.h"

#include "core/mem.h"

namespace {

// Kind names of the stream layer tell the direction of a stream object.
ve_istream_t* istream_of(const value_t* v) {
  ve_object_t* o = v->type == VALUE_TYPE_OBJECT ? v->value.object : NULL;
  if (o == NULL || o->vt == NULL || strncmp(o->vt->type, "ve_istream_", 11) != 0) return NULL;
  return VE_ISTREAM(o);
}

// The condition text is doubled as scripts have always read it in the record.
#define CHECK_ISTREAM(count_cond, func_name)                                              \
  VSCRIPT_FUNC_CHECK(count_cond, func_name);                                              \
  ve_istream_t* istream = istream_of(args->args);                                         \
  if (istream == NULL) {                                                                  \
    vscript_set_error(vscript, RET_BAD_PARAMS, func_name,                                 \
                      "istream != NULL && istream != NULL not satisfied.");               \
    return RET_BAD_PARAMS;                                                                \
  }

uint32_t timeout_arg(const vscript_args_t* args, uint32_t i) {
  return args->size > i ? value_uint32(args->args + i) : 0;
}

ret_t func_istream_seek(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ISTREAM(args->size == 2, "func_istream_seek");
  value_set_bool(result, ve_istream_seek(istream, value_uint32(args->args + 1)) == RET_OK);
  return RET_OK;
}

ret_t func_istream_tell(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ISTREAM(args->size == 1, "func_istream_tell");
  value_set_uint32(result, (uint32_t)ve_istream_tell(istream));
  return RET_OK;
}

ret_t func_istream_is_eos(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ISTREAM(args->size == 1, "func_istream_is_eos");
  value_set_bool(result, istream->eos != NULL && ve_istream_eos(istream));
  return RET_OK;
}

// Exactly sizeof(T) bytes within the time-out, else FAIL and an empty result.
template <typename T>
ret_t read_fixed(vscript_t* vscript, vscript_args_t* args, value_t* result, const char* func_name,
                 T* out) {
  CHECK_ISTREAM(args->size >= 1, func_name);
  value_reset(result);
  int32_t n = ve_istream_read_len(istream, (char*)out, sizeof(T), timeout_arg(args, 1));
  return n == (int32_t)sizeof(T) ? RET_OK : RET_FAIL;
}

#define READ_FUNC(name, type, setter)                                                     \
  ret_t func_istream_read_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) { \
    type v = 0;                                                                           \
    ret_t ret = read_fixed<type>(vscript, args, result, "func_istream_read_" #name, &v);  \
    if (ret == RET_OK) setter(result, v);                                                 \
    return ret;                                                                           \
  }

// The signed names read the unsigned width and keep its bits.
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

// What a sized read does with the bytes that arrived.
typedef enum _sized_read_t { READ_STRING, READ_BINARY, READ_LINE } sized_read_t;

ret_t read_sized(vscript_t* vscript, vscript_args_t* args, value_t* result, const char* func_name,
                 sized_read_t kind) {
  CHECK_ISTREAM(args->size >= 1, func_name);
  const uint32_t size = args->size > 1 ? value_uint32(args->args + 1) : 0;
  VSCRIPT_FUNC_CHECK(size > 0, func_name);
  // One byte more for the terminator; a size near the top of uint32 must not wrap to nothing.
  char* v = size < UINT32_MAX ? (char*)VE_MEM_ALLOC(size + 1) : NULL;
  VSCRIPT_FUNC_CHECK(v != NULL, func_name);
  const uint32_t timeout = timeout_arg(args, 2);
  int32_t n = 0;
  if (kind == READ_LINE) {
    n = size > 1 ? ve_istream_read_line(istream, v, size, timeout) : 0;
  } else {
    n = ve_istream_read_len(istream, v, size, timeout);
  }
  if (n < 0) {
    ve_mem_free(v);
    return RET_FAIL;
  }
  v[n] = '\0';
  if (kind == READ_BINARY) {
    value_set_binary(result, v, (uint32_t)n);
  } else {
    value_set_str(result, v);
  }
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_istream_read_string(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return read_sized(vscript, args, result, "func_istream_read_string", READ_STRING);
}

ret_t func_istream_read_binary(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return read_sized(vscript, args, result, "func_istream_read_binary", READ_BINARY);
}

ret_t func_istream_read_line(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return read_sized(vscript, args, result, "func_istream_read_line", READ_LINE);
}

const vscript_func_table_item_t s_istream_funcs[] = {
    {"istream_seek", func_istream_seek},
    {"istream_tell", func_istream_tell},
    {"istream_read_uint8", func_istream_read_uint8},
    {"istream_read_uint16", func_istream_read_uint16},
    {"istream_read_uint32", func_istream_read_uint32},
    {"istream_read_uint64", func_istream_read_uint64},
    {"istream_read_int8", func_istream_read_int8},
    {"istream_read_int16", func_istream_read_int16},
    {"istream_read_int32", func_istream_read_int32},
    {"istream_read_int64", func_istream_read_int64},
    {"istream_read_float", func_istream_read_float},
    {"istream_read_double", func_istream_read_double},
    {"istream_read_string", func_istream_read_string},
    {"istream_read_binary", func_istream_read_binary},
    {"istream_read_line", func_istream_read_line},
    {"istream_is_eos", func_istream_is_eos},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_istream_register(void) { return vscript_register_funcs(s_istream_funcs); }
