// Property objects from scripts. Objects made here are owned by the script's result; a
// reference a script takes with object_ref is counted here, so that object_unref can only
// give back what the script took and never frees an object a variable still holds.
#include "script/ext/vscript_object.h"

#include "core/darray.h"
#include "core/object_default.h"

namespace {

// One entry per reference taken with object_ref and not yet given back.
darray_t s_script_refs = {};

const uint32_t FORWARDED_EVENTS[] = {EVT_PROPS_CHANGED, EVT_PROP_CHANGED, EVT_ITEMS_CHANGED};

ret_t func_object_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  ve_object_t* obj = object_default_create();
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_object_ref(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_object_ref");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  if (s_script_refs.elms == NULL) darray_init(&s_script_refs, 8, NULL, NULL);
  return_value_if_fail(darray_push(&s_script_refs, obj) == RET_OK, RET_OOM);
  value_set_object(result, ve_object_ref(obj));
  return RET_OK;
}

// Gives back one reference object_ref took; an object the script took none of is left alone
// (FAIL), as dropping a reference its holders own would free it under them.
ret_t func_object_unref(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)result;
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_object_unref");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  int32_t i = s_script_refs.elms != NULL ? darray_find_index(&s_script_refs, obj) : -1;
  return_value_if_fail(i >= 0, RET_FAIL);
  darray_remove_index(&s_script_refs, (uint32_t)i);
  return ve_object_unref(obj);
}

ret_t func_object_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_object_set_prop");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  const char* name = value_str(args->args + 1);
  value_set_bool(result, ve_object_set_prop(obj, name, args->args + 2) == RET_OK);
  return RET_OK;
}

ret_t func_object_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_object_get_prop");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  value_t v;
  if (ve_object_get_prop(obj, value_str(args->args + 1), &v) == RET_OK) {
    value_deep_copy(result, &v);
  } else if (args->size > 2) {
    value_deep_copy(result, args->args + 2);
  } else {
    value_reset(result);
  }
  return RET_OK;
}

ret_t func_object_remove(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_object_remove_prop");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  value_set_bool(result, ve_object_remove_prop(obj, value_str(args->args + 1)) == RET_OK);
  return RET_OK;
}

ret_t forward_event(void* ctx, event_t* e) {
  emitter_dispatch(&((ve_object_t*)ctx)->emitter, e);
  return RET_OK;
}

ret_t release_target(void* item) {
  return ve_object_unref((ve_object_t*)((emitter_item_t*)item)->ctx);
}

// Each subscription holds a reference on the target: the subscriptions end with the source,
// and a target freed before it would otherwise be dispatched to after its death.
ret_t func_object_forward_events(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)result;
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_object_forward_events");
  ve_object_t* source = value_object(args->args);
  ve_object_t* target = value_object(args->args + 1);
  return_value_if_fail(source != NULL && target != NULL, RET_BAD_PARAMS);
  for (uint32_t type : FORWARDED_EVENTS) {
    uint32_t id = emitter_on(&source->emitter, type, forward_event, target);
    return_value_if_fail(id != 0, RET_OOM);
    ve_object_ref(target);
    emitter_set_on_destroy(&source->emitter, id, release_target, NULL);
  }
  return RET_OK;
}

const vscript_func_table_item_t s_object_funcs[] = {
    {"object_create", func_object_create},
    {"object_ref", func_object_ref},
    {"object_unref", func_object_unref},
    {"object_set", func_object_set},
    {"object_get", func_object_get},
    {"object_remove", func_object_remove},
    {"object_forward_events", func_object_forward_events},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_object_register(void) { return vscript_register_funcs(s_object_funcs); }
