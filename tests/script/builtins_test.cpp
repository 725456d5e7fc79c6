// The built-in functions: values worked out by hand, argument checks and their records, and
// the functions that read memory only where the engine knows its bounds.
#include <string>

#include "core/log.h"
#include "core/mem.h"

#include "script/support/script_fixture.h"

namespace {

// One expected outcome: the script text, the value type its run must leave, and the text that
// ScriptTest::text gives for that value.
struct Case {
  const char* code;
  uint32_t type;
  const char* text;
};

// While it lives, every allocation fails (quietly); frees still reach the real allocator.
class NoMemory {
 public:
  // Swaps the failing allocator in for the OOM wrapper's inner one, keeping the real one in real_
  // and in s_real. real_ can be initialised from oom_ only because oom_ is declared first. The
  // handler answering RET_OK keeps each failed allocation quiet.
  NoMemory() : oom_((mem_allocator_oom_t*)ve_mem_get_allocator()), real_(oom_->impl) {
    // s_real is set before the swap, so a free that reaches the failing allocator already has a
    // real one to go to.
    s_real = real_;
    oom_->impl = &failing_;
    ve_mem_set_on_out_of_memory([](void*, uint32_t, uint32_t) { return RET_OK; }, NULL);
  }
  // Puts the real allocator back and clears the handler. s_real is one per program, so these
  // objects work one at a time, not nested.
  ~NoMemory() {
    oom_->impl = real_;
    ve_mem_set_on_out_of_memory(NULL, NULL);
  }

 private:
  // Static so that the captureless free lambda in s_vtable can reach it.
  static inline mem_allocator_t* s_real = NULL;
  static constexpr mem_allocator_vtable_t s_vtable = {
      .alloc = [](mem_allocator_t*, uint32_t, const char*, uint32_t) -> void* { return NULL; },
      .realloc = [](mem_allocator_t*, void*, uint32_t, const char*, uint32_t) -> void* {
        // Every alloc and realloc answers NULL, so each allocation made while this vtable is
        // installed fails.
        return NULL;
      },
      .free = [](mem_allocator_t*, void* ptr) { mem_allocator_free(s_real, ptr); },
      .dump = [](mem_allocator_t*) { return RET_OK; },
      .destroy = [](mem_allocator_t*) { return RET_OK; },
  };
  mem_allocator_oom_t* oom_;
  mem_allocator_t* real_;
  // Holds only the vtable pointer; all of its behaviour comes from s_vtable.
  mem_allocator_t failing_ = {&s_vtable};
};

}  // namespace

