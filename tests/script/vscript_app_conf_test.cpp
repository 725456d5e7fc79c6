// The application settings from scripts: the shared object itself, and saving it.
#include "io/app_conf.h"
#include "io/conf_json.h"
#include "script/ext/vscript_app_conf.h"
#include "script/ext/vscript_object.h"
#include "script/support/script_data_fixture.h"

namespace {

class AppConfTest : public ScriptDataTest {
 protected:
  void SetUp() override {
    ScriptDataTest::SetUp();
    ASSERT_EQ(vscript_app_conf_register(), RET_OK);
    ASSERT_EQ(vscript_object_register(), RET_OK);
  }
  void TearDown() override {
    app_conf_deinit();
    ScriptDataTest::TearDown();
  }
};

}  // namespace

TEST_F(AppConfTest, ScriptsReachAndSaveTheSettings) {
  run("app_conf()");
  EXPECT_EQ(text(), "0");  // none installed yet

  Write("app.json", "{\"volume\":3}");
  ve_object_t* conf = conf_json_load(P("app.json").c_str(), false);
  ASSERT_NE(conf, nullptr);
  ASSERT_EQ(app_conf_init(conf), RET_OK);
  ve_object_unref(conf);

  run("var c = app_conf(); object_set(c, 'volume', object_get(c, 'volume') + 1); app_conf_save()");
  EXPECT_EQ(text(), "true");
  EXPECT_EQ(app_conf_get_int("volume", 0), 4);
  EXPECT_NE(Read("app.json").find("4"), std::string::npos);
}

TEST_F(AppConfTest, TheSettingsAScriptHoldsOutliveTheirDeinit) {
  Write("app.json", "{\"volume\":3}");
  ve_object_t* conf = conf_json_load(P("app.json").c_str(), false);
  ASSERT_NE(conf, nullptr);
  ASSERT_EQ(app_conf_init(conf), RET_OK);
  ve_object_unref(conf);
  run("app_conf()");
  app_conf_deinit();
  // The script's value still reads the object (under AddressSanitizer a borrowed pointer would
  // read freed memory), and the settings functions answer as without an instance.
  EXPECT_NE(text(), "0");
  run("app_conf()");
  EXPECT_EQ(text(), "0");
  run("app_conf_save()");
  EXPECT_EQ(text(), "false");
}
