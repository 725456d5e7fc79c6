// vor1313's pages: configuration with its masks and optional reset, the calibration buttons
// (refused without a port), the calibration read-back, the scroll views and the streamed start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/models/vor1313_pages.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "module_link/model_csv_logger.h"
#include "module_link/vor1313_config.h"
#include "support/model_page_fixture.h"

namespace {

std::string Num(const char* format, int n) {
  char name[64];
  snprintf(name, sizeof(name), format, n);
  return name;
}

// Channel 4 has no widgets at all: the page skips it.
std::string ConfigView() {
  std::string xml =
      "<view name=\"vor1313_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"400\">"
      "<scroll_view name=\"vor1313_function_scroll_view\" x=\"0\" y=\"0\" w=\"380\" h=\"330\" "
      "virtual_h=\"530\">";
  for (int n = 1; n <= 8; n++) {
    if (n == 4) continue;
    std::string y = std::to_string(n * 24);
    xml += "<view x=\"0\" y=\"" + y + "\" w=\"100\" h=\"20\">" +
           "<radio_button name=\"" + Num("vor1313_channel%d_open_radio_btn", n) + "\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>" +
           "<radio_button name=\"" + Num("vor1313_channel%d_close_radio_btn", n) + "\" x=\"50\" y=\"0\" w=\"50\" h=\"20\"/></view>" +
           "<view x=\"100\" y=\"" + y + "\" w=\"100\" h=\"20\">" +
           "<radio_button name=\"" + Num("vor1313_channel%d_vol_mode_radio_btn", n) + "\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>" +
           "<radio_button name=\"" + Num("vor1313_channel%d_cur_mode_radio_btn", n) + "\" x=\"50\" y=\"0\" w=\"50\" h=\"20\"/></view>" +
           "<edit name=\"" + Num("channel%d_gain_calibration_edit", n) + "\" x=\"200\" y=\"" + y + "\" w=\"80\" h=\"20\" input_type=\"float\" min=\"0.1\" max=\"10\"/>" +
           "<edit name=\"" + Num("channel%d_detuning_vol_calibration_edit", n) + "\" x=\"290\" y=\"" + y + "\" w=\"80\" h=\"20\" input_type=\"float\" min=\"-10\" max=\"10\"/>";
  }
  xml += "<view x=\"0\" y=\"230\" w=\"100\" h=\"20\">"
         "<radio_button name=\"vor1313_all_channel_open_radio_btn\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>"
         "<radio_button name=\"vor1313_all_channel_close_radio_btn\" x=\"50\" y=\"0\" w=\"50\" h=\"20\"/></view>"
         "<combo_box name=\"vor1313_work_mode_combo\" x=\"0\" y=\"260\" w=\"80\" h=\"20\" options=\"a;b;c\"/>"
         "<combo_box name=\"vor1313_sample_rate_combo\" x=\"0\" y=\"280\" w=\"80\" h=\"20\" "
         "options=\"450;900;1800;3600;7200;14400;28800\"/>"
         "<combo_box name=\"vor1313_t_enable_combo\" x=\"0\" y=\"300\" w=\"80\" h=\"20\" options=\"off;on\"/>"
         "<combo_box name=\"vor1313_device_reset_combo\" x=\"100\" y=\"300\" w=\"80\" h=\"20\" options=\"no;yes\"/>"
         "<label name=\"last_row\" x=\"0\" y=\"500\" w=\"80\" h=\"30\"/>"
         "</scroll_view>"
         "<scroll_bar_d name=\"vor1313_function_scroll_bar\" x=\"380\" y=\"0\" w=\"12\" h=\"330\" max=\"100\"/>"
         "<scroll_view name=\"vor1313_device_scroll_view\" x=\"400\" y=\"0\" w=\"300\" h=\"340\" virtual_h=\"740\"/>"
         "<scroll_bar_d name=\"vor1313_device_scroll_bar\" x=\"700\" y=\"0\" w=\"12\" h=\"340\" max=\"0\"/>"
         "<button name=\"vor1313_calibration_apply_config_btn\" x=\"0\" y=\"340\" w=\"50\" h=\"20\"/>"
         "<button name=\"vor1313_calibration_reset_btn\" x=\"60\" y=\"340\" w=\"50\" h=\"20\"/>"
         "<button name=\"vor1313_read_config_btn\" x=\"120\" y=\"340\" w=\"50\" h=\"20\"/>"
         "</view>";
  return xml;
}

class Vor1313PagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_EQ(vor1313_config_load(), RET_OK);
    vor1313_config_t* c = vor1313_config_get();
    for (int n = 1; n <= 8; n++) c->head.enable[n] = 1;
    c->gain_calibration[2] = 1.5f;
    strcpy(c->sample_rate, "3600");
    Load(ConfigView());
    page = (config_page_t*)calloc(1, sizeof(vor1313_config_page_t));
    ASSERT_EQ(vor1313_config_page_init(page, main_window), RET_OK);
  }
  void TearDown() override {
    free(page);
    ModelPageTest::TearDown();
  }
  config_page_t* page = NULL;
};

