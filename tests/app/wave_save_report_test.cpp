// The failed-save strip of a test tab on the toolkit's clock, which the test moves by hand.
#include "app/wave_save_report.h"

#include "app/status_strip.h"
#include "app/support/app_fixture.h"

namespace {

// The main window's strip template: each strip shown is a clone of it beside it.
const char* const TEMPLATE_XML =
    "<view name=\"system_bar_bottom\" h=\"20\"><label name=\"status_bar\"/></view>";
const uint32_t FADE_MS = 500;

class WaveSaveReportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    widget_t* bottom = load(TEMPLATE_XML);
    ASSERT_NE(bottom, nullptr);
    system_bar_bottom_init(bottom);
    page = wave_page_create();
    ASSERT_NE(page, nullptr);
    page->logger = &logger;
  }
  void TearDown() override {
    wave_page_destroy(page);
    system_bar_bottom_init(NULL);
    AppTest::TearDown();
  }
  int32_t strips() { return widget_count_children(win) - 1; }

  wave_page_t* page = NULL;
  csv_logger_t logger = {};
};

// Refusals and saved batches alternate (a part cut on refusal, a nearly full disk where a short
// batch still fits): the strip stays, whole, for 5 s from its showing, and the first batch saved
// after them takes it away.
TEST_F(WaveSaveReportTest, ShownTheStripStaysFiveSecondsAndGoesAtTheNextSavedBatch) {
  wave_save_report_note(page, false);
  widget_t* strip = page->save_strip;
  ASSERT_NE(strip, nullptr);
  advance(1000);
  wave_save_report_note(page, true);
  advance(FADE_MS);
  ASSERT_EQ(page->save_strip, strip);  // still held, so not freed: its opacity can be read
  EXPECT_EQ(strip->opacity, 255);
  wave_save_report_note(page, false);
  EXPECT_EQ(page->save_strip, strip);
  advance(SYSTEM_BAR_REQUEST_HIDE_DELAY_MS - 1000 - FADE_MS - 100);
  wave_save_report_note(page, true);  // 4.9 s after the showing
  ASSERT_EQ(page->save_strip, strip);
  EXPECT_EQ(strip->opacity, 255);
  EXPECT_EQ(strips(), 1);

  advance(200);
  wave_save_report_note(page, true);
  EXPECT_EQ(page->save_strip, nullptr);
  advance(FADE_MS + 100);
  EXPECT_EQ(strips(), 0);
}

}  // namespace
