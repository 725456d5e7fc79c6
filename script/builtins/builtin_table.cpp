// The built-in table: searched by exact name before any other source, so its names cannot be
// redefined by scripts or objects. The control-statement rows are markers, never called.
#include "script/builtins/builtins.h"
#include "script/vscript_priv.h"

namespace {

// The rows differ only in their last two fields. ROW and NAME_ROW give the ordinary call kind, and
// MARKER passes its own kind. The last field is 1 only in NAME_ROW, which is used just for "=",
// get, set, set_local and unset, the functions that read their first argument as a variable name
// or id.
#define ROW(name, func, capacity) {name, func, capacity, VSCRIPT_CALL_ORDINARY, 0}
#define NAME_ROW(name, func, capacity) {name, func, capacity, VSCRIPT_CALL_ORDINARY, 1}
#define MARKER(name, func, capacity, kind) {name, func, capacity, kind, 0}

// Several names share one function: "and"/"&&", "f32"/"float", "f64"/"number"/"double",
// "len"/"strlen", "str"/"string", "-"/"sub". "#", "noop" and "seq" all do nothing. Every marker
// row points at func_marker, so its kind, not its function, is what distinguishes it. Each name
// appears once, so the order of rows does not change what a lookup finds.
const vscript_builtin_t s_builtins[] = {
    MARKER("func", func_marker, 4, VSCRIPT_CALL_FUNC_MARKER),
    ROW("return", func_return, 1),
    ROW("print", func_print, 4),
    ROW("expr", func_expr, 4),
    NAME_ROW("=", func_set, 2),
    NAME_ROW("get", func_get, 1),
    NAME_ROW("set", func_set, 2),
    NAME_ROW("set_local", func_set_local, 2),
    ROW("max", func_max, 2),
    ROW("min", func_min, 2),
    ROW("==", func_eq, 2),
    ROW("!=", func_not_eq, 2),
    ROW(">=", func_ge, 2),
    ROW(">", func_great, 2),
    ROW("<=", func_le, 2),
    ROW("<", func_less, 2),
    ROW("!", func_not, 1),
    ROW("minus", func_minus, 1),
    ROW("||", func_or, 2),
    ROW("and", func_and, 2),
    ROW("exec", func_exec, 2),
    ROW("join", func_join, 8),
    ROW("one_of", func_one_of, 3),
    MARKER("if", func_marker, 3, VSCRIPT_CALL_IF),
    MARKER("while", func_marker, 10, VSCRIPT_CALL_WHILE),
    MARKER("until", func_marker, 10, VSCRIPT_CALL_UNTIL),
    MARKER("repeat", func_marker, 10, VSCRIPT_CALL_REPEAT),
    MARKER("for", func_marker, 10, VSCRIPT_CALL_FOR),
    MARKER("for_in", func_marker, 10, VSCRIPT_CALL_FOR_IN),
    MARKER("repeat_times", func_marker, 10, VSCRIPT_CALL_REPEAT_TIMES),
    ROW("int", func_int, 1),
    ROW("i8", func_i8, 1),
    ROW("i16", func_i16, 1),
    ROW("i32", func_i32, 1),
    ROW("i64", func_i64, 1),
    ROW("u8", func_u8, 1),
    ROW("u16", func_u16, 1),
    ROW("u32", func_u32, 1),
    ROW("u64", func_u64, 1),
    ROW("f32", func_f32, 1),
    ROW("f64", func_double, 1),
    ROW("binary", func_binary, 1),
    ROW("float", func_f32, 1),
    ROW("number", func_double, 1),
    ROW("double", func_double, 1),
    ROW("iformat", func_iformat, 2),
    ROW("fformat", func_fformat, 2),
    NAME_ROW("unset", func_unset, 1),
    ROW("str", func_str, 1),
    ROW("string", func_str, 1),
    ROW("sub", func_sub, 2),
    ROW("assert", func_assert, 2),
    ROW("substr", func_substr, 3),
    ROW("has_error", func_has_error, 0),
    ROW("get_last_error", func_get_last_error, 0),
    ROW("clear_error", func_clear_error, 0),
    ROW("sum", func_sum, 8),
    ROW("tolower", func_tolower, 1),
    ROW("toupper", func_toupper, 1),
    ROW("eval", func_eval, 1),
    ROW("trim", func_trim, 1),
    ROW("&&", func_and, 2),
    ROW("abs", func_abs, 1),
    ROW("round", func_round, 1),
    ROW("floor", func_floor, 1),
    ROW("ceil", func_ceil, 1),
    ROW("clamp", func_clamp, 3),
    ROW("contains", func_contains, 2),
    ROW("div", func_div, 2),
    ROW("eq", func_eq, 2),
    ROW("ge", func_ge, 2),
    ROW("great", func_great, 2),
    ROW("le", func_le, 2),
    ROW("len", func_len, 1),
    ROW("strlen", func_len, 1),
    ROW("less", func_less, 2),
    ROW("mul", func_mul, 2),
    ROW("#", func_noop, 0),
    ROW("noop", func_noop, 0),
    ROW("seq", func_noop, 4),
    ROW("not", func_not, 1),
    ROW("or", func_or, 2),
    ROW("random", func_random, 2),
    ROW("replace", func_replace, 3),
    ROW("/", func_div, 2),
    ROW("%", func_mod, 2),
    ROW("*", func_mul, 2),
    ROW("-", func_sub, 2),
    ROW("+", func_sum, 8),
    ROW("sleep_ms", func_sleep_ms, 1),
};

}  // namespace

// Scans the table linearly with strcmp and returns the first exact match, or NULL for a NULL or
// unknown name. The returned pointer points into the static table and stays valid for the whole
// program. Lookup cost grows with each row added.
const vscript_builtin_t* vscript_builtin_find(const char* name) {
  if (name == NULL) return NULL;
  for (const vscript_builtin_t& row : s_builtins) {
    if (strcmp(row.name, name) == 0) return &row;
  }
  return NULL;
}

// Counts rows, including markers and aliases, so the result is larger than the number of distinct
// functions.
uint32_t vscript_builtin_count(void) { return ARRAY_SIZE(s_builtins); }
