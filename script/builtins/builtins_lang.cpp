// Built-ins of the language itself: statement holders, return and expr, variables, printing,
// eval and exec, sleeping, assertions and the error record.
#include "core/log.h"
#include "core/object_default.h"
#include "core/platform.h"
#include "core/str.h"
#include "script/builtins/builtins.h"
#include "script/vscript_priv.h"

namespace {

// Texts of non-string values are formatted into this many bytes.
const uint32_t VALUE_TEXT_SIZE = 64;

// Ids give their id text, and other values go through value_str. Every caller rejects a NULL
// result with RET_BAD_PARAMS before using the name.
const char* name_of(const value_t* v) {
  return v->type == VALUE_TYPE_ID ? value_id(v) : value_str(v);
}

// Only an id with a non-negative index is resolved through a local slot. Anything else, including
// an id with a negative index, goes through the name-based path on the object.
bool is_local_id(const value_t* v) { return v->type == VALUE_TYPE_ID && v->value.id.index >= 0; }

}  // namespace

// Leaves result untouched and always succeeds. It backs "#", "noop" and "seq" in the table as well
// as func_marker.
ret_t func_noop(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  (void)result;
  return RET_OK;
}

VSCRIPT_BUILTIN(func_marker) { return func_noop(vscript, args, result); }

// Only the first argument is copied, and deeply, so the result does not share storage with it.
// With no arguments the result keeps whatever it held. Either way, the returned flag is set for
// the executor.
VSCRIPT_BUILTIN(func_return) {
  if (args->size > 0) vscript_deep_copy(result, args->args);
  vscript->returned = 1;
  return RET_OK;
}

// The value of the last argument. For example, expr(1, 2, 3) gives 3, and with no arguments the
// result is reset.
VSCRIPT_BUILTIN(func_expr) {
  (void)vscript;
  if (args->size == 0) {
    value_reset(result);
    return RET_OK;
  }
  return vscript_deep_copy(result, args->args + args->size - 1);
}

/* variables */

VSCRIPT_BUILTIN(func_get) {
  // A local id is read by slot index, together with its optional path, while any other value is
  // read by name. A failed lookup is not an error: the result is reset and RET_OK returned.
  // Copying deeply keeps the result independent of the variable's storage.
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_get");
  const value_t* id = args->args;
  const char* name = name_of(id);
  if (name == NULL) return RET_BAD_PARAMS;
  value_t v;
  ret_t ret = is_local_id(id) ? vscript_get_local(vscript, id->value.id.index, vscript_id_path(id), &v)
                              : vscript_get_var(vscript, name, &v);
  if (ret != RET_OK) {
    value_reset(result);
    return RET_OK;
  }
  return value_deep_copy(result, &v);
}

VSCRIPT_BUILTIN(func_set) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_set");
  const value_t* id = args->args;
  if (name_of(id) == NULL) return RET_BAD_PARAMS;
  ret_t ret;
  // Only a local id without a path hands the value straight to the slot. An id with a path, or a
  // non-local one, goes through vscript_set_var_by_id. The result becomes true only on success,
  // and the store's return code is passed on either way.
  if (is_local_id(id) && vscript_id_path(id) == NULL) {
    ret = vscript_set_local_take(vscript, id->value.id.index, args->args + 1);
  } else {
    ret = vscript_set_var_by_id(vscript, id, args->args + 1);
  }
  if (ret == RET_OK) value_set_bool(result, true);
  return ret;
}

VSCRIPT_BUILTIN(func_set_local) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_set_local");
  // The first argument must be an id; a plain string gives a NULL name here and fails the check.
  const char* name = value_id(args->args);
  VSCRIPT_FUNC_CHECK(name != NULL, "func_set_local");
  ret_t ret = vscript_declare_local(vscript, args->args, args->args + 1);
  if (ret == RET_OK) value_set_bool(result, true);
  return ret;
}

VSCRIPT_BUILTIN(func_unset) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_unset");
  const value_t* id = args->args;
  const char* name = name_of(id);
  if (name == NULL) return RET_BAD_PARAMS;
  // A local slot is overwritten with a zero-filled value. Any other name is removed as a property
  // of vscript->obj. The result is true even if nothing by that name existed.
  if (is_local_id(id)) {
    value_t invalid;
    memset(&invalid, 0, sizeof(invalid));
    vscript_set_local(vscript, id->value.id.index, NULL, &invalid);
  } else {
    ve_object_remove_prop(vscript->obj, name);
  }
  value_set_bool(result, true);
  return RET_OK;
}

