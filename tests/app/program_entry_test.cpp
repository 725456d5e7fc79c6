// The program's start: window size from the arguments, the resource tree from any folder, the
// numeric locale, and a toolkit that cannot start.
#include "app/program_entry.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/support/app_window_fixture.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/time_now.h"
#include "framework/startup/toolkit.h"
#include "io/resources/locale_info.h"

namespace {

TEST(ProgramEntryTest, WindowSizeComesFromTheFirstTwoArgumentsAbove0) {
  struct size_case_t {
    std::vector<std::string> args;
    int32_t w;
    int32_t h;
  };
  const size_case_t cases[] = {
      {{}, 1400, 730},
      {{"1024", "600"}, 1024, 600},
      {{"1024"}, 1024, 730},
      {{"800", ""}, 800, 730},  // an empty height keeps the default, not 0
      {{"0", "-20"}, 1400, 730},
      {{"wide", "600"}, 1400, 600},
      {{"640", "480", "1", "2", "3", "4", "5"}, 640, 480},
  };
  for (const size_case_t& c : cases) {
    std::vector<char*> argv = {(char*)"corvana"};
    for (const std::string& a : c.args) argv.push_back((char*)a.c_str());
    int32_t w = -1;
    int32_t h = -1;
    program_window_size((int)argv.size(), argv.data(), &w, &h);
    EXPECT_EQ(w, c.w) << testing::PrintToString(c.args);
    EXPECT_EQ(h, c.h) << testing::PrintToString(c.args);
  }
}

TEST(ProgramEntryTest, TheResourceTreeIsFoundFromAnyWorkingFolder) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir("/"), 0);
  char root[PATH_MAX];
  // No fallback: the tree beside the program's folder is found on its own.
  ret_t ret = program_find_res_root(NULL, root, sizeof(root));
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(ret, RET_OK);
  char found[PATH_MAX];
  char built[PATH_MAX];
  ASSERT_NE(realpath(root, found), nullptr);
  ASSERT_NE(realpath(VE_RES_ROOT, built), nullptr);
  EXPECT_STREQ(found, built);
}

TEST(ProgramEntryTest, OnlyTheDefaultThemeIsKnown) {
  EXPECT_TRUE(theme_is_default("default"));
  EXPECT_FALSE(theme_is_default("dark"));
  EXPECT_FALSE(theme_is_default(NULL));
  EXPECT_EQ(app_set_theme(NULL), RET_BAD_PARAMS);
}

TEST(ProgramEntryTest, AToolkitThatCannotStartEndsTheProgramWithAMessage) {
  // A timer manager already installed makes the toolkit's start fail.
  timer_manager_t* foreign = timer_manager_create(time_now_ms);
  timer_manager_set(foreign);
  char* argv[] = {(char*)"corvana"};
  testing::internal::CaptureStderr();
  int status = program_main(1, argv, VE_RES_ROOT);
  std::string err = testing::internal::GetCapturedStderr();
  timer_manager_set(NULL);
  timer_manager_destroy(foreign);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("could not start"), std::string::npos) << err;
}

class ProgramStartTest : public AppWindowTest {
 protected:
  void SetUp() override {
    setlocale(LC_NUMERIC, "C.UTF-8");
    AppWindowTest::SetUp();
  }
};

TEST_F(ProgramStartTest, StartsInChineseWithTheCNumericLocale) {
  EXPECT_STREQ(setlocale(LC_NUMERIC, NULL), "C");
  EXPECT_STREQ(locale_info()->language, "zh");
  EXPECT_STREQ(locale_info()->country, "CN");
}

}  // namespace
