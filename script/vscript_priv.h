#pragma once
// What the engine's own units share: the built-in table, local slots and the running of user
// functions. Not for extension modules.
#include "script/vscript.h"
#include "script/vscript_value.h"

typedef struct _vscript_builtin_t {
  const char* name;
  vscript_func_t func;
  int16_t capacity;    // argument slots a call of this name starts with
  uint8_t kind;        // vscript_call_kind_t: ordinary, or the statement a marker stands for
  uint8_t takes_name;  // argument 0 is a variable name, passed unevaluated
} vscript_builtin_t;

// By exact name, NULL when it is no built-in.
const vscript_builtin_t* vscript_builtin_find(const char* name);
uint32_t vscript_builtin_count(void);
ret_t func_noop(vscript_t* vscript, vscript_args_t* args, value_t* result);

// Locals of one scope. Storage may start in the caller's frame; it moves to the heap when more
// locals are declared than it holds.
void vscript_locals_init(vscript_locals_t* locals, vscript_local_t* storage, uint32_t capacity);
// Gives every name of the scope its slot, not yet declared and holding an invalid value.
ret_t vscript_locals_prepare(vscript_locals_t* locals, darray_t* names);
void vscript_locals_deinit(vscript_locals_t* locals);
int32_t vscript_locals_find(vscript_locals_t* locals, const char* name);

// Declares a local (a deep copy of v): by its slot when it has one, else by name.
ret_t vscript_declare_local(vscript_t* vscript, const value_t* id, const value_t* v);
ret_t vscript_set_local(vscript_t* vscript, int32_t slot, const char* path, const value_t* v);
ret_t vscript_get_local(vscript_t* vscript, int32_t slot, const char* path, value_t* v);
// Writes the variable an identifier or a name string stands for.
ret_t vscript_set_var_by_id(vscript_t* vscript, const value_t* id, const value_t* v);

// The process-wide hooks of vscript_set_hooks.
extern const vscript_hooks_t* vscript_default_hooks;
// The script's own hooks, else the process-wide ones; NULL when neither is set.
inline const vscript_hooks_t* vscript_get_hooks(vscript_t* vscript) {
  return vscript->hooks != NULL ? vscript->hooks : vscript_default_hooks;
}
// Kinds whose payload lives elsewhere: copying them takes more than the record.
inline bool vscript_has_payload(const value_t* v) {
  switch (v->type) {
    case VALUE_TYPE_STRING:
    case VALUE_TYPE_WSTRING:
    case VALUE_TYPE_OBJECT:
    case VALUE_TYPE_BINARY:
    case VALUE_TYPE_UBJSON:
    case VALUE_TYPE_GRADIENT:
    case VALUE_TYPE_POINTER_REF:
      return true;
    default:
      return false;
  }
}
// Runs the control statement a marker call stands for.
ret_t vscript_exec_statement(vscript_t* vscript, vscript_func_call_t* call, value_t* result);
// Runs the user function a call is bound to, with its evaluated arguments.
ret_t vscript_call_user(vscript_t* vscript, vscript_func_call_t* call, vscript_args_t* args,
                        value_t* result);
// Stores v in a local slot; an owned v is taken over (left without payload) instead of copied.
ret_t vscript_set_local_take(vscript_t* vscript, int32_t slot, value_t* v);

// The member path of an identifier (text after its first '.'), NULL without one.
const char* vscript_id_path(const value_t* id);

ret_t vscript_blocks_deinit(void);

#ifdef VSCRIPT_FUZZ_LOOP_ROUNDS
// Fuzz builds only: every loop round of every script takes one from a shared budget, which the
// fuzz target renews for each input; once it is spent, loops end. A loop with no call in it
// meets no call budget, and this keeps it from spinning forever.
void vscript_fuzz_renew_loop_rounds(void);
#endif

// The arithmetic shortcut a call node takes, found on its first run.
typedef enum _fast_op_t {
  FAST_UNKNOWN = 0,  // not classified yet
  FAST_NONE,
  FAST_SUM,
  FAST_SUB,
  FAST_MINUS,
  FAST_MUL,
  FAST_DIV,
  FAST_MOD,
  FAST_LESS,
  FAST_LE,
  FAST_GREAT,
  FAST_GE,
  FAST_EXPR,
  FAST_SET,  // a plain local set to an arithmetic expression
} fast_op_t;

// Runs a call of pure arithmetic directly; answers false, having changed nothing, when the call
// must take the general path.
bool vscript_exec_fast_math(vscript_t* vscript, vscript_func_call_t* call, value_t* result);

// vscript_eval_arg for the running executor: constants, plain locals and nested calls are
// handled here, names and member paths by vscript_eval_arg.
inline void vscript_eval_arg_fast(vscript_t* vscript, vscript_func_call_t* call, uint32_t i,
                                  value_t* dst) {
  const value_t* src = call->args.args + i;
  if (src->type == VALUE_TYPE_FUNC) {
    auto* nested = (vscript_func_call_t*)src->value.func.data;
    vscript_put_words(dst, VALUE_TYPE_STRING, 0);  // a NULL string until the call gives its value
    vscript_exec_func(vscript, nested->func_name, nested, dst);
    return;
  }
  if (src->type != VALUE_TYPE_ID) {
    vscript_copy_borrowed(dst, src);
    return;
  }
  if (i == 0 && call->takes_name) {
    vscript_copy_borrowed(dst, src);
    return;
  }
  int32_t slot = src->value.id.index;
  if (slot >= 0 && src->value.id.suboffset == 0 && (uint32_t)slot < vscript->locals.size) {
    vscript_copy_borrowed(dst, &vscript->locals.items[slot].value);
    return;
  }
  vscript_eval_arg(vscript, call, i, dst);
}
