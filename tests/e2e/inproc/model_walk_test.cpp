// Each model the way a user walks it: open the port, apply a configuration (the module must
// receive exactly the frames worked out below), then draw, pause, zoom, restore, continue and
// stop, and read the CSV log back against the curves and against what the module sent.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "app/main_window.h"
#include "app/wave_page.h"
#include "chart/axis.h"
#include "chart/series.h"
#include "e2e/inproc/support/e2e_fixture.h"

namespace {

class ModelWalkTest : public E2eTest {
 protected:
  float Prop(widget_t* w, const char* name) { return widget_get_prop_float(w, name, NAN); }

  // Applies with the model's apply button and waits for the dispatcher's verdict.
  void Apply(const char* model, const std::vector<std::string>& frames) {
    NewFrames();
    ClickOn((std::string(model) + "_apply_config_btn").c_str());
    EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
    EXPECT_TRUE(WaitForStrip("功能配置完成"));
    Shot("applied");
    EXPECT_EQ(NewFrames(), frames);
  }

  // Draws until at least rows samples arrived, pauses (rows go on, the curves hold still), zooms
  // into a box and restores the view while paused, continues, stops, and checks the log.
  void DrawPauseZoomStop(const char* model, const std::vector<uint32_t>& enabled,
                         uint32_t values_per_sample, uint32_t rows) {
    wave_page_t* page = wave_pages_find(model);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(enabled.empty());
    uint32_t first = enabled.front();
    ShowTab(model, "test_tab_button");
    ClickOn(page->start_btn);
    ASSERT_EQ(Text(page->start_btn), "停止");
    ASSERT_TRUE(PumpUntil([&] { return Points(page, first) >= rows; }, 10000))
        << Points(page, first);
    Shot("drawing");

    ClickOn(page->continue_btn);
    EXPECT_EQ(Text(page->continue_btn), "继续");
    uint32_t held = Points(page, first);
    uint64_t rows_at_pause = page->rows;
    EXPECT_TRUE(PumpUntil([&] { return page->rows > rows_at_pause + 4; }, 5000));
    EXPECT_EQ(Points(page, first), held) << "a paused curve moved";

    widget_t* y0 = widget_lookup(page->chart, "y0", false);
    float min = Prop(y0, "min"), max = Prop(y0, "max");
    // A box over the middle of the plot, starting on the curves (a box that starts beside them
    // selects nothing).
    // A press shows the chart's tooltip; it also ends the chart's first drag mode, which is a
    // series move until the first release.
    ClickOn(page->chart);
    EXPECT_TRUE(page->tooltip->visible);
    Drag(page->chart, 0.06f, 0.3f, 0.15f, 0.6f);
    Shot("zoomed");
    EXPECT_GT(Prop(y0, "min"), min);
    EXPECT_LT(Prop(y0, "max"), max);
    // Restore fits the newest span of data again, 0 included, with the page's margin around it.
    ClickOn(page->restore_btn);
    Shot("restored");
    float highest = 0, lowest = 0;
    for (uint32_t ch : enabled) {
      // Only the curves of that value axis count (vor2323 and qel7mb draw some on "y1").
      if (strcmp(widget_get_prop_str(Series(page, ch), "value_axis", "y0"), "y0") != 0) continue;
      // The newest span of the time axis, in points.
      uint32_t n = Points(page, ch);
      uint32_t span = (uint32_t)axis_get_range(widget_lookup(page->chart, "x0", false), true);
      for (uint32_t i = n > span ? n - span : 0; i < n; i++) {
        float v = *(const float*)series_get(Series(page, ch), i);
        highest = v > highest ? v : highest;
        lowest = v < lowest ? v : lowest;
      }
    }
    EXPECT_FLOAT_EQ(Prop(y0, "min"), lowest - page->y_margin);
    EXPECT_FLOAT_EQ(Prop(y0, "max"), highest + page->y_margin);

    ClickOn(page->continue_btn);
    EXPECT_EQ(Text(page->continue_btn), "暂停");
    // The held samples join the curve at the next push.
    EXPECT_TRUE(PumpUntil([&] { return Points(page, first) > held + 4; }, 5000));

    ClickOn(page->start_btn);
    EXPECT_EQ(Text(page->start_btn), "开始");
    EXPECT_EQ(page->logger->file, nullptr) << "the log stays open after stop";
    Shot("stopped");
    CheckLog(model, page, enabled, values_per_sample);
  }

};

TEST_F(ModelWalkTest, Qel5ka) {
  Shot("start");
  OpenPort();
  EXPECT_EQ(Status(), "串口配置：串口打开成功");
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "config_tab_button");
  ASSERT_TRUE(Choose(Find("qel5ka_module_addr_combo"), "0x49"));
  Type(Find("qel5ka_alert_temp_up_edit"), "39.5");
  Type(Find("qel5ka_alert_temp_down_edit"), "36");
  Shot("configured");
  Apply("qel5ka", {
                      "AA 55 00 08 00 00 24 49 00 75",  // slave address 0x49
                      "AA 55 00 08 00 00 20 01 00 29",  // 40 Hz
                      "AA 55 00 0A 00 00 21 01 00 02 00 2E",  // interrupt, positive, 4 times
                      "AA 55 00 10 00 00 22 00 42 1E 00 00 42 10 00 00 00 E4",  // ch 0: 39.5, 36
                      "AA 55 00 10 00 00 22 01 42 1E 00 00 42 10 00 00 00 E5",  // ch 1
                  });
  DrawPauseZoomStop("qel5ka", {0, 1}, 2, 20);
  csv_log_t log = ReadLog("qel5ka");
  EXPECT_EQ(log.settings, (std::vector<std::string>{
                              "配置", "输出频率：,40Hz", "报警模式：,中断模式", "报警极性：,正",
                              "触发次数：,4,", "报警温度上限：,39.500000",
                              "报警温度下限：,36.000000", ""}));
  EXPECT_EQ(log.header,
            (std::vector<std::string>{"时间（s）", "通道1(℃)-开启", "通道2(℃)-开启"}));
}

