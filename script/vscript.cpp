// Life cycle of compiled scripts, their error record and settings, and the process-wide
// function registry and global object.
#include <cstdio>

#include "core/general_factory.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "core/object_locker.h"
#include "script/parser/vscript_parser.h"
#include "script/vscript_priv.h"

// Process-wide hooks installed by vscript_set_hooks; one script can carry its own through
// vscript_set_self_hooks.
const vscript_hooks_t* vscript_default_hooks = NULL;

namespace {

// Root call name used by vscript_create_ex, vscript_syntax_check and vscript_reload; vscript_init
// lets a caller pick another.
const char* const DEFAULT_FIRST_CALL = "expr";

// Created by the first vscript_register_func and destroyed, with the global object, by
// vscript_global_deinit.
general_factory_t* s_registry = NULL;
ve_object_t* s_global = NULL;

const vscript_hooks_t* hooks_of(vscript_t* vscript) { return vscript_get_hooks(vscript); }

// Takes what the parse produced; the parser keeps nothing of it afterwards.
vscript_t* init_with_parser(vscript_t* vscript, vscript_parser_t* parser, const char* code) {
  // With NULL a zeroed heap script is made, which vscript_destroy frees. A caller's struct is
  // wiped instead, so anything it held must already be released, as vscript_reload does through
  // vscript_deinit.
  if (vscript == NULL) {
    vscript = (vscript_t*)ve_mem_calloc(1, sizeof(vscript_t), "vscript_init_with_parser", __LINE__);
    return_value_if_fail(vscript != NULL, NULL);
  } else {
    memset(vscript, 0, sizeof(*vscript));
  }
  // Token texts live in the parser's temp buffer, so the buffer moves to the script and the
  // parser's copy is zeroed; otherwise vscript_parser_deinit would reset text the call tree still
  // uses.
  vscript->str = parser->temp;
  memset(&parser->temp, 0, sizeof(parser->temp));
  vscript->obj = parser->obj;
  vscript->first = parser->first;
  parser->first = NULL;
  vscript->funcs_def = parser->funcs_def;
  parser->funcs_def = NULL;
  vscript->code_id = parser->code_id;
  parser->code_id = NULL;
  // Name strings move into an array that frees them with ve_free_destroy. Setting the parser's
  // size to 0 stops the parser's array from listing them, which keeps each name owned once.
  darray_init(&vscript->symbols, parser->symbols->size, ve_free_destroy, NULL);
  for (uint32_t i = 0; i < parser->symbols->size; i++) {
    darray_push(&vscript->symbols, parser->symbols->elms[i]);
  }
  parser->symbols->size = 0;
  const vscript_hooks_t* hooks = hooks_of(vscript);
  // on_init runs once every field is in place, so the hook sees a complete script.
  if (hooks != NULL && hooks->on_init != NULL) hooks->on_init(vscript, code);
  // The script keeps its own reference to the context object; vscript_deinit drops it.
  ve_object_ref(vscript->obj);
  return vscript;
}

// Installed by vscript_global_init as the object layer's eval callback: it evaluates expr with obj
// as context.
ret_t script_eval_hook(ve_object_t* obj, const char* expr, value_t* result) {
  return vscript_eval(obj, expr, result);
}

}  // namespace

/* life cycle */

vscript_t* vscript_init(vscript_t* vscript, ve_object_t* obj, const char* code,
                        const char* first_call_name, bool keep_func_name) {
  return_value_if_fail(code != NULL && first_call_name != NULL, NULL);
  vscript_parser_error_t error;
  memset(&error, 0, sizeof(error));
  vscript_parser_t parser;
  // vscript_parser_deinit runs even when init fails, so whatever init set up is released.
  if (vscript_parser_init(&parser, obj, code, &error) != RET_OK) {
    vscript_parser_deinit(&parser);
    return NULL;
  }
  parser.keep_func_name = keep_func_name;
  vscript_t* result = NULL;
  // Parse errors go into the local error record, which is freed before returning, so the caller
  // only sees NULL; vscript_syntax_check is the way to read the message.
  if (vscript_parser_parse(&parser, first_call_name) == RET_OK) {
    result = init_with_parser(vscript, &parser, code);
  } else {
    log_warn("parser error:%s\n", code);
  }
  vscript_parser_deinit(&parser);
  vscript_parser_error_deinit(&error);
  return result;
}

vscript_t* vscript_create_ex(ve_object_t* obj, const char* code, bool keep_func_name) {
  return vscript_init(NULL, obj, code, DEFAULT_FIRST_CALL, keep_func_name);
}

