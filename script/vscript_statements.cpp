// Control statements (if, the loops) and calls of user functions, with the break, continue
// and return flags that travel out of them.
#include <cstdio>

#include "core/mem.h"
#include "script/vscript_priv.h"
#include "script/vscript_value.h"

namespace {

// Locals of a user function live in its caller's frame up to this many.
const uint32_t FRAME_LOCALS = 8;

#ifdef VSCRIPT_FUZZ_LOOP_ROUNDS
uint32_t s_loop_rounds_left = VSCRIPT_FUZZ_LOOP_ROUNDS;
#endif

typedef enum _round_t { ROUND_NEXT, ROUND_END_LOOP } round_t;

inline void release(value_t* v) {
  if (v->owns_payload) value_reset(v);
}

// One round of a loop body: the arguments from `from` on, each into result.
round_t run_body(vscript_t* vscript, vscript_func_call_t* call, uint32_t from, value_t* result) {
#ifdef VSCRIPT_FUZZ_LOOP_ROUNDS
  if (s_loop_rounds_left == 0) return ROUND_END_LOOP;
  s_loop_rounds_left--;
#endif
  for (uint32_t j = from; j < call->args.size; j++) {
    release(result);
    vscript_eval_arg_fast(vscript, call, j, result);
    if (vscript->breaked) {
      vscript->breaked = 0;
      return ROUND_END_LOOP;
    }
    if (vscript->returned) return ROUND_END_LOOP;
    if (vscript->continued) {
      vscript->continued = 0;
      return ROUND_NEXT;
    }
  }
  return ROUND_NEXT;
}

ret_t check_size(vscript_t* vscript, bool ok, const char* func, const char* message) {
  if (ok) return RET_OK;
  vscript_set_error(vscript, RET_FAIL, func, message);
  return RET_FAIL;
}

// A header argument; a failed evaluation is recorded under the statement's name.
ret_t eval_header(vscript_t* vscript, vscript_func_call_t* call, uint32_t i, value_t* v,
                  const char* func) {
  if (vscript_eval_arg(vscript, call, i, v) == RET_OK) return RET_OK;
  char message[80];
  snprintf(message, sizeof(message), "vscript_eval_arg(vscript, iter, %u, &v) == RET_OK not satisfied.",
           i);
  vscript_set_error(vscript, RET_BAD_PARAMS, func, message);
  release(v);
  return RET_BAD_PARAMS;
}

bool eval_condition(vscript_t* vscript, vscript_func_call_t* call, uint32_t i, bool* ok) {
  value_t c;
  *ok = true;
  if (call->args.args[i].type == VALUE_TYPE_FUNC) {
    vscript_eval_arg_fast(vscript, call, i, &c);
  } else {
    *ok = vscript_eval_arg(vscript, call, i, &c) == RET_OK;
  }
  bool b = c.type == VALUE_TYPE_BOOL ? c.value.b != 0 : value_bool(&c);
  release(&c);
  return b;
}

// Sets the loop variable: its slot when the identifier has one, else by name.
ret_t set_loop_var(vscript_t* vscript, const value_t* id, value_t* v) {
  if (id->type == VALUE_TYPE_ID && id->value.id.index >= 0 && vscript_id_path(id) == NULL) {
    return vscript_set_local_take(vscript, id->value.id.index, v);
  }
  return vscript_set_var_by_id(vscript, id, v);
}

ret_t exec_if(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  uint32_t n = call->args.size;
  if (n < 2) return RET_FAIL;
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    bool ok;
    if (eval_condition(vscript, call, i, &ok)) {
      vscript_eval_arg_fast(vscript, call, i + 1, result);
      return RET_OK;
    }
  }
  if (n % 2 == 1) return vscript_eval_arg(vscript, call, n - 1, result);
  value_set_int32(result, 0);
  return RET_OK;
}

ret_t exec_while_or_until(vscript_t* vscript, vscript_func_call_t* call, value_t* result,
                          bool stop_when) {
  ret_t ret = check_size(vscript, call->args.size > 1, "vscript_exec_while_or_until",
                         "iter->args.size > 1 not satisfied.");
  if (ret != RET_OK) return ret;
  for (;;) {
    bool ok;
    bool cond = eval_condition(vscript, call, 0, &ok);
    if (!ok || cond == stop_when) break;
    if (run_body(vscript, call, 1, result) == ROUND_END_LOOP) break;
  }
  return RET_OK;
}

ret_t exec_for(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  ret_t ret = check_size(vscript, call->args.size > 3, "vscript_exec_for",
                         "iter->args.size > 3 not satisfied.");
  if (ret != RET_OK) return ret;
  value_t v;
  ret = eval_header(vscript, call, 0, &v, "vscript_exec_for");
  if (ret != RET_OK) return ret;
  release(&v);
  for (;;) {
    bool ok;
    if (!eval_condition(vscript, call, 1, &ok) || !ok) break;
    if (run_body(vscript, call, 3, result) == ROUND_END_LOOP) break;
    if (vscript_eval_arg(vscript, call, 2, &v) != RET_OK) break;
    release(&v);
  }
  return RET_OK;
}

