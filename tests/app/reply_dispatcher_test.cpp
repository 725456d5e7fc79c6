// The reply dispatcher: the texts of failed and timed-out commands, how a failure ends a
// configuration, where samples go, and the chart tooltips under a pressed pointer.
#include "app/reply_dispatcher.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/support/app_window_fixture.h"
#include "core/color.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/alarm_module.h"
#include "module_link/qel5ka_config.h"
#include "framework/style/style.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "app/wave_page.h"
#include "chart/series.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/support/cmd_recorder.h"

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
  static std::string Text(widget_t* w) {
    char buf[64] = {0};
    widget_get_text_utf8(w, buf, sizeof(buf));
    return buf;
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
      {0, {}, serial_cmd_dispatch_wait_cmds_cut_short,
       "功能配置：串口已关闭，配置未完成，请打开串口后重新应用配置", red},
  };
  for (const posted_t& c : cases) {
    serial_communicator_post_event(serial_cmd_event_create(
        c.id, c.data.empty() ? nullptr : c.data.data(), (uint32_t)c.data.size(), c.kind));
    // The cut-short request waits beneath the time-out strip until that has been read.
    PumpUntil([&] { return serial_communicator_get_event_count() == 0 && Status() == c.status; },
              10000);
    uint32_t background = 0;
    EXPECT_EQ(Status(&background), c.status) << c.id;
    EXPECT_EQ(background, c.background.color) << c.id;
  }
}

// Replies refused past the queue's bound for them (the UI thread far behind): a red strip names
// the samples they carried.
TEST_F(ReplyDispatcherTest, SamplesLostPastTheQueuesBoundAreToldInRed) {
  for (uint32_t i = 0; i < SERIAL_UI_QUEUE_MAX_REPLY_EVENTS + 2; i++) {
    serial_cmd_event_t* e = serial_cmd_event_create(0, nullptr, 0, serial_cmd_dispatch_reply);
    e->samples = 250;
    serial_communicator_post_event(e);
  }
  ASSERT_TRUE(PumpUntil([] { return serial_communicator_get_event_count() == 0; }, 60000));
  uint32_t background = 0;
  EXPECT_EQ(Status(&background), "数据采集：处理不及，已丢失500个采样点");
  EXPECT_EQ(background, color_init(135, 0, 0, 255).color);
}

}  // namespace

namespace {

TEST_F(ReplyDispatcherTest, AFinishedRestoreAsksForTheCalibrationData) {
  // The restore is acknowledged without a record.
  CmdRecorder recorder;
  serial_communicator_post_event(serial_cmd_event_create(45, NULL, 0, serial_cmd_dispatch_reply));
  PumpUntil([] { return serial_communicator_get_event_count() == 0; });
  ASSERT_EQ(CmdRecorder::cmds().size(), 1u);
  EXPECT_EQ(CmdRecorder::cmds()[0].cmd.id, (int32_t)VOR1313_CMD_READ_CALIBRATION_DATA);
}

TEST_F(ReplyDispatcherTest, CalibrationDataFillsTheCalibrationTab) {
  vor1313_calibration_t data;
  for (int i = 0; i < 8; i++) {
    data.gain[i] = 1.5f + (float)i;
    data.detuning_vol[i] = -0.25f * (float)i;
  }
  serial_communicator_post_event(
      serial_cmd_event_create(46, &data, sizeof(data), serial_cmd_dispatch_reply));
  PumpUntil([] { return serial_communicator_get_event_count() == 0; });
  for (int i = 0; i < 8; i++) {
    std::string gain = "channel" + std::to_string(i + 1) + "_gain_calibration_edit";
    std::string detuning = "channel" + std::to_string(i + 1) + "_detuning_vol_calibration_edit";
    EXPECT_FLOAT_EQ(atof(Text(Find(gain.c_str())).c_str()), 1.5f + (float)i) << gain;
    EXPECT_FLOAT_EQ(atof(Text(Find(detuning.c_str())).c_str()), -0.25f * (float)i)
        << detuning;
  }
}

}  // namespace

namespace {

uint32_t points_of(wave_page_t* page) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < page->series.size; i++) n += series_count((widget_t*)page->series.elms[i]);
  return n;
}

