// The program's main window holds every widget the vor2323, vor3737 and vor3939 pages bind, each
// inside its own model's page.
#include <gtest/gtest.h>

#include "app/models/vor2323_pages.h"
#include "app/models/vor3737_pages.h"
#include "app/models/vor3939_pages.h"
#include "app/page_factories.h"
#include "chart/axis.h"
#include "framework/animators/widget_animator.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"
#include "support/model_page_fixture.h"
#include "support/sent_cmds.h"
#include "widgets/check_button.h"

namespace {

// Fixture with the three models' stored settings and the program's main window loaded; wave pages
// made by Wave are collected in waves so TearDown can destroy them.
class AcquisitionPagesMainWindowTest : public ModelPageTest {
 protected:
  // Each config load must return RET_OK before LoadMain runs, and a failed ASSERT here skips the
  // test body.
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_EQ(vor2323_config_load(), RET_OK);
    ASSERT_EQ(vor3737_config_load(), RET_OK);
    ASSERT_EQ(vor3939_config_load(), RET_OK);
    ASSERT_NE(LoadMain(), nullptr);
  }
  void TearDown() override {
    // Only pages created through Wave are destroyed here, and this happens before the base fixture
    // tears down the window their widgets belong to.
    for (wave_page_t* w : waves) wave_page_destroy(w);
    ModelPageTest::TearDown();
  }
  // Creates a wave page, records it for cleanup, and binds it to "<model>_page" (for example
  // "vor3737_page") and to the chart_view found anywhere below it; the settings pointer is stored,
  // not created or freed here.
  wave_page_t* Wave(const char* model, model_config_t* settings) {
    wave_page_t* w = wave_page_create();
    waves.push_back(w);
    w->page_widget = Find((std::string(model) + "_page").c_str());
    w->chart = widget_lookup(w->page_widget, "chart_view", true);
    w->settings = settings;
    return w;
  }
  // A null widget ends only this helper, so the caller's loop continues; otherwise the widget must
  // lie somewhere inside the model's own page. The label names the failing field in the message.
  void ExpectIn(const char* model, widget_t* w, const char* what) {
    ASSERT_NE(w, nullptr) << what;
    EXPECT_TRUE(widget_is_ancestor_of(Find((std::string(model) + "_page").c_str()), w)) << what;
  }
  std::vector<wave_page_t*> waves;
};

TEST_F(AcquisitionPagesMainWindowTest, ConfigurationTabsBindEveryWidgetOfTheirOwnPage) {
  vor2323_config_page_t vor2323 = {};
  vor3737_config_page_t vor3737 = {};
  vor3939_config_page_t vor3939 = {};
  ASSERT_EQ(vor2323_config_page_init(&vor2323.head, main_window), RET_OK);
  ASSERT_EQ(vor3737_config_page_init(&vor3737.head, main_window), RET_OK);
  ASSERT_EQ(vor3939_config_page_init(&vor3939.head, main_window), RET_OK);

  ExpectIn("vor2323", vor2323.work_model_col, "work_model_col");
  ExpectIn("vor2323", vor2323.sampling_frequency_col, "sampling_frequency_col");
  // The sampling-frequency column must hold exactly six children.
  EXPECT_EQ(widget_count_children(vor2323.sampling_frequency_col), 6);
  // The stored defaults name radio buttons that exist: init checked them.
  EXPECT_NE(check_button_get_checked_button(widget_get_child(vor2323.work_model_col, 0)), nullptr);

  ExpectIn("vor3737", vor3737.function_page, "vor3737_function_page");
  // Each channel block contributes six widgets, and all of them must sit inside the vor3737 page.
  for (const vor3737_channel_block_t& c : vor3737.channels) {
    for (widget_t* w : {c.block, c.enable_switch, c.temp_range, c.thermocouple_type,
                        c.cold_end_num, c.cold_end_model}) {
      // The block's own name labels the check when the block was found; otherwise the label is
      // "block".
      ExpectIn("vor3737", w, c.block != NULL ? c.block->name : "block");
    }
  }

  // Reads the page's fields as an array of widget pointers starting at module_addr, so this
  // expects module_addr to come first after head and every later field to be a widget_t*.
  widget_t* const* fields = &vor3939.module_addr;
  // The field count is the struct size minus the head, divided by the pointer size; for example, a
  // head followed by ten pointers gives n = 10.
  size_t n = (sizeof(vor3939) - sizeof(config_page_t)) / sizeof(widget_t*);
  for (size_t i = 0; i < n; i++) ExpectIn("vor3939", fields[i], ("field " + std::to_string(i)).c_str());
}

