// qel7mb's pages: enables and pair modes as radio buttons, the masks sent at apply, the system
// reset, and the captions and value axes of the test tab.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/models/qel7mb_pages.h"
#include "module_link/qel7mb_config.h"
#include "support/model_page_fixture.h"

namespace {

// Builds eight channel rows, each with an open and a close radio button, four pair rows named
// after their two channels (p = 3 gives "channel56"), the all-on and all-off buttons, and a chart
// with axes y0 and y1, series s0, s2 and s3 but no s1, and four caption labels, of which ch1_text
// starts as "keep".
std::string ConfigView() {
  std::string xml = "<view name=\"qel7mb_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"400\">";
  for (int n = 1; n <= 8; n++) {
    std::string y = std::to_string(n * 20);
    xml += "<view x=\"0\" y=\"" + y + "\" w=\"200\" h=\"20\">"
           "<radio_button name=\"channel" + std::to_string(n) + "_open_radio_btn\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>"
           "<radio_button name=\"channel" + std::to_string(n) + "_close_radio_btn\" x=\"50\" y=\"0\" w=\"50\" h=\"20\"/></view>";
  }
  for (int p = 1; p <= 4; p++) {
    std::string pair = std::to_string(2 * p - 1) + std::to_string(2 * p);
    xml += "<view x=\"200\" y=\"" + std::to_string(p * 20) + "\" w=\"200\" h=\"20\">"
           "<radio_button name=\"channel" + pair + "_vol_mode_radio_btn\" x=\"0\" y=\"0\" w=\"50\" h=\"20\"/>"
           "<radio_button name=\"channel" + pair + "_cur_mode_radio_btn\" x=\"50\" y=\"0\" w=\"50\" h=\"20\"/></view>";
  }
  xml += "<button name=\"open_all_channel_btn\" x=\"0\" y=\"300\" w=\"50\" h=\"20\"/>"
         "<button name=\"close_all_channel_btn\" x=\"60\" y=\"300\" w=\"50\" h=\"20\"/>"
         "<view name=\"holder\" x=\"0\" y=\"320\" w=\"300\" h=\"80\">"
         "<chart_view name=\"chart_view\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
         "<y_axis name=\"y0\"/><y_axis name=\"y1\"/>"
         "<line_series name=\"s0\"/><line_series name=\"s2\"/><line_series name=\"s3\"/>"
         "</chart_view>"
         "<label name=\"ch0_text\" x=\"0\" y=\"0\" w=\"40\" h=\"10\"/>"
         "<label name=\"ch1_text\" x=\"0\" y=\"0\" w=\"40\" h=\"10\" text=\"keep\"/>"
         "<label name=\"ch2_text\" x=\"0\" y=\"0\" w=\"40\" h=\"10\"/>"
         "<label name=\"ch3_text\" x=\"0\" y=\"0\" w=\"40\" h=\"10\"/>"
         "</view></view>";
  return xml;
}

class Qel7mbPagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    // The stored configuration is edited before Load and page init, so init sees channel 2 enabled
    // and one pair in current mode.
    ModelPageTest::SetUp();
    ASSERT_EQ(qel7mb_config_load(), RET_OK);
    qel7mb_config_t* c = qel7mb_config_get();
    c->head.enable[2] = 1;
    c->channel_vol_or_cur_mode[3] = 0;
    Load(ConfigView());
    // The block is sized for qel7mb_config_page_t, zeroed by calloc, handled through its
    // config_page_t head and freed in TearDown.
    page = (config_page_t*)calloc(1, sizeof(qel7mb_config_page_t));
    ASSERT_EQ(qel7mb_config_page_init(page, main_window), RET_OK);
  }
  void TearDown() override {
    free(page);
    ModelPageTest::TearDown();
  }
  std::string On(int n) { return "channel" + std::to_string(n) + "_open_radio_btn"; }
  std::string Off(int n) { return "channel" + std::to_string(n) + "_close_radio_btn"; }
  std::string Vol(int p) {
    return "channel" + std::to_string(2 * p - 1) + std::to_string(2 * p) + "_vol_mode_radio_btn";
  }
  std::string Cur(int p) {
    return "channel" + std::to_string(2 * p - 1) + std::to_string(2 * p) + "_cur_mode_radio_btn";
  }
  config_page_t* page = NULL;
};

// Only the values changed in SetUp differ: channel 2 alone is open and pair 3 alone in current
// mode.
TEST_F(Qel7mbPagesTest, InitChecksTheStoredEnablesAndModes) {
  for (int n = 1; n <= 8; n++) {
    EXPECT_EQ(Checked(On(n).c_str()), n == 2) << n;
    EXPECT_EQ(Checked(Off(n).c_str()), n != 2) << n;
  }
  for (int p = 1; p <= 4; p++) {
    EXPECT_EQ(Checked(Vol(p).c_str()), p != 3) << p;
    EXPECT_EQ(Checked(Cur(p).c_str()), p == 3) << p;
  }
}

