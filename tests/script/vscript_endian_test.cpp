// Byte-order conversions from scripts, on the little-endian hosts we build for.
#include "script/ext/vscript_endian.h"

#include "script/support/script_fixture.h"

namespace {

// Fixture for the byte-order tests: the endian module is registered after the base set-up.
class EndianTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_endian_register(), RET_OK);
  }
};

struct EndianCase {
  const char* code;
  uint32_t type;
  uint64_t expected;
};

}  // namespace

TEST_F(EndianTest, ConversionsSwapOnALittleEndianHost) {
  // On a little-endian host each conversion swaps bytes: 4660 is 0x1234 and becomes 0x3412;
  // htonll(1) moves the low byte to the top, giving 0x0100000000000000 as int64.
  const EndianCase cases[] = {
      {"is_little()", VALUE_TYPE_BOOL, 1},
      {"htons(4660)", VALUE_TYPE_UINT16, 0x3412},            // 0x1234
      {"ntohs(htons(4660))", VALUE_TYPE_UINT16, 0x1234},
      {"htonl(16909060)", VALUE_TYPE_UINT32, 0x04030201},    // 0x01020304
      {"ntohl(67305985)", VALUE_TYPE_UINT32, 0x01020304},
      {"htonll(1)", VALUE_TYPE_INT64, 0x0100000000000000ull},
      {"ntohll(htonll(123456789))", VALUE_TYPE_INT64, 123456789},
  };
  for (const EndianCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(value_uint64(&v), c.expected) << c.code;
  }
}

// The bits of a float move; the number is not converted.
TEST_F(EndianTest, FloatsHaveTheirBytesReversed) {
  const value_t& v = run("htonf(1)");
  ASSERT_EQ(v.type, (uint32_t)VALUE_TYPE_FLOAT32);
  uint32_t bits = 0;
  // Copying the float's bytes into an integer shows the stored bits without converting the number.
  memcpy(&bits, &v.value.f32, 4);
  EXPECT_EQ(bits, 0x0000803Fu);  // 1.0f is 3F 80 00 00
  // Swapping twice gives the original float back.
  EXPECT_EQ(value_float32(&run("ntohf(htonf(2.5))")), 2.5f);
}

TEST_F(EndianTest, ArgumentCountsAreChecked) {
  // The recorded message is the failed count condition.
  const char* const cases[][2] = {
      {"is_little(1)", "args->size == 0 not satisfied."},
      {"htonl()", "args->size == 1 not satisfied."},
      {"ntohll(1, 2)", "args->size == 1 not satisfied."},
  };
  for (const auto& c : cases) {
    run(c[0]);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c[0];
    EXPECT_EQ(error_message(), c[1]) << c[0];
  }
}