/* services */

VSCRIPT_BUILTIN(func_print) {
  // Every argument's text is followed by a space, so the logged line ends with one. Non-string
  // texts are formatted into 64-byte buffers. After logging, the print hook runs if set, and its
  // return code becomes the builtin's; the result is already true at that point.
  str_t line;
  str_init(&line, VALUE_TEXT_SIZE);
  for (uint32_t i = 0; i < args->size; i++) {
    char buf[VALUE_TEXT_SIZE];
    const char* text = vscript_value_text(args->args + i, buf, sizeof(buf));
    str_append(&line, text);
    str_append_char(&line, ' ');
  }
  log_info("%s\n", line.str != NULL ? line.str : "");
  str_reset(&line);
  value_set_bool(result, true);
  if (vscript->print != NULL) return vscript->print(vscript, args, result);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_eval) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_eval");
  const char* code = value_str(args->args);
  if (code == NULL) return RET_BAD_PARAMS;
  // The code runs against the same object, so it reads and changes the same variables as the
  // calling script. A value that is not a string gives RET_BAD_PARAMS.
  return vscript_eval(vscript->obj, code, result);
}

VSCRIPT_BUILTIN(func_exec) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_exec");
  char buf[VALUE_TEXT_SIZE];
  const char* command = vscript_value_text(args->args, buf, sizeof(buf));
  char arg_buf[VALUE_TEXT_SIZE];
  const char* arg = vscript_value_text(args->args + 1, arg_buf, sizeof(arg_buf));
  // Both arguments are turned into text. Failure shows up only as a false result, since the
  // builtin itself always returns RET_OK and the script keeps running.
  value_set_bool(result, ve_object_exec(vscript->obj, command, arg) == RET_OK);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_sleep_ms) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_sleep_ms");
  // Blocks the calling thread for the given milliseconds.
  sleep_ms(value_uint32(args->args));
  value_set_bool(result, true);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_assert) {
  (void)result;
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_assert");
  // A true first argument returns at once and leaves the result untouched. A failure records
  // RET_FAIL with the second argument's text as the message, falling back to "unkown". It still
  // returns RET_OK, so the script continues and must check has_error or get_last_error.
  if (value_bool(args->args)) return RET_OK;
  const char* message = args->size > 1 ? value_str(args->args + 1) : NULL;
  vscript_set_error(vscript, RET_FAIL, "func_assert", message != NULL ? message : "unkown");
  // The position is logged only when there is no second argument or value_bool finds it false.
  if (args->size < 2 || !value_bool(args->args + 1)) {
    vscript_func_call_t* curr = vscript->curr;
    log_debug("assert failed at: (%d %d)\n", curr != NULL ? curr->row : 0,
              curr != NULL ? curr->col : 0);
  }
  return RET_OK;
}

VSCRIPT_BUILTIN(func_has_error) {
  (void)args;
  value_set_bool(result, vscript->error_code != RET_OK);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_get_last_error) {
  (void)args;
  // With no recorded error the result is reset. Otherwise a new object is created holding col,
  // line, code and message, and owns_payload is set on the result.
  if (vscript->error_code == RET_OK) {
    value_reset(result);
    return RET_OK;
  }
  ve_object_t* obj = object_default_create();
  return_value_if_fail(obj != NULL, RET_OOM);
  ve_object_set_prop_int(obj, "col", (int32_t)vscript->error_col);
  ve_object_set_prop_int(obj, "line", (int32_t)vscript->error_row);
  ve_object_set_prop_int(obj, "code", (int32_t)vscript->error_code);
  ve_object_set_prop_str(obj, "message", vscript->error_message);
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

VSCRIPT_BUILTIN(func_clear_error) {
  (void)args;
  (void)result;
  // Setting RET_OK clears the record, so has_error becomes false and get_last_error gives an empty
  // result.
  return vscript_set_error(vscript, RET_OK, NULL, NULL);
}
