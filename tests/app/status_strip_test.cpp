#include "app/status_strip.h"

#include <string>
#include <vector>

#include "app/reply_dispatcher.h"
#include "app/support/app_fixture.h"
#include "core/color.h"
#include "core/wcs.h"
#include "framework/style/style.h"

namespace {

// The template is hidden, as a main window keeps it; each message shows a clone.
const char* const STRIP_XML =
    "<view name=\"bottom_area\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
    "<view name=\"system_bar_bottom\" x=\"0\" y=\"0\" w=\"100\" h=\"30\" visible=\"false\">"
    "<label name=\"status_bar\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
    "</view></view>";

// What a full cycle of a normal strip takes by default: fade-in, hide delay, fade-out.
const uint32_t FADE_MS = 500;
const uint32_t CYCLE_MS = FADE_MS + SYSTEM_BAR_HIDE_DELAY_MS + FADE_MS;

class StatusStripTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    area = load(STRIP_XML);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(system_bar_bottom_init(find("system_bar_bottom")), RET_OK);
  }
  void TearDown() override {
    system_bar_bottom_reset_hide_delay();
    system_bar_bottom_init(NULL);
    AppTest::TearDown();
  }
  // The clones alive in the template's parent, oldest first.
  std::vector<widget_t*> strips() {
    std::vector<widget_t*> all;
    for (int32_t i = 1; i < widget_count_children(area); i++) {
      all.push_back(widget_get_child(area, i));
    }
    return all;
  }
  static widget_t* label(widget_t* strip) { return widget_lookup(strip, "status_bar", true); }
  // count reports of lost samples each, every ms.
  void report_losses(uint32_t count, uint32_t lost, uint32_t every_ms) {
    for (uint32_t i = 0; i < count; i++) {
      on_samples_lost(0, &lost);
      advance(every_ms);
    }
  }
  static color_t colour(widget_t* w, const char* name) {
    return style_get_color(w->style_obj, name, color_init(1, 2, 3, 4));
  }
  widget_t* area = NULL;
};

TEST_F(StatusStripTest, EachKindGetsItsColoursAndAFullWidthStripAtTheBottom) {
  struct kind_case_t {
    system_bar_kind_t kind;
    color_t background;
  } cases[] = {
      {SYSTEM_BAR_INFO, color_init(0, 32, 96, 255)},
      {SYSTEM_BAR_ERROR, color_init(135, 0, 0, 255)},
      {SYSTEM_BAR_SUCCESS, color_init(0, 100, 10, 255)},
  };
  for (const kind_case_t& c : cases) {
    widget_t* strip = system_bar_bottom_show(u"串口配置：串口打开成功", c.kind, false);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->parent, area);
    EXPECT_TRUE(widget_is_visible(strip));
    EXPECT_EQ(strip->x, 0);
    EXPECT_EQ(strip->y, 270);
    EXPECT_EQ(strip->w, 400);
    EXPECT_EQ(strip->h, 30);
    EXPECT_EQ(colour(strip, "bg_color").color, c.background.color) << c.kind;
    EXPECT_EQ(colour(label(strip), "text_color").color, color_init(255, 255, 255, 255).color);
    EXPECT_EQ(utf8_text(label(strip)), "串口配置：串口打开成功");
    EXPECT_FALSE(widget_get_prop_bool(strip, "waiting", true));
  }
  EXPECT_EQ(strips().size(), 3u);
}

TEST_F(StatusStripTest, AStripFadesInStaysForTheHideDelayAndGoes) {
  widget_t* first = system_bar_bottom_show_error(u"功能配置：等待超时");
  advance(FADE_MS / 2);
  EXPECT_GT(first->opacity, 0);
  EXPECT_LT(first->opacity, 255);
  // A second error within a second: a strip of its own over the first.
  widget_t* second = system_bar_bottom_show_error(u"功能配置：配置失败");
  advance(FADE_MS + 100);
  EXPECT_EQ(first->opacity, 255);
  EXPECT_EQ(strips(), (std::vector<widget_t*>{first, second}));

  // The first goes on its own schedule; the second, shown 250 ms later, is still there.
  advance(CYCLE_MS - FADE_MS / 2 - FADE_MS - 100 - 100);
  EXPECT_EQ(strips().size(), 2u);
  advance(150);
  EXPECT_EQ(strips(), std::vector<widget_t*>{second});
  advance(FADE_MS / 2);
  EXPECT_TRUE(strips().empty());
}