// Only channels 5 to 8 can measure current: a stored current mode of channel 1 shows (and is
// sent) as voltage.
TEST_F(Vor1313PagesTest, InitShowsChannelsOneToFourMeasuringVoltage) {
  vor1313_config_t* c = vor1313_config_get();
  c->channel_is_vol_mode[1] = 0;
  c->channel_is_vol_mode[5] = 0;
  ASSERT_EQ(vor1313_config_page_init(page, main_window), RET_OK);
  EXPECT_TRUE(Checked("vor1313_channel1_vol_mode_radio_btn"));
  EXPECT_FALSE(Checked("vor1313_channel1_cur_mode_radio_btn"));
  EXPECT_FALSE(Checked("vor1313_channel5_vol_mode_radio_btn"));
  EXPECT_TRUE(Checked("vor1313_channel5_cur_mode_radio_btn"));
}

TEST_F(Vor1313PagesTest, InitShowsTheSettingsAndChannelOffUnchecksAllOn) {
  EXPECT_TRUE(Checked("vor1313_all_channel_open_radio_btn"));
  EXPECT_TRUE(Checked("vor1313_channel3_open_radio_btn"));
  EXPECT_TRUE(Checked("vor1313_channel3_vol_mode_radio_btn"));
  EXPECT_EQ(Text("vor1313_sample_rate_combo"), "3600");
  EXPECT_EQ(widget_get_prop_int(Find("vor1313_sample_rate_combo"), "selected_index", -1), 3);
  EXPECT_FLOAT_EQ(widget_get_prop_float(Find("channel2_gain_calibration_edit"), "value", 0), 1.5f);

  Check("vor1313_channel3_close_radio_btn", true);
  Click("vor1313_channel3_close_radio_btn");
  EXPECT_FALSE(Checked("vor1313_all_channel_open_radio_btn"));

  // All off unchecks every on button without checking the off buttons.
  Check("vor1313_all_channel_close_radio_btn", true);
  Click("vor1313_all_channel_close_radio_btn");
  EXPECT_FALSE(Checked("vor1313_channel1_open_radio_btn"));
  EXPECT_FALSE(Checked("vor1313_channel1_close_radio_btn"));
  Check("vor1313_all_channel_open_radio_btn", true);
  Click("vor1313_all_channel_open_radio_btn");
  EXPECT_TRUE(Checked("vor1313_channel3_open_radio_btn"));
}

