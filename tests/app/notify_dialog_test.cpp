/*
 * Drives the notice dialog with a stepped clock through three cases: a plain notice, a waiting
 * notice whose dots grow until it times out, and a waiting notice finished early. The fixture
 * finds the single notice window by name in the window manager, then reads its title colour and
 * content text through named children. notice() returns null once that window has closed. Each
 * check falls at a known time because time only moves through advance(), measured against
 * NOTIFY_DIALOG_DOTS_PERIOD_MS and NOTIFY_DIALOG_CLOSE_DELAY_MS.
 */
#include "app/notify_dialog.h"

#include <string>

#include "app/support/app_fixture.h"
#include "core/color.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/window_manager/window_manager.h"

namespace {

const uint32_t NORMAL = 0xFF794E1E;  // "#1E4E79FF" as r | g << 8 | b << 16 | a << 24
const uint32_t ERROR = 0xFF0D1763;   // "#63170DFF"

class NotifyDialogTest : public AppTest {
 protected:
  widget_t* notice() { return widget_lookup(window_manager(), "notify_dialog", false); }
  widget_t* part(const char* name) { return widget_lookup(notice(), name, true); }
  uint32_t title_colour() {
    // The fallback is transparent black, which matches neither NORMAL nor ERROR, so a missing
    // bg_color fails the comparison.
    return style_get_color(part("title_view")->style_obj, "bg_color", color_init(0, 0, 0, 0)).color;
  }
  std::string content() { return utf8_text(part("content_label")); }
};

// The caller's open handler gets the notice as context.
int s_opened = 0;
ret_t count_open(void* ctx, event_t* e) {
  // Counts a call only when its context is the event's target, which proves the notice itself is
  // passed as context.
  if (ctx == e->target) s_opened++;
  return RET_OK;
}

TEST_F(NotifyDialogTest, APlainNoticeClosesTwoSecondsAfterItOpened) {
  ASSERT_EQ(notify_dialog_show(u"提示", u"串口配置：串口打开成功", true), RET_OK);
  ASSERT_NE(notice(), nullptr);
  // A plain notice shown with true gets the ERROR title colour.
  EXPECT_EQ(title_colour(), ERROR);
  EXPECT_EQ(utf8_text(part("title_label")), "提示");
  EXPECT_EQ(content(), "串口配置：串口打开成功");
  advance(500);  // opened
  ASSERT_NE(notice(), nullptr);
  // The notice still exists at 500 and is gone after another close delay plus 500, which bounds
  // when it closes.
  advance(NOTIFY_DIALOG_CLOSE_DELAY_MS + 500);
  EXPECT_EQ(notice(), nullptr);
}

TEST_F(NotifyDialogTest, AWaitingNoticeWithoutOutcomeTimesOutInRed) {
  s_opened = 0;
  uint32_t timer = notify_dialog_show_waiting(u"配置", u"正在配置", 3000, u"功能配置：等待超时",
                                              count_open);
  EXPECT_NE(timer, 0u);
  EXPECT_EQ(title_colour(), NORMAL);
  // The waiting text carries six trailing spaces; each step turns one space into a dot, so dots
  // plus spaces always total six.
  EXPECT_EQ(content(), "正在配置      ");
  advance(250);
  EXPECT_EQ(s_opened, 1);
  std::string seen;
  // Five steps of one period each show zero to four dots, so the first step after opening still
  // shows none.
  for (int i = 0; i < 5; i++) {
    advance(NOTIFY_DIALOG_DOTS_PERIOD_MS);
    seen += content() + "|";
  }
  EXPECT_EQ(seen, "正在配置      |正在配置.     |正在配置..    |正在配置...   |正在配置....  |");
  advance(3000 - 2750 + NOTIFY_DIALOG_DOTS_PERIOD_MS + 250);  // the first step past 3000 ms
  EXPECT_EQ(content(), "功能配置：等待超时");
  // Once past the 3000 timeout, the content becomes the timeout text and the title switches to the
  // error colour.
  EXPECT_EQ(title_colour(), ERROR);
  advance(NOTIFY_DIALOG_CLOSE_DELAY_MS + 500);
  EXPECT_EQ(notice(), nullptr);
}

TEST_F(NotifyDialogTest, AnOutcomeShowsAtTheNextStepAndALateOneChangesNothing) {
  notify_dialog_show_waiting(u"配置", u"正在配置", 10000, u"超时", NULL);
  advance(750);
  ASSERT_EQ(notify_dialog_finish(u"功能配置：配置成功", false), RET_OK);
  // finish does not redraw at once; the outcome appears only at the next dots step.
  EXPECT_NE(content(), "功能配置：配置成功");
  advance(NOTIFY_DIALOG_DOTS_PERIOD_MS);
  EXPECT_EQ(content(), "功能配置：配置成功");
  EXPECT_EQ(title_colour(), NORMAL);
  // The close is scheduled: the module has forgotten the notice.
  ASSERT_EQ(notify_dialog_finish(u"功能配置：配置失败", true), RET_OK);
  // This second finish still returned RET_OK, yet neither the content nor the colour changes at
  // the next step.
  advance(NOTIFY_DIALOG_DOTS_PERIOD_MS);
  EXPECT_EQ(content(), "功能配置：配置成功");
  EXPECT_EQ(title_colour(), NORMAL);
  advance(NOTIFY_DIALOG_CLOSE_DELAY_MS);
  EXPECT_EQ(notice(), nullptr);
}

}  // namespace
