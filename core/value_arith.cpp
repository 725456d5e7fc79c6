/*
 * Arithmetic, bitwise, shift, rotate and single-bit operations on dynamically typed values, each
 * writing into a caller-supplied result and returning RET_OK or RET_BAD_PARAMS. Two-operand
 * operations compute in the kind of the higher type tag of the pair. Every integer kind runs
 * through one template instantiated per kind record, which reads operands with that kind's getter
 * and stores with its setter. Bool, the float kinds and double take their own branches, and any
 * other tag is logged and refused. Results are stored by the plain setters, so an owning result
 * should be reset first.
 */
#include "core/value_arith.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/log.h"

namespace {

// One number kind: its C type and the value getter and setter that read and store it.
template <typename T, T (*Get)(const value_t*), value_t* (*Set)(value_t*, T)>
struct kind_t {
  using type = T;
  static T get(const value_t* v) { return Get(v); }
  static void set(value_t* v, T x) { Set(v, x); }
};

using k_int8 = kind_t<int8_t, value_int8, value_set_int8>;
using k_uint8 = kind_t<uint8_t, value_uint8, value_set_uint8>;
using k_int16 = kind_t<int16_t, value_int16, value_set_int16>;
using k_uint16 = kind_t<uint16_t, value_uint16, value_set_uint16>;
using k_int32 = kind_t<int32_t, value_int32, value_set_int32>;
using k_uint32 = kind_t<uint32_t, value_uint32, value_set_uint32>;
using k_int64 = kind_t<int64_t, value_int64, value_set_int64>;
using k_uint64 = kind_t<uint64_t, value_uint64, value_set_uint64>;

// Calls f with the kind record of an integer tag (bool excluded); false for any other tag.
template <typename F>
bool visit_int_kind(uint32_t tag, F&& f) {
  switch (tag) {
    case VALUE_TYPE_INT8: f(k_int8{}); return true;
    case VALUE_TYPE_UINT8: f(k_uint8{}); return true;
    case VALUE_TYPE_INT16: f(k_int16{}); return true;
    case VALUE_TYPE_UINT16: f(k_uint16{}); return true;
    case VALUE_TYPE_INT32: f(k_int32{}); return true;
    case VALUE_TYPE_UINT32: f(k_uint32{}); return true;
    case VALUE_TYPE_INT64: f(k_int64{}); return true;
    case VALUE_TYPE_UINT64: f(k_uint64{}); return true;
    default: return false;
  }
}

// The integer an operand of type T is widened to for shifts and single bits: 64 bits for the
// 64-bit kinds, 32 otherwise, with T's signedness (so a narrow signed value sign-extends).
template <typename T>
using wide_t = std::conditional_t<sizeof(T) == 8, T,
                                  std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>;

// Shift counts and bit indexes are taken modulo this width of the widened type, so for the narrow
// kinds modulo 32, not 8 or 16.
template <typename T>
constexpr uint32_t width_bits = sizeof(T) * 8;

ret_t refuse(const char* name, uint32_t tag) {
  log_debug("%s not supported type:%d\n", name, (int)tag);
  return RET_BAD_PARAMS;
}

// The enum order sets promotion: int8 with double computes in double, int32 with uint32 in uint32,
// float with float32 in float32, and a string operand makes the kind non-numeric and refused.
uint32_t combined_kind(const value_t* a, const value_t* b) {
  return a->type > b->type ? a->type : b->type;
}

typedef enum _arith_op_t { OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD } arith_op_t;

// Exact result for operands of at most 16 bits, where int64 cannot overflow.
int64_t exact_op(arith_op_t op, int64_t x, int64_t y) {
  switch (op) {
    case OP_ADD: return x + y;
    case OP_SUB: return x - y;
    default: return x * y;
  }
}

// Two's-complement wrapping result for the 32- and 64-bit kinds.
template <typename T>
T wrapping_op(arith_op_t op, T x, T y) {
  using U = std::make_unsigned_t<T>;
  // Working in the unsigned type keeps overflow defined: INT32_MAX + 1 gives INT32_MIN.
  U ux = (U)x;
  U uy = (U)y;
  switch (op) {
    case OP_ADD: return (T)(U)(ux + uy);
    case OP_SUB: return (T)(U)(ux - uy);
    default: return (T)(U)(ux * uy);
  }
}

template <typename T>
bool fits(int64_t x) {
  return x >= (int64_t)std::numeric_limits<T>::min() && x <= (int64_t)std::numeric_limits<T>::max();
}

// A narrow kind keeps its kind while the exact result fits it and otherwise widens to the
// smallest of int16 (from 8 bits), int32 and int64 that holds it: the product of two uint8 can
// pass int16 and that of two uint16 can pass int32.
template <typename K>
void set_exact(value_t* r, int64_t x) {
  using T = typename K::type;
  // Worked cases: uint8 200 + 50 stays uint8 250, 200 + 100 becomes int16 300, 200 * 200 = 40000
  // passes int16 and becomes int32, and uint16 60000 * 60000 becomes int64.
  if (fits<T>(x)) {
    K::set(r, (T)x);
  } else if (sizeof(T) == 1 && fits<int16_t>(x)) {
    value_set_int16(r, (int16_t)x);
  } else if (fits<int32_t>(x)) {
    value_set_int32(r, (int32_t)x);
  } else {
    value_set_int64(r, x);
  }
}

// Truncating quotient or remainder; the most negative value divided by -1 wraps to itself (its
// remainder is 0) instead of trapping. The caller has refused a zero divisor.
template <typename T>
T int_div_mod(arith_op_t op, T x, T y) {
  // Negating through the unsigned type covers every -1 divisor: INT32_MIN / -1 gives INT32_MIN and
  // 7 / -1 gives -7, with remainder 0 in both.
  if (std::is_signed_v<T> && y == (T)-1) {
    using U = std::make_unsigned_t<T>;
    return op == OP_DIV ? (T)(U)(0 - (U)x) : (T)0;
  }
  return op == OP_DIV ? (T)(x / y) : (T)(x % y);
}

template <typename K>
ret_t int_op(arith_op_t op, const value_t* a, const value_t* b, value_t* r) {
  using T = typename K::type;
  T x = K::get(a);
  T y = K::get(b);
  // Division and remainder keep the combined kind even for 8- and 16-bit operands; only add, sub
  // and mul may widen. The zero test is on the divisor after conversion to T.
  if (op == OP_DIV || op == OP_MOD) {
    return_value_if_fail(y != 0, RET_BAD_PARAMS);
    K::set(r, int_div_mod(op, x, y));
  } else if constexpr (sizeof(T) <= 2) {
    set_exact<K>(r, exact_op(op, x, y));
  } else {
    K::set(r, wrapping_op(op, x, y));
  }
  return RET_OK;
}

// Reached when the higher tag is bool; true and false count as 1 and 0 and the result is int8, so
// true + true gives 2 and true / false is refused.
ret_t bool_op(arith_op_t op, const value_t* a, const value_t* b, value_t* r) {
  int8_t x = value_bool(a) ? 1 : 0;
  int8_t y = value_bool(b) ? 1 : 0;
  if (op == OP_DIV || op == OP_MOD) {
    return_value_if_fail(y != 0, RET_BAD_PARAMS);
    value_set_int8(r, op == OP_DIV ? x / y : x % y);
  } else {
    value_set_int8(r, (int8_t)exact_op(op, x, y));
  }
  return RET_OK;
}

template <typename T>
T real_op(arith_op_t op, T x, T y) {
  switch (op) {
    case OP_ADD: return x + y;
    case OP_SUB: return x - y;
    case OP_MUL: return x * y;
    default: return x / y;
  }
}

ret_t arith(const char* name, arith_op_t op, const value_t* a, const value_t* b, value_t* r) {
  return_value_if_fail(a != NULL && b != NULL && r != NULL, RET_BAD_PARAMS);
  uint32_t kind = combined_kind(a, b);
  ret_t ret = RET_OK;
  // int_op's own result, including a zero-divisor refusal, comes out through ret; the bool from
  // visit_int_kind only says whether the tag was an integer.
  if (visit_int_kind(kind, [&](auto k) { ret = int_op<decltype(k)>(op, a, b, r); })) return ret;

  switch (kind) {
    case VALUE_TYPE_BOOL:
      return bool_op(op, a, b, r);
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_DOUBLE:
      // Remainder has no real branch and falls to the refusal; real division by zero is not
      // refused.
      if (op == OP_MOD) break;
      // The FLOAT kind computes and stores as double, so float + float yields a double value.
      value_set_double(r, real_op(op, value_double(a), value_double(b)));
      return RET_OK;
    case VALUE_TYPE_FLOAT32:
      if (op == OP_MOD) break;
      value_set_float32(r, real_op(op, value_float32(a), value_float32(b)));
      return RET_OK;
    default:
      break;
  }
  return refuse(name, kind);
}

// Runs f with the kind record of a's integer tag; refuses any other tag under name.
template <typename F>
ret_t with_int_operand(const char* name, const value_t* a, value_t* r, F&& f) {
  return_value_if_fail(a != NULL && r != NULL, RET_BAD_PARAMS);
  if (visit_int_kind(a->type, [&](auto k) { f(k, a, r); })) return RET_OK;
  return refuse(name, a->type);
}

template <typename K>
auto widened(const value_t* a) {
  using T = typename K::type;
  // Narrow kinds widen with their own signedness: int8 -1 becomes int32 -1 with all 32 bits set.
  return (wide_t<T>)K::get(a);
}

template <typename K>
auto bit_mask(uint32_t n) {
  using U = std::make_unsigned_t<wide_t<typename K::type>>;
  // For int8, index 10 selects bit 10 of the sign-extended int32, not a bit within the 8.
  return (U)((U)1 << (n % width_bits<U>));
}

typedef enum _bit_op_t { BIT_OR, BIT_AND, BIT_XOR } bit_op_t;

template <typename T>
T bit_op(bit_op_t op, T x, T y) {
  switch (op) {
    case BIT_OR: return (T)(x | y);
    case BIT_AND: return (T)(x & y);
    default: return (T)(x ^ y);
  }
}

ret_t bitwise(const char* name, bit_op_t op, const value_t* a, const value_t* b, value_t* r) {
  return_value_if_fail(a != NULL && b != NULL && r != NULL, RET_BAD_PARAMS);
  uint32_t kind = combined_kind(a, b);
  // Two bools give a bool here, unlike arithmetic, which gives int8.
  if (kind == VALUE_TYPE_BOOL) {
    value_set_bool(r, bit_op<int>(op, value_bool(a), value_bool(b)) != 0);
    return RET_OK;
  }
  auto f = [&](auto k) {
    using K = decltype(k);
    K::set(r, bit_op(op, K::get(a), K::get(b)));
  };
  if (visit_int_kind(kind, f)) return RET_OK;
  return refuse(name, a->type);  // only the arithmetic operations log the combined kind
}

// A negative zero or NaN is not below zero and keeps its sign bit.
template <typename T>
T negate_negative(T x) {
  return x < 0 ? -x : x;
}

}  // namespace