// Three filled records of a vor2323 batch: 21 values, three per enabled channel's series.
TEST_F(ReplyDispatcherTest, ABatchHandsEveryFilledRecordToItsPage) {
  wave_page_t* page = wave_pages_find("vor2323");
  ASSERT_NE(page, nullptr);
  std::vector<vor2323_sample_t> batch(SERIAL_BATCH_RECORDS);
  memset(batch.data(), 0, batch.size() * sizeof(vor2323_sample_t));
  for (int i = 0; i < 3; i++) {
    batch[i].time_ms = 1000 + i;
    for (int k = 0; k < 8; k++) batch[i].value[k] = (float)(i * 10 + k);
  }
  uint8_t* enables = model_config_get_channel_enables(&vor2323_config_get()->head);
  uint32_t enabled = 0;
  for (uint32_t i = 0; i < page->series.size && i < 7; i++) enabled += enables[i + 1] ? 1 : 0;
  wave_page_on_start_click(page, NULL);
  uint32_t before = points_of(page);
  serial_communicator_post_event(serial_cmd_event_create(
      34, batch.data(), (uint32_t)(batch.size() * sizeof(vor2323_sample_t)),
      serial_cmd_dispatch_reply));
  PumpUntil([] { return serial_communicator_get_event_count() == 0; });
  EXPECT_GT(enabled, 0u);
  EXPECT_EQ(points_of(page) - before, 3 * enabled);
}

TEST_F(ReplyDispatcherTest, AChartsTooltipShowsOnlyWhileThePointerIsPressedInIt) {
  Pump(3);
  wave_page_t* page = wave_pages_find("qel7mb");
  ASSERT_NE(page, nullptr);
  point_t inside = {page->chart->w / 2, page->chart->h / 2};
  widget_to_screen(page->chart, &inside);
  pointer_event_t e;
  widget_dispatch(window_manager(),
                  pointer_event_init(&e, EVT_POINTER_DOWN, window_manager(), inside.x, inside.y));
  EXPECT_TRUE(page->tooltip->visible);
  // Outside every chart (the product list): all seven tooltips hide.
  widget_t* list = Find("product_list_view");
  point_t outside = {list->w / 2, list->h / 2};
  widget_to_screen(list, &outside);
  widget_dispatch(window_manager(),
                  pointer_event_init(&e, EVT_POINTER_DOWN, window_manager(), outside.x, outside.y));
  for (const char* model : app_model_names) {
    EXPECT_FALSE(wave_pages_find(model)->tooltip->visible) << model;
  }
}

}  // namespace

namespace {

// Alarm flags of qel5ka (interrupt mode): channel 1 in alarm turns its light red, channel 2
// without one stays grey; the lights of the qel5ka page, not another model's.
TEST_F(ReplyDispatcherTest, AlarmFlagsReachTheModelsLights) {
  ASSERT_EQ(qel5ka_config_get()->alert_mode, 0);
  alarm_flag_record_t flags = {2, {1, 0}};
  serial_communicator_post_event(
      serial_cmd_event_create(4, &flags, sizeof(flags), serial_cmd_dispatch_reply));
  PumpUntil([] { return serial_communicator_get_event_count() == 0; });
  widget_t* page = Find("qel5ka_page");
  widget_t* light1 = widget_lookup(page, "channel1_indicate_light_image", true);
  widget_t* light2 = widget_lookup(page, "channel2_indicate_light_image", true);
  ASSERT_NE(light1, nullptr);
  ASSERT_NE(light2, nullptr);
  EXPECT_STREQ(style_get_str(light1->style_obj, "icon", NULL), "red_indicate_light");
  EXPECT_STREQ(style_get_str(light2->style_obj, "icon", NULL), "gray_indicate_light");
}

}  // namespace

namespace {

// Rows of every CSV file in the log folder (lines that start with the time text); the files are
// removed, so the next count starts from none.
uint32_t take_logged_rows() {
  uint32_t rows = 0;
  const std::regex row("^\\d{8} \\d\\d:\\d\\d:\\d\\d,.*");
  DIR* d = opendir("log");
  if (d == NULL) return 0;
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string path = std::string("log/") + e->d_name;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) rows += std::regex_match(line, row) ? 1 : 0;
    unlink(path.c_str());
  }
  closedir(d);
  return rows;
}

// Points of channel 1's series.
uint32_t first_channel_points(wave_page_t* page) {
  return series_count(widget_lookup(page->chart, "s0", false));
}

void toggle_drawing(wave_page_t* page) { wave_page_on_start_click(page, NULL); }