TEST_F(Vor1313PagesTest, ApplyStoresAndSendsMasksRateTemperatureAndReset) {
  OpenPort();
  Check("vor1313_channel2_close_radio_btn", true);
  // Channels 2, 6 and 8 in current mode: channel 2 never counts.
  Check("vor1313_channel2_cur_mode_radio_btn", true);
  Check("vor1313_channel6_cur_mode_radio_btn", true);
  Check("vor1313_channel8_cur_mode_radio_btn", true);
  SetText("vor1313_sample_rate_combo", "28800");
  widget_set_prop_int(Find("vor1313_t_enable_combo"), "value", 1);
  widget_set_prop_int(Find("vor1313_device_reset_combo"), "value", 1);
  widget_set_prop_int(Find("vor1313_work_mode_combo"), "value", 2);
  ASSERT_EQ(vor1313_config_page_apply(page), RET_OK);

  EXPECT_EQ(SentIds(), (std::vector<int32_t>{38, 39, 41, 44, 53}));
  auto& cmds = CmdRecorder::cmds();
  // Channel 4 has no widgets: it keeps its stored enable.
  EXPECT_EQ(cmds[0].frame, CmdRecorder::Frame(2, 0x30, {0xFD}));
  EXPECT_EQ(cmds[1].frame, CmdRecorder::Frame(2, 0x31, {0xA0}));
  EXPECT_EQ(cmds[2].frame, CmdRecorder::Frame(2, 0x36, {6}));
  EXPECT_EQ(cmds[3].frame, CmdRecorder::Frame(2, 0x37, {1}));
  EXPECT_EQ(cmds[4].frame, CmdRecorder::Frame(2, 0x34, {}));

  vor1313_config_t* c = vor1313_config_get();
  EXPECT_EQ(c->work_mode, 2);
  // Channel 2 measures voltage, as the mask tells the module; the log's header says so too.
  EXPECT_EQ(c->channel_is_vol_mode[2], 1);
  EXPECT_EQ(c->channel_is_vol_mode[3], 1);
  // The temperature's flag follows at once: the next drawing start lays its curve out.
  EXPECT_EQ(c->head.enable[9], 1);
  EXPECT_EQ(c->channel_is_vol_mode[6], 0);
  csv_logger_t logger = {};
  csv_logger_set_model_name(&logger, "vor1313");
  csv_logger_set_base_name(&logger, "b");
  ASSERT_EQ(vor1313_csv_logger_open_with_header(&logger), RET_OK);
  csv_logger_close(&logger);
  ve_mutex_destroy(logger.lock);
  EXPECT_EQ(ReadFile("log/vor1313_b_0.csv"),
            "\xEF\xBB\xBF时间（s）,通道1(V)-开启,通道2(V)-关闭,通道3(V)-开启,通道4(V)-开启,"
            "通道5(V)-开启,通道6(mA)-开启,通道7(V)-开启,通道8(mA)-开启,温度,\n");
  std::string saved = ReadFile("config/vor1313_config");
  EXPECT_NE(saved.find("enable_channel2 0 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("channel2_gain_calibration 1.500000 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("sample_rate 28800 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("device_reset 1 "), std::string::npos) << saved;
  EXPECT_EQ(StripTexts(), std::vector<std::string>{"正在配置      "});

  // Without a reset asked for, the reset is not sent.
  recorder.Take();
  widget_set_prop_int(Find("vor1313_device_reset_combo"), "value", 0);
  ASSERT_EQ(vor1313_config_page_apply(page), RET_OK);
  EXPECT_EQ(SentIds(), (std::vector<int32_t>{38, 39, 41, 44}));
}

TEST_F(Vor1313PagesTest, CalibrationApplyNeedsAnOpenPortAndSendsEveryEdit) {
  SetText("channel1_gain_calibration_edit", "2");
  SetText("channel1_detuning_vol_calibration_edit", "-2");
  Click("vor1313_calibration_apply_config_btn");
  EXPECT_TRUE(CmdRecorder::cmds().empty());
  EXPECT_EQ(StripTexts(), std::vector<std::string>{"串口配置：串口未打开"});

  OpenPort();
  Click("vor1313_calibration_apply_config_btn");
  auto& cmds = CmdRecorder::cmds();
  ASSERT_EQ(cmds.size(), 16u);
  for (size_t i = 0; i < 16; i++) EXPECT_EQ(cmds[i].cmd.id, i % 2 == 0 ? 42 : 43) << i;
  // 2.0 is 0x40000000, -2.0 0xC0000000; the module reads the float little-endian here.
  EXPECT_EQ(cmds[0].frame, CmdRecorder::Frame(2, 0x38, {0, 0, 0, 0, 0x40}));
  EXPECT_EQ(cmds[1].frame, CmdRecorder::Frame(2, 0x39, {0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(cmds[3].frame, CmdRecorder::Frame(2, 0x39, {1, 0, 0, 0x80, 0x3F}));  // stored 1.0
  // Calibration values are sent, not stored; no waiting text.
  EXPECT_FLOAT_EQ(vor1313_config_get()->gain_calibration[1], 1.0f);
  EXPECT_EQ(ReadFile("config/vor1313_config"), "<missing>");
  EXPECT_EQ(StripTexts().size(), 1u);
}

TEST_F(Vor1313PagesTest, RestoreAndReadAskTheModuleAndTheReplyFillsTheEdits) {
  OpenPort();
  Click("vor1313_calibration_reset_btn");
  Click("vor1313_read_config_btn");
  EXPECT_EQ(SentIds(), (std::vector<int32_t>{45, 46}));

  vor1313_calibration_t data = {};
  data.gain[0] = 1.5f;
  data.detuning_vol[7] = -0.25f;
  ASSERT_EQ(vor1313_calibration_fill(page, &data), RET_OK);
  EXPECT_EQ(Text("channel1_gain_calibration_edit"), "1.500000");
  EXPECT_EQ(Text("channel8_detuning_vol_calibration_edit"), "-0.250000");
  EXPECT_FLOAT_EQ(vor1313_config_get()->gain_calibration[1], 1.0f);
}

TEST_F(Vor1313PagesTest, ScrollOffsetIsTheBarsShareOfTheHiddenHeight) {
  widget_t* view = Find("vor1313_function_scroll_view");
  widget_t* bar = Find("vor1313_function_scroll_bar");
  // Half of a bar of 100 over 530 - 330 pixels of content.
  widget_set_prop_int(bar, "max", 100);
  EXPECT_EQ(vor1313_scroll_offset(view, bar, 50, 530), 100);
  EXPECT_EQ(vor1313_scroll_offset(view, view, 50, 530), 0);
  widget_set_prop_int(bar, "max", 0);
  EXPECT_EQ(vor1313_scroll_offset(view, bar, 50, 530), 0);
}

int32_t YOffset(widget_t* view) { return ((scroll_view_t*)view)->yoffset; }

int32_t BarMax(widget_t* bar) { return ((scroll_bar_t*)bar)->max; }

void Wheel(widget_t* target, int32_t dy) {
  wheel_event_t wheel;
  wheel_event_init(&wheel, EVT_WHEEL, target, dy);
  EXPECT_EQ(widget_dispatch(target, (event_t*)&wheel), RET_STOP);
}

void ResizeBoth(widget_t* view, widget_t* bar, int32_t h) {
  widget_resize(view, view->w, h);
  widget_resize(bar, bar->w, h);
  widget_layout(view);
}

// The function view is 330 high and its rows end at 530: 200 pixels hidden, a range of 530 over
// the bar's 330. The device view holds no rows: nothing to scroll, no bar.
TEST_F(Vor1313PagesTest, BarsSpanWhatTheirViewsHide) {
  widget_t* view = Find("vor1313_function_scroll_view");
  widget_t* bar = Find("vor1313_function_scroll_bar");
  EXPECT_EQ(BarMax(bar), 530);
  EXPECT_TRUE(bar->visible);
  EXPECT_EQ(BarMax(Find("vor1313_device_scroll_bar")), 0);
  EXPECT_FALSE(Find("vor1313_device_scroll_bar")->visible);

  // 10 pixels down: trunc(10 * 530 / 200) = 26 of the bar, trunc(26 / 530 * 200) = 9 of the rows.
  Wheel(view, -10);
  EXPECT_EQ(((scroll_bar_t*)bar)->value, 26);
  EXPECT_EQ(YOffset(view), 9);
  // The bar's end shows the last row at the view's bottom.
  Wheel(bar, -1000);
  EXPECT_EQ(((scroll_bar_t*)bar)->value, 530);
  EXPECT_EQ(YOffset(view), 200);

  // Taller than the rows: the bar goes and the rows stand at the top.
  ResizeBoth(view, bar, 600);
  EXPECT_FALSE(bar->visible);
  EXPECT_EQ(BarMax(bar), 0);
  EXPECT_EQ(YOffset(view), 0);
  Wheel(view, -10);
  EXPECT_EQ(YOffset(view), 0);

  // Back at 380 the view still calls its plane 600 high; the bar spans the 150 hidden pixels of
  // rows, over its own 380, and its end is the last row.
  ResizeBoth(view, bar, 380);
  EXPECT_EQ(widget_get_prop_int(view, "virtual_h", 0), 600);
  EXPECT_TRUE(bar->visible);
  EXPECT_EQ(BarMax(bar), 530);
  Wheel(view, -1000);
  EXPECT_EQ(YOffset(view), 150);
  // Up by 30: trunc(30 * 530 / 150) = 106 of the bar, 424 / 530 of 150 = 120 of the rows.
  Wheel(view, 30);
  EXPECT_EQ(((scroll_bar_t*)bar)->value, 424);
  EXPECT_EQ(YOffset(view), 120);
}

TEST_F(Vor1313PagesTest, StartStreamsTheEnabledChannelsAndTheTemperature) {
  vor1313_config_t* c = vor1313_config_get();
  for (int n = 1; n <= 8; n++) c->head.enable[n] = n == 1 || n == 3;
  c->t_enable = 1;
  wave_page_t wave = {};
  ASSERT_EQ(vor1313_wave_page_start(&wave), RET_OK);
  EXPECT_EQ(c->head.enable[9], 1);
  ASSERT_EQ(CmdRecorder::cmds().size(), 1u);
  EXPECT_EQ(CmdRecorder::cmds()[0].cmd.id, 50);
  EXPECT_EQ(CmdRecorder::cmds()[0].frame, CmdRecorder::Frame(2, 0x35, {0, 0, 0, 0xFA, 0, 2, 8}));
}

}  // namespace