// Each case compiles and runs its code afresh through run(). Expected texts follow value_to_str,
// so doubles show six decimals: 1 + 2.0 gives 3.000000.
TEST_F(ScriptTest, BuiltinValues) {
  // Notable expectations: 2147483647 + 1 stays at 2147483647; 7 / 2 is the double 3.5 while 7 % 2
  // stays int32; -7 % 3 is -1, keeping the dividend's sign; round(-2.5) goes away from zero to -3;
  // double equality is loose enough that 0.1 + 0.2 == 0.3 holds; strings compare by characters, so
  // '10' < '9'; one_of gives the first item for -1 and empty past the end; random(5, 6) must give
  // 5 on every run.
  const Case cases[] = {
      // arithmetic
      {"1 + 2.0", VALUE_TYPE_DOUBLE, "3.000000"},
      {"'a' + 1", VALUE_TYPE_STRING, "a1"},
      {"'a' + 1.5", VALUE_TYPE_STRING, "a1.500000"},
      {"1 + 'b' + true", VALUE_TYPE_STRING, "1btrue"},
      {"sum(1, 2, 3, 4)", VALUE_TYPE_INT32, "10"},
      {"2147483647 + 1", VALUE_TYPE_INT32, "2147483647"},
      {"7 / 2", VALUE_TYPE_DOUBLE, "3.500000"},
      {"1 / 0", VALUE_TYPE_DOUBLE, "inf"},
      {"7 % 2", VALUE_TYPE_INT32, "1"},
      {"-7 % 3", VALUE_TYPE_INT32, "-1"},
      {"-(3)", VALUE_TYPE_INT32, "-3"},
      {"-(3.5)", VALUE_TYPE_DOUBLE, "-3.500000"},
      {"sub(10, 4)", VALUE_TYPE_INT32, "6"},
      {"sub(10, 0.5)", VALUE_TYPE_DOUBLE, "9.500000"},
      {"mul(3, 4)", VALUE_TYPE_DOUBLE, "12.000000"},
      {"min(3, 4)", VALUE_TYPE_DOUBLE, "3.000000"},
      {"max(3, 4)", VALUE_TYPE_DOUBLE, "4.000000"},
      {"clamp(5, 0, 3)", VALUE_TYPE_DOUBLE, "3.000000"},
      {"clamp(-1, 0, 3)", VALUE_TYPE_DOUBLE, "0.000000"},
      {"round(2.5)", VALUE_TYPE_DOUBLE, "3.000000"},
      {"round(-2.5)", VALUE_TYPE_DOUBLE, "-3.000000"},
      {"floor(2.7)", VALUE_TYPE_DOUBLE, "2.000000"},
      {"ceil(2.1)", VALUE_TYPE_DOUBLE, "3.000000"},
      {"abs(-2)", VALUE_TYPE_DOUBLE, "2.000000"},
      {"var r = random(5, 6); r", VALUE_TYPE_INT32, "5"},
      // conversions
      {"int('12')", VALUE_TYPE_INT32, "12"},
      {"int(3.9)", VALUE_TYPE_INT32, "3"},
      {"u8(257)", VALUE_TYPE_UINT8, "1"},
      {"i8(255)", VALUE_TYPE_INT8, "-1"},
      {"i64(5)", VALUE_TYPE_INT64, "5"},
      {"u64('0x10')", VALUE_TYPE_UINT64, "16"},
      {"f64('1.25')", VALUE_TYPE_DOUBLE, "1.250000"},
      {"str(12)", VALUE_TYPE_STRING, "12"},
      {"string(true)", VALUE_TYPE_STRING, "true"},
      // comparisons and logic
      {"'abc' == 'abc'", VALUE_TYPE_BOOL, "true"},
      {"'1' == 1", VALUE_TYPE_BOOL, "false"},
      {"1 == 1.00000001", VALUE_TYPE_BOOL, "true"},
      {"0.1 + 0.2 == 0.3", VALUE_TYPE_BOOL, "true"},
      {"1 != 2", VALUE_TYPE_BOOL, "true"},
      {"'a' < 'b'", VALUE_TYPE_BOOL, "true"},
      {"'10' < '9'", VALUE_TYPE_BOOL, "true"},
      {"10 < 9", VALUE_TYPE_BOOL, "false"},
      {"2 >= 2", VALUE_TYPE_BOOL, "true"},
      {"ge(1, 2)", VALUE_TYPE_BOOL, "false"},
      {"true && false", VALUE_TYPE_BOOL, "false"},
      {"or(false, 1)", VALUE_TYPE_BOOL, "true"},
      {"not(0)", VALUE_TYPE_BOOL, "true"},
      {"i64(5) == 5", VALUE_TYPE_BOOL, "true"},
      {"binary('ab') == binary('ab')", VALUE_TYPE_BOOL, "true"},
      // strings
      {"one_of('a;b;c', 1)", VALUE_TYPE_STRING, "b"},
      {"one_of('a;b;c', 5)", VALUE_TYPE_STRING, ""},
      {"one_of('a;b;c', -1)", VALUE_TYPE_STRING, "a"},
      {"one_of('a,b', 1, ',')", VALUE_TYPE_STRING, "b"},
      {"join(',', 1, 2, 3)", VALUE_TYPE_STRING, "1,2,3"},
      {"join('-', 'x', 1.5)", VALUE_TYPE_STRING, "x-1.500000"},
      {"substr('hello', 1, 3)", VALUE_TYPE_STRING, "ell"},
      {"substr('hello', 9, 3)", VALUE_TYPE_STRING, ""},
      {"substr('hello', 3, 99)", VALUE_TYPE_STRING, "lo"},
      {"len('abc')", VALUE_TYPE_UINT32, "3"},
      {"strlen(1234)", VALUE_TYPE_UINT32, "4"},
      {"len(binary('abcd'))", VALUE_TYPE_UINT32, "4"},
      {"toupper('abC1')", VALUE_TYPE_STRING, "ABC1"},
      {"tolower('AbC')", VALUE_TYPE_STRING, "abc"},
      {"toupper(5)", VALUE_TYPE_STRING, ""},
      {"trim('  a b \\n')", VALUE_TYPE_STRING, "a b"},
      {"replace('a,b,c', ',', ';')", VALUE_TYPE_STRING, "a;b;c"},
      {"replace('aaa', 'a', '')", VALUE_TYPE_STRING, ""},
      {"replace('abc', '', 'x')", VALUE_TYPE_STRING, "abc"},
      {"contains('hello', 'ell')", VALUE_TYPE_BOOL, "true"},
      {"contains('hello', 'z')", VALUE_TYPE_BOOL, "false"},
      {"iformat('%05d', 42)", VALUE_TYPE_STRING, "00042"},
      {"iformat('%x%%', 255)", VALUE_TYPE_STRING, "ff%"},
      {"fformat('%.2f', 1.5)", VALUE_TYPE_STRING, "1.50"},
      {"fformat('v=%lf', 2)", VALUE_TYPE_STRING, "v=2.000000"},
      {"str(binary('abc'), true)", VALUE_TYPE_STRING, "abc"},
      // variables and services
      {"set('v', 3); get('v')", VALUE_TYPE_INT32, "3"},
      {"var l = 4; get(l)", VALUE_TYPE_INT32, "4"},
      {"get('nothing')", VALUE_TYPE_INVALID, "<invalid>"},
      {"v = 1; unset(v); $v", VALUE_TYPE_INVALID, "<invalid>"},
      {"var l = 1; unset(l); l", VALUE_TYPE_INVALID, "<invalid>"},
      {"set_local(q, 5); q", VALUE_TYPE_STRING, "q"},
      {"eval('1 + 1')", VALUE_TYPE_INT32, "2"},
      {"w = 3; eval('w * 2')", VALUE_TYPE_DOUBLE, "6.000000"},
      {"expr()", VALUE_TYPE_INVALID, "<invalid>"},
      {"seq(1, 2)", VALUE_TYPE_INT32, "0"},
      {"sleep_ms(0)", VALUE_TYPE_BOOL, "true"},
      {"print('x')", VALUE_TYPE_BOOL, "true"},
      {"exec('nothing', 1)", VALUE_TYPE_BOOL, "false"},
  };
  for (const Case& c : cases) {
    // v refers to value_, which stays valid only until the next run.
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    // text() gives "<invalid>" for a value of type VALUE_TYPE_INVALID, which is what the get,
    // unset and expr cases expect.
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

// A failed check records BAD_PARAMS under "func_" and the function's name, with the condition,
// and the script goes on with the result as it stood.
TEST_F(ScriptTest, ArgumentChecksAreRecorded) {
  const struct {
    const char* code;
    // Compared with script_->error_message exactly, including the trailing "not satisfied.".
    const char* message;
    // The text of whatever the failed call left as its result: "0" for most functions, "false" for
    // contains.
    const char* result;
  } cases[] = {
      {"substr('a')", "args->size == 3 not satisfied.", "0"},
      {"substr(1, 0, 1)", "org != NULL not satisfied.", "0"},
      {"sum()", "args->size > 0 not satisfied.", "0"},
      {"join(',')", "args->size > 1 not satisfied.", "0"},
      {"one_of(1, 2)", "args->args[0].type == VALUE_TYPE_STRING not satisfied.", "0"},
      {"int(1, 2)", "args->size == 1 not satisfied.", "0"},
      {"str()", "args->size >= 1 not satisfied.", "0"},
      {"contains('a', 1)", "org != NULL && target != NULL not satisfied.", "false"},
      {"replace('a', 'b', 1)",
       "org != NULL && replace != NULL && replace_with != NULL not satisfied.", "0"},
      {"iformat(1, 2)", "format != NULL not satisfied.", "0"},
      {"set_local('x', 1)", "name != NULL not satisfied.", "0"},
  };
  for (const auto& c : cases) {
    // The trailing "; 0" lets the script go on past the failed call; the error record must still
    // hold the failure when the run ends.
    run((std::string(c.code) + "; 0").c_str());
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
    // Run alone, the failed call's result becomes the script's value, so its text can be checked.
    run(c.code);
    EXPECT_EQ(text(), c.result) << c.code;
  }
}

// Each failed check is logged under "func_" and the function's own name; names that share a
// function share its name.
TEST_F(ScriptTest, FailedChecksNameTheirFunction) {
  const struct {
    const char* code;
    const char* func;
  } cases[] = {
      {"get()", "func_get"},           {"set(1)", "func_set"},
      {"set_local(1)", "func_set_local"}, {"unset()", "func_unset"},
      {"int()", "func_int"},           {"i8()", "func_i8"},
      {"i16()", "func_i16"},           {"i32()", "func_i32"},
      {"i64()", "func_i64"},           {"u8()", "func_u8"},
      {"u16()", "func_u16"},           {"u32()", "func_u32"},
      {"u64()", "func_u64"},           {"f32()", "func_f32"},
      {"float()", "func_f32"},         {"f64()", "func_double"},
      {"number()", "func_double"},     {"double()", "func_double"},
      {"str()", "func_str"},           {"string()", "func_str"},
      {"binary()", "func_binary"},     {"sum()", "func_sum"},
      {"+()", "func_sum"},             {"sub()", "func_sub"},
      {"minus()", "func_minus"},       {"mul(1)", "func_mul"},
      {"*(1)", "func_mul"},            {"div(1)", "func_div"},
      {"/(1)", "func_div"},            {"%(1)", "func_mod"},
      {"5 % 0", "func_mod"},           {"min(1)", "func_min"},
      {"max(1)", "func_max"},          {"clamp(1)", "func_clamp"},
      {"round()", "func_round"},       {"floor()", "func_floor"},
      {"ceil()", "func_ceil"},         {"abs()", "func_abs"},
      {"less(1)", "func_less"},        {"<(1)", "func_less"},
      {"le(1)", "func_le"},            {"great(1)", "func_great"},
      {"ge(1)", "func_ge"},            {"eq(1)", "func_eq"},
      {"==(1)", "func_eq"},            {"and(1)", "func_and"},
      {"&&(1)", "func_and"},           {"or(1)", "func_or"},
      {"||(1)", "func_or"},            {"not()", "func_not"},
      {"join(1)", "func_join"},        {"one_of(1)", "func_one_of"},
      {"iformat(1)", "func_iformat"},  {"fformat(1)", "func_fformat"},
      {"len()", "func_len"},           {"strlen()", "func_len"},
      {"toupper()", "func_toupper"},   {"tolower()", "func_tolower"},
      {"trim()", "func_trim"},         {"substr(1)", "func_substr"},
      {"replace(1)", "func_replace"},  {"contains(1)", "func_contains"},
      {"eval()", "func_eval"},         {"exec(1)", "func_exec"},
      {"sleep_ms()", "func_sleep_ms"}, {"assert()", "func_assert"},
  };
  for (const auto& c : cases) {
    // Raises the level so that the failure's log line reaches stdout for capture.
    log_set_level(LOG_LEVEL_DEBUG);
    testing::internal::CaptureStdout();
    run(c.code);
    std::string out = testing::internal::GetCapturedStdout();
    // Back to ERROR, as SetUp set it, so that later runs stay quiet.
    log_set_level(LOG_LEVEL_ERROR);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    // Searches for ": " + name + " code=16 ". Aliases therefore pass only if they log the shared
    // function's name, e.g. float() must log func_f32 and strlen() func_len.
    EXPECT_NE(out.find(std::string(": ") + c.func + " code=16 "), std::string::npos)
        << c.code << "\n" << out;
  }
}

// A zero divisor is a recorded error, and the quotient that overflows is 0: neither traps.
TEST_F(ScriptTest, ModuloNeverTraps) {
  // A zero divisor leaves int32 0, records BAD_PARAMS with the failed condition, and sets
  // error_func.
  run("5 % 0");
  EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(script_->error_func != NULL, true);
  EXPECT_EQ(error_message(), "b != 0 not satisfied.");
  // In C, -2147483648 % -1 belongs to a quotient, 2147483648, that int32 cannot hold, and the
  // operation can trap. Here the result is 0 and no error is recorded.
  run("i32(-2147483648) % -1");
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(error_code(), 0u);
}

// Formats with other or further conversions are refused: printf would read arguments that
// were never passed.
TEST_F(ScriptTest, FormatsTakeOneConversionOfTheirKind) {
  // Refused in turn: a non-integer conversion, two conversions for one argument, a length
  // modifier, %n, an integer conversion in fformat, a * width, no conversion at all, and a lone %.
  // Each run leaves 0.
  const char* refused[] = {"iformat('%s', 1)", "iformat('%d %d', 1)", "iformat('%ld', 1)",
                           "iformat('%n', 1)", "fformat('%d', 1)",   "fformat('%*f', 1)",
                           "iformat('text', 1)", "fformat('%', 1)"};
  for (const char* code : refused) {
    run(code);
    EXPECT_EQ(text(), "0") << code;
  }
}

// With no room for the scratch text and none to be had, formatting answers out of memory
// instead of writing past the buffer.
TEST_F(ScriptTest, FormatsWithoutScratchMemoryAnswerOutOfMemory) {
  // Leaves a live script_ whose scratch buffer call() formats into.
  run("0");
  str_reset(&script_->str);  // as a failed start-over of the scratch buffer leaves it
  {
    NoMemory none;
    // Called directly, so the RET_OOM return code is visible; a script run would not show it.
    EXPECT_EQ(call("iformat", {str("%d"), num(5)}), RET_OOM);
    EXPECT_EQ(call("fformat", {str("%f"), num(5)}), RET_OOM);
  }
  // Outside the scope, allocation works again and the same scratch buffer can grow: "%03d" of 5
  // gives "005".
  EXPECT_EQ(call("iformat", {str("%03d"), num(5)}), RET_OK);
  EXPECT_STREQ(value_str(&called_), "005");
}

TEST_F(ScriptTest, AndOrEvaluateBothSides) {
  // printed_ shows that the second argument was evaluated even though the first is already false;
  // the result is still false.
  run("and(false, print(1))");
  EXPECT_EQ(printed_, "1\n");
  EXPECT_EQ(text(), "false");
}

TEST_F(ScriptTest, LenOfAnObjectReadsItsSize) {
  ve_object_t* o = object_default_create();
  ve_object_set_prop_object(obj_, "o", o);
  run("len(o)");
  // Without a "size" property, len gives 0.
  EXPECT_EQ(text(), "0");
  ve_object_set_prop_int(o, "size", 7);
  run("len(o)");
  EXPECT_EQ(text(), "7");
  ve_object_unref(o);
}

// A pointer is read only inside a block the engine handed out, and never past its end; a
// pointer it knows nothing of is not read at all.
TEST_F(ScriptTest, RawStringReadsOnlyKnownBlocks) {
  // Eight bytes with no terminating zero, so a read past the registered length would show up as
  // extra letters.
  static char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};  // no terminator
  ve_object_set_prop_pointer(obj_, "p", block);
  run("str(p, true)");
  // Before registration the pointer is unknown and is not read; the result stays 0.
  EXPECT_EQ(text(), "0");
  // Registers only the first 4 of the 8 bytes.
  ASSERT_EQ(vscript_block_add(block, 4), RET_OK);
  run("str(p, true)");
  // The read stops at the block's end: "abcd", not "abcdefgh".
  EXPECT_EQ(text(), "abcd");
  ve_object_set_prop_pointer(obj_, "p", block + 2);
  run("str(p, true)");
  // From block + 2 the read stops at the same end, so 4 - 2 = 2 bytes are read.
  EXPECT_EQ(text(), "cd");
  EXPECT_EQ(vscript_block_remove(block), RET_OK);
  // After removal the pointer is unknown again, so binary gives 0 bytes.
  run("len(binary(p, 4))");
  EXPECT_EQ(text(), "0");
  // A value that is not a pointer is turned into its text as usual.
  run("str(123456, true)");
  EXPECT_EQ(text(), "123456");
}

// A pointer gives as many bytes as its size asks for, all inside its block; a size that
// reaches past the block is refused rather than cut to it.
TEST_F(ScriptTest, BinaryOfAPointerStaysInsideItsBlock) {
  static char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  // block + 2 inside a 4-byte block leaves 2 bytes; every size tried below is measured against
  // those 2.
  ASSERT_EQ(vscript_block_add(block, 4), RET_OK);
  ve_object_set_prop_pointer(obj_, "p", block + 2);
  // Sizes 2, 1 and 0 fit inside the block; with no size at all, binary gives 0 bytes.
  const Case inside[] = {
      {"str(binary(p, 2), true)", VALUE_TYPE_STRING, "cd"},
      {"str(binary(p, 1, true), true)", VALUE_TYPE_STRING, "c"},
      {"len(binary(p))", VALUE_TYPE_UINT32, "0"},
      {"len(binary(p, 0))", VALUE_TYPE_UINT32, "0"},
  };
  for (const Case& c : inside) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
  // 3 is one byte past the end, 100 far past it, and -1 is refused as well. Each is refused whole
  // with BAD_PARAMS, not clipped.
  const char* const past[] = {"binary(p, 3)", "binary(p, 100)", "binary(p, -1)"};
  for (const char* code : past) {
    const value_t& v = run(code);
    EXPECT_NE(v.type, VALUE_TYPE_BINARY) << code;
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << code;
    EXPECT_EQ(error_message(), "inside_block not satisfied.") << code;
  }
  EXPECT_EQ(vscript_block_remove(block), RET_OK);
}

TEST_F(ScriptTest, BinaryTakesTheBytesOfEachKind) {
  // Without a size, binary takes the value's own width: bool 1, i16 2, int32 4, double 8. A size
  // larger than a string is cut to the string ('hi', 10 gives 2), unlike pointer sizes, which are
  // refused.
  const Case cases[] = {
      {"len(binary(true))", VALUE_TYPE_UINT32, "1"},
      {"len(binary(i16(1)))", VALUE_TYPE_UINT32, "2"},
      {"len(binary(1))", VALUE_TYPE_UINT32, "4"},
      {"len(binary(1.5))", VALUE_TYPE_UINT32, "8"},
      {"len(binary('hello', 2))", VALUE_TYPE_UINT32, "2"},
      {"len(binary('hi', 10))", VALUE_TYPE_UINT32, "2"},
      {"str(binary('hello', 3, true), true)", VALUE_TYPE_STRING, "hel"},
      {"len(binary(get_last_error()))", VALUE_TYPE_UINT32, "0"},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

TEST_F(ScriptTest, PrintWritesEachArgument) {
  // collect_print joins the arguments with single spaces and ends each call with "\n".
  run("print('a', 1, 2.5)");
  EXPECT_EQ(printed_, "a 1 2.500000\n");
}