template <typename Record>
std::vector<Record> batch_of(uint32_t first_filled, uint32_t filled) {
  std::vector<Record> batch(SERIAL_BATCH_RECORDS);
  memset(batch.data(), 0, batch.size() * sizeof(Record));
  for (uint32_t i = 0; i < first_filled + filled; i++) {
    for (float& v : batch[i].value) v = (float)i;
  }
  // A module whose acquisition clock starts at 0 s 0 ms stamps its first record 0.
  for (uint32_t i = first_filled; i < first_filled + filled; i++) batch[i].time_ms = 10 * (i + 1);
  return batch;
}

struct batch_case_t {
  uint32_t from;    // the first record with a time (0: the batch starts at 0 ms)
  uint32_t timed;   // records from there on with a time
  uint32_t filled;  // records drawn and logged, counted by hand
};

// The filled records of a streamed batch end at its last timed one; the zeroed tail is unfilled.
TEST_F(ReplyDispatcherTest, AStreamedBatchKeepsEveryRecordUpToItsLastTimedOne) {
  const batch_case_t cases[] = {
      {1, 249, 250},  // first record at 0 ms, then 249 timed ones
      {0, 3, 3},      // three filled, 247 unfilled
      {0, 0, 0},      // nothing filled
  };
  struct model_t {
    const char* name;
    int32_t id;
  };
  for (const model_t m : {model_t{"vor2323", VOR2323_CMD_GET_CHANNEL_MULTI_DATA},
                          model_t{"vor1313", VOR1313_CMD_GET_CHANNEL_MULTI_DATA}}) {
    wave_page_t* page = wave_pages_find(m.name);
    ASSERT_NE(page, nullptr);
    model_config_get_channel_enables(page->settings)[1] = 1;
    for (const batch_case_t& c : cases) {
      toggle_drawing(page);
      if (m.id == VOR2323_CMD_GET_CHANNEL_MULTI_DATA) {
        std::vector<vor2323_sample_t> batch = batch_of<vor2323_sample_t>(c.from, c.timed);
        on_cmd_reply(m.id, batch.data());
      } else {
        std::vector<vor1313_sample_t> batch = batch_of<vor1313_sample_t>(c.from, c.timed);
        on_cmd_reply(m.id, batch.data());
      }
      EXPECT_EQ(first_channel_points(page), c.filled) << m.name << " " << c.timed;
      toggle_drawing(page);
      EXPECT_EQ(take_logged_rows(), c.filled) << m.name << " " << c.timed;
    }
  }
}

// A reply already queued for the UI when drawing stops reaches neither the curve nor the closed
// log: every point on the chart has its row.
TEST_F(ReplyDispatcherTest, AReplyDeliveredAfterStopIsNeitherDrawnNorLogged) {
  wave_page_t* qel7mb = wave_pages_find("qel7mb");
  wave_page_t* vor1313 = wave_pages_find("vor1313");
  ASSERT_NE(qel7mb, nullptr);
  ASSERT_NE(vor1313, nullptr);
  qel7mb_sample_t sample = {1000, {1, 2, 3, 4, 5, 6, 7, 8}};
  std::vector<vor1313_sample_t> batch = batch_of<vor1313_sample_t>(0, 3);
  struct late_t {
    wave_page_t* page;
    int32_t id;
    const void* data;
    uint32_t size;
    uint32_t samples;
  };
  const late_t cases[] = {
      {qel7mb, QEL7MB_CMD_READ_CHANNEL_DATA, &sample, sizeof(sample), 1},
      {vor1313, VOR1313_CMD_GET_CHANNEL_MULTI_DATA, batch.data(),
       (uint32_t)(batch.size() * sizeof(vor1313_sample_t)), 3},
  };
  for (const late_t& c : cases) {
    model_config_get_channel_enables(c.page->settings)[1] = 1;
    toggle_drawing(c.page);
    on_cmd_reply(c.id, (void*)c.data);
    serial_communicator_post_event(
        serial_cmd_event_create(c.id, c.data, c.size, serial_cmd_dispatch_reply));
    toggle_drawing(c.page);
    ASSERT_FALSE(c.page->running);
    PumpUntil([] { return serial_communicator_get_event_count() == 0; });
    EXPECT_EQ(first_channel_points(c.page), c.samples) << c.id;
    EXPECT_EQ(take_logged_rows(), c.samples) << c.id;
  }
}

}  // namespace
