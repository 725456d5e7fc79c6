// Arithmetic without the general call path. An expression built only of number constants,
// plain locals and the arithmetic and comparison built-ins has no side effects, so it can be
// worked out directly in registers; whenever an operand turns out not to be an int32 or a
// double, or an operation would record an error, the shortcut gives up and the general path
// runs the same calls again, with the same results the built-ins would give.
#include <cmath>

#include "script/builtins/builtins.h"
#include "script/vscript_priv.h"
#include "script/vscript_value.h"

namespace {

struct number_t {
  bool is_int;
  int32_t i;
  double d;
  double as_double() const { return is_int ? (double)i : d; }
  // Doubles are cut to int32 by the toolkit's own reading rules.
  int32_t to_int() const { return is_int ? i : value_truncate_i32(d); }
};

struct op_shape_t {
  vscript_func_t func;
  fast_op_t op;
  uint32_t args;
};

const op_shape_t SHAPES[] = {
    {func_sum, FAST_SUM, 2},     {func_sub, FAST_SUB, 2},     {func_sub, FAST_MINUS, 1},
    {func_minus, FAST_MINUS, 1}, {func_mul, FAST_MUL, 2},     {func_div, FAST_DIV, 2},
    {func_mod, FAST_MOD, 2},     {func_less, FAST_LESS, 2},   {func_le, FAST_LE, 2},
    {func_great, FAST_GREAT, 2}, {func_ge, FAST_GE, 2},       {func_expr, FAST_EXPR, 1},
};

fast_op_t classify(vscript_func_call_t* call);

bool is_plain_local(const value_t* v) {
  return v->type == VALUE_TYPE_ID && v->value.id.index >= 0 && v->value.id.suboffset == 0;
}

// An operand the shortcut can read without running anything: a number, a plain local, or a
// nested arithmetic call. Unresolved nested calls are not judged yet (answers false, caches
// nothing).
bool operand_fits(const value_t* v, bool* settled) {
  switch (v->type) {
    case VALUE_TYPE_INT32:
    case VALUE_TYPE_DOUBLE:
      return true;
    case VALUE_TYPE_ID:
      return is_plain_local(v);
    case VALUE_TYPE_FUNC: {
      auto* nested = (vscript_func_call_t*)v->value.func.data;
      if (nested->kind == VSCRIPT_CALL_UNRESOLVED) *settled = false;
      fast_op_t op = classify(nested);
      return op != FAST_NONE && op != FAST_UNKNOWN && op != FAST_SET;
    }
    default:
      return false;
  }
}

fast_op_t shape_of(vscript_func_call_t* call, bool* settled) {
  if (call->kind == VSCRIPT_CALL_UNRESOLVED) {
    *settled = false;
    return FAST_NONE;
  }
  if (call->kind != VSCRIPT_CALL_ORDINARY) return FAST_NONE;
  const value_t* args = call->args.args;
  if (call->func == func_set) {
    if (call->args.size != 2 || !is_plain_local(args)) return FAST_NONE;
    return operand_fits(args + 1, settled) ? FAST_SET : FAST_NONE;
  }
  for (const op_shape_t& shape : SHAPES) {
    if (shape.func != call->func || shape.args != call->args.size) continue;
    for (uint32_t i = 0; i < shape.args; i++) {
      if (!operand_fits(args + i, settled)) return FAST_NONE;
    }
    return shape.op;
  }
  return FAST_NONE;
}

fast_op_t classify(vscript_func_call_t* call) {
  if (call->fast != FAST_UNKNOWN) return (fast_op_t)call->fast;
  bool settled = true;
  fast_op_t op = shape_of(call, &settled);
  if (settled) call->fast = op;
  return settled ? op : FAST_NONE;
}

bool read_number(const value_t* v, number_t* n) {
  if (v->type == VALUE_TYPE_INT32) {
    *n = {true, v->value.i32, 0};
    return true;
  }
  if (v->type == VALUE_TYPE_DOUBLE) {
    *n = {false, 0, v->value.f64};
    return true;
  }
  return false;
}

bool eval_call(vscript_t* vscript, vscript_func_call_t* call, number_t* n, bool* truth);

// An operand's value; a comparison answers through truth (set), anything else through n.
bool eval_any(vscript_t* vscript, const value_t* v, number_t* n, bool* truth) {
  if (v->type == VALUE_TYPE_ID) {
    uint32_t slot = (uint32_t)v->value.id.index;
    return slot < vscript->locals.size && read_number(&vscript->locals.items[slot].value, n);
  }
  if (v->type == VALUE_TYPE_FUNC) {
    return eval_call(vscript, (vscript_func_call_t*)v->value.func.data, n, truth);
  }
  return read_number(v, n);
}

// A number operand: truth values are left to the general path.
bool eval_operand(vscript_t* vscript, const value_t* v, number_t* n) {
  bool truth = false;
  return eval_any(vscript, v, n, &truth) && !truth;
}

int compare(const number_t& a, const number_t& b) {
  double x = a.as_double();
  double y = b.as_double();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Works out one call. A comparison answers through truth (set) and leaves n alone.
bool eval_call(vscript_t* vscript, vscript_func_call_t* call, number_t* n, bool* truth) {
  fast_op_t op = (fast_op_t)call->fast;
  const value_t* args = call->args.args;
  if (op == FAST_EXPR) return eval_any(vscript, args, n, truth);
  number_t a;
  if (!eval_operand(vscript, args, &a)) return false;
  if (op == FAST_MINUS) {
    *n = a.is_int ? number_t{true, vscript_wrap_i32(-(int64_t)a.i), 0} : number_t{false, 0, -a.d};
    return true;
  }
  number_t b;
  if (!eval_operand(vscript, args + 1, &b)) return false;
  bool both_int = a.is_int && b.is_int;
  switch (op) {
    case FAST_SUM:
      *n = both_int ? number_t{true, vscript_saturate_i32((int64_t)a.i + b.i), 0}
                    : number_t{false, 0, (0.0 + a.as_double()) + b.as_double()};
      return true;
    case FAST_SUB:
      *n = both_int ? number_t{true, vscript_wrap_i32((int64_t)a.i - b.i), 0}
                    : number_t{false, 0, a.as_double() - b.as_double()};
      return true;
    case FAST_MUL:
      *n = {false, 0, a.as_double() * b.as_double()};
      return true;
    case FAST_DIV:
      *n = {false, 0, a.as_double() / b.as_double()};
      return true;
    case FAST_MOD: {
      int32_t x = a.to_int();
      int32_t y = b.to_int();
      if (y == 0) return false;  // an error the built-in records
      *n = {true, y == -1 ? 0 : x % y, 0};
      return true;
    }
    case FAST_LESS:
      *truth = true, n->i = compare(a, b) < 0;
      return true;
    case FAST_LE:
      *truth = true, n->i = compare(a, b) <= 0;
      return true;
    case FAST_GREAT:
      *truth = true, n->i = compare(a, b) > 0;
      return true;
    case FAST_GE:
      *truth = true, n->i = compare(a, b) >= 0;
      return true;
    default:
      return false;
  }
}

void put_number(value_t* v, const number_t& n) {
  if (n.is_int) {
    vscript_put_int32(v, n.i);
  } else {
    vscript_put_double(v, n.d);
  }
}

bool set_local(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  number_t n;
  if (!eval_operand(vscript, call->args.args + 1, &n)) return false;
  uint32_t slot = (uint32_t)call->args.args[0].value.id.index;
  if (slot >= vscript->locals.size) return false;
  value_t* local = &vscript->locals.items[slot].value;
  if (local->owns_payload) value_reset(local);
  put_number(local, n);
  if (result->owns_payload) value_reset(result);
  vscript_put_bool(result, true);
  return true;
}

}  // namespace

bool vscript_exec_fast_math(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  fast_op_t op = classify(call);
  if (op == FAST_NONE) return false;
  vscript->curr = call;
  if (op == FAST_SET) return set_local(vscript, call, result);
  number_t n;
  bool truth = false;
  if (!eval_call(vscript, call, &n, &truth)) return false;
  if (result->owns_payload) value_reset(result);
  if (truth) {
    vscript_put_bool(result, n.i != 0);
  } else {
    put_number(result, n);
  }
  return true;
}