TEST_F(ModelWalkTest, Vor3535) {
  OpenPort();
  ShowProduct("vor3535");
  ShowTab("vor3535", "config_tab_button");
  ASSERT_TRUE(Choose(Find("vor3535_sample_rate_combo"), "10Hz"));
  ASSERT_TRUE(Choose(Find("vor3535_alert_mode_combo"), "比较模式"));
  ASSERT_TRUE(Choose(Find("vor3535_trigger_times_combo"), "6"));
  Shot("configured");
  Apply("vor3535", {
                       "AA 55 00 08 00 03 24 48 00 77",  // slave address 0x48
                       "AA 55 00 08 00 03 20 00 00 2B",  // 10 Hz
                       "AA 55 00 0A 00 03 21 00 00 03 00 31",  // comparison, positive, 6 times
                       "AA 55 00 10 00 03 22 00 42 18 00 00 42 14 00 00 00 E5",  // ch 0: 38, 37
                       "AA 55 00 10 00 03 22 01 42 18 00 00 42 14 00 00 00 E6",  // ch 1
                   });
  DrawPauseZoomStop("vor3535", {0, 1}, 2, 8);
  csv_log_t log = ReadLog("vor3535");
  EXPECT_EQ(log.settings, (std::vector<std::string>{
                              "配置", "输出频率：,10Hz", "报警模式：,比较模式", "报警极性：,正",
                              "触发次数：,6,", "报警温度上限：,38.000000",
                              "报警温度下限：,37.000000", ""}));
}

TEST_F(ModelWalkTest, Qel7mb) {
  OpenPort();
  // qel7mb's page is the one shown at start.
  ShowTab("qel7mb", "config_tab_button");
  for (const char* name : {"channel1_open_radio_btn", "channel3_open_radio_btn",
                           "channel8_open_radio_btn", "channel34_cur_mode_radio_btn"}) {
    ClickOn(In("qel7mb_page", name));
  }
  Shot("configured");
  Apply("qel7mb", {
                      "AA 55 00 08 00 01 30 85 00 BE",  // channels 1, 3 and 8
                      "AA 55 00 08 00 01 31 02 00 3C",  // pair 2 measures current
                  });
  DrawPauseZoomStop("qel7mb", {0, 2, 7}, 8, 8);
  csv_log_t log = ReadLog("qel7mb");
  EXPECT_TRUE(log.settings.empty());
  EXPECT_EQ(log.header, (std::vector<std::string>{
                            "时间（s）", "通道1(V)-开启", "通道2(V)-关闭", "通道3(mA)-开启",
                            "通道4(mA)-关闭", "通道5(V)-关闭", "通道6(V)-关闭", "通道7(V)-关闭",
                            "通道8(V)-开启"}));
  // The captions follow the pair modes at the start.
  EXPECT_EQ(Text(In("qel7mb_page", "ch2_text")), "CH3(电流)");
}

