// Built-ins over numbers: conversions, arithmetic, comparisons and logic.
#include <cmath>
#include <cstdlib>

#include "core/utils.h"
#include "script/builtins/builtins.h"
#include "script/vscript_value.h"

namespace {

// Numbers closer than this are equal.
const double EQ_EPSILON = 1e-7;

// Used by vscript_sum_numbers to choose between a double result and an int32 result.
bool is_float_kind(const value_t* v) {
  return v->type == VALUE_TYPE_FLOAT || v->type == VALUE_TYPE_FLOAT32 ||
         v->type == VALUE_TYPE_DOUBLE;
}

// Any type not listed counts as numeric, including the boolean and integer types. A new value type
// is therefore numeric unless it is added here.
bool is_numeric(const value_t* v) {
  switch (v->type) {
    case VALUE_TYPE_INVALID:
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_STRING:
    case VALUE_TYPE_WSTRING:
    case VALUE_TYPE_OBJECT:
    case VALUE_TYPE_SIZED_STRING:
    case VALUE_TYPE_BINARY:
    case VALUE_TYPE_UBJSON:
      return false;
    default:
      return true;
  }
}

// The order of checks matters. Strings are compared by text, pointers and objects by identity, and
// binaries by size and bytes, where two empty ones are equal even with NULL data. If either side
// is int64, comparing as int64 keeps exactness that doubles lose above 2^53; uint64 is handled the
// same way. The remaining numbers are equal within 1e-7, so 0.1 + 0.2 equals 0.3. A string against
// an int32 is false.
bool values_equal(const value_t* a, const value_t* b) {
  if (a->type == VALUE_TYPE_STRING && b->type == VALUE_TYPE_STRING) {
    return ve_strcmp(a->value.str, b->value.str) == 0;
  }
  if (a->type == VALUE_TYPE_POINTER && b->type == VALUE_TYPE_POINTER) {
    return a->value.ptr == b->value.ptr;
  }
  if (a->type == VALUE_TYPE_OBJECT && b->type == VALUE_TYPE_OBJECT) {
    return a->value.object == b->value.object;
  }
  if (a->type == VALUE_TYPE_BINARY && b->type == VALUE_TYPE_BINARY) {
    const binary_data_t* x = &a->value.binary_data;
    const binary_data_t* y = &b->value.binary_data;
    if (x->size != y->size) return false;
    return x->size == 0 || (x->data != NULL && y->data != NULL && memcmp(x->data, y->data, x->size) == 0);
  }
  if (a->type == VALUE_TYPE_INT64 || b->type == VALUE_TYPE_INT64) {
    return value_int64(a) == value_int64(b);
  }
  if (a->type == VALUE_TYPE_UINT64 || b->type == VALUE_TYPE_UINT64) {
    return value_uint64(a) == value_uint64(b);
  }
  if (a->type == b->type || (is_numeric(a) && is_numeric(b))) {
    return fabs(value_double(a) - value_double(b)) < EQ_EPSILON;
  }
  return false;
}

// Strings by text (NULL first), anything else by the double form.
int compare(const value_t* a, const value_t* b) {
  // A string against a number falls through to vscript_double on both sides.
  if (a->type == VALUE_TYPE_STRING && b->type == VALUE_TYPE_STRING) {
    return ve_strcmp(a->value.str, b->value.str);
  }
  double x = vscript_double(a);
  double y = vscript_double(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

ret_t set_negated(value_t* result, const value_t* v) {
  if (v->type == VALUE_TYPE_INT32) {
    // The negation is done in 64 bits, where negating INT32_MIN fits, and then passed through
    // vscript_wrap_i32. Any non-int32 value, boolean included, becomes a negated double.
    vscript_put_int32(result, vscript_wrap_i32(-(int64_t)v->value.i32));
  } else {
    value_set_double(result, -value_double(v));
  }
  return RET_OK;
}

}  // namespace

/* conversions */

#define CONVERSION(func, check, setter, getter)  \
  VSCRIPT_BUILTIN(func) {                        \
    VSCRIPT_FUNC_CHECK(args->size == 1, check);  \
    setter(result, getter(args->args));          \
    return RET_OK;                               \
  }

// Each conversion takes exactly one argument. func_int and func_i32 both store an int32 but read
// it through different getters.
CONVERSION(func_int, "func_int", value_set_int32, value_int)
CONVERSION(func_i8, "func_i8", value_set_int8, value_int8)
CONVERSION(func_i16, "func_i16", value_set_int16, value_int16)
CONVERSION(func_i32, "func_i32", value_set_int32, value_int32)
CONVERSION(func_i64, "func_i64", value_set_int64, value_int64)
CONVERSION(func_u8, "func_u8", value_set_uint8, value_uint8)
CONVERSION(func_u16, "func_u16", value_set_uint16, value_uint16)
CONVERSION(func_u32, "func_u32", value_set_uint32, value_uint32)
CONVERSION(func_u64, "func_u64", value_set_uint64, value_uint64)
CONVERSION(func_f32, "func_f32", value_set_float32, value_float32)
CONVERSION(func_double, "func_double", value_set_double, value_double)

/* arithmetic */

ret_t vscript_sum_numbers(vscript_args_t* args, value_t* result) {
  const value_t* a = args->args;
  // Exactly two int32 arguments take a fast path: the sum is computed in 64 bits, then saturated.
  // Otherwise everything is summed as doubles. The result is a double if any argument is of a
  // float kind, else it is truncated to int32. For example, 1 + 2.5 gives 3.5, three int32 values
  // 1, 2, 3 give int32 6, and no arguments give int32 0.
  if (args->size == 2 && a[0].type == VALUE_TYPE_INT32 && a[1].type == VALUE_TYPE_INT32) {
    vscript_put_int32(result, vscript_saturate_i32((int64_t)a[0].value.i32 + a[1].value.i32));
    return RET_OK;
  }
  bool floating = false;
  double sum = 0;
  for (uint32_t i = 0; i < args->size; i++) {
    floating = floating || is_float_kind(args->args + i);
    sum += value_double(args->args + i);
  }
  if (floating) {
    value_set_double(result, sum);
  } else {
    value_set_int32(result, value_truncate_i32(sum));
  }
  return RET_OK;
}

VSCRIPT_BUILTIN(func_sub) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_sub");
  const value_t* a = args->args;
  // With one argument this is negation, which makes "-" also unary minus. Arguments after the
  // second are ignored.
  if (args->size == 1) return set_negated(result, a);
  const value_t* b = args->args + 1;
  if (a->type == VALUE_TYPE_INT32 && b->type == VALUE_TYPE_INT32) {
    vscript_put_int32(result, vscript_wrap_i32((int64_t)a->value.i32 - b->value.i32));
  } else {
    vscript_put_double(result, vscript_double(a) - vscript_double(b));
  }
  return RET_OK;
}

VSCRIPT_BUILTIN(func_minus) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_minus");
  return set_negated(result, args->args);
}

