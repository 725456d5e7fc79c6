// Writers that append values in the host's byte order. A growing writer owns its buffer; an
// attached one writes into a copy of a text or binary it keeps, or in place into a block the
// engine handed out, and only while that block is still there.
#include "script/ext/vscript_wbuffer.h"

#include "core/object_buffer.h"
#include "script/ext/vscript_fargs.h"
#include "script/ext/vscript_held_bytes.h"

namespace {

// A fixed writer writes only while its bytes are a live block: an attached block's owner may
// have freed or moved it since.
bool bytes_alive(const wbuffer_t* wb) {
  if (wb->extendable || wb->capacity == 0) return true;
  uint32_t available = 0;
  return vscript_block_find(wb->data, &available) && available >= wb->capacity;
}

object_wbuffer_t* writer_of(const value_t* v) {
  ve_object_t* o = value_object(v);
  if (o == NULL || v->type != VALUE_TYPE_OBJECT || o->vt == NULL ||
      strcmp(o->vt->type, "object_wbuffer") != 0) {
    return NULL;
  }
  object_wbuffer_t* w = object_wbuffer_cast(o);
  return w->wbuffer != NULL && bytes_alive(w->wbuffer) ? w : NULL;
}

#define CHECK_WRITER(count_cond, func_name)                           \
  VSCRIPT_FUNC_CHECK(count_cond, func_name);                          \
  object_wbuffer_t* obj = writer_of(args->args);                      \
  VSCRIPT_FUNC_CHECK(obj != NULL && obj->wbuffer != NULL, func_name); \
  wbuffer_t* wb = obj->wbuffer

// A growing writer's bytes move when it grows; once handed out as a block, the block follows
// them, so a pointer to the old bytes is refused instead of read.
class BlockFollower {
 public:
  explicit BlockFollower(wbuffer_t* wb) : wb_(wb), data_(wb->data), capacity_(wb->capacity) {}
  ~BlockFollower() {
    if (data_ == NULL || (wb_->data == data_ && wb_->capacity == capacity_)) return;
    if (vscript_block_remove(data_) == RET_OK) vscript_block_add(wb_->data, wb_->capacity);
  }

 private:
  wbuffer_t* wb_;
  uint8_t* data_;
  uint32_t capacity_;
};

ret_t forget_growing_block(void* ctx, event_t* e) {
  (void)ctx;
  object_wbuffer_t* o = object_wbuffer_cast((ve_object_t*)e->target);
  if (o != NULL && o->wbuffer != NULL && o->wbuffer->data != NULL) {
    vscript_block_remove(o->wbuffer->data);
  }
  return RET_REMOVE;
}

ret_t set_owned_object(value_t* result, ve_object_t* o) {
  return_value_if_fail(o != NULL, RET_OOM);
  value_set_object(result, o);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_wbuffer_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 0, "func_wbuffer_create");
  ve_object_t* o = object_wbuffer_create_extendable();
  return_value_if_fail(o != NULL, RET_OOM);
  if (emitter_on(&o->emitter, EVT_DESTROY, forget_growing_block, NULL) == 0) {
    ve_object_unref(o);
    return RET_OOM;
  }
  return set_owned_object(result, o);
}

ve_object_t* writer_over_copy(const uint8_t* data, uint32_t size) {
  uint8_t* bytes = held_bytes_copy(data, size, size);
  return_value_if_fail(bytes != NULL, NULL);
  ve_object_t* o = object_wbuffer_create(bytes, size);
  if (o == NULL) {
    held_bytes_free(bytes);
    return NULL;
  }
  if (held_bytes_give(o, bytes) != RET_OK) {
    object_wbuffer_cast(o)->wbuffer = NULL;
  }
  return o;
}

ret_t func_wbuffer_attach(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  const uint8_t* data = NULL;
  uint32_t size = 0;
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_wbuffer_attach");
  VSCRIPT_FUNC_CHECK(fargs_get_data_and_size(args, &data, &size) == RET_OK, "func_wbuffer_attach");
  if (data == NULL) return RET_OK;
  // A pointer came from a block checked above and is written in place; texts and binaries are
  // copied, as the value may be freed or reused while the writer lives.
  ve_object_t* o = args->args->type == VALUE_TYPE_POINTER
                       ? object_wbuffer_create((uint8_t*)data, size)
                       : writer_over_copy(data, size);
  return set_owned_object(result, o);
}

ret_t func_wbuffer_skip(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size == 2, "func_wbuffer_skip");
  BlockFollower follow(wb);
  value_set_bool(result, wbuffer_skip(wb, value_int32(args->args + 1)) == RET_OK);
  return RET_OK;
}

ret_t func_wbuffer_rewind(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size == 1, "func_wbuffer_rewind");
  wbuffer_rewind(wb);
  value_set_bool(result, true);
  return RET_OK;
}