TEST_F(ModelWalkTest, Vor3939) {
  OpenPort();
  ShowProduct("vor3939");
  ShowTab("vor3939", "config_tab_button");
  ClickOn("vor3939_enable_ch2_check_btn");
  ClickOn("vor3939_enable_ch3_check_btn");
  ASSERT_TRUE(Choose(Find("vor3939_sample_rate_combo"), "12次/秒"));
  Shot("configured");
  Apply("vor3939", {
                       "AA 55 00 08 00 05 24 48 00 79",  // slave address 0x48
                       "AA 55 00 0B 00 05 25 00 00 00 F9 01 2E",  // channels 1, 4 to 8
                       "AA 55 00 08 00 05 20 01 00 2E",  // 12 per second
                       "AA 55 00 0A 00 05 21 01 00 02 00 33",  // interrupt, positive, 4 times
                       "AA 55 00 10 00 05 22 00 42 18 00 00 42 14 00 00 00 E7",  // ch 0: 38, 37
                       "AA 55 00 10 00 05 22 01 42 18 00 00 42 14 00 00 00 E8",  // ch 1
                       "AA 55 00 10 00 05 22 02 42 18 00 00 42 14 00 00 00 E9",  // ch 2
                       "AA 55 00 10 00 05 22 03 42 18 00 00 42 14 00 00 00 EA",  // ch 3
                       "AA 55 00 10 00 05 22 04 42 18 00 00 42 14 00 00 00 EB",  // ch 4
                       "AA 55 00 10 00 05 22 05 42 18 00 00 42 14 00 00 00 EC",  // ch 5
                       "AA 55 00 10 00 05 22 06 42 18 00 00 42 14 00 00 00 ED",  // ch 6
                       "AA 55 00 10 00 05 22 07 42 18 00 00 42 14 00 00 00 EE",  // ch 7
                   });
  DrawPauseZoomStop("vor3939", {0, 3, 4, 5, 6, 7}, 8, 8);
  csv_log_t log = ReadLog("vor3939");
  EXPECT_EQ(log.settings, (std::vector<std::string>{"配置", "采样速率：,12次/秒"}));
  EXPECT_EQ(log.header, (std::vector<std::string>{
                            "时间（s）", "通道1(℃)-开启", "通道2(℃)-关闭", "通道3(℃)-关闭",
                            "通道4(℃)-开启", "通道5(℃)-开启", "通道6(℃)-开启", "通道7(℃)-开启",
                            "通道8(℃)-开启"}));
}

TEST_F(ModelWalkTest, Vor3737) {
  OpenPort();
  ShowProduct("vor3737");
  ShowTab("vor3737", "config_tab_button");
  widget_t* ch1 = Find("channel_config_1");
  ClickOn(widget_lookup(Find("channel_config_2"), "channel_enable_switch", true));
  ClickOn(widget_lookup(ch1, "channel_enable_switch", true));
  ASSERT_TRUE(Choose(widget_lookup(ch1, "temp_range_cbe", true), "270 ~ 1300℃"));
  ASSERT_TRUE(Choose(widget_lookup(ch1, "thermocouple_type_cbe", true), "K型"));
  ASSERT_TRUE(Choose(widget_lookup(ch1, "cold_end_num_cbe", true), "5  "));
  Shot("configured");
  // Channel 1: enabled, type K, 270 to 1300, cold end 5 (E5); channel 2 only enabled (80).
  Apply("vor3737", {"AA 55 00 0F 00 04 46 E5 80 00 00 00 00 00 00 01 BE"});
  DrawPauseZoomStop("vor3737", {0, 1}, 8, 8);
  csv_log_t log = ReadLog("vor3737");
  std::vector<std::string> settings = {"配置", "测温范围：,270 ~ 1300℃", "热电偶型号,K型号"};
  for (int n = 2; n <= 8; n++) {
    settings.push_back("测温范围：,-100 ~ 300℃");
    settings.push_back("热电偶型号,T型");
  }
  settings.push_back(",转换温度,,,,,,,,电动势,,,,,,,,冷端温度,,,,,,,,");
  EXPECT_EQ(log.settings, settings);
  ASSERT_EQ(log.header.size(), 25u);
  EXPECT_EQ(log.header[9], "通道1(mV)-开启-电压");
  EXPECT_EQ(log.header[24], "通道8(℃)-关闭-冷端温度");
  // Each row also carries the newest emf and cold-end values of the enabled channels.
  for (const std::vector<std::string>& row : log.rows) {
    ASSERT_GE(row.size(), 25u);
    EXPECT_NE(row[9], "");
    EXPECT_EQ(row[11], "");
    EXPECT_NE(row[17], "");
  }
}

