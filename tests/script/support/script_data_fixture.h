#pragma once
// Scripts over a scratch folder, with the "file", "mem" and "wbuffer" data schemes installed as
// toolkit start-up installs them, and direct calls of registered functions to see their answers.
#include <initializer_list>

#include "io/support/data_url_fixture.h"
#include "script/support/script_fixture.h"

class ScriptDataTest : public ScriptTest, protected ScratchDir, protected DataSchemes {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    MakeScratch("script_data_");
    InstallDataSchemes();
  }
  void TearDown() override {
    value_reset(&called_);
    RemoveDataSchemes();
    fs_remove_dir_r(os_fs(), root_.c_str());
    ScriptTest::TearDown();
  }

  // Calls the registered function with copies of the values; its value stays in called_.
  ret_t call(const char* name, std::initializer_list<value_t> values) {
    if (script_ == NULL) run("0");
    value_reset(&called_);
    value_set_int32(&called_, 0);
    vscript_func_t func = vscript_find_func(NULL, name, (uint32_t)strlen(name));
    EXPECT_NE(func, nullptr) << name;
    if (func == NULL) return RET_NOT_FOUND;
    value_t argv[8];
    vscript_args_t args = {0, 8, argv};
    for (const value_t& v : values) value_copy(argv + args.size++, &v);
    return func(script_, &args, &called_);
  }

  // A value for call(): a borrowed string.
  static value_t S(const char* text) {
    value_t v;
    value_set_str(&v, text);
    return v;
  }
  static value_t I(int32_t n) {
    value_t v;
    value_set_int32(&v, n);
    return v;
  }

  value_t called_ = {};
};
