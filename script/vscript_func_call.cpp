// Call nodes, their argument arrays and user-function definitions, and the lookup that binds
// a call to its function.
#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "script/vscript_priv.h"

namespace {

// Arguments grow by this many slots at a time.
const uint16_t ARGS_GROWTH = 2;
// "function." and the name, cut to this many characters.
const uint32_t MAX_OBJECT_FUNC_NAME = 61;
// Starting capacities of a user function's params and symbols arrays.
const uint32_t DEFAULT_PARAMS_CAPACITY = 3;
const uint32_t DEFAULT_SYMBOLS_CAPACITY = 5;

void bind_builtin(vscript_func_call_t* call, const vscript_builtin_t* builtin, bool at_parse) {
  call->func = builtin->func;
  call->kind = builtin->kind;
  call->takes_name = builtin->takes_name;
  // At parse time, a call with no argument array yet gets one sized by the builtin's capacity. At
  // run time the arrays are left alone.
  if (at_parse && call->args.args == NULL && builtin->capacity > 0) {
    func_args_init(&call->args, (uint16_t)builtin->capacity);
  }
}

void bind_user(vscript_func_call_t* call, vscript_function_def_t* def) {
  call->def = def;
  // func_noop is only a placeholder: exec_ordinary sends USER calls to vscript_call_user.
  call->func = func_noop;
  call->kind = VSCRIPT_CALL_USER;
}

void bind_ordinary(vscript_func_call_t* call, vscript_func_t func) {
  call->func = func;
  call->kind = VSCRIPT_CALL_ORDINARY;
}

vscript_function_def_t* find_def(ve_object_t* holder, const char* name) {
  if (holder == NULL) return NULL;
  value_t v;
  if (ve_object_get_prop(holder, name, &v) != RET_OK) return NULL;
  // NULL when the holder is NULL or lacks the property; otherwise whatever value_func_def finds in
  // the value.
  return (vscript_function_def_t*)value_func_def(&v);
}

vscript_func_t find_object_func(ve_object_t* obj, const char* name) {
  if (obj == NULL) return NULL;
  // The buffer holds 61 characters: "function." takes 9, leaving up to 52 for the name.
  char full[MAX_OBJECT_FUNC_NAME + 1];
  snprintf(full, sizeof(full), "function.%s", name);
  return (vscript_func_t)ve_object_get_prop_pointer(obj, full);
}

}  // namespace

/* arguments */

ret_t func_args_init(vscript_args_t* args, uint16_t capacity) {
  return_value_if_fail(args != NULL, RET_BAD_PARAMS);
  memset(args, 0, sizeof(*args));
  // A capacity of 0 leaves args NULL, and the first push allocates it.
  if (capacity == 0) return RET_OK;
  args->args = (value_t*)ve_mem_calloc(capacity, sizeof(value_t), "func_args_init", __LINE__);
  return_value_if_fail(args->args != NULL, RET_OOM);
  args->capacity = capacity;
  return RET_OK;
}

ret_t func_args_extend(vscript_args_t* args) {
  return_value_if_fail(args != NULL, RET_BAD_PARAMS);
  if (args->size < args->capacity) return RET_OK;
  if (args->capacity >= VSCRIPT_MAX_ARGS) return RET_FAIL;
  // Example: capacity 3 grows to 5. The new slots are zeroed, and growth stops at
  // VSCRIPT_MAX_ARGS.
  uint16_t capacity = args->capacity + ARGS_GROWTH;
  if (capacity > VSCRIPT_MAX_ARGS) capacity = VSCRIPT_MAX_ARGS;
  value_t* grown = (value_t*)ve_mem_realloc(args->args, capacity * sizeof(value_t),
                                            "func_args_extend", __LINE__);
  return_value_if_fail(grown != NULL, RET_OOM);
  memset(grown + args->capacity, 0, (capacity - args->capacity) * sizeof(value_t));
  args->args = grown;
  args->capacity = capacity;
  return RET_OK;
}