TEST_F(ModelWalkTest, Vor2323) {
  module->set_stream_rate(200);
  OpenPort();
  ShowProduct("vor2323");
  ShowTab("vor2323", "config_tab_button");
  ClickOn(In("vor2323_page", "voltage_model"));
  ClickOn(In("vor2323_page", "sampling_frequency_900"));
  Shot("configured");
  Apply("vor2323", {
                       "AA 55 00 0B 00 02 23 00 00 00 0F 00 3F",  // voltage model
                       "AA 55 00 08 00 02 21 02 00 2D",  // 900 Hz
                   });
  DrawPauseZoomStop("vor2323", {0, 1, 2, 3, 4, 5, 6}, 7, 100);
  // Stopping tells the module to stop streaming.
  std::vector<std::string> frames = NewFrames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), "AA 55 00 07 00 02 40 00 49"), frames.end());
  csv_log_t log = ReadLog("vor2323");
  EXPECT_EQ(log.settings,
            (std::vector<std::string>{"配置", "工作模式：,电压模式", "采样频率：,900"}));
  EXPECT_EQ(log.header, (std::vector<std::string>{
                            "时间（s）", "通道1(mA)开启", "通道2(mA)开启", "通道3(mA)开启",
                            "通道4(V)开启", "通道5(V)开启", "通道6(V)开启", "通道7(V)开启"}));
}

TEST_F(ModelWalkTest, Vor1313) {
  module->set_stream_rate(200);
  OpenPort();
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  ClickOn(Find("vor1313_channel1_open_radio_btn"));
  ClickOn(Find("vor1313_channel2_open_radio_btn"));
  Shot("configured");
  Apply("vor1313", {
                       "AA 55 00 08 00 02 30 03 00 3D",  // channels 1 and 2
                       "AA 55 00 08 00 02 31 00 00 3B",  // every channel measures voltage
                       "AA 55 00 08 00 02 36 01 00 41",  // 900
                       "AA 55 00 08 00 02 37 00 00 41",  // without the temperature
                   });
  DrawPauseZoomStop("vor1313", {0, 1}, 9, 100);
  csv_log_t log = ReadLog("vor1313");
  EXPECT_TRUE(log.settings.empty());
  EXPECT_EQ(log.header, (std::vector<std::string>{
                            "时间（s）", "通道1(V)-开启", "通道2(V)-开启", "通道3(V)-关闭",
                            "通道4(V)-关闭", "通道5(V)-关闭", "通道6(V)-关闭", "通道7(V)-关闭",
                            "通道8(V)-关闭", "温度"}));
}

