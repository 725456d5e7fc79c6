#pragma once
// Scripts over a scratch folder, with the "file", "mem" and "wbuffer" data schemes installed as
// toolkit start-up installs them.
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
    value_reset(&called_);  // a called result may still read through a scheme
    RemoveDataSchemes();
    fs_remove_dir_r(os_fs(), root_.c_str());
    ScriptTest::TearDown();
  }
};