ret_t value_add(const value_t* a, const value_t* b, value_t* result) {
  return arith("value_add", OP_ADD, a, b, result);
}

ret_t value_sub(const value_t* a, const value_t* b, value_t* result) {
  return arith("value_sub", OP_SUB, a, b, result);
}

ret_t value_mul(const value_t* a, const value_t* b, value_t* result) {
  return arith("value_mul", OP_MUL, a, b, result);
}

ret_t value_div(const value_t* a, const value_t* b, value_t* result) {
  return arith("value_div", OP_DIV, a, b, result);
}

ret_t value_mod(const value_t* a, const value_t* b, value_t* result) {
  return arith("value_mod", OP_MOD, a, b, result);
}

ret_t value_pow(const value_t* a, const value_t* b, value_t* result) {
  return_value_if_fail(a != NULL && b != NULL && result != NULL, RET_BAD_PARAMS);
  double x = value_double(a);
  // A base within 1e-7 of zero gives 0 for every exponent, including 0 and negative ones.
  if (fabs(x) < 1e-7) {
    value_set_double(result, 0);
    return RET_OK;
  }
  int32_t n = value_int(b);
  // Negating in unsigned arithmetic gives INT32_MIN a count of 2147483648 instead of overflowing.
  uint32_t count = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
  double p = 1;
  for (uint32_t i = 0; i < count; i++) {
    p *= x;
    // Once the product is 0, infinite or NaN, or x is ±1, the remaining factors only flip its
    // sign: a huge exponent need not take billions of steps.
    if (p == 0 || !std::isfinite(p) || fabs(x) == 1) {
      // count - 1 - i factors remain, and an odd number of them flips the sign for negative x.
      // Example: x = -1, n = 4 breaks at i = 0 with 3 factors left, so p goes from -1 to 1.
      if (x < 0 && ((count - 1 - i) & 1) != 0) p = -p;
      break;
    }
  }
  // A negative exponent takes the reciprocal: 2 with n = -3 gives 1/8 = 0.125, while a product of
  // magnitude below 1e-7 gives INFINITY. n = 0 leaves p at 1.
  if (n < 0) p = fabs(p) < 1e-7 ? INFINITY : 1 / p;
  value_set_double(result, p);
  return RET_OK;
}