VSCRIPT_BUILTIN(func_mul) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_mul");
  // Always goes through doubles, even for two int32 values, and leaves the choice of the stored
  // type to vscript_put_double.
  vscript_put_double(result, vscript_double(args->args) * vscript_double(args->args + 1));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_div) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_div");
  // Always a double result. A zero divisor is not checked, so it follows floating-point division.
  value_set_double(result, value_double(args->args) / value_double(args->args + 1));
  return RET_OK;
}

// A zero divisor is a recorded error with the result 0; INT32_MIN % -1, which traps on the
// processor, is 0 as the arithmetic says.
VSCRIPT_BUILTIN(func_mod) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_mod");
  int32_t a = vscript_int(args->args);
  int32_t b = vscript_int(args->args + 1);
  VSCRIPT_FUNC_CHECK(b != 0, "func_mod");
  // a % -1 is 0 for every a, so answering 0 directly gives the same result for all other inputs
  // too.
  vscript_put_int32(result, b == -1 ? 0 : a % b);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_random) {
  (void)vscript;
  int32_t r = rand();
  if (args->size == 2) {
    int64_t low = value_int(args->args);
    int64_t high = value_int(args->args + 1);
    // The result lies in [low, high), with high excluded, computed in 64 bits so the width cannot
    // overflow. For example, low 10, high 15 and rand() 23 give 10 + 23 % 5 = 13. With fewer than
    // two arguments, or low >= high, the raw rand() value is returned.
    if (low < high) r = (int32_t)(low + r % (high - low));
  }
  value_set_int32(result, r);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_min) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_min");
  // Compared as doubles. fmin and fmax return the other argument when one is NaN.
  value_set_double(result, fmin(value_double(args->args), value_double(args->args + 1)));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_max) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_max");
  value_set_double(result, fmax(value_double(args->args), value_double(args->args + 1)));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_clamp) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_clamp");
  double x = value_double(args->args);
  double low = value_double(args->args + 1);
  double high = value_double(args->args + 2);
  // low is tested first, so with low above high any x below low gives low. For example, clamp(4,
  // 5, 3) gives 5.
  value_set_double(result, x < low ? low : (x > high ? high : x));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_round) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_round");
  double x = value_double(args->args);
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. The value is truncated to int32 but
  // stored as a double.
  value_set_double(result, value_truncate_i32(x >= 0 ? x + 0.5 : x - 0.5));
  return RET_OK;
}

// Each one-argument rounding or magnitude builtin applies op to the argument's double form and
// stores a double.
#define DOUBLE_FUNC(func, check, op)                       \
  VSCRIPT_BUILTIN(func) {                                  \
    VSCRIPT_FUNC_CHECK(args->size == 1, check);            \
    value_set_double(result, op(value_double(args->args))); \
    return RET_OK;                                         \
  }

DOUBLE_FUNC(func_floor, "func_floor", floor)
DOUBLE_FUNC(func_ceil, "func_ceil", ceil)
DOUBLE_FUNC(func_abs, "func_abs", fabs)

/* comparisons and logic */

#define COMPARISON(func, check, test)                                     \
  VSCRIPT_BUILTIN(func) {                                                 \
    VSCRIPT_FUNC_CHECK(args->size == 2, check);                           \
    vscript_put_bool(result, compare(args->args, args->args + 1) test 0);   \
    return RET_OK;                                                        \
  }

COMPARISON(func_less, "func_less", <)
COMPARISON(func_le, "func_le", <=)
COMPARISON(func_great, "func_great", >)
COMPARISON(func_ge, "func_ge", >=)

VSCRIPT_BUILTIN(func_eq) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_eq");
  // Equality uses values_equal with its 1e-7 tolerance, while the ordering builtins compare
  // exactly. Two doubles 1e-8 apart are therefore eq and also less.
  value_set_bool(result, values_equal(args->args, args->args + 1));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_not_eq) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_not_eq");
  value_set_bool(result, !values_equal(args->args, args->args + 1));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_and) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_and");
  // Both arguments are reduced with value_bool, and the result is always a boolean, never one of
  // the operands.
  value_set_bool(result, value_bool(args->args) && value_bool(args->args + 1));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_or) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_or");
  value_set_bool(result, value_bool(args->args) || value_bool(args->args + 1));
  return RET_OK;
}

VSCRIPT_BUILTIN(func_not) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_not");
  value_set_bool(result, !value_bool(args->args));
  return RET_OK;
}
