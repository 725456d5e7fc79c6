// The basic extension functions and the registration of every extension module.
#include "script/ext/vscript_ext.h"

#include "script/ext/vscript_app_conf.h"
#include "script/ext/vscript_array.h"
#include "script/ext/vscript_bits.h"
#include "script/ext/vscript_crc.h"
#include "script/ext/vscript_date_time.h"
#include "script/ext/vscript_fs.h"
#include "script/ext/vscript_json.h"
#include "script/ext/vscript_math.h"
#include "script/ext/vscript_module.h"
#include "script/ext/vscript_object.h"
#include "script/ext/vscript_typed_array.h"

namespace {

// Placeholders kept for scripts written for older engines: they check their count only.
ret_t func_global_var(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_global_var");
  value_set_bool(result, true);
  return RET_OK;
}

ret_t func_member_var(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_member_var");
  value_set_bool(result, true);
  return RET_OK;
}

ret_t func_define_param(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_define_param");
  value_set_int(result, 0);
  return RET_OK;
}

const vscript_func_table_item_t s_basic_funcs[] = {
    {"member_var", func_member_var},
    {"global_var", func_global_var},
    {"define_param", func_define_param},
    {NULL, NULL},
};

}  // namespace

// The order is the one scripts have always seen; each module engineer adds his call at its
// place: object, istream, ostream, iostream, iostream_file, iostream_inet, iostream_serial,
// crc, rbuffer, wbuffer, math, bits, fs, json, endian, array, typed_array, app_conf,
// date_time, module.
ret_t vscript_ext_init(void) {
  vscript_register_funcs(s_basic_funcs);
  vscript_object_register();
  vscript_crc_register();
  vscript_math_register();
  vscript_bits_register();
  vscript_fs_register();
  vscript_json_register();
  vscript_array_register();
  vscript_typed_array_register();
  vscript_app_conf_register();
  vscript_date_time_register();
  vscript_module_register();
  return RET_OK;
}