// The counter runs from start towards end by step and stops when it reaches or passes end, so
// a step that does not land on end exactly still ends the loop; step 0 runs no round.
ret_t exec_repeat(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  const char* func = "vscript_exec_repeat";
  ret_t ret = check_size(vscript, call->args.size > 4, func, "iter->args.size > 4 not satisfied.");
  if (ret != RET_OK) return ret;
  int32_t bounds[3];
  for (uint32_t i = 1; i <= 3; i++) {
    value_t v;
    ret = eval_header(vscript, call, i, &v, func);
    if (ret != RET_OK) return ret;
    bounds[i - 1] = value_int(&v);
    release(&v);
  }
  int64_t counter = bounds[0];
  const int64_t end = bounds[1];
  const int64_t step = bounds[2];
  const value_t* id = call->args.args;
  while ((step > 0 && counter < end) || (step < 0 && counter > end)) {
    value_t v;
    vscript_put_int32(&v, (int32_t)counter);
    if (set_loop_var(vscript, id, &v) != RET_OK) break;
    if (run_body(vscript, call, 4, result) == ROUND_END_LOOP) break;
    counter += step;
  }
  return RET_OK;
}

ret_t run_for_in(vscript_t* vscript, vscript_func_call_t* call, ve_object_t* obj, value_t* result) {
  uint32_t count = (uint32_t)ve_object_get_prop_int(obj, "#size", 0);
  for (uint32_t i = 0; i < count; i++) {
    char name[16];
    snprintf(name, sizeof(name), "[%u]", i);
    value_t item;
    if (ve_object_get_prop(obj, name, &item) != RET_OK) break;
    set_loop_var(vscript, call->args.args, &item);
    if (run_body(vscript, call, 2, result) == ROUND_END_LOOP) break;
  }
  return RET_OK;
}

ret_t exec_for_in(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  const char* func = "vscript_exec_for_in";
  ret_t ret = check_size(vscript, call->args.size > 2, func, "iter->args.size > 2 not satisfied.");
  if (ret != RET_OK) return ret;
  value_t v;
  ret = eval_header(vscript, call, 1, &v, func);
  if (ret != RET_OK) return ret;
  // The body may drop the last other reference to the object it walks.
  ve_object_t* obj = ve_object_ref(value_object(&v));
  release(&v);
  ret = check_size(vscript, obj != NULL, func, "obj != NULL not satisfied.");
  if (ret != RET_OK) return ret;
  run_for_in(vscript, call, obj, result);
  ve_object_unref(obj);
  return RET_OK;
}

// A negative count runs no round.
ret_t exec_repeat_times(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  const char* func = "vscript_exec_repeat_times";
  ret_t ret = check_size(vscript, call->args.size > 1, func, "iter->args.size > 1 not satisfied.");
  if (ret != RET_OK) return ret;
  value_t v;
  ret = eval_header(vscript, call, 0, &v, func);
  if (ret != RET_OK) return ret;
  int32_t count = value_int(&v);
  release(&v);
  for (int32_t i = 0; i < count; i++) {
    if (run_body(vscript, call, 1, result) == ROUND_END_LOOP) break;
  }
  return RET_OK;
}

ret_t exec_loop(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  switch (call->kind) {
    case VSCRIPT_CALL_WHILE:
      return exec_while_or_until(vscript, call, result, false);
    case VSCRIPT_CALL_UNTIL:
      return exec_while_or_until(vscript, call, result, true);
    case VSCRIPT_CALL_FOR:
      return exec_for(vscript, call, result);
    case VSCRIPT_CALL_REPEAT:
      return exec_repeat(vscript, call, result);
    case VSCRIPT_CALL_FOR_IN:
      return exec_for_in(vscript, call, result);
    case VSCRIPT_CALL_REPEAT_TIMES:
      return exec_repeat_times(vscript, call, result);
    default:
      return RET_NOT_IMPL;
  }
}

}  // namespace

#ifdef VSCRIPT_FUZZ_LOOP_ROUNDS
void vscript_fuzz_renew_loop_rounds(void) { s_loop_rounds_left = VSCRIPT_FUZZ_LOOP_ROUNDS; }
#endif

ret_t vscript_exec_statement(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  if (call->kind == VSCRIPT_CALL_IF) return exec_if(vscript, call, result);
  vscript->loop_depth++;
  ret_t ret = exec_loop(vscript, call, result);
  vscript->loop_depth--;
  return ret;
}

// Every parameter is declared, a missing argument as an invalid value, and every local of the
// body has its slot from the start, so the slots the parser assigned hold whatever the call.
ret_t vscript_call_user(vscript_t* vscript, vscript_func_call_t* call, vscript_args_t* args,
                        value_t* result) {
  vscript_function_def_t* def = call->def;
  vscript_locals_t outer = vscript->locals;
  vscript_local_t frame[FRAME_LOCALS];
  vscript_locals_init(&vscript->locals, frame, FRAME_LOCALS);
  ret_t ret = vscript_locals_prepare(&vscript->locals, &def->symbols);
  uint32_t params = def->params.size < vscript->locals.size ? def->params.size : vscript->locals.size;
  for (uint32_t i = 0; ret == RET_OK && i < params; i++) {
    vscript_local_t* param = vscript->locals.items + i;
    param->declared = true;
    if (i < args->size) ret = vscript_set_local_take(vscript, (int32_t)i, args->args + i);
  }
  if (ret == RET_OK) ret = vscript_exec_func(vscript, def->name, def->body, result);
  vscript_locals_deinit(&vscript->locals);
  vscript->locals = outer;
  vscript->returned = 0;  // set again by the caller's level while a too deep call unwinds
  return ret;
}
