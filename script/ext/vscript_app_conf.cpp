// The application settings from scripts: the object itself (borrowed) and saving it.
#include "script/ext/vscript_app_conf.h"

#include "io/app_conf.h"

namespace {

ret_t func_app_conf(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  // The result is set only when an instance exists, and the call succeeds either way. owns_payload
  // stays clear, so releasing the result does not release the settings.
  ve_object_t* conf = app_conf_get_instance();
  if (conf != NULL) value_set_object(result, conf);
  return RET_OK;
}

ret_t func_app_conf_save(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  // The outcome of the save is reported as a bool, while the call itself always succeeds.
  value_set_bool(result, app_conf_save() == RET_OK);
  return RET_OK;
}

// The {NULL, NULL} pair marks the end of the table.
const vscript_func_table_item_t s_app_conf_funcs[] = {
    {"app_conf", func_app_conf},
    {"app_conf_save", func_app_conf_save},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_app_conf_register(void) { return vscript_register_funcs(s_app_conf_funcs); }