TEST_F(StatusStripTest, ALastingStripStaysUnderLaterMessagesUntilItIsHidden) {
  widget_t* lasting = system_bar_bottom_show_lasting(u"功能测试：模块无应答", SYSTEM_BAR_ERROR);
  ASSERT_NE(lasting, nullptr);
  EXPECT_EQ(colour(lasting, "bg_color").color, color_init(135, 0, 0, 255).color);
  advance(3 * CYCLE_MS);
  EXPECT_EQ(lasting->opacity, 255);
  widget_t* later = system_bar_bottom_show_success(u"功能配置完成");
  advance(FADE_MS + 100);
  EXPECT_EQ(strips(), (std::vector<widget_t*>{lasting, later}));
  advance(CYCLE_MS);
  EXPECT_EQ(strips(), std::vector<widget_t*>{lasting});
  // Hidden, it fades out at once.
  ASSERT_EQ(system_bar_bottom_hide(lasting), RET_OK);
  advance(FADE_MS + 100);
  EXPECT_TRUE(strips().empty());

  // Hidden while it still fades in: it fades out once it is shown.
  widget_t* early = system_bar_bottom_show_lasting(u"x", SYSTEM_BAR_ERROR);
  advance(FADE_MS / 2);
  system_bar_bottom_hide(early);
  EXPECT_EQ(strips(), std::vector<widget_t*>{early});
  advance(FADE_MS / 2 + FADE_MS + 100);
  EXPECT_TRUE(strips().empty());
  // Later strips keep the hide delay.
  widget_t* normal = system_bar_bottom_show_info(u"y");
  advance(FADE_MS + SYSTEM_BAR_HIDE_DELAY_MS - 100);
  EXPECT_EQ(strips(), std::vector<widget_t*>{normal});
}

TEST_F(StatusStripTest, TheHideDelayAppliesToStripsCreatedAfterIt) {
  system_bar_bottom_set_hide_delay(5000);
  widget_t* slow = system_bar_bottom_show_info(u"5 s");
  system_bar_bottom_reset_hide_delay();
  widget_t* normal = system_bar_bottom_show_info(u"1.2 s");
  advance(CYCLE_MS + 50);
  EXPECT_EQ(strips(), std::vector<widget_t*>{slow});
  EXPECT_EQ(slow->opacity, 255);
  (void)normal;
  advance(FADE_MS + 5000 + FADE_MS - CYCLE_MS);
  EXPECT_TRUE(strips().empty());
}

// The port lost while a configuration was under way: the loss is told first, then the request
// to apply again. The request waits beneath the loss until it has been read, then stays for its
// own five seconds.
TEST_F(StatusStripTest, ARequestWaitsForTheMessageBeingReadAndThenStaysFiveSeconds) {
  widget_t* lost = system_bar_bottom_show_error(u"串口配置：串口连接已断开");
  advance(10);
  widget_t* request =
      system_bar_bottom_show_request(u"功能配置：串口已关闭，配置未完成，请打开串口后重新应用配置",
                                     SYSTEM_BAR_ERROR);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(colour(request, "bg_color").color, color_init(135, 0, 0, 255).color);
  EXPECT_EQ(strips(), (std::vector<widget_t*>{request, lost}));  // the loss drawn over it
  advance(CYCLE_MS - 10 + 50);
  ASSERT_EQ(strips(), std::vector<widget_t*>{request});
  EXPECT_EQ(request->opacity, 255);
  // Shown through the loss's fade-out, then for its delay in full.
  advance(FADE_MS + SYSTEM_BAR_REQUEST_HIDE_DELAY_MS - 100);
  ASSERT_EQ(strips(), std::vector<widget_t*>{request});
  EXPECT_EQ(request->opacity, 255);
  advance(FADE_MS + 100);
  EXPECT_TRUE(strips().empty());

  // A longer hide delay is kept.
  system_bar_bottom_set_hide_delay(6000);
  widget_t* browser = system_bar_bottom_show_request_utf8("无法打开浏览器，请访问：https://x");
  system_bar_bottom_reset_hide_delay();
  advance(FADE_MS + 6000 - 100);
  EXPECT_EQ(strips(), std::vector<widget_t*>{browser});
  advance(FADE_MS + 200);
  EXPECT_TRUE(strips().empty());
}