vscript_t* vscript_create(ve_object_t* obj, const char* code) {
  return vscript_create_ex(obj, code, false);
}

// error is zeroed, then filled by the parser; the caller must call vscript_parser_error_deinit
// afterwards, even on success.
ret_t vscript_syntax_check(ve_object_t* obj, const char* code, vscript_parser_error_t* error) {
  return_value_if_fail(obj != NULL && code != NULL && error != NULL, RET_BAD_PARAMS);
  memset(error, 0, sizeof(*error));
  vscript_parser_t parser;
  ret_t ret = vscript_parser_init(&parser, obj, code, error);
  if (ret == RET_OK) ret = vscript_parser_parse(&parser, DEFAULT_FIRST_CALL);
  vscript_parser_deinit(&parser);
  return ret;
}

ret_t vscript_parser_error_deinit(vscript_parser_error_t* error) {
  return_value_if_fail(error != NULL, RET_BAD_PARAMS);
  VE_FREE(error->message);
  VE_FREE(error->token);
  return RET_OK;
}

ret_t vscript_reload(vscript_t* vscript, const char* code) {
  return_value_if_fail(vscript != NULL && code != NULL && vscript->obj != NULL, RET_BAD_PARAMS);
  // vscript_deinit drops the script's reference, so an extra one keeps obj alive until
  // vscript_init has taken its own.
  ve_object_t* obj = ve_object_ref(vscript->obj);
  vscript_deinit(vscript);
  // Reload always uses the default root call and does not keep function names, whatever the first
  // init used.
  vscript_t* reloaded = vscript_init(vscript, obj, code, DEFAULT_FIRST_CALL, false);
  ve_object_unref(obj);
  return reloaded != NULL ? RET_OK : RET_FAIL;
}

ret_t vscript_deinit(vscript_t* vscript) {
  return_value_if_fail(vscript != NULL, RET_FAIL);
  if (vscript->obj != NULL) ve_object_unref(vscript->obj);
  vscript->obj = NULL;
  // hooks_of runs after obj is cleared, but hooks and every other field are still intact until the
  // final memset.
  const vscript_hooks_t* hooks = hooks_of(vscript);
  if (hooks != NULL && hooks->on_deinit != NULL) hooks->on_deinit(vscript);
  str_reset(&vscript->str);
  vscript_locals_deinit(&vscript->locals);
  vscript_funcs_def_destroy(vscript->funcs_def);
  ve_mem_free(vscript->error_message);
  ve_mem_free(vscript->code_id);
  vscript_func_call_destroy(vscript->first);
  darray_deinit(&vscript->symbols);
  memset(vscript, 0, sizeof(*vscript));
  return RET_OK;
}

ret_t vscript_destroy(vscript_t* vscript) {
  return_value_if_fail(vscript != NULL, RET_FAIL);
  vscript_deinit(vscript);
  ve_mem_free(vscript);
  return RET_OK;
}

// The script lives only for this call; a successful result is deep-copied so it outlives the
// script's own storage.
ret_t vscript_eval(ve_object_t* obj, const char* code, value_t* result) {
  vscript_t* vscript = vscript_create(obj, code);
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  value_t v;
  memset(&v, 0, sizeof(v));
  if (vscript_exec(vscript, &v) == RET_OK && result != NULL) value_deep_copy(result, &v);
  value_reset(&v);
  vscript_destroy(vscript);
  return RET_OK;
}

// A throwaway default object is the context, so the code sees no outside variables; 0 is answered
// for bad input or a failed eval.
double vscript_eval_to_double(const char* code) {
  return_value_if_fail(code != NULL, 0);
  ve_object_t* obj = object_default_create();
  return_value_if_fail(obj != NULL, 0);
  value_t v;
  memset(&v, 0, sizeof(v));
  double result = vscript_eval(obj, code, &v) == RET_OK ? value_double(&v) : 0;
  value_reset(&v);
  ve_object_unref(obj);
  return result;
}

/* settings and the error record */

ret_t vscript_set_error(vscript_t* vscript, ret_t code, const char* func, const char* message) {
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  vscript->error_code = (uint32_t)code;
  // The message is recorded even when code is RET_OK, but only a non-OK code is logged.
  vscript->error_message = ve_str_copy(vscript->error_message, message);
  vscript_func_call_t* curr = vscript->curr;
  // Position and failing call are taken from the call being run; with no current call the previous
  // position stays.
  if (curr != NULL) {
    vscript->error_func = curr;
    vscript->error_row = curr->row;
    vscript->error_col = curr->col;
    if (code != RET_OK) {
      log_debug("(%d:%d): %s code=%d %s\n", curr->row, curr->col, func != NULL ? func : "",
                (int)code, message != NULL ? message : "");
    }
  }
  if (vscript->on_error != NULL) vscript->on_error(vscript->on_error_ctx, vscript);
  return RET_OK;
}

