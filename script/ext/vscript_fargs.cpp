// The byte-run reader shared by the checksum and buffer functions.
#include "script/ext/vscript_fargs.h"

#include "core/utils.h"
#include "core/wcs.h"

namespace {

// A negative size, one past the payload or a missing size all mean the whole payload.
uint32_t clamp_to_payload(int32_t n, uint32_t available, bool size_given) {
  // With 10 bytes available: no size, -1 or 20 each give 10, and 4 gives 4.
  if (!size_given || n < 0 || (uint32_t)n > available) return available;
  return (uint32_t)n;
}

}  // namespace

ret_t fargs_get_data_and_size(vscript_args_t* args, const uint8_t** data, uint32_t* size) {
  return_value_if_fail(args != NULL && args->size >= 1 && data != NULL && size != NULL,
                       RET_BAD_PARAMS);
  // A size counts as given whenever a second argument is present, whatever its type.
  const bool size_given = args->size >= 2;
  const int32_t n = size_given ? value_int(args->args + 1) : 0;
  const value_t* v = args->args;
  *data = NULL;
  *size = (uint32_t)n;
  switch (v->type) {
    case VALUE_TYPE_BINARY:
      return_value_if_fail(v->value.binary_data.data != NULL, RET_BAD_PARAMS);
      *data = (const uint8_t*)v->value.binary_data.data;
      *size = clamp_to_payload(n, v->value.binary_data.size, size_given);
      return RET_OK;
    case VALUE_TYPE_STRING:
      return_value_if_fail(v->value.str != NULL, RET_BAD_PARAMS);
      *data = (const uint8_t*)v->value.str;
      *size = clamp_to_payload(n, (uint32_t)strlen(v->value.str), size_given);
      return RET_OK;
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_POINTER_REF: {
      *data = (const uint8_t*)value_pointer(v);
      *size = n < 0 ? 0 : (uint32_t)n;
      // A size of 0 answers OK before any block lookup, so no bytes are read through an address
      // the engine did not hand out.
      if (*size == 0) return RET_OK;
      uint32_t available = 0;
      return vscript_block_find(*data, &available) && *size <= available ? RET_OK
                                                                         : RET_BAD_PARAMS;
    }
    default:
      return RET_OK;
  }
}

ret_t fargs_get_pointer_block(const value_t* v, uint32_t size, const uint8_t** data) {
  return_value_if_fail(v != NULL && data != NULL, RET_BAD_PARAMS);
  *data = (const uint8_t*)value_pointer(v);
  if (*data == NULL) return RET_OK;
  uint32_t available = 0;
  if (!vscript_block_find(*data, &available)) {
    // Outside the engine's blocks a string may be read over its text and terminator: "abc" allows
    // 4 bytes; a wide string "ab" allows (2 + 1) * 2 = 6.
    if (v->type == VALUE_TYPE_STRING) available = (uint32_t)strlen(v->value.str) + 1;
    if (v->type == VALUE_TYPE_WSTRING) {
      available = (wcs_len(v->value.wstr) + 1) * (uint32_t)sizeof(wchar16_t);
    }
  }
  return size <= available ? RET_OK : RET_BAD_PARAMS;
}
