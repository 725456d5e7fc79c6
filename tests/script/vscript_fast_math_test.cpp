// Arithmetic worked out directly must give what the built-ins give: each script runs once as
// is and once under a pass-through call hook, which keeps every call on the general path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/object_default.h"
#include "script/vscript.h"

namespace {

ret_t pass_through(vscript_t*, const char*, vscript_func_call_t*, value_t*) { return RET_NOT_IMPL; }
const vscript_hooks_t GENERAL_PATH = {.on_init = NULL, .on_deinit = NULL, .set_var = NULL,
                                      .exec_func = pass_through, .before_exec = NULL,
                                      .after_exec = NULL};

struct Outcome {
  uint32_t type;
  uint64_t bits;
  uint32_t error;
  std::string text;  // strings compare by their text
};

Outcome run(const char* code, bool general) {
  ve_object_t* obj = object_default_create();
  vscript_t* script = vscript_create(obj, code);
  if (general) vscript_set_self_hooks(script, &GENERAL_PATH);
  value_t v;
  vscript_exec(script, &v);
  Outcome out = {v.type, 0, script->error_code, ""};
  memcpy(&out.bits, &v.value, sizeof(out.bits));
  if (v.type == VALUE_TYPE_INT32) out.bits &= 0xffffffffu;
  if (v.type == VALUE_TYPE_BOOL) out.bits &= 0xffu;
  if (v.type == VALUE_TYPE_STRING) {
    out.text = v.value.str != NULL ? v.value.str : "";
    out.bits = 0;
  }
  value_reset(&v);
  vscript_destroy(script);
  ve_object_unref(obj);
  return out;
}

double as_double(const Outcome& o) {
  double d;
  memcpy(&d, &o.bits, sizeof(d));
  return d;
}

TEST(ScriptFastMath, MatchesTheBuiltIns) {
  const char* cases[] = {
      "var a = 2147483647; a + 1",           // int sum saturates
      "var a = -2147483647; a - 2",          // int difference wraps
      "var a = 3; -a",                       // negation
      "var a = -2147483647; a = a - 1; -a",  // -INT_MIN wraps
      "var a = 0.5; a + 2",                  // mixed sum is a double
      "var a = -0.0; a + -0.0",              // the sum starts from +0
      "var a = 3; a * a",                    // products are doubles
      "var a = 7; a / 2",
      "var a = 7; a / 0",
      "var a = -7; a % 3",
      "var a = 7.9; a % 3",                  // doubles cut toward zero
      "var a = 1e300; a % 7",                // and saturate
      "var a = -2147483647; a = a - 1; a % -1",
      "var a = 7; a % 0",                    // the built-in records the error
      "var a = 1; var b = 2; a < b",
      "var a = 2; a <= 2",
      "var a = 0; var n = a / 0; n = n - n; n >= 0",  // NaN compares equal to everything
      "var a = 3; (a * 2) > (a + 2)",
      "var a = 'x'; a + 1",                  // a string operand takes the general path
      "var a = 1; var s = 0; repeat(a, 0, 10, 1) { s = s + (a * a) % 7 } s",
      "var i = 0; var m = 0; var s = 0; repeat(i, 0, 100, 3) { m = i % 7; s = s + (m * m) % 7 } s",
      "function f(n) { if (n < 2) { return n } return f(n - 1) + f(n - 2) } f(15)",
  };
  for (const char* code : cases) {
    SCOPED_TRACE(code);
    Outcome fast = run(code, false);
    Outcome general = run(code, true);
    EXPECT_EQ(fast.type, general.type);
    EXPECT_EQ(fast.bits, general.bits);
    EXPECT_EQ(fast.error, general.error);
    EXPECT_EQ(fast.text, general.text);
  }
}

TEST(ScriptFastMath, WorkedValues) {
  EXPECT_EQ(run("var a = 2147483647; a + 1", false).bits, 2147483647u);
  Outcome mod = run("var a = 7.9; a % 3", false);
  EXPECT_EQ(mod.type, VALUE_TYPE_INT32);
  EXPECT_EQ(mod.bits, 1u);
  EXPECT_EQ(as_double(run("var a = 3; a * a", false)), 9.0);
  EXPECT_FALSE(std::signbit(as_double(run("var a = -0.0; a + -0.0", false))));
  EXPECT_NE(run("var a = 7; a % 0", false).error, 0u);
  // (i * i) % 7 over i below 100: 14 rounds of 0+1+4+2+2+4+1 and i = 98, 99 add 0 and 1.
  EXPECT_EQ(run("var i = 0; var s = 0; repeat(i, 0, 100, 1) { s = s + (i * i) % 7 } s", false).bits,
            197u);
  EXPECT_EQ(run("function f(n) { if (n < 2) { return n } return f(n - 1) + f(n - 2) } f(15)", false).bits,
            610u);
}

TEST(ScriptFastMath, ASetKeepsTheValueAndAnswersTrue) {
  Outcome set = run("var a = 'text'; a = 4 * 2", false);
  EXPECT_EQ(set.type, VALUE_TYPE_BOOL);
  EXPECT_EQ(set.bits, 1u);
  Outcome after = run("var a = 'text'; a = 4 * 2; a", false);
  EXPECT_EQ(after.type, VALUE_TYPE_DOUBLE);
  EXPECT_EQ(as_double(after), 8.0);
}

}  // namespace