ret_t value_abs(const value_t* a, value_t* result) {
  return_value_if_fail(a != NULL && result != NULL, RET_BAD_PARAMS);
  auto f = [&](auto k) {
    using K = decltype(k);
    using T = typename K::type;
    using U = std::make_unsigned_t<T>;
    T x = K::get(a);
    // Negating through the unsigned type makes the minimum wrap to itself: int8 -128 gives -128.
    // Unsigned kinds never take the negative branch.
    K::set(result, x < 0 ? (T)(U)(0 - (U)x) : x);
  };
  if (visit_int_kind(a->type, f)) return RET_OK;

  switch (a->type) {
    case VALUE_TYPE_BOOL:
      value_set_bool(result, value_bool(a));
      return RET_OK;
    // FLOAT keeps its kind here, unlike arithmetic, which stores FLOAT results as double.
    case VALUE_TYPE_FLOAT:
      value_set_float(result, negate_negative(value_float(a)));
      return RET_OK;
    case VALUE_TYPE_FLOAT32:
      value_set_float32(result, negate_negative(value_float32(a)));
      return RET_OK;
    case VALUE_TYPE_DOUBLE:
      value_set_double(result, negate_negative(value_double(a)));
      return RET_OK;
    default:
      return refuse("value_abs", a->type);
  }
}

