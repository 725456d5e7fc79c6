// Host and network byte order: the 16- and 32-bit forms through the socket library, floats
// and 64-bit integers by reversing their bytes (their bits move, the number is not converted).
#include "script/ext/vscript_endian.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

// Tested at run time, not assumed from the build.
bool host_is_little(void) {
  // In memory, 0x1122 starts with 0x22 on a little-endian host and with 0x11 on a big-endian one,
  // so the first byte alone tells the order.
  const uint16_t probe = 0x1122;
  uint8_t first = 0;
  memcpy(&first, &probe, 1);
  return first == 0x22;
}

// One function serves both directions, since reversing twice gives the value back: on a
// little-endian host the int64 0x0102030405060708 comes back as 0x0807060504030201, and on a
// big-endian host it is returned as it came.
template <typename T>
T swap_on_little(T v) {
  if (!host_is_little()) return v;
  uint8_t bytes[sizeof(T)];
  // Copying through a byte array instead of casting pointers keeps the access to the value's bytes
  // well defined for floats and integers alike.
  memcpy(bytes, &v, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  memcpy(&v, bytes, sizeof(T));
  return v;
}

#define CHECK_ONE_ARG(func_name) VSCRIPT_FUNC_CHECK(args->size == 1, func_name)

ret_t func_is_little(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 0, "func_is_little_endian");
  value_set_bool(result, host_is_little());
  return RET_OK;
}

ret_t func_htonl(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_htonl");
  // The 16- and 32-bit forms use the socket library's htonl, ntohl, htons and ntohs rather than
  // swap_on_little.
  value_set_uint32(result, htonl(value_uint32(args->args)));
  return RET_OK;
}

ret_t func_ntohl(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_ntohl");
  value_set_uint32(result, ntohl(value_uint32(args->args)));
  return RET_OK;
}

ret_t func_htons(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_htons");
  value_set_uint16(result, htons(value_uint16(args->args)));
  return RET_OK;
}

ret_t func_ntohs(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_ntohs");
  value_set_uint16(result, ntohs(value_uint16(args->args)));
  return RET_OK;
}

ret_t func_htonf(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_htonf");
  value_set_float32(result, swap_on_little(value_float32(args->args)));
  return RET_OK;
}

// ntohf is the same swap as htonf; a float whose bytes were reversed may read as any number, or as
// NaN, until it is swapped back.
ret_t func_ntohf(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_ntohf");
  value_set_float32(result, swap_on_little(value_float32(args->args)));
  return RET_OK;
}

ret_t func_htonll(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_htonll");
  // The 64-bit forms read and write int64, so the script sees the reversed bits as a signed
  // number.
  value_set_int64(result, swap_on_little(value_int64(args->args)));
  return RET_OK;
}

ret_t func_ntohll(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_ARG("func_ntohll");
  value_set_int64(result, swap_on_little(value_int64(args->args)));
  return RET_OK;
}

const vscript_func_table_item_t s_endian_funcs[] = {
    {"is_little", func_is_little}, {"htonl", func_htonl},   {"ntohl", func_ntohl},
    {"htons", func_htons},         {"ntohs", func_ntohs},   {"htonf", func_htonf},
    {"ntohf", func_ntohf},         {"htonll", func_htonll}, {"ntohll", func_ntohll},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_endian_register(void) { return vscript_register_funcs(s_endian_funcs); }
