// Reads from script streams over files: fixed widths whole or not at all, sized reads with
// what arrived, lines, and the record of a wrong stream argument.
#include "script/ext/vscript_istream.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "script/ext/vscript_iostream_file.h"
#include "script/support/script_fixture.h"

namespace {

// Fixture with the stream-reading and file-stream functions registered and a fresh directory for
// each test; file_with must run before a case's script so that "f" names an existing file.
class IstreamTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_istream_register(), RET_OK);
    ASSERT_EQ(vscript_iostream_file_register(), RET_OK);
    // mkdtemp fills in the X characters in place, so the template must be a writable array; the
    // result is copied into dir_ for TearDown.
    char dir[] = "/tmp/vscript_istream_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // The file goes before the directory because rmdir removes only an empty directory; when
    // file_with never ran, path_ is empty and unlink just returns an error that is not checked.
    unlink(path_.c_str());
    rmdir(dir_.c_str());
    ScriptTest::TearDown();
  }
  // Writes bytes to the test file and names it "f" for the script.
  void file_with(const std::string& bytes) {
    path_ = dir_ + "/data.bin";
    // Every call writes the same path and "wb" truncates it, so no bytes of an earlier case reach
    // a later one.
    FILE* f = fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    ve_object_set_prop_str(obj_, "f", path_.c_str());
  }
  std::string dir_;
  std::string path_;
};

struct StreamCase {
  // A C string, so a case cannot hold a zero byte: file_with gets only the bytes before the first
  // one.
  const char* bytes;
  const char* code;
  const char* expected;
};

}  // namespace

TEST_F(IstreamTest, ReadsTypedValuesTextsAndLines) {
  // Traced: "ABCD" as uint32 is 0x44434241 = 1145258561, so the first byte is the low one, and
  // "\xFE\xFF" as int16 is 0xFFFE = -2; a line size of 3 gives "on" and a size of 1 gives "", so
  // one byte of the size is never filled with text.
  const StreamCase cases[] = {
      {"\xFF", "istream_read_uint8(istream_file_create(f))", "255"},
      {"\xFF", "istream_read_int8(istream_file_create(f))", "-1"},
      {"\xFE\xFF", "istream_read_int16(istream_file_create(f))", "-2"},
      {"ABCD", "istream_read_uint32(istream_file_create(f))", "1145258561"},
      {"ABCD", "s = istream_file_create(f); istream_read_uint16(s); istream_tell(s)", "2"},
      {"ABCD", "istream_read_string(istream_file_create(f), 10)", "ABCD"},
      {"ABCD", "len(istream_read_binary(istream_file_create(f), 3))", "3"},
      // a line may take up to its time-out; a file ends it at its newline
      {"one\ntwo\n", "istream_read_line(istream_file_create(f), 100, 1000)", "one\n"},
      {"one\ntwo\n",
       "s = istream_file_create(f); istream_read_line(s, 100, 1000); istream_read_line(s, 100, 1000)",
       "two\n"},
      {"one\n", "istream_read_line(istream_file_create(f), 3, 1000)", "on"},
      {"one\n", "istream_read_line(istream_file_create(f), 1, 1000)", ""},
      {"ABCD", "s = istream_file_create(f); istream_seek(s, 3); istream_read_string(s, 5)", "D"},
      {"AB", "s = istream_file_create(f); istream_read_string(s, 5); istream_is_eos(s)", "true"},
  };
  for (const StreamCase& c : cases) {
    file_with(c.bytes);
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
}

// Three bytes left: a 4-byte read fails and gives nothing.
TEST_F(IstreamTest, ShortFixedReadFails) {
  file_with("ABC");
  run("istream_read_uint32(istream_file_create(f))");
  // A short read answers an invalid value but records no error: running out of bytes is a failed
  // read, not an argument fault.
  EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_INVALID);
  EXPECT_EQ(error_code(), 0u);
}

TEST_F(IstreamTest, MissingFileGivesNoStream) {
  ve_object_set_prop_str(obj_, "f", "/tmp/no/such/dir/file.bin");
  run("istream_file_create(f)");
  EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_INVALID);
  EXPECT_EQ(error_code(), 0u);
}

TEST_F(IstreamTest, ArgumentFaultsAreRecorded) {
  file_with("AB");
  const char* const cases[][2] = {
      {"istream_read_uint8()", "args->size >= 1 not satisfied."},
      {"istream_read_uint8(5)", "istream != NULL && istream != NULL not satisfied."},
      {"istream_tell(istream_file_create(f), 1)", "args->size == 1 not satisfied."},
      {"istream_read_string(istream_file_create(f))", "size > 0 not satisfied."},
      {"istream_read_line(istream_file_create(f), 0)", "size > 0 not satisfied."},
      {"istream_read_binary(istream_file_create(f), 4294967295)", "v != NULL not satisfied."},
      {"istream_file_create()", "args->size >= 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