ret_t value_lshift(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_lshift", a, result, [n](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    using U = std::make_unsigned_t<wide_t<typename K::type>>;
    // Shifting the unsigned widened value keeps a shift into the sign bit defined; the cast back
    // truncates: int8 1 << 7 gives -128, 1 << 8 gives 0, and 1 << 33 gives 2.
    U x = (U)widened<K>(a);
    K::set(r, (typename K::type)(U)(x << (n % width_bits<U>)));
  });
}

ret_t value_rshift(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_rshift", a, result, [n](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    auto x = widened<K>(a);  // signed kinds shift arithmetically
    // uint8 200 >> 1 gives 100; int8 -128 >> 1 gives -64.
    K::set(r, (typename K::type)(x >> (n % width_bits<decltype(x)>)));
  });
}

namespace {

// Rotation uses the kind's own width, not the widened one: uint8 0x81 rotated left by 1 gives
// 0x03.
template <typename K>
void rotate(const value_t* a, value_t* r, uint32_t n, bool left) {
  using T = typename K::type;
  using U = std::make_unsigned_t<T>;
  const uint32_t bits = width_bits<U>;
  U x = (U)K::get(a);
  uint32_t s = n % bits;
  // A zero count skips the shift, which would otherwise shift by the full width, undefined for the
  // 32- and 64-bit kinds.
  if (s != 0) {
    // Rotating right by s is rotating left by bits - s, so an 8-bit right rotation by 1 is a left
    // rotation by 7.
    if (!left) s = bits - s;
    x = (U)((x << s) | (x >> (bits - s)));
  }
  K::set(r, (T)x);
}

}  // namespace

ret_t value_lshift_r(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_lshift_r", a, result, [n](auto k, const value_t* a, value_t* r) {
    rotate<decltype(k)>(a, r, n, true);
  });
}

ret_t value_rshift_r(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_rshift_r", a, result, [n](auto k, const value_t* a, value_t* r) {
    rotate<decltype(k)>(a, r, n, false);
  });
}

ret_t value_get_bit(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_get_bit", a, result, [n](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    auto mask = bit_mask<K>(n);
    // Sign extension makes indexes past a signed narrow kind read its sign: int8 -1 at bit 10 is
    // true, uint8 255 at bit 10 is false.
    value_set_bool(r, ((decltype(mask))widened<K>(a) & mask) != 0);
  });
}

ret_t value_set_bit(const value_t* a, value_t* result, uint32_t n, bool on) {
  return with_int_operand("value_set_bit", a, result, [n, on](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    auto mask = bit_mask<K>(n);
    auto x = (decltype(mask))widened<K>(a);
    // Bits beyond the kind's width are cut off by the cast back, so for int8 index 10 leaves the
    // value unchanged.
    K::set(r, (typename K::type)(on ? (x | mask) : (x & ~mask)));
  });
}

ret_t value_toggle_bit(const value_t* a, value_t* result, uint32_t n) {
  return with_int_operand("value_toggle_bit", a, result, [n](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    auto mask = bit_mask<K>(n);
    K::set(r, (typename K::type)((decltype(mask))widened<K>(a) ^ mask));
  });
}

ret_t value_bit_not(const value_t* a, value_t* result) {
  return_value_if_fail(a != NULL && result != NULL, RET_BAD_PARAMS);
  // Bool is handled before with_int_operand, which would refuse it, and is negated logically.
  if (a->type == VALUE_TYPE_BOOL) {
    value_set_bool(result, !value_bool(a));
    return RET_OK;
  }
  return with_int_operand("value_bit_not", a, result, [](auto k, const value_t* a, value_t* r) {
    using K = decltype(k);
    // The cast back keeps only the kind's bits, so uint8 0x0F gives 0xF0.
    K::set(r, (typename K::type)~K::get(a));
  });
}

ret_t value_bit_or(const value_t* a, const value_t* b, value_t* result) {
  return bitwise("value_bit_or", BIT_OR, a, b, result);
}

ret_t value_bit_and(const value_t* a, const value_t* b, value_t* result) {
  return bitwise("value_bit_and", BIT_AND, a, b, result);
}

ret_t value_bit_xor(const value_t* a, const value_t* b, value_t* result) {
  return bitwise("value_bit_xor", BIT_XOR, a, b, result);
}
