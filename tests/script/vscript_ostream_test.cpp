// Writes to script streams over files: the bytes each write leaves, the counts it answers, and
// pointers written only as far as their block.
#include "script/ext/vscript_ostream.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "script/ext/vscript_iostream_file.h"
#include "script/ext/vscript_wbuffer.h"
#include "script/support/script_fixture.h"

namespace {

// Fixture with the stream-writing, file-stream and write-buffer functions registered; "f" names
// out.bin in a fresh directory, and file_after creates that file through the script.
class OstreamTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_ostream_register(), RET_OK);
    ASSERT_EQ(vscript_iostream_file_register(), RET_OK);
    ASSERT_EQ(vscript_wbuffer_register(), RET_OK);
    char dir[] = "/tmp/vscript_ostream_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    path_ = dir_ + "/out.bin";
    ve_object_set_prop_str(obj_, "f", path_.c_str());
  }
  void TearDown() override {
    ScriptTest::TearDown();
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  // Runs code over a fresh stream "s" on the file and answers what the file then holds.
  std::string file_after(const char* code) {
    // Each case expects only its own bytes, so the file stream opened here must start the file
    // empty even after an earlier case wrote to it.
    std::string script = std::string("s = ostream_file_create(f); ") + code;
    run(script.c_str());
    // Reading the file before this could miss bytes the stream still holds unwritten.
    ve_object_remove_prop(obj_, "s");  // the last reference: closing the file
    std::string bytes;
    FILE* file = fopen(path_.c_str(), "rb");
    if (file == NULL) return "<none>";
    int c;
    while ((c = fgetc(file)) != EOF) bytes.push_back((char)c);
    fclose(file);
    return bytes;
  }
  std::string dir_;
  std::string path_;
};

struct WriteCase {
  const char* code;
  // Built with an explicit length, so cases can hold zero bytes such as those of a uint16 1.
  std::string bytes;
  const char* answer;
};

}  // namespace

TEST_F(OstreamTest, WritesLeaveTheirBytes) {
  // Numbers go out low byte first and a call writes every value it is given: 16909060 is
  // 0x01020304 and leaves 04 03 02 01, float 1 is 0x3F800000, and int8 256 keeps only its low byte
  // 00; a binary with a larger size writes just its own 3 bytes.
  const WriteCase cases[] = {
      {"ostream_write_uint16(s, 1, 2)", std::string("\x01\x00\x02\x00", 4), "4"},
      {"ostream_write_int8(s, -1, 256)", std::string("\xFF\x00", 2), "2"},
      {"ostream_write_uint32(s, 16909060)", "\x04\x03\x02\x01", "4"},
      {"ostream_write_float(s, 1)", std::string("\x00\x00\x80\x3F", 4), "4"},
      {"ostream_write_string(s, 42)", "42", "2"},
      {"ostream_write_string(s, 'abcdef', 3)", "abc", "3"},
      {"ostream_write_binary(s, binary('xyz'))", "xyz", "3"},
      {"ostream_write_binary(s, binary('xyz'), 2)", "xy", "2"},
      {"ostream_write_binary(s, binary('xyz'), 9)", "xyz", "3"},
      {"ostream_write_binary(s, 'xyz', 2)", "xy", "2"},
      {"w = wbuffer_create(); wbuffer_write_uint8(w, 65, 66); "
       "ostream_write_binary(s, wbuffer_get_data(w), 2)",
       "AB", "2"},
      {"ostream_write_string(s, 'ab'); ostream_tell(s)", "ab", "2"},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(file_after(c.code), c.bytes) << c.code;
    EXPECT_EQ(text(), c.answer) << c.code;
  }
}

// Nothing to write, or a pointer whose size runs past its block: nothing goes out.
TEST_F(OstreamTest, NothingIsWrittenPastABlock) {
  // A text passed as binary needs a size inside its own bytes: without one, or with 5 for 'xyz',
  // nothing is written; a number is not taken as an address, and a buffer's data is bounded by its
  // capacity.
  const char* const cases[] = {
      "ostream_write_string(s, '')",
      "ostream_write_string(s, 'abc', 0)",
      "ostream_write_binary(s, 'xyz')",
      "ostream_write_binary(s, 'xyz', 5)",
      "ostream_write_binary(s, 1234, 4)",
      "w = wbuffer_create(); wbuffer_write_uint8(w, 1); "
      "ostream_write_binary(s, wbuffer_get_data(w), wbuffer_get_capacity(w) + 1)",
  };
  for (const char* code : cases) {
    EXPECT_EQ(file_after(code), "") << code;
    // These refusals record no error, unlike the argument faults below.
    EXPECT_EQ(error_code(), 0u) << code;
  }
}

TEST_F(OstreamTest, ArgumentFaultsAreRecorded) {
  const char* const cases[][2] = {
      {"ostream_write_uint8(ostream_file_create(f))", "args->size > 1 not satisfied."},
      {"ostream_write_int32(5, 1)", "ostream != NULL not satisfied."},
      {"ostream_write_string(ostream_file_create(f))",
       "args->size == 2 || args->size == 3 not satisfied."},
      {"ostream_write_binary(ostream_file_create(f), 1, 2, 3)",
       "args->size == 2 || args->size == 3 not satisfied."},
      {"ostream_flush()", "args->size == 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