// Writes each value's form of T until one does not fit; the result counts the bytes written.
template <typename T>
ret_t write_values(vscript_t* vscript, vscript_args_t* args, value_t* result,
                   const char* func_name, T (*form)(const value_t*)) {
  CHECK_WRITER(args->size > 1, func_name);
  BlockFollower follow(wb);
  int32_t written = 0;
  for (uint32_t i = 1; i < args->size; i++) {
    const T v = form(args->args + i);
    if (wbuffer_write_binary(wb, &v, sizeof(T)) != RET_OK) break;
    written += (int32_t)sizeof(T);
  }
  value_set_int32(result, written);
  return RET_OK;
}

#define WRITE_FUNC(name, type, form)                                                          \
  ret_t func_wbuffer_write_##name(vscript_t* vscript, vscript_args_t* args, value_t* result) { \
    return write_values<type>(vscript, args, result, "func_wbuffer_write_" #name, form);       \
  }

WRITE_FUNC(uint8, uint8_t, value_uint8)
WRITE_FUNC(uint16, uint16_t, value_uint16)
WRITE_FUNC(uint32, uint32_t, value_uint32)
WRITE_FUNC(uint64, uint64_t, value_uint64)
WRITE_FUNC(float, float, value_float32)
WRITE_FUNC(double, double, value_double)

ret_t func_wbuffer_write_string(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size > 1, "func_wbuffer_write_string");
  BlockFollower follow(wb);
  int32_t written = 0;
  for (uint32_t i = 1; i < args->size; i++) {
    const value_t* v = args->args + i;
    if (v->type != VALUE_TYPE_STRING || v->value.str == NULL) continue;
    if (wbuffer_write_string(wb, v->value.str) != RET_OK) break;
    written += (int32_t)strlen(v->value.str) + 1;
  }
  value_set_int32(result, written);
  return RET_OK;
}

ret_t func_wbuffer_write_binary(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size >= 2, "func_wbuffer_write_binary");
  const value_t* v = args->args + 1;
  const void* data = NULL;
  uint32_t size = 0;
  if (v->type == VALUE_TYPE_BINARY) {
    data = v->value.binary_data.data;
    size = v->value.binary_data.size;
  } else {
    data = value_pointer(v);
    size = args->size > 2 ? value_uint32(args->args + 2) : 0;
  }
  VSCRIPT_FUNC_CHECK(data != NULL && size > 0, "func_wbuffer_write_binary");
  ret_t ret = RET_BAD_PARAMS;
  const uint8_t* inside = NULL;
  if (v->type == VALUE_TYPE_BINARY || fargs_get_pointer_block(v, size, &inside) == RET_OK) {
    BlockFollower follow(wb);
    ret = wbuffer_write_binary(wb, data, size);
  }
  value_set_uint32(result, ret == RET_OK ? size : 0);
  return ret;
}

ret_t func_wbuffer_get_data(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size == 1, "func_wbuffer_get_data");
  uint32_t available = 0;
  if (wb->extendable && wb->data != NULL && !vscript_block_find(wb->data, &available)) {
    vscript_block_add(wb->data, wb->capacity);
  }
  value_set_pointer(result, wb->data);
  return RET_OK;
}

ret_t func_wbuffer_get_cursor(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size == 1, "func_wbuffer_get_cursor");
  value_set_uint32(result, wb->cursor);
  return RET_OK;
}

ret_t func_wbuffer_get_capacity(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_WRITER(args->size == 1, "func_wbuffer_get_capacity");
  value_set_uint32(result, wb->capacity);
  return RET_OK;
}

// A value is written by its bit pattern, so the signed names share the unsigned functions.
const vscript_func_table_item_t s_wbuffer_funcs[] = {
    {"wbuffer_create", func_wbuffer_create},
    {"wbuffer_attach", func_wbuffer_attach},
    {"wbuffer_skip", func_wbuffer_skip},
    {"wbuffer_rewind", func_wbuffer_rewind},
    {"wbuffer_write_uint8", func_wbuffer_write_uint8},
    {"wbuffer_write_uint16", func_wbuffer_write_uint16},
    {"wbuffer_write_uint32", func_wbuffer_write_uint32},
    {"wbuffer_write_uint64", func_wbuffer_write_uint64},
    {"wbuffer_write_int8", func_wbuffer_write_uint8},
    {"wbuffer_write_int16", func_wbuffer_write_uint16},
    {"wbuffer_write_int32", func_wbuffer_write_uint32},
    {"wbuffer_write_int64", func_wbuffer_write_uint64},
    {"wbuffer_write_float", func_wbuffer_write_float},
    {"wbuffer_write_double", func_wbuffer_write_double},
    {"wbuffer_write_string", func_wbuffer_write_string},
    {"wbuffer_write_binary", func_wbuffer_write_binary},
    {"wbuffer_get_data", func_wbuffer_get_data},
    {"wbuffer_get_cursor", func_wbuffer_get_cursor},
    {"wbuffer_get_capacity", func_wbuffer_get_capacity},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_wbuffer_register(void) { return vscript_register_funcs(s_wbuffer_funcs); }
