// Modules: code whose user functions other scripts call through the object that holds it.
// The module's script runs over the module object without counting a reference to it, so the
// module is freed with the last value or call that holds it (no cycle through its own script).
#include "script/ext/vscript_module.h"

#include "core/mem.h"
#include "io/data_reader.h"
#include "io/fs.h"

namespace {

const char* const URL_SCHEME_SEP = "://";

vscript_module_t* self(ve_object_t* obj) { return (vscript_module_t*)obj; }

ret_t vscript_module_on_destroy(ve_object_t* obj) {
  vscript_t* vscript = self(obj)->vscript;
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  // The script holds no counted reference on its module: nothing to give back.
  vscript->obj = NULL;
  self(obj)->vscript = NULL;
  return vscript_destroy(vscript);
}

ret_t vscript_module_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  vscript_t* vscript = self(obj)->vscript;
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  if (vscript->funcs_def == NULL) return RET_NOT_FOUND;
  return ve_object_get_prop(vscript->funcs_def, name, v);
}

ret_t vscript_module_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  vscript_t* vscript = self(obj)->vscript;
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  if (vscript->funcs_def == NULL) return RET_OK;
  return ve_object_foreach_prop(vscript->funcs_def, visit, ctx);
}

const object_vtable_t s_vscript_module_vtable = {
    .type = "vscript_module",
    .desc = "vscript_module",
    .size = sizeof(vscript_module_t),
    .on_destroy = vscript_module_on_destroy,
    .compare = NULL,
    .get_prop = vscript_module_get_prop,
    .set_prop = NULL,
    .remove_prop = NULL,
    .foreach_prop = vscript_module_foreach_prop,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

ret_t func_require_str(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_require_str");
  const char* code = value_str(args->args);
  VSCRIPT_FUNC_CHECK(code != NULL, "func_require_str");
  ve_object_t* obj = vscript_module_create(code);
  if (obj == NULL) {
    vscript_set_error(vscript, RET_OOM, "func_require_str", "obj != NULL not satisfied.");
    return RET_OOM;
  }
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_require(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_require");
  const char* url = value_str(args->args);
  VSCRIPT_FUNC_CHECK(url != NULL, "func_require");
  ve_object_t* obj = vscript_module_load(url);
  if (obj == NULL) {
    vscript_set_error(vscript, RET_OOM, "func_require", "obj != NULL not satisfied.");
    return RET_OOM;
  }
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

const vscript_func_table_item_t s_module_funcs[] = {
    {"require_str", func_require_str},
    {"require", func_require},
    {NULL, NULL},
};

}  // namespace

ve_object_t* vscript_module_create(const char* code) {
  return_value_if_fail(code != NULL, NULL);
  ve_object_t* obj = ve_object_create(&s_vscript_module_vtable);
  return_value_if_fail(obj != NULL, NULL);
  vscript_t* vscript = vscript_create(obj, code);
  if (vscript == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  // The script took a reference on its context object; the module does not count it.
  ve_object_unref(obj);
  self(obj)->vscript = vscript;
  value_t v;
  memset(&v, 0, sizeof(v));
  vscript_exec(vscript, &v);
  value_reset(&v);
  return obj;
}

ve_object_t* vscript_module_load(const char* url) {
  return_value_if_fail(url != NULL, NULL);
  uint32_t size = 0;
  char* code = strstr(url, URL_SCHEME_SEP) != NULL ? (char*)data_reader_read_all(url, &size)
                                                   : (char*)file_read(url, &size);
  return_value_if_fail(code != NULL, NULL);
  ve_object_t* obj = vscript_module_create(code);
  ve_mem_free(code);
  return obj;
}

ret_t vscript_module_register(void) { return vscript_register_funcs(s_module_funcs); }
