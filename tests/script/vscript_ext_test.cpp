// The basic extension functions, and the start-up registration of every extension module.
#include "script/ext/vscript_ext.h"

#include "script/support/script_fixture.h"

namespace {

class ExtTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_ext_init(), RET_OK);
  }
};

struct ExtCase {
  const char* code;
  const char* expected;
};

}  // namespace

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