// What comes while a request shows is drawn over it at once, as every new message; the request
// is seen again once that has gone, for as long as it was covered. A lasting strip shown
// meanwhile waits beneath the request.
TEST_F(StatusStripTest, ALaterMessageCoversARequestThatThenStaysAsLongAgain) {
  widget_t* request = system_bar_bottom_show_request(u"请打开串口后重新应用配置", SYSTEM_BAR_ERROR);
  advance(1000);
  widget_t* opened = system_bar_bottom_show_success(u"串口配置：串口打开成功");
  widget_t* silent = system_bar_bottom_show_lasting(u"功能测试：模块无应答", SYSTEM_BAR_ERROR);
  EXPECT_EQ(strips(), (std::vector<widget_t*>{silent, request, opened}));
  advance(CYCLE_MS + 50);
  EXPECT_EQ(strips(), (std::vector<widget_t*>{silent, request}));
  // Its own time would end 6 s after it came; covered for 2.2 s, it stays that much longer.
  advance(FADE_MS + SYSTEM_BAR_REQUEST_HIDE_DELAY_MS + FADE_MS - 1000 - CYCLE_MS);
  ASSERT_EQ(strips(), (std::vector<widget_t*>{silent, request}));
  EXPECT_EQ(request->opacity, 255);
  advance(CYCLE_MS);
  EXPECT_EQ(strips(), std::vector<widget_t*>{silent});
}

TEST_F(StatusStripTest, WaitingDotsCycleAndAlwaysEndInSixCharacters) {
  ASSERT_EQ(system_bar_bottom_show_waiting_info(u"正在配置"), RET_OK);
  widget_t* strip = strips().back();
  EXPECT_TRUE(widget_get_prop_bool(strip, "waiting", false));
  EXPECT_EQ(utf8_text(label(strip)), "正在配置      ");
  advance(FADE_MS + SYSTEM_BAR_DOTS_PERIOD_MS / 2);  // shown: the dots start on a 500 ms timer
  std::vector<std::string> seen;
  for (int i = 0; i < 7; i++) {
    advance(SYSTEM_BAR_DOTS_PERIOD_MS);
    seen.push_back(utf8_text(label(strip)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"正在配置      ", "正在配置.     ", "正在配置..    ",
                                            "正在配置...   ", "正在配置....  ", "正在配置..... ",
                                            "正在配置      "}));
  // A waiting strip does not go by itself.
  advance(10000);
  EXPECT_EQ(strips(), std::vector<widget_t*>{strip});
}

TEST_F(StatusStripTest, TheNextMessageEndsAWaitingStripAndItsRecord) {
  ASSERT_EQ(system_bar_bottom_show_waiting_info(u"正在配置"), RET_OK);
  widget_t* waiting = strips().back();
  advance(2000);
  widget_t* success = system_bar_bottom_show_success(u"功能配置：配置成功");
  advance(SYSTEM_BAR_HIDE_DELAY_MS + FADE_MS + 50);
  // The waiting strip (and the record it owns: the leak check sees it) is gone; the success
  // strip, shown at the same moment, is still waiting for its own fade-out.
  EXPECT_EQ(strips(), std::vector<widget_t*>{success});
  (void)waiting;
  advance(FADE_MS);
  EXPECT_TRUE(strips().empty());
}

