// Writers of binary records from scripts: the bytes each write leaves, the room rule of fixed
// writers, attached bytes and blocks that move or go.
#include "script/ext/vscript_wbuffer.h"

#include "script/ext/vscript_endian.h"
#include "script/ext/vscript_rbuffer.h"
#include "script/support/script_fixture.h"

namespace {

class WbufferTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_wbuffer_register(), RET_OK);
    ASSERT_EQ(vscript_rbuffer_register(), RET_OK);
    ASSERT_EQ(vscript_endian_register(), RET_OK);
  }
  // The bytes the writer w of the script holds up to its cursor, as hex.
  std::string written(const char* code) {
    std::string script = std::string(code) +
                         "; r = rbuffer_create(wbuffer_get_data(w), wbuffer_get_cursor(w)); "
                         "s = ''; while (rbuffer_get_cursor(r) < rbuffer_get_capacity(r)) "
                         "{ s = s + iformat('%02X', rbuffer_read_uint8(r)) }; s";
    run(script.c_str());
    return text();
  }
};

struct WriteCase {
  const char* code;
  const char* bytes;
};

}  // namespace

TEST_F(WbufferTest, WritesLeaveTheirBytesInHostOrder) {
  const WriteCase cases[] = {
      {"w = wbuffer_create(); wbuffer_write_uint32(w, 16909060)", "04030201"},  // 0x01020304
      {"w = wbuffer_create(); wbuffer_write_uint32(w, htonl(16909060))", "01020304"},
      {"w = wbuffer_create(); wbuffer_write_uint8(w, 256, -1)", "00FF"},
      {"w = wbuffer_create(); wbuffer_write_int16(w, -2)", "FEFF"},
      {"w = wbuffer_create(); wbuffer_write_int64(w, 1)", "0100000000000000"},
      {"w = wbuffer_create(); wbuffer_write_float(w, 1)", "0000803F"},
      {"w = wbuffer_create(); wbuffer_write_double(w, 1)", "000000000000F03F"},
      {"w = wbuffer_create(); wbuffer_write_string(w, 'ab', 5, 'c')", "6162006300"},
      {"w = wbuffer_create(); wbuffer_write_binary(w, binary('xyz'))", "78797A"},
      {"w = wbuffer_create(); wbuffer_write_binary(w, 'xyz', 2)", "7879"},
      {"w = wbuffer_create(); wbuffer_skip(w, 2); wbuffer_write_uint8(w, 7)", "000007"},
      {"w = wbuffer_create(); wbuffer_write_uint8(w, 1, 2); wbuffer_rewind(w); "
       "wbuffer_write_uint8(w, 9); wbuffer_skip(w, 1)",
       "0902"},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(written(c.code), c.bytes) << c.code;
  }
}

TEST_F(WbufferTest, WritesAnswerTheBytesWritten) {
  const WriteCase cases[] = {
      {"wbuffer_write_uint8(wbuffer_create(), 256, -1)", "2"},
      {"wbuffer_write_string(wbuffer_create(), 'ab', 5, 'c')", "5"},
      {"wbuffer_write_uint64(wbuffer_create(), 1, 2)", "16"},
      {"wbuffer_write_binary(wbuffer_create(), binary('xyz'), 1)", "3"},
      // a fixed writer of 4 bytes takes 3: one byte always stays for a terminator
      {"wbuffer_write_uint8(wbuffer_attach('abcd'), 1, 2, 3, 4)", "3"},
      {"wbuffer_write_uint32(wbuffer_attach('abcd'), 1)", "0"},
      {"wbuffer_get_capacity(wbuffer_attach('abcd'))", "4"},
      {"wbuffer_get_capacity(wbuffer_create())", "0"},
      {"wbuffer_skip(wbuffer_create(), -1)", "false"},
      {"wbuffer_skip(wbuffer_attach('abcd'), 5)", "false"},
  };
  for (const WriteCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.bytes) << c.code;
  }
}

// An attached text is the writer's own copy: the script's text may change or go meanwhile.
TEST_F(WbufferTest, AttachedWriterKeepsItsBytes) {
  run("s = 'abcd'; w = wbuffer_attach(s); s = 0; wbuffer_write_uint8(w, 65, 66); "
      "rbuffer_read_uint32(rbuffer_create(wbuffer_get_data(w), 4))");
  EXPECT_EQ(text(), "1684226625");  // 'A' 'B' 'c' 'd', low byte first
  // attached to a block, it writes in place
  EXPECT_EQ(written("v = wbuffer_create(); wbuffer_write_uint32(v, 0); "
                    "w = wbuffer_attach(wbuffer_get_data(v), 4); wbuffer_write_uint8(w, 1, 2); "
                    "w = v"),
            "01020000");
}

// A block that moves or goes takes its pointers with it: they are refused, never followed.
TEST_F(WbufferTest, MovedOrFreedBlocksAreRefused) {
  run("v = wbuffer_create(); wbuffer_write_uint8(v, 1); p = wbuffer_get_data(v); "
      "wbuffer_write_binary(v, binary('0123456789abcdef0123456789abcdef')); rbuffer_create(p, 1)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "fargs_get_data_and_size(args, &data, &size) == RET_OK not satisfied.");
  run("v = wbuffer_create(); wbuffer_write_uint32(v, 0); w = wbuffer_attach(wbuffer_get_data(v), 4); "
      "v = 0; wbuffer_write_uint8(w, 1)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "obj != NULL && obj->wbuffer != NULL not satisfied.");
  // a raw pointer is written only as far as its block reaches
  run("v = wbuffer_create(); wbuffer_write_uint8(v, 1); w = wbuffer_create(); "
      "wbuffer_write_binary(w, wbuffer_get_data(v), wbuffer_get_capacity(v) + 1)");
  EXPECT_EQ(text(), "0");
  run("w = wbuffer_create(); wbuffer_write_binary(w, 'ab', 4)");
  EXPECT_EQ(text(), "0");
}

TEST_F(WbufferTest, ArgumentFaultsAreRecorded) {
  const char* const cases[][2] = {
      {"wbuffer_create(1)", "args->size == 0 not satisfied."},
      {"wbuffer_attach()", "args->size >= 1 not satisfied."},
      {"wbuffer_write_uint8(wbuffer_create())", "args->size > 1 not satisfied."},
      {"wbuffer_write_uint8(rbuffer_create('a'), 1)", "obj != NULL && obj->wbuffer != NULL not satisfied."},
      {"wbuffer_write_uint8(wbuffer_attach(5), 1)", "obj != NULL && obj->wbuffer != NULL not satisfied."},
      {"wbuffer_write_binary(wbuffer_create())", "args->size >= 2 not satisfied."},
      {"w = wbuffer_create(); wbuffer_write_uint8(w, 1); wbuffer_write_binary(w, wbuffer_get_data(w))",
       "data != NULL && size > 0 not satisfied."},
      {"wbuffer_write_binary(wbuffer_create(), 12, 4)", "data != NULL && size > 0 not satisfied."},
      {"wbuffer_skip(wbuffer_create())", "args->size == 2 not satisfied."},
      {"wbuffer_rewind()", "args->size == 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
