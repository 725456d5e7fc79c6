// crc16, crc32 and the 16-bit complement sum over a string, a binary or a handed-out
// block, each with an optional byte count.
#include "script/ext/vscript_crc.h"

#include "core/checksum.h"
#include "script/ext/vscript_fargs.h"

namespace {

const uint16_t CRC16_START = 0xFFFF;
const uint32_t CRC32_START = 0xFFFFFFFF;

#define CHECK_DATA_ARGS(func_name)                                                            \
  const uint8_t* data = NULL;                                                                 \
  uint32_t size = 0;                                                                          \
  VSCRIPT_FUNC_CHECK(args->size >= 1, func_name);                                             \
  VSCRIPT_FUNC_CHECK(fargs_get_data_and_size(args, &data, &size) == RET_OK, func_name)

ret_t func_crc16(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_DATA_ARGS("func_crc16");
  value_set_uint16(result, ve_crc16(CRC16_START, data, size));
  return RET_OK;
}

ret_t func_crc32(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_DATA_ARGS("func_crc32");
  value_set_uint32(result, ve_crc32(CRC32_START, data, size));
  return RET_OK;
}

// The record name differs from the script name; scripts that read error records know it so.
ret_t func_chsum(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_DATA_ARGS("func_chsum");
  value_set_uint16(result, ve_checksum(0, data, size));
  return RET_OK;
}

const vscript_func_table_item_t s_crc_funcs[] = {
    {"crc16", func_crc16},
    {"crc32", func_crc32},
    {"cksum", func_chsum},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_crc_register(void) { return vscript_register_funcs(s_crc_funcs); }
