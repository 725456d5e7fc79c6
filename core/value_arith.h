#pragma once
// Arithmetic and bit operations on tagged values. Each picks a result kind from the operand
// kinds, converts the operands with the value getters and overwrites result with a number
// (result is not reset first). A kind an operation does not handle is logged at debug level and
// answers BAD_PARAMS with result untouched; so do integer division and remainder by zero.
#include "core/value.h"

// Two-operand operations compute in the larger of the two tags: int8 with uint32 computes as
// uint32, an integer with a double as double; strings and higher tags are refused.
ret_t value_add(const value_t* a, const value_t* b, value_t* result);
ret_t value_sub(const value_t* a, const value_t* b, value_t* result);
ret_t value_mul(const value_t* a, const value_t* b, value_t* result);
ret_t value_div(const value_t* a, const value_t* b, value_t* result);
ret_t value_mod(const value_t* a, const value_t* b, value_t* result);
// a read as double raised to b read as int; always a double.
ret_t value_pow(const value_t* a, const value_t* b, value_t* result);
ret_t value_abs(const value_t* a, value_t* result);

// Integer kinds only (bool excluded); the result keeps a's kind.
ret_t value_lshift(const value_t* a, value_t* result, uint32_t n);
ret_t value_rshift(const value_t* a, value_t* result, uint32_t n);
ret_t value_lshift_r(const value_t* a, value_t* result, uint32_t n);
ret_t value_rshift_r(const value_t* a, value_t* result, uint32_t n);
ret_t value_get_bit(const value_t* a, value_t* result, uint32_t n);
ret_t value_set_bit(const value_t* a, value_t* result, uint32_t n, bool on);
ret_t value_toggle_bit(const value_t* a, value_t* result, uint32_t n);

// Bool and the integer kinds.
ret_t value_bit_not(const value_t* a, value_t* result);
ret_t value_bit_or(const value_t* a, const value_t* b, value_t* result);
ret_t value_bit_and(const value_t* a, const value_t* b, value_t* result);
ret_t value_bit_xor(const value_t* a, const value_t* b, value_t* result);
