// Modules: functions called through the module a local holds, code from paths and URLs, and
// a module's life, which ends with its last user rather than never.
#include "core/object_default.h"
#include "io/data_reader_mem.h"
#include "script/ext/vscript_module.h"
#include "script/support/script_data_fixture.h"

namespace {

const char* const INC_MODULE = "function f(x) { return x + 1 }\nfunction g(a, b) { return a - b }";

class ModuleTest : public ScriptDataTest {
 protected:
  void SetUp() override {
    ScriptDataTest::SetUp();
    ASSERT_EQ(vscript_module_register(), RET_OK);
  }
};

ret_t note_destroy(void* ctx, event_t* e) {
  (void)e;
  *(bool*)ctx = true;
  return RET_OK;
}

}  // namespace

TEST_F(ModuleTest, FunctionsAreCalledThroughTheLocalThatHoldsTheModule) {
  ve_object_set_prop_str(obj_, "code", INC_MODULE);
  run("var m = require_str(code); m.f(1) + m.g(20, 8)");
  EXPECT_EQ(text(), "14");
  EXPECT_EQ(error_code(), 0u);

  // a module's properties are its functions; nothing can be written into it
  ve_object_t* m = vscript_module_create(INC_MODULE);
  ASSERT_NE(m, nullptr);
  value_t v;
  EXPECT_EQ(ve_object_get_prop(m, "f", &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_FUNC_DEF);
  EXPECT_NE(ve_object_get_prop(m, "h", &v), RET_OK);
  EXPECT_NE(ve_object_set_prop_int(m, "f", 1), RET_OK);
  EXPECT_STREQ(ve_object_get_type(m), "vscript_module");
  ve_object_unref(m);
}

TEST_F(ModuleTest, CodeComesFromPathsAndUrls) {
  Write("inc.js", INC_MODULE);
  const std::string path = P("inc.js");
  ve_object_set_prop_str(obj_, "path", path.c_str());
  ve_object_set_prop_str(obj_, "url", ("file://" + path).c_str());
  char mem_url[DATA_URL_SIZE];
  ASSERT_NE(data_reader_mem_build_url(INC_MODULE, (uint32_t)strlen(INC_MODULE), mem_url), nullptr);
  ve_object_set_prop_str(obj_, "mem", mem_url);
  for (const char* code : {"var m = require(path); m.f(41)", "var m = require(url); m.f(41)",
                           "var m = require(mem); m.f(41)"}) {
    run(code);
    EXPECT_EQ(text(), "42") << code;
    EXPECT_EQ(error_code(), 0u) << code;
  }
}

TEST_F(ModuleTest, FailuresAreRecorded) {
  const struct {
    const char* code;
    uint32_t error;
    const char* message;
  } cases[] = {
      {"require('no/such/file')", RET_OOM, "obj != NULL not satisfied."},
      {"require_str('function 1')", RET_OOM, "obj != NULL not satisfied."},
      {"require()", RET_BAD_PARAMS, "args->size == 1 not satisfied."},
      {"require_str(1, 2)", RET_BAD_PARAMS, "args->size == 1 not satisfied."},
      {"require(5)", RET_BAD_PARAMS, "url != NULL not satisfied."},
      {"require_str(5)", RET_BAD_PARAMS, "code != NULL not satisfied."},
  };
  for (const auto& c : cases) {
    run(c.code);
    EXPECT_EQ(error_code(), c.error) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
    EXPECT_EQ(text(), "0") << c.code;
  }
}

// The module's script does not hold its module: the module goes with its last holder (a
// cycle would leak it, which LeakSanitizer reports at exit).
TEST_F(ModuleTest, AModuleIsFreedWithItsLastUser) {
  ve_object_set_prop_str(obj_, "code", INC_MODULE);
  run("require_str(code)");
  ASSERT_EQ(value_.type, (uint32_t)VALUE_TYPE_OBJECT);
  bool destroyed = false;
  emitter_on(&value_object(&value_)->emitter, EVT_DESTROY, note_destroy, &destroyed);
  EXPECT_EQ(value_object(&value_)->ref_count, 1);
  value_reset(&value_);
  EXPECT_TRUE(destroyed);

  // top-level code runs once at creation; its writes to names fail on the module
  run("var m = require_str('var t = 1; u = 2; function f() { return t }'); m.u");
  EXPECT_NE(text(), "2");
}

// A call bound to a module's function keeps that module alive while the call lives, so a
// script run again, or a loop that replaces the module, never calls into a freed one.
TEST_F(ModuleTest, CallsKeepTheirModuleAcrossRuns) {
  ve_object_set_prop_str(obj_, "code", INC_MODULE);
  vscript_t* s = vscript_create(obj_, "var m = require_str(code); m.f(1)");
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 2; i++) {
    value_t v = {};
    EXPECT_EQ(vscript_exec(s, &v), RET_OK);
    EXPECT_EQ(value_int(&v), 2);
    value_reset(&v);
  }
  vscript_destroy(s);

  run("var n = 0; repeat_times(3) { var m = require_str(code); n = n + m.f(n) } n");
  EXPECT_EQ(text(), "7");  // 0 + 1, 1 + 2, 3 + 4
}