ret_t func_args_push(vscript_args_t* args, value_t* v) {
  return_value_if_fail(args != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(args->size < VSCRIPT_MAX_ARGS, RET_BAD_PARAMS);
  ret_t ret = func_args_extend(args);
  if (ret != RET_OK) return ret;
  // The argument takes over v's payload. v is marked as not owning before its reset, so the reset
  // empties v without freeing what moved.
  args->args[args->size++] = *v;
  v->owns_payload = 0;
  value_reset(v);
  return RET_OK;
}

ret_t func_args_deinit(vscript_args_t* args) {
  return_value_if_fail(args != NULL, RET_BAD_PARAMS);
  for (uint32_t i = 0; i < args->size; i++) {
    value_t* v = args->args + i;
    // A FUNC argument owns its nested call chain and destroys it. Any other argument is reset.
    if (v->type == VALUE_TYPE_FUNC) {
      vscript_func_call_destroy((vscript_func_call_t*)value_func(v));
    } else {
      value_reset(v);
    }
  }
  ve_mem_free(args->args);
  memset(args, 0, sizeof(*args));
  return RET_OK;
}

/* call nodes */

vscript_func_call_t* vscript_func_call_create(const char* name, uint32_t len, uint16_t row,
                                              uint16_t col, bool keep_func_name) {
  return_value_if_fail(name != NULL, NULL);
  // With keep_func_name, a copy of the name lives in the same allocation right after the struct.
  // calloc zeroes the extra len+1 bytes, so the copy is terminated, and it lives as long as the
  // node.
  uint32_t extra = keep_func_name ? len + 1 : 0;
  auto* call = (vscript_func_call_t*)ve_mem_calloc(1, sizeof(vscript_func_call_t) + extra,
                                                   "vscript_func_call_create", __LINE__);
  return_value_if_fail(call != NULL, NULL);
  call->name = ve_strndup(name, len);
  if (call->name == NULL) {
    ve_mem_free(call);
    return NULL;
  }
  call->row = row;
  call->col = col;
  if (keep_func_name) {
    char* kept = (char*)(call + 1);
    memcpy(kept, name, len);
    call->func_name = kept;
  }
  return call;
}

ret_t vscript_func_call_resolve(vscript_func_call_t* call, ve_object_t* obj, ve_object_t* funcs_def,
                                bool at_parse) {
  return_value_if_fail(call != NULL && call->name != NULL, RET_BAD_PARAMS);
  char name[VSCRIPT_MAX_FUNC_NAME + 1];
  // The name is cut to VSCRIPT_MAX_FUNC_NAME characters for all lookups.
  ve_strncpy(name, call->name, VSCRIPT_MAX_FUNC_NAME);

  // Lookup order: builtins first, then a user def on obj, then a "function." pointer on obj, then
  // a def in funcs_def, then the global registry. The first match wins.
  const vscript_builtin_t* builtin = vscript_builtin_find(name);
  vscript_function_def_t* def = NULL;
  vscript_func_t func = NULL;
  if (builtin != NULL) {
    bind_builtin(call, builtin, at_parse);
  } else if ((def = find_def(obj, name)) != NULL) {
    bind_user(call, def);
  } else if ((func = find_object_func(obj, name)) != NULL) {
    bind_ordinary(call, func);
  } else if ((def = find_def(funcs_def, name)) != NULL) {
    bind_user(call, def);
  } else if ((func = vscript_find_func(NULL, name, strlen(name))) != NULL) {
    bind_ordinary(call, func);
  } else {
    return RET_NOT_FOUND;
  }
  // The name is freed only once the call is bound. An unresolved call keeps it for later
  // resolution and messages.
  VE_FREE(call->name);
  return RET_OK;
}

ret_t vscript_func_call_destroy(vscript_func_call_t* call) {
  // Destroys the whole chain through next. Each node's arguments destroy its nested calls, and a
  // held object is unreferenced.
  while (call != NULL) {
    vscript_func_call_t* next = call->next;
    ve_mem_free(call->name);
    func_args_deinit(&call->args);
    if (call->holder != NULL) ve_object_unref(call->holder);
    ve_mem_free(call);
    call = next;
  }
  return RET_OK;
}

/* user functions */

vscript_function_def_t* vscript_function_def_create(const char* name, vscript_func_call_t* body) {
  return_value_if_fail(name != NULL && body != NULL, NULL);
  auto* def = (vscript_function_def_t*)ve_mem_calloc(1, sizeof(vscript_function_def_t),
                                                     "vscript_function_def_create", __LINE__);
  return_value_if_fail(def != NULL, NULL);
  def->name = ve_strdup(name);
  darray_init(&def->params, DEFAULT_PARAMS_CAPACITY, ve_free_destroy, NULL);
  darray_init(&def->symbols, DEFAULT_SYMBOLS_CAPACITY, ve_free_destroy, NULL);
  def->body = body;
  // The body runs as an ordinary call: its statements are its arguments.
  bind_ordinary(body, func_noop);
  if (def->name == NULL) {
    // The body is detached first, so on failure it is not freed and stays with the caller.
    def->body = NULL;
    vscript_function_def_destroy(def);
    return NULL;
  }
  return def;
}

ret_t vscript_function_def_destroy(vscript_function_def_t* def) {
  return_value_if_fail(def != NULL, RET_BAD_PARAMS);
  ve_mem_free(def->name);
  darray_deinit(&def->params);
  darray_deinit(&def->symbols);
  // The body chain belongs to the def and is destroyed with it.
  vscript_func_call_destroy(def->body);
  ve_mem_free(def);
  return RET_OK;
}
