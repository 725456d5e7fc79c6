// The basic extension functions, and the start-up registration of every extension module.
#include "script/ext/vscript_ext.h"

#include <stdio.h>
#include <unistd.h>

#include "script/support/script_data_fixture.h"
#include "script/support/script_fixture.h"

namespace {

// Fixture for the extension tests: vscript_ext_init registers every extension module at once.
class ExtTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_ext_init(), RET_OK);
  }
};

// With the data schemes and a scratch folder, for the functions that read and write through
// them.
class ExtDataTest : public ScriptDataTest {
 protected:
  // The same registration over ScriptDataTest, whose scratch folder root_ the file-writing cases
  // use.
  void SetUp() override {
    ScriptDataTest::SetUp();
    ASSERT_EQ(vscript_ext_init(), RET_OK);
  }
};

struct ExtCase {
  const char* code;
  const char* expected;
};

}  // namespace

// One name of each module registered so far, at start-up.
TEST_F(ExtTest, RegistersEveryModule) {
  // One function name from each module; a lookup with no script finds functions registered for all
  // scripts.
  const char* const names[] = {
      "index_of",     "define_param",       "istream_read_line", "ostream_write_int8",
      "iostream_get_ostream", "ostream_file_create", "iostream_udp_create", "iostream_serial_create",
      "crc32",        "rbuffer_read_int64", "wbuffer_attach",    "pow",
      "bit_get",      "ntohll",             "object_create",     "fs_get_disk_info",
      "json_load",    "array_create",       "typed_array_create", "require",
      "get_days_of_month",
  };
  for (const char* name : names) {
    EXPECT_NE(vscript_find_func(NULL, name, strlen(name)), nullptr) << name;
  }
  // 3421780262 is 0xCBF43926 in decimal, the CRC-32 check value over the nine digits.
  run("crc32('123456789')");
  EXPECT_EQ(text(), "3421780262");
}