TEST_F(AcquisitionPagesMainWindowTest, TestTabsFindTheirOwnWidgets) {
  wave_page_t* vor2323 = Wave("vor2323", &vor2323_config_get()->head);
  ASSERT_EQ(vor2323_wave_page_init(vor2323, main_window), RET_OK);
  // The widget named ch6 shows "CH7(电压)", and the 32-byte buffer holds that text.
  widget_t* caption = widget_lookup(vor2323->page_widget, "ch6_text", true);
  char text[32] = {0};
  widget_get_text_utf8(caption, text, sizeof(text));
  EXPECT_STREQ(text, "CH7(电压)");

  wave_page_t* vor3737 = Wave("vor3737", &vor3737_config_get()->head);
  ASSERT_EQ(vor3737_wave_page_init(vor3737, main_window), RET_OK);
  // One real-data line per channel: eight entries, and each one must belong to the vor3737 page.
  ASSERT_EQ(vor3737->real_data_list.size, 8u);
  for (uint32_t i = 0; i < 8; i++) {
    ExpectIn("vor3737", (widget_t*)darray_get(&vor3737->real_data_list, i), "real-data line");
  }
  widget_t* view = widget_lookup(vor3737->page_widget, "real_data_view", true);
  // The real-data view starts hidden and becomes visible only after the image is clicked.
  EXPECT_FALSE(widget_is_visible(view));
  Click("show_real_data_image");
  EXPECT_TRUE(widget_is_visible(view));

  wave_page_t* vor3939 = Wave("vor3939", &vor3939_config_get()->head);
  ASSERT_EQ(vor3939_wave_page_init(vor3939, main_window), RET_OK);
  // An axis that holds the thresholds: a line off the axis is not shown.
  ASSERT_EQ(axis_set_range(widget_lookup(vor3939->chart, "y0", true), -1000, 1000), RET_OK);
  // Starting the page is what makes both threshold lines visible on the axis set above.
  ASSERT_EQ(vor3939_wave_page_start(vor3939), RET_OK);
  for (const char* name : {"alert_up_view", "alert_down_view"}) {
    widget_t* line = widget_lookup(vor3939->page_widget, name, true);
    ASSERT_NE(line, nullptr) << name;
    EXPECT_TRUE(widget_is_visible(line)) << name;
  }
  // Each of the eight channel lights, numbered from 1, must carry a "blink" animator.
  for (int n = 1; n <= 8; n++) {
    std::string name = "channel" + std::to_string(n) + "_indicate_light_image";
    widget_t* light = widget_lookup(vor3939->page_widget, name.c_str(), true);
    ExpectIn("vor3939", light, name.c_str());
    EXPECT_NE(widget_find_animator(light, "blink"), nullptr) << name;
  }
  // Channel 2 with flag 1 and mode 0 must leave that light's blink running.
  vor3939_indicate_light_update(2, 1, 0);
  widget_t* light2 = widget_lookup(vor3939->page_widget, "channel2_indicate_light_image", true);
  EXPECT_EQ(widget_find_animator(light2, "blink")->state, ANIMATOR_RUNNING);
}

// The apply buttons of the real window: refused while no port is open (nothing stored, saved or
// sent), applied with a port, each model queuing its own commands.
TEST_F(AcquisitionPagesMainWindowTest, ApplyButtonsNeedAnOpenPort) {
  // For each model: the page name, its settings file, and the command ids expected in queue order.
  struct {
    const char* model;
    const char* settings_file;
    std::vector<int32_t> ids;
  } models[] = {
      {"vor2323", "config/vor2323_config", {35, 36}},
      {"vor3737", "config/vor3737_config", {32}},
      // The loader's rate 0 shows as "5次/秒", which apply stores and sends; the thresholds go
      // to each of the eight channels.
      {"vor3939", "config/vor3939_config", {15, 14, 13, 16, 18, 18, 18, 18, 18, 18, 18, 18}},
  };
  for (const auto& m : models) {
    ASSERT_NE(config_page_factory_create(m.model, main_window), nullptr) << m.model;
  }
  // With no port open, every apply button shows only the port-not-open message, sends nothing, and
  // writes no settings file.
  for (const auto& m : models) {
    Click((std::string(m.model) + "_apply_config_btn").c_str());
    EXPECT_EQ(StripTexts().back(), "串口配置：串口未打开") << m.model;
    EXPECT_EQ(TakeSentCmds(), sent_cmds_t{}) << m.model;
    EXPECT_EQ(ReadFile(m.settings_file), "<missing>") << m.model;
  }
  OpenPort();
  for (const auto& m : models) {
    Click((std::string(m.model) + "_apply_config_btn").c_str());
    EXPECT_EQ(StripTexts().back(), "正在配置      ") << m.model;
    std::vector<int32_t> ids;
    // Only the command ids are compared, in the order they were sent.
    for (const auto& c : TakeSentCmds()) ids.push_back(c.first);
    EXPECT_EQ(ids, m.ids) << m.model;
    EXPECT_NE(ReadFile(m.settings_file), "<missing>") << m.model;
  }
  // The page records are freed only after both click loops have run.
  page_records_free_all();
}

}  // namespace
