// Each model the way a user walks it: open the port, apply a configuration (the module must
// receive exactly the frames worked out below), then draw, pause, zoom, restore, continue and
// stop, and read the CSV log back against the curves and against what the module sent.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include "app/main_window.h"
#include "app/wave_page.h"
#include "chart/series.h"
#include "e2e/inproc/support/e2e_fixture.h"

namespace {

class ModelWalkTest : public E2eTest {
 protected:
  widget_t* Series(wave_page_t* page, uint32_t channel) {
    return widget_lookup(page->chart, ("s" + std::to_string(channel)).c_str(), false);
  }
  uint32_t Points(wave_page_t* page, uint32_t channel) {
    widget_t* s = Series(page, channel);
    return s != NULL ? series_count(s) : 0;
  }
  float Prop(widget_t* w, const char* name) { return widget_get_prop_float(w, name, NAN); }

  // Applies with the model's apply button and waits for the dispatcher's verdict.
  void Apply(const char* model, const std::vector<std::string>& frames) {
    NewFrames();
    ClickOn((std::string(model) + "_apply_config_btn").c_str());
    EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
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
      for (uint32_t i = 0; i < Points(page, ch); i++) {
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

  // Every row holds one sample: the enabled channels' values in order, the disabled ones empty,
  // one row per point of each enabled curve, and consecutive samples of the module's wave.
  void CheckLog(const char* model, wave_page_t* page, const std::vector<uint32_t>& enabled,
                uint32_t values_per_sample) {
    csv_log_t log = ReadLog(model);
    EXPECT_TRUE(log.bom);
    EXPECT_TRUE(log.ends_with_newline);
    ASSERT_FALSE(log.rows.empty());
    for (uint32_t ch : enabled) {
      EXPECT_EQ(Points(page, ch), log.rows.size()) << "curve s" << ch << " and the log differ";
    }
    std::vector<bool> on(values_per_sample, false);
    for (uint32_t ch : enabled) on[ch] = true;
    int64_t k0 = FirstSample(log, enabled.front());
    ASSERT_GE(k0, 0) << "the first rows are no samples of the module";
    for (size_t r = 0; r < log.rows.size(); r++) {
      const std::vector<std::string>& row = log.rows[r];
      ASSERT_GE(row.size(), values_per_sample + 1) << "row " << r;
      for (uint32_t ch = 0; ch < values_per_sample; ch++) {
        const std::string& field = row[ch + 1];
        if (!on[ch]) {
          EXPECT_EQ(field, "") << "row " << r << " channel " << ch;
          continue;
        }
        double v = atof(field.c_str());
        float point = *(const float*)series_get(Series(page, ch), (uint32_t)r);
        ASSERT_NEAR(v, point, 1e-5) << "row " << r << " channel " << ch;
        ASSERT_NEAR(v, module_model_t::sample_value(ch, (uint64_t)k0 + r), 1e-5)
            << "row " << r << " is not the sample after row " << r - 1;
      }
    }
  }

  // The module's sample number of the first row: the one whose wave the first rows follow.
  static int64_t FirstSample(const csv_log_t& log, uint32_t channel) {
    for (int64_t k = 0; k < 200; k++) {
      bool follows = true;
      for (size_t r = 0; r < log.rows.size() && r < 4 && follows; r++) {
        if (log.rows[r].size() <= channel + 1) return -1;
        follows = fabs(atof(log.rows[r][channel + 1].c_str()) -
                       module_model_t::sample_value(channel, (uint64_t)(k + r))) < 1e-5;
      }
      if (follows) return k;
    }
    return -1;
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

}  // namespace
