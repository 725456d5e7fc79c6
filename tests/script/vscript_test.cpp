// The engine: values of whole scripts, variables and locals, control statements, user
// functions, the error record and the limits that keep bad scripts from crashing.
#include <string>

#include "core/object_array.h"
#include "script/support/script_fixture.h"
#include "script/vscript_priv.h"
#include "script/vscript_value.h"

namespace {

struct ValueCase {
  const char* code;
  uint32_t type;
  const char* text;
};

}  // namespace

// The table pins how the last statement becomes the script's value. An empty script is invalid. An
// unknown $ name is invalid, while an unknown RET_ name yields its own text. A parse that stops
// early keeps what came before the stop, so '1 +' gives 1 and '1 } 2' gives 1.
TEST_F(ScriptTest, ValuesOfScripts) {
  // Literals pick their type by size: 2147483646 stays int32, 2147483647 already becomes uint32,
  // 4294967295 becomes uint64 and -2147483648 becomes int64. '0x1e-3' reads as hex 0x1e, which is
  // 30, minus 3, giving 27, not an exponent. A product such as a * b comes out as a double even
  // for two ints.
  const ValueCase cases[] = {
      {"", VALUE_TYPE_INVALID, "<invalid>"},
      {"1+2", VALUE_TYPE_INT32, "3"},
      {"a = 1; a", VALUE_TYPE_INT32, "1"},
      {"$nothing", VALUE_TYPE_INVALID, "<invalid>"},
      {"RET_STOP", VALUE_TYPE_INT32, "11"},
      {"RET_NOPE", VALUE_TYPE_STRING, "RET_NOPE"},
      {"trueValue", VALUE_TYPE_BOOL, "true"},
      {"falsehood", VALUE_TYPE_BOOL, "false"},
      {"1; return 5; 7", VALUE_TYPE_INT32, "5"},
      {"if ('') { 1 } else { 2 }", VALUE_TYPE_INT32, "1"},
      {"if ('false') { 1 } else { 2 }", VALUE_TYPE_INT32, "2"},
      {"if (0.5) { 1 } else { 2 }", VALUE_TYPE_INT32, "2"},
      {"a = false; b = true; if (a) { 1 } else if (b) { 2 } else { 3 }", VALUE_TYPE_INT32, "2"},
      {"a = false; b = false; if (a) { 1 } else if (b) { 2 } else { 3 }", VALUE_TYPE_INT32, "3"},
      {"if (false) { 1 }", VALUE_TYPE_INT32, "0"},
      {"1 ? 2 : 3", VALUE_TYPE_INT32, "2"},
      {"0 ? 2 : 3", VALUE_TYPE_INT32, "3"},
      {"a = 1 b = 2 a + b", VALUE_TYPE_INT32, "3"},
      {"a = 1, b = 2, a * b", VALUE_TYPE_DOUBLE, "2.000000"},
      {"var a = 1; var b = a; b", VALUE_TYPE_INT32, "1"},
      {"!!5", VALUE_TYPE_INT32, "5"},
      {"!5", VALUE_TYPE_BOOL, "false"},
      {"x = -5; x", VALUE_TYPE_INT32, "-5"},
      {"x = - 5; x", VALUE_TYPE_INT32, "-5"},
      {"a = 8; a-5", VALUE_TYPE_INT32, "3"},
      {"a = 8; a - 5", VALUE_TYPE_INT32, "3"},
      {"var x = 2147483646; x", VALUE_TYPE_INT32, "2147483646"},
      {"var x = 2147483647; x", VALUE_TYPE_UINT32, "2147483647"},
      {"var x = 4294967295; x", VALUE_TYPE_UINT64, "4294967295"},
      {"var x = -2147483648; x", VALUE_TYPE_INT64, "-2147483648"},
      {"0x10", VALUE_TYPE_INT32, "16"},
      {"0b101", VALUE_TYPE_INT32, "5"},
      {"1.5", VALUE_TYPE_DOUBLE, "1.500000"},
      {"1e3", VALUE_TYPE_DOUBLE, "1000.000000"},
      {"2E+2", VALUE_TYPE_DOUBLE, "200.000000"},
      {"x = -1e-3; x", VALUE_TYPE_DOUBLE, "-0.001000"},
      {"0x1e-3", VALUE_TYPE_INT32, "27"},
      {"e = 2; 1 -e", VALUE_TYPE_INT32, "-1"},
      {"'a\\tb'", VALUE_TYPE_STRING, "a\tb"},
      {"'abc", VALUE_TYPE_STRING, "abc"},
      {"/* block */ 4 // line", VALUE_TYPE_INT32, "4"},
      {"1 } 2", VALUE_TYPE_INT32, "1"},
      {"1 +", VALUE_TYPE_INT32, "1"},
      {"f(1, 2", VALUE_TYPE_INVALID, "<invalid>"},
  };
  // Both type and text are compared, since '1.5' and '1e3' differ only in text while 'RET_NOPE'
  // and '$nothing' differ in type; each failure message carries the source so it names its row.
  for (const ValueCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

// A top-level assignment without var writes a property of obj_, which the host reads back after
// the run; 'x' + a joins the int to give "x1".
TEST_F(ScriptTest, AssignmentLeavesThePropertyOnTheObject) {
  run("a = 1; b = 'x' + a");
  EXPECT_EQ(ve_object_get_prop_int(obj_, "a", 0), 1);
  EXPECT_STREQ(ve_object_get_prop_str(obj_, "b"), "x1");
}

// A missing variable leaves its own name as the value and records RET_NOT_FOUND with a message
// naming it.
TEST_F(ScriptTest, UnknownVariablesAreRecorded) {
  run("x");
  EXPECT_EQ(text(), "x");
  EXPECT_EQ(error_code(), (uint32_t)RET_NOT_FOUND);
  EXPECT_EQ(error_message(), "not found var x");

  // The zero code here follows a run that did record an error, so the record does not carry over
  // and a $ name records nothing of its own.
  run("$x");
  EXPECT_EQ(error_code(), 0u);

  run("RET_NOPE");
  EXPECT_EQ(error_code(), (uint32_t)RET_NOT_FOUND);

  // break outside a loop is a variable like any other.
  run("break");
  EXPECT_EQ(error_message(), "not found var break");
}

// get_last_error hands the record to the script as an object with message and code fields, and
// clear_error empties the record so has_error answers false. With nothing recorded, get_last_error
// yields an invalid value.
TEST_F(ScriptTest, ErrorRecordIsReadableFromScripts) {
  run("x; var e = get_last_error(); e.message");
  EXPECT_EQ(text(), "not found var x");
  run("x; var e = get_last_error(); e.code");
  EXPECT_EQ(text(), "9");
  run("x; clear_error(); has_error()");
  EXPECT_EQ(text(), "false");
  run("get_last_error()");
  EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_INVALID);
  // A failed assert records RET_FAIL but does not stop the script, so the 7 after it is still the
  // result.
  run("assert(false); 7");
  EXPECT_EQ(text(), "7");
  EXPECT_EQ(error_code(), (uint32_t)RET_FAIL);
  EXPECT_EQ(error_message(), "unkown");
}

// repeat(i, start, end, step) counts up to but not including end, so 0 to 3 prints 0, 1 and 2.
// repeat_times(0) runs no round.
TEST_F(ScriptTest, LoopsRunTheirRounds) {
  run("repeat(i, 0, 3, 1) { print(i) }");
  EXPECT_EQ(printed_, "0\n1\n2\n");
  printed_.clear();
  run("repeat_times(0) { print(1) }");
  EXPECT_EQ(printed_, "");

  // continue skips the rest of a round, giving 0+1+3+4 = 8. The comma form while(cond, body) runs
  // its body as an argument. A loop that never runs is invalid, and a loop otherwise yields its
  // last round's value, here 2 * 10 as a double.
  const ValueCase cases[] = {
      {"var i = 0; while (true) { i = i + 1; if (i > 4) { break } } i", VALUE_TYPE_INT32, "5"},
      {"var s = 0; repeat(i, 0, 5, 1) { if (i == 2) { continue } s = s + i } s",
       VALUE_TYPE_INT32, "8"},
      {"var s = 0; for (var i = 0; i < 4; i = i + 1) { s = s + i } s", VALUE_TYPE_INT32, "6"},
      {"var i = 0; until (i >= 3) { i = i + 1 } i", VALUE_TYPE_INT32, "3"},
      {"var n = 0; repeat_times(3) { n = n + 1 } n", VALUE_TYPE_INT32, "3"},
      {"var i = 0; while(i < 2, i = i + 1); i", VALUE_TYPE_INT32, "2"},
      {"while (false) { 1 }", VALUE_TYPE_INVALID, "<invalid>"},
      {"repeat(i, 0, 3, 1) { i * 10 }", VALUE_TYPE_DOUBLE, "20.000000"},
  };
  for (const ValueCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

// The counter stops when it reaches or passes end in the direction of step; the plain
// inequality test would never end for a step that does not land on end.
TEST_F(ScriptTest, RepeatStopsWhenTheCounterPassesEnd) {
  // Only printed output is compared. A step of 3 stops after 9 without landing on 10, counting
  // down by -4 stops at 2, and a zero step, a step pointing away from end, or a negative count
  // runs no round at all.
  const struct {
    const char* code;
    const char* printed;
  } cases[] = {
      {"repeat(i, 0, 10, 3) { print(i) }", "0\n3\n6\n9\n"},
      {"repeat(i, 10, 0, -5) { print(i) }", "10\n5\n"},
      {"repeat(i, 10, 1, -4) { print(i) }", "10\n6\n2\n"},
      {"repeat(i, 0, 5, 0) { print(i) }", ""},
      {"repeat(i, 5, 0, 1) { print(i) }", ""},
      {"repeat_times(-1) { print(1) }", ""},
  };
  for (const auto& c : cases) {
    // printed_ is cleared before each row because print keeps appending to it from one run to the
    // next.
    printed_.clear();
    run(c.code);
    EXPECT_EQ(printed_, c.printed) << c.code;
  }
}

TEST_F(ScriptTest, ForInWalksACollection) {
  // The host builds the array with 10, 20 and 30 and sets it as property arr of obj_, so for_in
  // sums it to 60.
  ve_object_t* arr = object_array_create();
  for (int32_t i = 1; i <= 3; i++) {
    value_t v;
    object_array_push(arr, value_set_int32(&v, i * 10));
  }
  ve_object_set_prop_object(obj_, "arr", arr);
  run("var s = 0; for_in(x, arr) { s = s + x } s");
  EXPECT_EQ(text(), "60");
  // The body drops the walked array; the loop keeps it alive until it ends.
  run("var n = 0; for_in(x, arr) { arr = 0; n = n + 1 } n");
  EXPECT_EQ(text(), "3");
  // The host's own reference from object_array_create is released only after both scripts have
  // run.
  ve_object_unref(arr);
}

// Extra arguments are ignored, and a body without return yields 0. fib(10) recurses to 55, and a
// function may be called before its definition. A callee's local t does not touch the caller's t.
// A script's own print does not replace the built-in, which still answers true.
TEST_F(ScriptTest, UserFunctions) {
  const ValueCase cases[] = {
      {"function f(a, b) { return a + b } f(1, 2)", VALUE_TYPE_INT32, "3"},
      {"function f(a, b) { return a + b } f(1, 2, 3)", VALUE_TYPE_INT32, "3"},
      {"function f() { 1 } f()", VALUE_TYPE_INT32, "0"},
      {"function fib(n) { if (n < 2) { return n } return fib(n - 1) + fib(n - 2) } fib(10)",
       VALUE_TYPE_INT32, "55"},
      {"x = later(4) function later(n) { return n * 2 } x", VALUE_TYPE_DOUBLE, "8.000000"},
      {"function f() { while(true, return(5), print(g())) } f()", VALUE_TYPE_INT32, "5"},
      {"function f(a) { var t = a; return t } var t = 9; f(1); t", VALUE_TYPE_INT32, "9"},
      {"function print(x) { return 99 } print(1)", VALUE_TYPE_BOOL, "true"},
  };
  for (const ValueCase& c : cases) {
    printed_.clear();
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
  // The comma-form while is run again to check its third argument: return(5) leaves the function
  // before print(g()) is evaluated, so nothing is printed.
  printed_.clear();
  run("function f() { while(true, return(5), print(g())) } f()");
  EXPECT_EQ(printed_, "");
}

// Every parameter and every var of a body owns its slot from the start, so a short call or a
// skipped declaration does not move the locals after it.
TEST_F(ScriptTest, LocalsKeepTheirSlots) {
  // g(1) gives b no argument, so returning b is invalid, yet c still reads 7. A var inside a
  // skipped if still owns its slot, so b after it reads 2.
  const ValueCase cases[] = {
      {"function g(a, b) { var c = 7; return c } g(1)", VALUE_TYPE_INT32, "7"},
      {"function g(a, b) { return b } g(1)", VALUE_TYPE_INVALID, "<invalid>"},
      {"if (false) { var a = 1 } var b = 2; b", VALUE_TYPE_INT32, "2"},
      {"function h(f) { if (f) { var a = 1 } var b = 2; return b } h(false)", VALUE_TYPE_INT32,
       "2"},
  };
  for (const ValueCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
    // A zero code shows that a missing argument or a skipped declaration is not a fault.
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

// Declaring the same var twice records RET_FAIL but the script goes on and the second value wins.
// A var in a loop body that runs twice records the same error.
TEST_F(ScriptTest, DuplicatedVarKeepsTheSecondValue) {
  run("var a = 1; var a = 2; a");
  EXPECT_EQ(text(), "2");
  EXPECT_EQ(error_code(), (uint32_t)RET_FAIL);
  EXPECT_EQ(error_message(), "duplicated var name.");
  run("repeat(i, 0, 2, 1) { var t = i } 0");
  EXPECT_EQ(error_message(), "duplicated var name.");
}

TEST_F(ScriptTest, LocalsDoNotSurviveARun) {
  // The script is created once and run twice on obj_. Locals start empty on every run, while
  // property n2 set by the first run stays. So the first run gets n2's name as a string, and the
  // second reads 5.
  vscript_t* s = vscript_create(obj_, "var n = n2; n2 = 5; n");
  ASSERT_NE(s, nullptr);
  value_t v;
  vscript_exec(s, &v);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_STRING);  // n2 unknown at the first run
  value_reset(&v);
  vscript_exec(s, &v);
  EXPECT_EQ(value_int(&v), 5);
  value_reset(&v);
  vscript_destroy(s);
}

// A call to an unknown name yields 0 but still evaluates its arguments, so print(1) writes one
// line.
TEST_F(ScriptTest, UnknownFunctionYieldsZeroAndRunsItsArguments) {
  run("nope(print(1))");
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(printed_, "1\n");
  value_t v;
  // script_ is the script that run() left in the fixture; it is executed directly here, with a
  // fresh value for its result.
  vscript_exec(script_, &v);  // bound to the no-op for good: runs again quietly
  EXPECT_EQ(value_int(&v), 0);
  value_reset(&v);
}

TEST_F(ScriptTest, GlobalVariablesAreShared) {
  // global names one object shared by all scripts: global.g written here is seen by the host
  // through vscript_get_global_object() and by a script evaluated on an unrelated object.
  run("global.g = 5; global.g + 1");
  EXPECT_EQ(text(), "6");
  EXPECT_EQ(ve_object_get_prop_int(vscript_get_global_object(), "g", 0), 5);
  // A second, separate object shows that the sharing does not depend on obj_; the object is
  // released once checked.
  ve_object_t* other = object_default_create();
  value_t v;
  ASSERT_EQ(vscript_eval(other, "global.g", &v), RET_OK);
  EXPECT_EQ(value_int(&v), 5);
  ve_object_unref(other);
}

// Recursion without end, and nesting without end, are recorded errors or refused parses, never
// a stack overflow. A call too deep unwinds the whole run, so a loop around the recursion ends
// too: the statements after it do not run.
TEST_F(ScriptTest, DeepNestingIsRefusedOrRecorded) {
  // Each shape reaches the depth limit by a different route: plain recursion, recursion inside
  // while or for, seven parameters plus a local per frame, and a string that evals itself. Each
  // ends in print(1), which must not run.
  const char* runaway[] = {
      "function f(n) { return f(n + 1) } f(0); print(1)",
      "function f(n) { while (true) { return f(n + 1) } } f(0); print(1)",
      "function f(n) { while (true) { f(n + 1) } } f(0); print(1)",
      "function f(n) { for (var i = 0; i < 2; i = i + 1) { f(n) } } f(0); print(1)",
      "function f(a, b, c, d, e, g, h) { var x = 1; return f(a, b, c, d, e, g, h) } "
      "f(1, 2, 3, 4, 5, 6, 7); print(1)",
      "code = 'while (true) { eval(code) }'; eval(code); print(1)",
  };
  for (const char* code : runaway) {
    printed_.clear();
    run(code);
    EXPECT_EQ(error_message(), "calls nested too deep.") << code;
    EXPECT_EQ(printed_, "") << code;
    run("1");  // the next run starts afresh
    EXPECT_EQ(text(), "1");
  }

  auto nested = [](int n) {
    // nested(n) wraps 1 in n pairs of parentheses, e.g. nested(2) is "((1))".
    return std::string(n, '(') + "1" + std::string(n, ')');
  };
  // 250 levels still parse and run to an int32, while 300 and 10000 are refused at create time,
  // which returns NULL.
  EXPECT_EQ(run(nested(250).c_str()).type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(vscript_create(obj_, nested(300).c_str()), nullptr);
  EXPECT_EQ(vscript_create(obj_, nested(10000).c_str()), nullptr);

  std::string chain = "if (a) { 1 }";
  // One if plus 10000 else-if links makes a chain of 10001, which the parser refuses as well.
  for (int i = 0; i < 10000; i++) chain += " else if (a) { 1 }";
  EXPECT_EQ(vscript_create(obj_, chain.c_str()), nullptr);

  // Each operator nests the terms before it one call deeper.
  std::string sum = "1";
  // 200 additions give 201 and still run; appending 200000 more pushes the parse past its limit.
  for (int i = 0; i < 200; i++) sum += " + 1";
  EXPECT_EQ(run(sum.c_str()).value.i32, 201);
  for (int i = 0; i < 200000; i++) sum += "+1";
  EXPECT_EQ(vscript_create(obj_, sum.c_str()), nullptr);
  std::string logic = "a = true; a";
  // Each round adds one && and one ||, so 200000 operators pile onto a, and create refuses the
  // text the same way.
  for (int i = 0; i < 100000; i++) logic += " && a || a";
  EXPECT_EQ(vscript_create(obj_, logic.c_str()), nullptr);
}

// The texts are broken fragments or invalid UTF-8. Create may refuse one, but any script it does
// return must run to RET_OK and be destroyed.
TEST_F(ScriptTest, BadInputNeverCrashes) {
  const char* texts[] = {
      "\xff\xfe\x80 = 1",  "'\xc3", "f(", "function", "function f(", "var", "a ? b",
      "{", "((((", "x = ", "if (1) {", "else", "\xe4\xbd", ";;;", "repeat(i)", "for(;;)",
  };
  for (const char* t : texts) {
    vscript_t* s = vscript_create(obj_, t);
    // A NULL is an accepted refusal here; only a script that was created gets run.
    if (s == NULL) continue;
    value_t v;
    EXPECT_EQ(vscript_exec(s, &v), RET_OK) << t;
    value_reset(&v);
    vscript_destroy(s);
  }
}

// A list longer than one call holds goes on in further calls: no statement is lost.
TEST_F(ScriptTest, LongScriptsKeepEveryStatement) {
  std::string big;
  uint32_t n = 0;
  // Appending "a = a + 1; " until the text reaches 1 MiB counts the statements in n, so a must end
  // equal to n; a lost or doubled statement would show as a mismatch.
  for (; big.size() < 1024 * 1024; n++) big += "a = a + 1; ";
  run(("a = 0; " + big + "a").c_str());
  EXPECT_EQ(value_int(&value_), (int32_t)n);
  std::string body;
  // 300 statements per body check the same inside a function and inside a loop. After round one n
  // is 300, not over 500; after round two n is 600, break fires, and the result is 600.
  for (int i = 0; i < 300; i++) body += "n = n + 1 ";
  run(("function f() { var n = 0; " + body + " return n } f()").c_str());
  EXPECT_EQ(text(), "300");
  run(("var n = 0; repeat_times(2) { " + body + " if (n > 500) { break } } n").c_str());
  EXPECT_EQ(text(), "600");
}

TEST_F(ScriptTest, ReadsDoNotOutliveTheValuesTheyBorrow) {
  // print reads a before its second argument reassigns it, yet still prints the old text; the
  // assignment itself prints as true.
  run("var a = 'first text'; print(a, a = 2)");
  EXPECT_EQ(printed_, "first text true\n");
  printed_.clear();
  run("b = 'property text'; print(b, b = 3)");
  EXPECT_EQ(printed_, "property text true\n");
}

// syntax_check answers RET_OK for errors the parser gets past, still filling the message, and
// RET_FAIL for ones it cannot, such as a nested ?: or a duplicate function. In these rows only the
// RET_FAIL messages end in a newline.
TEST_F(ScriptTest, ParseErrorsAreReported) {
  const struct {
    const char* code;
    ret_t ret;
    const char* message;
  } cases[] = {
      {"1 +", RET_OK, "expect an expression"},
      {"f(1, 2", RET_OK, "expect \")\""},
      {"a ? b : c ? d : e", RET_FAIL, "unexpected token\n"},
      {"while (c) x = 1", RET_OK, "expect \"{\""},
      {"function f() {} function f() {}", RET_FAIL, "duplicate function\n"},
      {"function 1", RET_FAIL, "expect function name\n"},
      {"} 1", RET_OK, "unexpected token"},
      {"a = 1 ? 2, 3", RET_OK, "expect :"},
      {".a", RET_OK, "var can't begin with '.'"},
  };
  for (const auto& c : cases) {
    vscript_parser_error_t error;
    EXPECT_EQ(vscript_syntax_check(obj_, c.code, &error), c.ret) << c.code;
    EXPECT_STREQ(error.message, c.message) << c.code;
    // The error is deinitialised on every row, RET_OK ones too, since the message is filled either
    // way.
    vscript_parser_error_deinit(&error);
  }
  // A source that syntax_check fails makes create return NULL.
  EXPECT_EQ(vscript_create(obj_, "a ? b : c ? d : e"), nullptr);
}

TEST_F(ScriptTest, CodeIdComesFromALongLineComment) {
  // A first-line comment of the form // code_id("abc") sets the script's code_id; an unclosed
  // quote leaves it NULL.
  run("// code_id(\"abc\")\n1");
  EXPECT_STREQ(script_->code_id, "abc");
  run("//code_id(\"\n1");
  EXPECT_EQ(script_->code_id, nullptr);
}

TEST_F(ScriptTest, ReloadReplacesTheCode) {
  run("1");
  // reload swaps new source into the same script; a source with a failing syntax gives RET_FAIL.
  // The test then destroys script_ itself and sets the pointer to NULL.
  EXPECT_EQ(vscript_reload(script_, "2"), RET_OK);
  value_t v;
  vscript_exec(script_, &v);
  EXPECT_EQ(value_int(&v), 2);
  EXPECT_EQ(vscript_reload(script_, "a ? b : c ? d : e"), RET_FAIL);
  vscript_destroy(script_);
  script_ = NULL;
}

namespace {

ret_t func_twice(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // When the condition is false, VSCRIPT_FUNC_CHECK fails the call with RET_BAD_PARAMS and a
  // message made of the condition's text plus " not satisfied.", as twice() shows below.
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_twice");
  value_set_int32(result, value_int(args->args) * 2);
  return RET_OK;
}

// The table is closed by a {NULL, NULL} row.
const vscript_func_table_item_t s_funcs[] = {{"twice", func_twice}, {NULL, NULL}};

}  // namespace

TEST_F(ScriptTest, RegisteredFunctionsAreFound) {
  ASSERT_EQ(vscript_register_funcs(s_funcs), RET_OK);
  // twice(21) reaches the host function through the registered name.
  run("twice(21)");
  EXPECT_EQ(text(), "42");
  run("twice()");
  EXPECT_EQ(error_message(), "args->size == 1 not satisfied.");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  // Built-ins always win.
  vscript_register_func("len", func_twice);
  run("len('abc')");
  EXPECT_EQ(text(), "3");
}

TEST_F(ScriptTest, ObjectEvaluatesThroughTheInstalledHook) {
  // ve_object_eval evaluates an expression against the object's properties, so w * 2 + 1 is 41. '7
  // / 2' gives 3.5, so / on two ints is not integer division.
  ve_object_set_prop_int(obj_, "w", 20);
  value_t v;
  ASSERT_EQ(ve_object_eval(obj_, "w * 2 + 1", &v), RET_OK);
  EXPECT_EQ(value_double(&v), 41);
  value_reset(&v);
  EXPECT_EQ(vscript_eval_to_double("7 / 2"), 3.5);
}

// The vocabulary as the language documents it: every name is a built-in, so no script or
// object can redefine it.
TEST(ScriptTable, HoldsEveryDocumentedName) {
  const char* names[] = {
      "func", "return", "print", "expr", "=", "get", "set", "set_local", "max", "min", "==",
      "!=", ">=", ">", "<=", "<", "!", "minus", "||", "and", "exec", "join", "one_of", "if",
      "while", "until", "repeat", "for", "for_in", "repeat_times", "int", "i8", "i16", "i32",
      "i64", "u8", "u16", "u32", "u64", "f32", "f64", "binary", "float", "number", "double",
      "iformat", "fformat", "unset", "str", "string", "sub", "assert", "substr", "has_error",
      "get_last_error", "clear_error", "sum", "tolower", "toupper", "eval", "trim", "&&", "abs",
      "round", "floor", "ceil", "clamp", "contains", "div", "eq", "ge", "great", "le", "len",
      "strlen", "less", "mul", "#", "noop", "seq", "not", "or", "random", "replace", "/", "%",
      "*", "-", "+", "sleep_ms"};
  // Both the list and the built-in table hold 90 names and every listed name is found, so no
  // built-in is left off the list.
  EXPECT_EQ(ARRAY_SIZE(names), 90u);
  for (const char* name : names) EXPECT_NE(vscript_builtin_find(name), nullptr) << name;
  EXPECT_EQ(vscript_builtin_count(), 90u);
}

// The hot paths write values word by word; the words must land in the record's fields.
TEST(ScriptValueWords, MatchTheFields) {
  // Each put helper sets type and payload and leaves owns_payload 0. copy_borrowed copies the
  // string pointer out of an owning value without taking ownership, so only owned is reset.
  value_t v;
  vscript_put_int32(&v, -5);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(v.owns_payload, 0u);
  EXPECT_EQ(v.value.i32, -5);
  vscript_put_double(&v, 2.5);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_DOUBLE);
  EXPECT_EQ(v.value.f64, 2.5);
  vscript_put_bool(&v, true);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_BOOL);
  EXPECT_TRUE(v.value.b);
  value_t owned;
  value_dup_str(&owned, "text");
  ASSERT_EQ(owned.owns_payload, 1u);
  vscript_copy_borrowed(&v, &owned);
  EXPECT_EQ(v.owns_payload, 0u);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_STRING);
  EXPECT_EQ(v.value.str, owned.value.str);
  value_reset(&owned);
}