TEST_F(StatusStripTest, AWaitingTextTooLongForTheDisplayIsCutBeforeTheDots) {
  std::u16string text(SYSTEM_BAR_TEXT_SIZE + 40, u'长');
  ASSERT_EQ(system_bar_bottom_show_waiting_info(text.c_str()), RET_OK);
  const wchar16_t* shown = widget_get_text(label(strips().back()));
  ASSERT_NE(shown, nullptr);
  uint32_t len = wcs_len(shown);
  EXPECT_EQ(len, SYSTEM_BAR_TEXT_SIZE - 1u);
  EXPECT_EQ(std::u16string(shown + len - SYSTEM_BAR_DOTS_WIDTH), u"      ");
  EXPECT_EQ(shown[len - SYSTEM_BAR_DOTS_WIDTH - 1], u'长');
}

TEST_F(StatusStripTest, NothingIsShownWithoutATemplate) {
  system_bar_bottom_init(NULL);
  EXPECT_EQ(system_bar_bottom_show_error(u"x"), nullptr);
  EXPECT_EQ(system_bar_bottom_show_waiting_info(u"x"), RET_FAIL);
  EXPECT_TRUE(strips().empty());
}

// Samples lost past the UI queue's bound are told when the program is busiest and the next
// strip is near: the loss stays in red for as long as a request, not a passing message.
TEST_F(StatusStripTest, ALossOfSamplesIsReadForFiveSeconds) {
  uint32_t lost = 297540;
  on_samples_lost(0, &lost);
  ASSERT_EQ(strips().size(), 1u);
  widget_t* loss = strips()[0];
  EXPECT_EQ(utf8_text(label(loss)), "数据采集：处理不及，已丢失297540个采样点");
  EXPECT_EQ(colour(loss, "bg_color").color, color_init(135, 0, 0, 255).color);
  advance(FADE_MS + SYSTEM_BAR_REQUEST_HIDE_DELAY_MS - 100);
  ASSERT_EQ(strips(), std::vector<widget_t*>{loss});
  EXPECT_EQ(loss->opacity, 255);
  advance(FADE_MS + 200);
  EXPECT_TRUE(strips().empty());
}

// While the UI thread stays behind, a loss is reported at nearly every delivery. One strip tells
// them all: it counts from when it appeared, stays 5 s after the last report, and a message that
// comes after it waits for its time as it stood then, however long the reports go on.
TEST_F(StatusStripTest, LossReportsCloseTogetherShowOneStripWithTheirTotal) {
  report_losses(100, 3, 10);
  ASSERT_EQ(strips().size(), 1u);
  widget_t* loss = strips()[0];
  EXPECT_EQ(utf8_text(label(loss)), "数据采集：处理不及，已丢失300个采样点");
  advance(SYSTEM_BAR_REQUEST_HIDE_DELAY_MS - 100);  // 5 s since the last report, less 90 ms
  ASSERT_EQ(strips(), std::vector<widget_t*>{loss});
  EXPECT_EQ(loss->opacity, 255);
  report_losses(1, 3, 0);  // its 5 s start again
  advance(SYSTEM_BAR_REQUEST_HIDE_DELAY_MS - 100);
  ASSERT_EQ(strips(), std::vector<widget_t*>{loss});
  EXPECT_EQ(loss->opacity, 255);
  EXPECT_EQ(utf8_text(label(loss)), "数据采集：处理不及，已丢失303个采样点");
  advance(FADE_MS + 200);
  EXPECT_TRUE(strips().empty());
}

TEST_F(StatusStripTest, AMessageAfterALossStripIsReadWhileTheLossesGoOn) {
  report_losses(100, 3, 10);
  ASSERT_NE(system_bar_bottom_show_request(u"保存数据失败", SYSTEM_BAR_ERROR), nullptr);
  // The loss strip has 5 s and its fade-in left; the reports go on every 100 ms meanwhile.
  report_losses((FADE_MS + SYSTEM_BAR_REQUEST_HIDE_DELAY_MS + FADE_MS) / 100, 3, 100);
  std::vector<widget_t*> shown = strips();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(utf8_text(label(shown.back())), "保存数据失败") << "read on top";
  EXPECT_EQ(shown.back()->opacity, 255);
  // The losses since the first strip went are told beneath it, by one strip of their own.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(utf8_text(label(shown[0])).rfind("数据采集：处理不及，已丢失", 0), 0u);
}

}  // namespace