ret_t vscript_set_on_error(vscript_t* vscript, vscript_on_error_t on_error, void* ctx) {
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  vscript->on_error = on_error;
  vscript->on_error_ctx = ctx;
  return RET_OK;
}

ret_t vscript_set_print_func(vscript_t* vscript, vscript_func_t print) {
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  vscript->print = print;
  return RET_OK;
}

ret_t vscript_set_self_hooks(vscript_t* vscript, const vscript_hooks_t* hooks) {
  return_value_if_fail(vscript != NULL, RET_BAD_PARAMS);
  vscript->hooks = hooks;
  return RET_OK;
}

ret_t vscript_set_hooks(const vscript_hooks_t* hooks) {
  vscript_default_hooks = hooks;
  return RET_OK;
}


/* registry and global state */

ret_t vscript_register_func(const char* name, vscript_func_t func) {
  return_value_if_fail(name != NULL && func != NULL, RET_BAD_PARAMS);
  if (s_registry == NULL) s_registry = general_factory_create();
  return_value_if_fail(s_registry != NULL, RET_OOM);
  // The function pointer is stored in the factory's creator slot through a generic function
  // pointer cast and cast back the same way in vscript_find_func.
  return general_factory_register(s_registry, name, (general_factory_creator_t)(void (*)(void))func);
}

ret_t vscript_register_funcs(const vscript_func_table_item_t* table) {
  return_value_if_fail(table != NULL, RET_BAD_PARAMS);
  // Registration stops at the first failure; rows already registered stay registered.
  for (const vscript_func_table_item_t* item = table; item->name != NULL; item++) {
    ret_t ret = vscript_register_func(item->name, item->func);
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

vscript_func_t vscript_find_func(vscript_t* vscript, const char* name, uint32_t len) {
  return_value_if_fail(name != NULL, NULL);
  // Lookup uses the first len characters, capped at VSCRIPT_MAX_FUNC_NAME: a 40-character name is
  // looked up by its first 31.
  char cut[VSCRIPT_MAX_FUNC_NAME + 1];
  ve_strncpy(cut, name, len < VSCRIPT_MAX_FUNC_NAME ? len : VSCRIPT_MAX_FUNC_NAME);
  // Order is built-ins first, then the context object's "function.<name>" property, then the
  // registry, so a built-in cannot be overridden by the object or a registration.
  const vscript_builtin_t* builtin = vscript_builtin_find(cut);
  if (builtin != NULL) return builtin->func;
  if (vscript != NULL && vscript->obj != NULL) {
    char full[64];
    snprintf(full, sizeof(full), "function.%s", cut);
    vscript_func_t func = (vscript_func_t)ve_object_get_prop_pointer(vscript->obj, full);
    if (func != NULL) return func;
  }
  if (s_registry == NULL) return NULL;
  return (vscript_func_t)(void (*)(void))general_factory_find(s_registry, cut);
}

ret_t vscript_global_init(void) {
  // The eval hook is installed on every call, even when the global object already exists.
  ve_object_set_script_eval(script_eval_hook);
  if (s_global != NULL) return RET_OK;
  // The global object is a default object wrapped in a locker; this function's reference to the
  // inner object is dropped once it is wrapped.
  ve_object_t* inner = object_default_create_ex(false);
  return_value_if_fail(inner != NULL, RET_BAD_PARAMS);
  s_global = object_locker_create(inner);
  ve_object_unref(inner);
  return_value_if_fail(s_global != NULL, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t vscript_global_deinit(void) {
  ve_object_set_script_eval(NULL);
  if (s_global != NULL) ve_object_unref(s_global);
  s_global = NULL;
  if (s_registry != NULL) general_factory_destroy(s_registry);
  s_registry = NULL;
  vscript_blocks_deinit();
  return RET_OK;
}

ret_t vscript_set_global_object(ve_object_t* obj) {
  // The new object is referenced before the old one is released, so passing the current global
  // object again does not free it.
  if (obj != NULL) ve_object_ref(obj);
  if (s_global != NULL) ve_object_unref(s_global);
  s_global = obj;
  return RET_OK;
}

ve_object_t* vscript_get_global_object(void) {
  // The global object is created on first use.
  vscript_global_init();
  return s_global;
}