// For the first case, channels 1, 3 and 8 set bits 0, 2 and 7, giving 0x01 + 0x04 + 0x80 = 0x85.
// Pairs 2 and 3 are in current mode, giving 0x02 + 0x04 = 0x06. The saved file writes 1 for a
// voltage pair.
TEST_F(Qel7mbPagesTest, ApplySendsTheEnableAndCurrentMasks) {
  struct {
    std::vector<int> on;
    std::vector<int> voltage_pairs;
    uint8_t enable_mask, mode_mask;
    const char* saved;
  } cases[] = {
      {{1, 3, 8}, {1, 4}, 0x85, 0x06,
       "enable_channel1 1 enable_channel2 0 enable_channel3 1 enable_channel4 0 enable_channel5 0 "
       "enable_channel6 0 enable_channel7 0 enable_channel8 1 channel_vol_or_cur_mode1 1 "
       "channel_vol_or_cur_mode2 0 channel_vol_or_cur_mode3 0 channel_vol_or_cur_mode4 1 "},
      {{}, {1, 2, 3, 4}, 0x00, 0x00, NULL},
  };
  // Apply sends only with an open port. recorder.Take() clears the commands of the previous case,
  // so each round counts its own two.
  OpenPort();
  for (const auto& c : cases) {
    recorder.Take();
    // Each channel and each pair gets one choice checked per case, so no state is carried over
    // from the case before.
    for (int n = 1; n <= 8; n++) Check((std::count(c.on.begin(), c.on.end(), n) ? On(n) : Off(n)).c_str(), true);
    for (int p = 1; p <= 4; p++) {
      bool vol = std::count(c.voltage_pairs.begin(), c.voltage_pairs.end(), p) > 0;
      Check((vol ? Vol(p) : Cur(p)).c_str(), true);
    }
    ASSERT_EQ(qel7mb_config_page_apply(page), RET_OK);
    auto& cmds = CmdRecorder::cmds();
    // The enable command (id 20, 0x30) goes before the mode command (id 21, 0x31), each carrying
    // its one-byte mask.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].cmd.id, 20);
    EXPECT_EQ(cmds[0].frame, CmdRecorder::Frame(1, 0x30, {c.enable_mask}));
    EXPECT_EQ(cmds[1].cmd.id, 21);
    EXPECT_EQ(cmds[1].frame, CmdRecorder::Frame(1, 0x31, {c.mode_mask}));
    // The second case has no saved text, so only its masks are checked.
    if (c.saved != NULL) {
      EXPECT_EQ(ReadFile("config/qel7mb_config"), c.saved);
    }
  }
  EXPECT_EQ(StripTexts().back(), "正在配置      ");
}

TEST_F(Qel7mbPagesTest, AllOnAndAllOffCheckEveryChannel) {
  // All eight channels on gives the full mask 0xFF once the page is applied.
  Click("open_all_channel_btn");
  for (int n = 1; n <= 8; n++) EXPECT_TRUE(Checked(On(n).c_str())) << n;
  OpenPort();
  ASSERT_EQ(qel7mb_config_page_apply(page), RET_OK);
  EXPECT_EQ(CmdRecorder::cmds()[0].frame, CmdRecorder::Frame(1, 0x30, {0xFF}));
  Click("close_all_channel_btn");
  for (int n = 1; n <= 8; n++) {
    EXPECT_FALSE(Checked(On(n).c_str())) << n;
    EXPECT_TRUE(Checked(Off(n).c_str())) << n;
  }
}

// With the port closed, reset queues nothing and only shows the strip text. With it open, one
// command 24 is sent in once mode, and the config file is still not written.
TEST_F(Qel7mbPagesTest, SystemResetNeedsAnOpenPort) {
  ASSERT_EQ(qel7mb_config_page_system_reset(page), RET_OK);
  EXPECT_TRUE(CmdRecorder::cmds().empty());
  EXPECT_EQ(StripTexts(), std::vector<std::string>{"串口配置：串口未打开"});
  OpenPort();
  ASSERT_EQ(qel7mb_config_page_system_reset(page), RET_OK);
  ASSERT_EQ(CmdRecorder::cmds().size(), 1u);
  EXPECT_EQ(CmdRecorder::cmds()[0].cmd.id, 24);
  EXPECT_EQ(CmdRecorder::cmds()[0].cmd.mode, SERIAL_CMD_MODE_ONCE);
  EXPECT_EQ(ReadFile("config/qel7mb_config"), "<missing>");
}

TEST_F(Qel7mbPagesTest, StartLabelsCaptionsAndAxesByPairMode) {
  wave_page_t wave = {};
  wave.chart = Find("chart_view");
  wave.y_margin = 15.0f;
  // Init replaces the 15 set above with a y margin of 5.
  ASSERT_EQ(qel7mb_wave_page_init(&wave, main_window), RET_OK);
  EXPECT_FLOAT_EQ(wave.y_margin, 5.0f);
  // This is changed after init but before start, so start reads it when it builds the captions and
  // axes.
  qel7mb_config_get()->channel_vol_or_cur_mode[2] = 0;
  ASSERT_EQ(qel7mb_wave_page_start(&wave), RET_OK);
  // The read asks for the enabled channels only (channel 2: index 1).
  ASSERT_EQ(CmdRecorder::cmds().size(), 1u);
  EXPECT_EQ(CmdRecorder::cmds()[0].cmd.id, 25);
  EXPECT_EQ(CmdRecorder::cmds()[0].frame, CmdRecorder::Frame(1, 0x10, {1}));
  EXPECT_EQ(Text("ch0_text"), "CH1(电压)");
  // The label has no series s1 to describe, so start leaves its text as it was.
  EXPECT_EQ(Text("ch1_text"), "keep");  // no series s1
  EXPECT_EQ(Text("ch2_text"), "CH3(电流)");
  EXPECT_EQ(Text("ch3_text"), "CH4(电流)");
  // Voltage series go on y0 and current series on y1, following the modes read at start.
  EXPECT_STREQ(widget_get_prop_str(Find("s0"), "value_axis", ""), "y0");
  EXPECT_STREQ(widget_get_prop_str(Find("s2"), "value_axis", ""), "y1");
  EXPECT_STREQ(widget_get_prop_str(Find("s3"), "value_axis", ""), "y1");
}

}  // namespace
