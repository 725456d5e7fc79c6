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

// The window stands wholly on the usable part of its screen, keeps the size asked for where
// that holds it, and never goes below 1024 x 600.
TEST(ProgramEntryTest, TheWindowIsFittedToTheUsableScreen) {
  struct place_case_t {
    const char* screen;
    int32_t w, h;    // asked for
    rect_t usable;   // the screen less its task bars
    rect_t placed;
  };
  const place_case_t cases[] = {
      {"1920x1080", 1400, 730, {0, 0, 1920, 1080}, {260, 175, 1400, 730}},
      {"1024x600", 1400, 730, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
      {"1024x600, asked 1024x600", 1024, 600, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
      {"1280x720, 40 high bar below", 1400, 730, {0, 0, 1280, 680}, {0, 0, 1280, 680}},
      {"1280x720, 40 high bar above", 1400, 730, {0, 40, 1280, 680}, {0, 40, 1280, 680}},
      {"1280x720, 60 wide bar left", 1024, 600, {60, 0, 1220, 720}, {158, 60, 1024, 600}},
      {"1440x900, only the height too small", 1400, 900, {0, 0, 1440, 860}, {20, 0, 1400, 860}},
      {"second screen right of the first", 1400, 730, {1920, 0, 1366, 728}, {1920, 0, 1366, 728}},
      {"800x480", 1400, 730, {0, 0, 800, 480}, {0, 0, 1024, 600}},
      {"800x480 below a bar", 1024, 600, {0, 30, 800, 450}, {0, 30, 1024, 600}},
  };
  for (const place_case_t& c : cases) {
    rect_t r = program_window_place(c.w, c.h, &c.usable);
    EXPECT_EQ(r.x, c.placed.x) << c.screen;
    EXPECT_EQ(r.y, c.placed.y) << c.screen;
    EXPECT_EQ(r.w, c.placed.w) << c.screen;
    EXPECT_EQ(r.h, c.placed.h) << c.screen;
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
