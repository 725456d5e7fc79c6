// The reply dispatcher: the texts of failed and timed-out commands, how a failure ends a
// configuration, where samples go, and the chart tooltips under a pressed pointer.
#include "app/reply_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/support/app_window_fixture.h"
#include "core/color.h"
#include "module_link/serial_ui_queue.h"

namespace {

std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(ReplyDispatcherTextTest, AFailedCommandShowsItsMessageAndTheModuleErrorCode) {
  struct err_case_t {
    int32_t id;
    std::vector<uint8_t> payload;
    bool shown;
    const char* text;
  };
  const err_case_t cases[] = {
      {2, {0x48, 0, 0, 5}, true, "功能配置：从机地址配置失败，错误码5"},
      {36, {1, 2, 3, 200, 9}, true, "功能配置：采样频率配置失败，错误码200"},
      {30, {0, 0, 0, 7}, true, "，错误码7"},  // no message of its own: the code alone
      {0, {0, 0, 0, 1}, true, "，错误码1"},
      {49, {0, 0, 0, 2}, true, "，错误码2"},
      {2, {0x48, 0, 0}, true, "功能配置：从机地址配置失败"},  // too short for a code
      {2, {}, true, "功能配置：从机地址配置失败"},
      {30, {1}, true, ""},
      {17, {0, 0, 0, 5}, false, "功能配置：报警标志读取错误"},  // periodic reads fail silently
      {26, {0, 0, 0, 5}, false, "功能配置：获取通道数据失败"},
      {37, {0, 0, 0, 5}, false, ""},
      {39, {0, 0, 0, 3}, true, "功能配置：通道模式配置失败，错误码3"},
      {48, {0, 0, 0, 4}, true, "功能配置：配置电流增益失败，错误码4"},
  };
  for (const err_case_t& c : cases) {
    bool shown = !c.shown;
    std::u16string text =
        cmd_err_text(c.id, c.payload.empty() ? nullptr : c.payload.data(),
                     (uint32_t)c.payload.size(), &shown);
    EXPECT_EQ(shown, c.shown) << c.id;
    EXPECT_EQ(utf8(text), c.text) << c.id << " with " << c.payload.size() << " bytes";
  }
}

TEST(ReplyDispatcherTextTest, ATimedOutCommandShowsItsTextUnlessItIsAPeriodicRead) {
  struct timeout_case_t {
    int32_t id;
    const char* text;
  };
  const timeout_case_t cases[] = {
      {0, "功能配置：未知错误"},          {55, "功能配置：未知错误"},
      {-3, "功能配置：未知错误"},         {13, "功能配置：采样率配置超时"},
      {15, "功能配置：从机地址配置超时"}, {16, "功能配置：报警模式配置超时"},
      {18, "功能配置：报警温度阀值配置超时"}, {32, "功能配置：通道使能配置超时"},
      {21, "功能配置：通道模式配置超时"}, {28, "功能配置：热电偶型号配置超时"},
      {29, "功能配置：测温配置超时"},     {35, "功能配置：工作模式配置超时"},
      {36, "功能配置：采样频率配置超时"}, {44, "功能配置：未知错误"},
      {54, "功能配置：设备正忙"},         {30, ""},
      {4, ""},                            {22, ""},
      {34, ""},                           {41, ""},
      {47, ""},                           {53, ""},
  };
  for (const timeout_case_t& c : cases) {
    EXPECT_EQ(utf8(cmd_timeout_text(c.id)), c.text) << c.id;
  }
}

}  // namespace

namespace {

struct posted_t {
  int32_t id;
  std::vector<uint8_t> data;
  serial_cmd_handler_t kind;
  const char* status;  // the newest strip's text afterwards
  color_t background;
};

class ReplyDispatcherTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    ASSERT_NE(application_init(), RET_FAIL);
  }
};

// Each result travels the module link's queue to the installed handler, as from the reader.
TEST_F(ReplyDispatcherTest, ResultsOfTheModuleLinkReachTheStatusStrip) {
  const color_t red = color_init(135, 0, 0, 255);
  const color_t green = color_init(0, 100, 10, 255);
  const posted_t cases[] = {
      {2, {0x48, 0, 0, 5}, serial_cmd_dispatch_err, "功能配置：从机地址配置失败，错误码5", red},
      {2, {0x48, 0, 0}, serial_cmd_dispatch_err, "功能配置：从机地址配置失败", red},
      {30, {0, 0, 0, 9}, serial_cmd_dispatch_err, "，错误码9", red},
      {55, {}, serial_cmd_dispatch_timeout, "功能配置：未知错误", red},
      {0, {}, serial_cmd_dispatch_all_wait_recv, "功能配置完成", green},
      // A silent time-out (the vor3737 emf read) leaves the last text standing.
      {30, {}, serial_cmd_dispatch_timeout, "功能配置完成", green},
      {0, {}, serial_cmd_dispatch_wait_recv_timeout, "功能配置：等待超时", red},
      {6, {0, 0, 0, 1}, serial_cmd_dispatch_err, "功能配置：等待超时", red},
  };
  for (const posted_t& c : cases) {
    serial_communicator_post_event(serial_cmd_event_create(
        c.id, c.data.empty() ? nullptr : c.data.data(), (uint32_t)c.data.size(), c.kind));
    PumpUntil([] { return serial_communicator_get_event_count() == 0; });
    uint32_t background = 0;
    EXPECT_EQ(Status(&background), c.status) << c.id;
    EXPECT_EQ(background, c.background.color) << c.id;
  }
}

}  // namespace
