// Readers of binary records from scripts: capacities, reads in host order, the end of the
// bytes, and readers that keep their bytes after the source has gone.
#include "script/ext/vscript_rbuffer.h"

#include "script/ext/vscript_wbuffer.h"
#include "script/support/script_fixture.h"

namespace {

class RbufferTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_rbuffer_register(), RET_OK);
    ASSERT_EQ(vscript_wbuffer_register(), RET_OK);
  }
};

struct ReadCase {
  const char* code;
  const char* expected;
};

}  // namespace

TEST_F(RbufferTest, ReadsValuesOneAfterAnother) {
  const ReadCase cases[] = {
      // a text reader also takes the byte after its text
      {"rbuffer_get_capacity(rbuffer_create('ab'))", "3"},
      {"rbuffer_get_capacity(rbuffer_create('hello', 2))", "3"},
      {"rbuffer_get_capacity(rbuffer_create(binary('hello'), 2))", "2"},
      {"r = rbuffer_create('ab'); rbuffer_read_string(r)", "ab"},
      {"r = rbuffer_create('ab'); rbuffer_read_string(r); rbuffer_get_cursor(r)", "3"},
      {"r = rbuffer_create('a'); rbuffer_read_string(r); rbuffer_read_string(r)", "<null>"},
      // 'A' 'B' 'C' 'D' are 0x41 ... 0x44, read low byte first
      {"rbuffer_read_uint32(rbuffer_create('ABCD'))", "1145258561"},
      {"r = rbuffer_create('ABCD'); rbuffer_read_uint16(r) + rbuffer_read_uint8(r)", "17028"},
      {"rbuffer_read_int8(rbuffer_create(binary(u8(255))))", "-1"},
      {"rbuffer_read_int16(rbuffer_create(binary(u16(65535))))", "-1"},
      {"rbuffer_read_uint64(rbuffer_create(binary(u64(1099511627776))))", "1099511627776"},
      {"rbuffer_read_double(rbuffer_create(binary(2.5)))", "2.500000"},
      {"r = rbuffer_create('ABCD'); rbuffer_skip(r, 3); rbuffer_read_uint8(r)", "68"},
      {"r = rbuffer_create('ABCD'); rbuffer_skip(r, -1)", "false"},
      {"r = rbuffer_create('ABCD'); rbuffer_skip(r, 6)", "false"},
      {"r = rbuffer_create('AB'); rbuffer_read_uint8(r); rbuffer_rewind(r); rbuffer_read_uint8(r)", "65"},
      {"len(rbuffer_read_binary(rbuffer_create('ABCD'), 3))", "3"},
      // the text a read gives outlives the reader it came from
      {"rbuffer_read_string(rbuffer_create('xy'))", "xy"},
  };
  for (const ReadCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
}

// Past the end nothing moves: fixed widths give 0 of their kind, texts and runs fail.
TEST_F(RbufferTest, ReadsPastTheEndLeaveTheCursor) {
  const value_t& v = run("r = rbuffer_create(binary('ABC')); rbuffer_skip(r, 2); rbuffer_read_uint16(r)");
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_UINT16);
  EXPECT_EQ(value_uint32(&v), 0u);
  EXPECT_EQ(error_code(), 0u);
  const ReadCase cases[] = {
      {"r = rbuffer_create(binary('ABC')); rbuffer_skip(r, 2); rbuffer_read_uint16(r); "
       "rbuffer_get_cursor(r)",
       "2"},
      {"r = rbuffer_create(binary('ABC')); rbuffer_read_binary(r, 0)", "0"},
      {"r = rbuffer_create(binary('ABC')); rbuffer_read_binary(r, 4)", "0"},
      {"r = rbuffer_create(binary('AB')); rbuffer_read_string(r)", "<null>"},
  };
  for (const ReadCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

// The reader holds its own bytes: the text, binary or writer it was made from may go.
TEST_F(RbufferTest, ReaderOutlivesItsSource) {
  const ReadCase cases[] = {
      {"s = 'abc'; r = rbuffer_create(s); s = 'a much longer text than before'; "
       "rbuffer_read_string(r)",
       "abc"},
      {"w = wbuffer_create(); wbuffer_write_string(w, 'hi'); r = rbuffer_create(wbuffer_get_data(w), 3); "
       "w = 0; rbuffer_read_string(r)",
       "hi"},
  };
  for (const ReadCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.expected) << c.code;
  }
}

// A pointer is read only inside the block it was handed out for.
TEST_F(RbufferTest, PointersStayInsideTheirBlock) {
  run("w = wbuffer_create(); wbuffer_write_uint8(w, 1, 2); "
      "rbuffer_create(wbuffer_get_data(w), wbuffer_get_capacity(w) + 1)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "fargs_get_data_and_size(args, &data, &size) == RET_OK not satisfied.");
  // the pointer of a reader that is gone is no block any more
  run("p = rbuffer_get_data(rbuffer_create('abc')); rbuffer_create(p, 2)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
}

TEST_F(RbufferTest, ArgumentFaultsAreRecorded) {
  const char* const cases[][2] = {
      {"rbuffer_create()", "args->size >= 1 not satisfied."},
      {"rbuffer_get_cursor(rbuffer_create(5))", "obj != NULL && obj->rbuffer != NULL not satisfied."},
      {"rbuffer_read_uint8(wbuffer_create())", "obj != NULL && obj->rbuffer != NULL not satisfied."},
      {"rbuffer_skip(rbuffer_create('a'))", "args->size == 2 not satisfied."},
      {"rbuffer_read_binary(rbuffer_create('a'))", "args->size == 2 not satisfied."},
      {"rbuffer_read_uint32()", "args->size == 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
