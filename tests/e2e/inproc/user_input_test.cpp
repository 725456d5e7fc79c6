// What a hurried or careless user does: clicks apply twice, switches products while drawing,
// resizes the window while samples stream. A message or nothing, never a crash, a hang or a
// lost row.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/wave_page.h"
#include "e2e/inproc/support/e2e_fixture.h"

namespace {

class UserInputTest : public E2eTest {};

// Two clicks in a row on apply: both configurations are sent whole, one after the other, and
// the configuration completes.
TEST_F(UserInputTest, ADoubleClickOnApplySendsTheConfigurationTwice) {
  OpenPort();
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "config_tab_button");
  NewFrames();
  DoubleClickOn(Find("qel5ka_apply_config_btn"));
  EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
  Settle(200);
  const std::vector<std::string> once = {
      "AA 55 00 08 00 00 24 48 00 74",
      "AA 55 00 08 00 00 20 01 00 29",
      "AA 55 00 0A 00 00 21 01 00 02 00 2E",
      "AA 55 00 10 00 00 22 00 42 18 00 00 42 14 00 00 00 E2",
      "AA 55 00 10 00 00 22 01 42 18 00 00 42 14 00 00 00 E3",
  };
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(NewFrames(), twice);
  EXPECT_TRUE(WaitForStrip("功能配置完成"));
  Shot("applied_twice");
}

// Another product chosen while qel5ka draws: its page shows, qel5ka goes on logging and
// drawing in the background, and stops whole when the user comes back to stop it.
TEST_F(UserInputTest, SwitchingProductsWhileDrawingLosesNoRow) {
  OpenPort();
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "test_tab_button");
  wave_page_t* page = wave_pages_find("qel5ka");
  ClickOn(page->start_btn);
  ASSERT_TRUE(PumpUntil([&] { return page->rows >= 5; }));
  for (const char* model : {"vor2323", "qel7mb", "vor3737"}) {
    ShowProduct(model);
    Settle(100);
    EXPECT_STREQ(main_window_product(), model);
  }
  Shot("other_product");
  // The other models' test tabs are locked while qel5ka draws.
  EXPECT_FALSE(widget_get_enable(In("vor3737_tab_button_group", "test_tab_button")));
  ShowProduct("qel5ka");
  uint64_t rows = page->rows;
  ASSERT_TRUE(PumpUntil([&] { return page->rows > rows + 3; }));
  ClickOn(page->start_btn);
  EXPECT_EQ(Text(page->start_btn), "开始");
  CheckLog("qel5ka", page, {0, 1}, 2);
}

// The window made smaller and larger while vor2323 streams: it lays out again, and the log and
// the curves stay whole.
TEST_F(UserInputTest, ResizingWhileStreamingLosesNoRow) {
  wave_page_t* page = StartVor2323Streaming(200, 50);
  ASSERT_NE(page, nullptr);
  ResizeWindow(PROGRAM_MIN_W, PROGRAM_MIN_H);
  Settle(200);
  Shot("small");
  EXPECT_LE(page->chart->w, PROGRAM_MIN_W - 230);  // right of the 230 wide side panel
  ResizeWindow(1500, 800);
  Settle(200);
  Shot("large");
  uint64_t rows = page->rows;
  ASSERT_TRUE(PumpUntil([&] { return page->rows > rows + 50; }, 10000));
  ClickOn(page->start_btn);
  CheckLog("vor2323", page, {0, 1, 2, 3, 4, 5, 6}, 7);
}

}  // namespace