// vor1313 with its temperature value and two channels measuring current: the module is told the
// channels, the current mask, the rate and the temperature, and streams the enabled channels
// followed by the temperature. The header names each channel's own unit; the temperature column
// holds the module's ninth value in every row. The chart has eight series, so the temperature
// is logged but has no curve.
TEST_F(ModelWalkTest, Vor1313CurrentModeWithTemperature) {
  module->set_stream_rate(200);
  OpenPort();
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  for (const char* name :
       {"vor1313_channel1_open_radio_btn", "vor1313_channel3_open_radio_btn",
        "vor1313_channel5_open_radio_btn", "vor1313_channel8_open_radio_btn",
        "vor1313_channel5_cur_mode_radio_btn", "vor1313_channel8_cur_mode_radio_btn"}) {
    ClickOn(Find(name));
  }
  // The rate and the temperature lie below the fold of the scrolled settings.
  Wheel(Find("vor1313_function_scroll_view"), -530);
  Shot("scrolled");
  ASSERT_TRUE(Choose(Find("vor1313_sample_rate_combo"), "3600"));
  ASSERT_TRUE(Choose(Find("vor1313_t_enable_combo"), "打开"));
  Shot("configured");
  Apply("vor1313", {
                       "AA 55 00 08 00 02 30 95 00 CF",  // channels 1, 3, 5 and 8
                       "AA 55 00 08 00 02 31 90 00 CB",  // channels 5 and 8 measure current
                       "AA 55 00 08 00 02 36 03 00 43",  // 3600
                       "AA 55 00 08 00 02 37 01 00 42",  // with the temperature
                   });

  wave_page_t* page = wave_pages_find("vor1313");
  ASSERT_NE(page, nullptr);
  ShowTab("vor1313", "test_tab_button");
  ClickOn(page->start_btn);
  ASSERT_TRUE(PumpUntil([&] { return Points(page, 0) >= 300; }, 10000)) << Points(page, 0);
  Shot("drawing");
  ClickOn(page->start_btn);
  EXPECT_EQ(Text(page->start_btn), "开始");
  // 250 samples of channel indexes 0, 2, 4 and 7, then 8 for the temperature.
  std::vector<std::string> frames = NewFrames();
  ASSERT_FALSE(frames.empty());
  for (const std::string& f : frames) {
    EXPECT_EQ(f, "AA 55 00 10 00 02 35 00 00 00 FA 00 02 04 07 08 01 56");
  }
  EXPECT_EQ(Points(page, 1), 0u);
  CheckLog("vor1313", page, {0, 2, 4, 7}, 8);

  csv_log_t log = ReadLog("vor1313");
  EXPECT_EQ(log.header, (std::vector<std::string>{
                            "时间（s）", "通道1(V)-开启", "通道2(V)-关闭", "通道3(V)-开启",
                            "通道4(V)-关闭", "通道5(mA)-开启", "通道6(V)-关闭", "通道7(V)-关闭",
                            "通道8(mA)-开启", "温度"}));
  int64_t k0 = FirstSample(log, 0);
  ASSERT_GE(k0, 0);
  for (size_t r = 0; r < log.rows.size(); r++) {
    ASSERT_EQ(log.rows[r].size(), 10u) << "row " << r;
    ASSERT_NEAR(atof(log.rows[r][9].c_str()), module_model_t::sample_value(8, (uint64_t)k0 + r),
                1e-5)
        << "row " << r;
  }
}

}  // namespace

namespace {

// vor1313's calibration tab: apply sends a gain and an offset voltage per channel, read fills the
// edits with what the module holds, restore asks the module to set itself back.
TEST_F(ModelWalkTest, Vor1313Calibration) {
  OpenPort();
  ShowProduct("vor1313");
  ShowTab("vor1313", "calibration_tab_button");
  widget_t* gain1 = Find("channel1_gain_calibration_edit");
  Type(gain1, "1.5");
  Shot("calibration_typed");
  NewFrames();
  ClickOn("vor1313_calibration_apply_config_btn");
  EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
  std::vector<std::string> frames = NewFrames();
  ASSERT_EQ(frames.size(), 16u);
  // Gain 1.5 of channel 1, its float in little-endian order.
  EXPECT_EQ(frames[0], "AA 55 00 0C 00 02 38 00 00 00 C0 3F 01 45");

  Type(gain1, "");
  ClickOn("vor1313_read_config_btn");
  EXPECT_TRUE(PumpUntil([&] { return Text(gain1) == "1.500000"; }, 5000)) << Text(gain1);
  Shot("calibration_read");

  NewFrames();
  ClickOn("vor1313_calibration_reset_btn");
  Settle(300);
  frames = NewFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], "AA 55 00 07 00 02 3B 00 44");
  Shot("calibration_restored");
}

}  // namespace
