#pragma once
// The built-in script functions, one declaration per function; several table names share one.
#include "script/vscript.h"

#define VSCRIPT_BUILTIN(name) ret_t name(vscript_t* vscript, vscript_args_t* args, value_t* result)

// language
// Stands for a control statement or a function body; never called by the executor.
VSCRIPT_BUILTIN(func_marker);
VSCRIPT_BUILTIN(func_return);
VSCRIPT_BUILTIN(func_expr);
VSCRIPT_BUILTIN(func_get);
VSCRIPT_BUILTIN(func_set);
VSCRIPT_BUILTIN(func_set_local);
VSCRIPT_BUILTIN(func_unset);

// services
VSCRIPT_BUILTIN(func_print);
VSCRIPT_BUILTIN(func_eval);
VSCRIPT_BUILTIN(func_exec);
VSCRIPT_BUILTIN(func_sleep_ms);
VSCRIPT_BUILTIN(func_assert);
VSCRIPT_BUILTIN(func_has_error);
VSCRIPT_BUILTIN(func_get_last_error);
VSCRIPT_BUILTIN(func_clear_error);

// conversions
VSCRIPT_BUILTIN(func_int);
VSCRIPT_BUILTIN(func_i8);
VSCRIPT_BUILTIN(func_i16);
VSCRIPT_BUILTIN(func_i32);
VSCRIPT_BUILTIN(func_i64);
VSCRIPT_BUILTIN(func_u8);
VSCRIPT_BUILTIN(func_u16);
VSCRIPT_BUILTIN(func_u32);
VSCRIPT_BUILTIN(func_u64);
VSCRIPT_BUILTIN(func_f32);
VSCRIPT_BUILTIN(func_double);
VSCRIPT_BUILTIN(func_str);
VSCRIPT_BUILTIN(func_binary);

// arithmetic
VSCRIPT_BUILTIN(func_sum);
VSCRIPT_BUILTIN(func_sub);
VSCRIPT_BUILTIN(func_minus);
VSCRIPT_BUILTIN(func_mul);
VSCRIPT_BUILTIN(func_div);
VSCRIPT_BUILTIN(func_mod);
VSCRIPT_BUILTIN(func_random);
VSCRIPT_BUILTIN(func_min);
VSCRIPT_BUILTIN(func_max);
VSCRIPT_BUILTIN(func_clamp);
VSCRIPT_BUILTIN(func_round);
VSCRIPT_BUILTIN(func_floor);
VSCRIPT_BUILTIN(func_ceil);
VSCRIPT_BUILTIN(func_abs);

// comparisons and logic
VSCRIPT_BUILTIN(func_less);
VSCRIPT_BUILTIN(func_le);
VSCRIPT_BUILTIN(func_great);
VSCRIPT_BUILTIN(func_ge);
VSCRIPT_BUILTIN(func_eq);
VSCRIPT_BUILTIN(func_not_eq);
VSCRIPT_BUILTIN(func_and);
VSCRIPT_BUILTIN(func_or);
VSCRIPT_BUILTIN(func_not);

// strings
VSCRIPT_BUILTIN(func_join);
VSCRIPT_BUILTIN(func_one_of);
VSCRIPT_BUILTIN(func_iformat);
VSCRIPT_BUILTIN(func_fformat);
VSCRIPT_BUILTIN(func_len);
VSCRIPT_BUILTIN(func_toupper);
VSCRIPT_BUILTIN(func_tolower);
VSCRIPT_BUILTIN(func_trim);
VSCRIPT_BUILTIN(func_substr);
VSCRIPT_BUILTIN(func_replace);
VSCRIPT_BUILTIN(func_contains);

// The text of a value for string building: strings as they are, others formatted into buf.
const char* vscript_value_text(const value_t* v, char* buf, uint32_t size);
// The characters trimming drops.
extern const char VSCRIPT_TRIM_CHARS[];
// The scratch text becomes the result: long texts are handed over and the scratch buffer
// starts again, short ones are copied.
ret_t vscript_scratch_result(vscript_t* vscript, value_t* result);
// The string argument's text in the scratch buffer, transformed in place, as the result; a
// value that is no string gives the empty string.
ret_t vscript_transform_text(vscript_t* vscript, vscript_args_t* args, value_t* result,
                             ret_t (*transform)(str_t* s));
// Sum of arguments none of which is a string.
ret_t vscript_sum_numbers(vscript_args_t* args, value_t* result);
