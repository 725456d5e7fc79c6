// Each model's wave page made on the real main window and driven from start to a logged row.
#include <fstream>
#include <sstream>

#include "app/status_strip.h"
#include "app/support/app_window_fixture.h"
#include "app/wave_page.h"
#include "chart/chart_view.h"
#include "framework/window/window_open.h"
#include "io/fs.h"
#include "module_link/support/cmd_recorder.h"
#include "module_link/model_csv_logger.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"

namespace {

// Fixture that opens the real main window and builds wave pages on it; pages made through make are
// deinitialised and destroyed in TearDown, before the base fixture's own teardown runs.
class WavePageFactoryTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    chart_widgets_register();
    win = window_open("main/main");
    ASSERT_NE(win, nullptr);
    wave_pages_init();
    // Every model's settings are loaded here, so the factory finds settings for each model the
    // tests ask for.
    for (auto load : {qel7mb_config_load, qel5ka_config_load, vor1313_config_load,
                      vor3535_config_load, vor3939_config_load, vor3737_config_load,
                      vor2323_config_load}) {
      load();
    }
  }
  void TearDown() override {
    for (wave_page_t* p : made) {
      wave_page_deinit(p);
      wave_page_destroy(p);
    }
    AppWindowTest::TearDown();
  }
  // Only pages that were actually created are recorded, so asking for an unknown model leaves
  // nothing for TearDown to release.
  wave_page_t* make(const char* model) {
    wave_page_t* p = wave_page_factory_create(model, win);
    if (p != NULL) made.push_back(p);
    return p;
  }
  std::vector<wave_page_t*> made;
  widget_t* win = NULL;
};

// For each model, the number of series and legend images matches the channel count of its
// settings. The value-axis margin is 5 or 15 depending on the model, and every model gets the same
// default live span of 100.
TEST_F(WavePageFactoryTest, EveryModelGetsItsWidgetsSettingsAndMargin) {
  struct {
    const char* model;
    uint32_t series;
    uint8_t values;
    float y_margin;
  } cases[] = {
      {"qel7mb", 8, 8, 5},  {"qel5ka", 2, 2, 15},  {"vor1313", 9, 9, 15}, {"vor3535", 2, 2, 15},
      {"vor3939", 8, 8, 15}, {"vor3737", 8, 8, 5}, {"vor2323", 7, 7, 5},
  };
  for (const auto& c : cases) {
    wave_page_t* p = make(c.model);
    ASSERT_NE(p, nullptr) << c.model;
    EXPECT_STREQ(p->model.str, c.model);
    EXPECT_NE(p->chart, nullptr) << c.model;
    EXPECT_NE(p->start_btn, nullptr) << c.model;
    EXPECT_NE(p->continue_btn, nullptr) << c.model;
    EXPECT_NE(p->wave_widget, nullptr) << c.model;
    EXPECT_EQ(p->series.size, c.series) << c.model;
    EXPECT_EQ(p->channel_images.size, c.series) << c.model;
    EXPECT_EQ(model_config_get_channel_count(p->settings), c.values) << c.model;
    EXPECT_STREQ(p->logger->model, c.model);
    EXPECT_FLOAT_EQ(p->y_margin, c.y_margin) << c.model;
    EXPECT_FLOAT_EQ(p->default_span, 100) << c.model;
  }
  // A model name the factory does not know yields NULL, not a page.
  EXPECT_EQ(make("vor9999"), nullptr);
}

TEST_F(WavePageFactoryTest, AStartedPageLogsUnderTheModelsHeader) {
  wave_page_t* p = make("qel5ka");
  ASSERT_NE(p, nullptr);
  // The first click starts the recording, so the pushed pair becomes one row in part 0. The second
  // click stops it.
  Click(p->start_btn);
  const float v[] = {21.5f, 22.0f};
  wave_page_push_samples(p, v, 2, p->settings);
  Click(p->start_btn);  // stops and closes the file
  // The first part of a recording is named log/<model>_<base name>_0.csv, with the base name taken
  // from the logger.
  std::string path = std::string("log/qel5ka_") + p->logger->base_name + "_0.csv";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  // Each value is written with six decimals and followed by a comma, so the row ends in a comma
  // before the newline.
  EXPECT_NE(text.str().find(",21.500000,22.000000,\n"), std::string::npos) << text.str();
  EXPECT_EQ(p->logger->file, nullptr);
}

// A start with no channel to read is refused alike for every model: nothing is asked of the
// module, no file is made, the page stays idle and a red strip says why. One enabled channel
// (for vor1313 its temperature counts as one) and the same click starts.
TEST_F(WavePageFactoryTest, AStartWithNoChannelEnabledIsRefusedForEveryModel) {
  widget_t* bar = widget_lookup(win, "system_bar_bottom", true);
  ASSERT_NE(bar, nullptr);
  system_bar_bottom_init(bar);
  // Walks the bar's siblings, skipping the bar itself and any sibling not named system_bar_bottom.
  // It returns the status text of the last match, which is the newest strip shown.
  auto newest_strip_text = [&]() {
    std::string text;
    for (int32_t i = 0; i < widget_count_children(bar->parent); i++) {
      widget_t* w = widget_get_child(bar->parent, i);
      if (w == bar || w->name == NULL || strcmp(w->name, "system_bar_bottom") != 0) continue;
      char buf[256] = "";
      widget_get_text_utf8(widget_lookup(w, "status_bar", true), buf, sizeof(buf));
      text = buf;
    }
    return text;
  };
  CmdRecorder recorder;
  for (const char* model :
       {"qel7mb", "qel5ka", "vor1313", "vor3535", "vor3939", "vor3737", "vor2323"}) {
    SCOPED_TRACE(model);
    wave_page_t* p = make(model);
    ASSERT_NE(p, nullptr);
    uint8_t* enables = model_config_get_channel_enables(p->settings);
    // Channel enables are indexed from 1 to the channel count, so every channel the model has is
    // switched off.
    for (uint32_t n = 1; n <= model_config_get_channel_count(p->settings); n++) enables[n] = 0;
    // This is cleared on every pass because vor1313 also counts its temperature as a channel.
    // Leaving it set would let that model start.
    vor1313_config_get()->t_enable = 0;
    // The recorder is cleared so that only commands sent by the next click are checked.
    recorder.cmds().clear();
    char before[64] = "";
    widget_get_text_utf8(p->start_btn, before, sizeof(before));

    Click(p->start_btn);
    EXPECT_TRUE(recorder.cmds().empty());
    EXPECT_FALSE(p->running);
    char after[64] = "";
    widget_get_text_utf8(p->start_btn, after, sizeof(after));
    EXPECT_STREQ(after, before);
    // A refused start must not create the log folder at all.
    EXPECT_FALSE(dir_exist("log"));
    EXPECT_EQ(newest_strip_text(), "功能测试：未开启任何通道，请在功能配置中开启通道后重新开始");

    uint32_t last = model_config_get_channel_count(p->settings);
    // For vor1313, turning the temperature back on matches the enabled last channel, so the next
    // click is expected to start.
    if (strcmp(model, "vor1313") == 0) vor1313_config_get()->t_enable = 1;
    enables[last] = 1;
    Click(p->start_btn);
    EXPECT_TRUE(p->running);
    EXPECT_FALSE(recorder.cmds().empty());
    // This click stops the recording, so the next model begins from an idle page.
    Click(p->start_btn);
  }
}

}  // namespace
