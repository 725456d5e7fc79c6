// The bit operators and single-bit functions over the value operations of the core.
#include "script/ext/vscript_bits.h"

#include "core/value_arith.h"

namespace {

typedef ret_t (*binary_op_t)(const value_t* a, const value_t* b, value_t* result);
typedef ret_t (*count_op_t)(const value_t* a, value_t* result, uint32_t n);

// Both operands go straight to the core operation, which chooses the result's type.
ret_t binary(vscript_t* vscript, vscript_args_t* args, value_t* result, binary_op_t op,
             const char* func_name) {
  VSCRIPT_FUNC_CHECK(args->size == 2, func_name);
  return op(args->args, args->args + 1, result);
}

// A failed shift or bit call leaves the result empty rather than half-written.
ret_t with_count(vscript_t* vscript, vscript_args_t* args, value_t* result, count_op_t op,
                 const char* func_name) {
  VSCRIPT_FUNC_CHECK(args->size == 2, func_name);
  value_reset(result);
  // The second argument is read as an unsigned count: the shift distance or the bit number.
  return op(args->args, result, value_uint32(args->args + 1));
}

// These adapters bind value_set_bit's on/off flag so that they fit count_op_t.
ret_t set_bit_on(const value_t* a, value_t* result, uint32_t n) {
  return value_set_bit(a, result, n, true);
}
ret_t set_bit_off(const value_t* a, value_t* result, uint32_t n) {
  return value_set_bit(a, result, n, false);
}

ret_t func_bit_and(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return binary(vscript, args, result, value_bit_and, "func_bit_and");
}
ret_t func_bit_or(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return binary(vscript, args, result, value_bit_or, "func_bit_or");
}
ret_t func_bit_xor(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return binary(vscript, args, result, value_bit_xor, "func_bit_xor");
}
ret_t func_bit_not(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // The only one-operand operator, so it bypasses both helpers and checks its own count.
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_bit_not");
  return value_bit_not(args->args, result);
}
ret_t func_lshift(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, value_lshift, "func_lshift");
}
ret_t func_rshift(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, value_rshift, "func_rshift");
}
ret_t func_bit_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, value_get_bit, "func_bit_get");
}
ret_t func_bit_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, set_bit_on, "func_bit_set");
}
ret_t func_bit_clear(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, set_bit_off, "func_bit_clear");
}
ret_t func_bit_toggle(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return with_count(vscript, args, result, value_toggle_bit, "func_bit_toggle");
}

// Operator symbols are registered as names beside the plain function names, and the {NULL, NULL}
// pair ends the table.
const vscript_func_table_item_t s_bits_funcs[] = {
    {"&", func_bit_and},          {"^", func_bit_xor},       {"~", func_bit_not},
    {"|", func_bit_or},           {"<<", func_lshift},       {">>", func_rshift},
    {"bit_get", func_bit_get},    {"bit_set", func_bit_set}, {"bit_clear", func_bit_clear},
    {"bit_toggle", func_bit_toggle}, {NULL, NULL},
};

}  // namespace

ret_t vscript_bits_register(void) { return vscript_register_funcs(s_bits_funcs); }