TEST_F(ExtTest, RegistersTheModulesOfTheCore) {
  // one function of each module registered so far
  const ExtCase cases[] = {
      {"crc32('123456789')", "3421780262"},
      {"bit_get(5, 2)", "true"},
      {"pow(2, 10)", "1024.000000"},
      {"object_get(object_create(), 'x', 5)", "5"},
      {"file_exist('/no/such/file')", "false"},
      {"json_save(5); has_error()", "true"},
      {"app_conf_save()", "false"},
      {"var m = require_str('function f() { return 3 }'); m.f()", "3"},
      {"array_join(array_create(1, 2), '-')", "1-2"},
      {"typed_array_join(typed_array_create('u8', 0), ',')", ""},
      {"get_days_of_month(2024, 2)", "29"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
}

// global_var and member_var answer true and define_param answers 0, whatever name they get; only
// the argument count is checked.
TEST_F(ExtTest, PlaceholdersCheckTheirCountOnly) {
  const ExtCase cases[] = {
      {"global_var('a')", "true"},
      {"member_var('a')", "true"},
      {"define_param('a')", "0"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
  run("global_var()");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "args->size == 1 not satisfied.");
}

TEST_F(ExtTest, TextFunctions) {
  // text_count counts matches that do not overlap, so 'aa' occurs 2 times in 'aaaa'; str_len
  // counts bytes, 6 for the escaped word, while ulen counts characters, 5; char_at wraps its index
  // modulo the length, so 3 gives 'a' and 4 gives 'b'.
  const ExtCase cases[] = {
      {"index_of('abcabc', 'c')", "2"},
      {"last_index_of('abcabc', 'c')", "5"},
      {"index_of('abc', 'x')", "-1"},
      {"last_index_of('abc', 'x')", "-1"},
      {"text_count('aaaa', 'aa')", "2"},
      {"text_count('aaaa', '')", "0"},
      {"text_count(5, 'a')", "0"},
      {"totitle('hello big world')", "Hello Big World"},
      {"text_reverse('abc')", "cba"},
      {"trim_left(' \t\r\nab ')", "ab "},
      {"trim_right(' ab \t\r\n')", " ab"},
      {"str_append('ab', 'cd')", "abcd"},
      {"a = 'x'; str_append(a, 'y'); a", "x"},
      {"str_len('h\xC3\xA9llo')", "6"},
      {"str_len(12)", "0"},
      {"str_is_empty('')", "true"},
      {"str_is_empty(3)", "true"},
      {"str_is_empty('a')", "false"},
      {"ulen('h\xC3\xA9llo')", "5"},
      {"ulen('\xF0\x9F\x98\x80')", "2"},  // one character outside the basic plane
      {"usubstr('h\xC3\xA9llo', 1, 3)", "\xC3\xA9l"},
      {"usubstr('abc', -2)", "bc"},
      {"usubstr('abc', 1, -1)", "b"},
      {"char_at('abc')", "a"},
      {"char_at('abc', -1)", "c"},
      {"char_at('abc', 3)", "a"},
      {"char_at('abc', 4)", "b"},
      {"char_at('abc', -5)", "c"},  // 2^32 - 2 is 2 modulo 3
      {"char_at_first('xyz')", "x"},
      {"char_at_last('xyz')", "z"},
      {"index_of('xyz', char_at_random('xyz')) >= 0", "true"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
}

// Invalid ranges give the empty string; empty or non-string texts give nothing. Neither is
// recorded as an error.
TEST_F(ExtTest, CharacterPositionsOutsideTheText) {
  // A start past the end, an end past the text or an end before the start gives ""; an empty text
  // or a non-text answers 0.
  const ExtCase cases[] = {
      {"usubstr('abc', 2, 1)", ""}, {"usubstr('abc', 3)", ""}, {"usubstr('abc', 0, 4)", ""},
      {"usubstr('abc', -5)", ""},   {"usubstr('', 0)", "0"},   {"char_at(5)", "0"},
      {"index_of(5, 'a')", "0"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(ExtTest, ValueInspection) {
  // value_is_null answers true for a number and false for a string or a binary data pointer.
  const ExtCase cases[] = {
      {"value_is_null(5)", "true"},
      {"value_is_null('x')", "false"},
      {"value_is_null(value_get_binary_data(binary('ab')))", "false"},
      {"value_is_valid(5)", "true"},
      {"value_is_valid(flow_get('no', 'such'))", "false"},
      {"value_get_binary_size(binary('abc'))", "3"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
  run("value_get_binary_size('abc')");  // no binary: FAIL, no record
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(error_code(), 0u);
}

// The address of a binary's bytes is a block of the binary's size that lives as long as the
// pointer does: the readers of raw bytes take it, and refuse a size that reaches past it.
TEST_F(ExtDataTest, TheBinaryDataPointerIsReadWithinItsBlock) {
  // The output file lies in the scratch folder and is handed to scripts as the global file.
  const std::string file = root_ + "/out.bin";
  ve_object_set_prop_str(obj_, "file", file.c_str());
  // held keeps the binary alive in b for comparison; the JSON text {"a":2} is 7 bytes long.
  const std::string held = "var b = binary('123456789'); var p = value_get_binary_data(b); ";
  const std::string json = "var p = value_get_binary_data(binary('{\"a\":2}')); ";
  const ExtCase cases[] = {
      {"str(binary(value_get_binary_data(binary('hello')), 5), true)", "hello"},
      {"str(value_get_binary_data(binary('hello')), true)", "hello"},
      {"len(binary(value_get_binary_data(binary('hello')), 3))", "3"},
      // the check value of CRC-32 over the nine digits
      {"crc32(value_get_binary_data(binary('123456789')), 9)", "3421780262"},
      {"rbuffer_read_uint8(rbuffer_create(value_get_binary_data(binary('hi')), 2))", "104"},
      {"file_write(file, value_get_binary_data(binary('hello')), 5)", "true"},
      {"file_read_text(file)", "hello"},
      // the pointer outlives the binary it was taken from
      {"var q = value_get_binary_data(binary('abc')); var r = q; q = 0; str(r, true)", "abc"},
      {"var p = value_get_binary_data(binary('hello')); value_is_null(p)", "false"},
  };
  for (const ExtCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
  // The pointer read with the binary's own size gives the same checksum as the binary itself.
  run((held + "crc32(p, 9) == crc32(b)").c_str());
  EXPECT_EQ(text(), "true");
  run((json + "object_get(json_load(p, 7), 'a')").c_str());
  EXPECT_EQ(text(), "2");
  EXPECT_EQ(error_code(), 0u);

  // Each read asks for one byte more than its block holds: 10 of 9, 8 of 7.
  const std::string past[] = {
      held + "binary(p, 10)",
      held + "crc32(p, 10)",
      held + "rbuffer_create(p, 10)",
      held + "file_write(file, p, 10)",
      json + "json_load(p, 8)",
  };
  for (const std::string& code : past) {
    run(code.c_str());
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << code;
  }
  // The file still reads "hello", so the refused file_write wrote nothing.
  run("file_read_text(file)");
  EXPECT_EQ(text(), "hello");
}

TEST_F(ExtTest, FlowVariablesAreTwoPartProperties) {
  run("flow_get('a', 'b', 7)");
  EXPECT_EQ(text(), "7");
  // flow_set stores the value on the script object under "a.b", which flow_get then reads back.
  run("flow_set('a', 'b', 'seen')");
  EXPECT_EQ(text(), "true");
  EXPECT_STREQ(ve_object_get_prop_str(obj_, "a.b"), "seen");
  run("flow_get('a', 'b', 7)");
  EXPECT_EQ(text(), "seen");
  // the key is cut to 62 characters
  const std::string name(70, 'n');
  ve_object_set_prop_str(obj_, "long", name.c_str());
  run("flow_set(long, 'x', 1)");
  // The 70 'n' name plus ".x" is cut to 62 characters, so the value lands under 62 'n' alone and
  // the subname is lost.
  EXPECT_EQ(ve_object_get_prop_int(obj_, std::string(62, 'n').c_str(), 0), 1);
}

TEST_F(ExtTest, ArgumentFaultsAreRecorded) {
  const char* const cases[][2] = {
      {"index_of('a')", "args->size == 2 not satisfied."},
      {"usubstr()", "args->size >= 1 not satisfied."},
      {"char_at_last()", "args->size >= 1 not satisfied."},
      {"flow_get('a')", "args->size >= 2 not satisfied."},
      {"flow_get('a', 1)", "name != NULL && subname != NULL not satisfied."},
      {"flow_set('a', 'b')", "args->size == 3 not satisfied."},
      {"flow_set(1, 'b', 2)", "name != NULL && subname != NULL not satisfied."},
      {"value_get_binary_size(binary(rbuffer_create(1)))", "bin != NULL not satisfied."},
      {"prompt()", "args->size == 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}

// The console line comes from standard input: one line of at most 126 characters, int 0 at
// its end.
TEST_F(ExtTest, PromptReadsOneLine) {
  // A private temporary file stands in for standard input.
  char path[] = "/tmp/vscript_prompt_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The first line is short; the second, at 130 characters, is longer than one prompt can return.
  const std::string input = "bob\n" + std::string(130, 'x') + "\n";
  ASSERT_EQ(write(fd, input.data(), input.size()), (ssize_t)input.size());
  close(fd);
  ASSERT_NE(freopen(path, "r", stdin), nullptr);
  run("prompt('name? ')");
  // The newline is kept in the answer.
  EXPECT_EQ(text(), "bob\n");
  run("prompt('more? ')");
  // Only the first 126 characters of the long line come back.
  EXPECT_EQ(text(), std::string(126, 'x'));
  // With standard input at its end, prompt answers int 0.
  ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
  const value_t& v = run("prompt('name? ')");
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(text(), "0");
  // The temporary file is removed once stdin no longer reads it.
  unlink(path);
}
