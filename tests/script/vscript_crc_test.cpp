// Checksums from scripts: check values of the standard CRCs, byte counts, and pointers that
// are read only inside the block they were handed out for.
#include "script/ext/vscript_crc.h"
#include "script/support/script_fixture.h"

namespace {

class CrcTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_crc_register(), RET_OK);
  }
};

struct CrcCase {
  const char* code;
  uint32_t type;
  uint32_t expected;
};

}  // namespace

TEST_F(CrcTest, ChecksumsOfTextAndBinary) {
  const CrcCase cases[] = {
      // the published check values of the two CRCs over "123456789"
      {"crc16('123456789')", VALUE_TYPE_UINT16, 0x906E},
      {"crc32('123456789')", VALUE_TYPE_UINT32, 0xCBF43926},
      {"crc32(binary('123456789'))", VALUE_TYPE_UINT32, 0xCBF43926},
      // 0xFFFF - (97 + 98 + 99)
      {"cksum('abc')", VALUE_TYPE_UINT16, 0xFED9},
      {"crc16('')", VALUE_TYPE_UINT16, 0},
      {"crc32('')", VALUE_TYPE_UINT32, 0},
      {"cksum('')", VALUE_TYPE_UINT16, 0xFFFF},
      // a count cuts the bytes; one past the text, or a negative one, means all of it
      {"crc16('123456789', 3) == crc16('123')", VALUE_TYPE_BOOL, 1},
      {"crc16('123456789', 100)", VALUE_TYPE_UINT16, 0x906E},
      {"crc32('123456789', -1)", VALUE_TYPE_UINT32, 0xCBF43926},
      {"cksum('abc', 0)", VALUE_TYPE_UINT16, 0xFFFF},
      // a number carries no bytes, whatever the count
      {"crc32(1234, 100)", VALUE_TYPE_UINT32, 0},
  };
  for (const CrcCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(value_uint32(&v), c.expected) << c.code;
  }
}

TEST_F(CrcTest, ArgumentFaultsAreRecorded) {
  run("crc32()");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "args->size >= 1 not satisfied.");
  run("cksum()");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
}

// A pointer reaches a checksum only with the block it was handed out for.
TEST_F(CrcTest, PointersAreReadOnlyInsideTheirBlock) {
  static char block[16] = "123456789";
  ve_object_set_prop_pointer(obj_, "p", block);
  run("crc32(p, 9)");  // not handed out: not read
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "fargs_get_data_and_size(args, &data, &size) == RET_OK not satisfied.");
  ASSERT_EQ(vscript_block_add(block, 9), RET_OK);
  EXPECT_EQ(value_uint32(&run("crc32(p, 9)")), 0xCBF43926u);
  EXPECT_EQ(value_uint32(&run("crc32(p)")), 0u);  // a pointer alone gives no bytes
  run("crc32(p, 10)");  // one past the block
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  ve_object_set_prop_pointer(obj_, "p", block + 6);
  EXPECT_EQ(value_uint32(&run("crc16(p, 3) == crc16('789')")), 1u);
  run("crc16(p, 4)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(vscript_block_remove(block), RET_OK);
}
