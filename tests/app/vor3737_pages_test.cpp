// The vor3737 pages against a small description of its function page and test tab: options the
// page sets, settings shown and stored, the one configuration command, and the real-data view.
#include "app/models/vor3737_pages.h"

#include <gtest/gtest.h>

#include "module_link/vor3737_config.h"
#include "support/model_page_fixture.h"
#include "support/sent_cmds.h"
#include "widgets/combo_box.h"

namespace {

using Cmds = sent_cmds_t;

// Builds eight views channel_config_1 to channel_config_8 whose five children have the same names
// in each, and a wave page holding the real-data toggle image with its icon and a hidden view of
// eight labels ch0 to ch7.
std::string PageXml() {
  std::string xml =
      "<view name=\"vor3737_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
      "<view name=\"vor3737_function_page\" x=\"0\" y=\"0\" w=\"400\" h=\"400\">";
  // Container n matches index n of the configuration arrays, which the tests fill from 1.
  for (int n = 1; n <= 8; n++) {
    xml += "<view name=\"channel_config_" + std::to_string(n) +
           "\" x=\"0\" y=\"0\" w=\"400\" h=\"40\">"
           "<switch name=\"channel_enable_switch\" x=\"0\" y=\"0\" w=\"60\" h=\"30\"/>"
           "<combo_box name=\"temp_range_cbe\" x=\"60\" y=\"0\" w=\"80\" h=\"30\"/>"
           "<combo_box name=\"thermocouple_type_cbe\" x=\"140\" y=\"0\" w=\"80\" h=\"30\"/>"
           "<combo_box name=\"cold_end_num_cbe\" x=\"220\" y=\"0\" w=\"80\" h=\"30\"/>"
           "<combo_box name=\"cold_end_model_cbe\" x=\"300\" y=\"0\" w=\"80\" h=\"30\"/></view>";
  }
  xml += "</view><view name=\"wave_page\" x=\"400\" y=\"0\" w=\"400\" h=\"400\">"
         "<image name=\"show_real_data_image\" x=\"0\" y=\"0\" w=\"30\" h=\"30\">"
         "<view name=\"show_real_data_icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/></image>"
         "<view name=\"real_data_view\" x=\"200\" y=\"40\" w=\"180\" h=\"200\" visible=\"false\">";
  for (int i = 0; i < 8; i++) {
    xml += "<label name=\"ch" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"180\" h=\"20\"/>";
  }
  return xml + "</view></view></view>";
}

class Vor3737PagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // Tests change the loaded configuration in place and only then call Build, so the pages read
    // those values at init.
    ASSERT_EQ(vor3737_config_load(), RET_OK);
  }
  void TearDown() override {
    wave_page_destroy(wave);
    ModelPageTest::TearDown();
  }
  // No chart is wired here; the wave page gets only its page widget and settings before its init.
  void Build() {
    Load(PageXml());
    ASSERT_EQ(vor3737_config_page_init(&config_page.head, main_window), RET_OK);
    wave = wave_page_create();
    wave->page_widget = Find("vor3737_page");
    wave->settings = &vor3737_config_get()->head;
    ASSERT_EQ(vor3737_wave_page_init(wave, main_window), RET_OK);
  }
  // The child names repeat in every channel view, so the recursive lookup starts at
  // channel_config_n to reach that channel's widget.
  widget_t* In(int n, const char* name) {
    return widget_lookup(Find(("channel_config_" + std::to_string(n)).c_str()), name, true);
  }
  static std::string TextOf(widget_t* w) {
    char text[128] = {0};
    // The zeroed buffer gives an empty string for a widget with no text.
    widget_get_text_utf8(w, text, sizeof(text));
    return text;
  }
  // Labels are zero-based: Line(0) shows channel 1.
  std::string Line(int i) { return TextOf(Find(("ch" + std::to_string(i)).c_str())); }

  vor3737_config_page_t config_page = {};
  wave_page_t* wave = NULL;
};

TEST_F(Vor3737PagesTest, InitSetsTheOptionsAndShowsTheStoredSettings) {
  vor3737_config_t* c = vor3737_config_get();
  c->head.enable[2] = 1;
  c->cold_end_num[1] = 8;
  c->thermocouple[1] = 5;
  c->cold_end_model[1] = 1;
  c->test_temp[2] = 1;
  Build();
  // Init fills nine cold-end options; a stored 8 selects the one whose text is not a number, while
  // channel 2 keeps the default that shows 0.
  EXPECT_EQ(combo_box_count_options(In(1, "cold_end_num_cbe")), 9);
  EXPECT_EQ(TextOf(In(1, "cold_end_num_cbe")), "无  ");
  EXPECT_EQ(TextOf(In(1, "thermocouple_type_cbe")), "K型");
  // The stored thermocouple code 5 is shown as the option at value 1, so the shown value and the
  // stored code differ.
  EXPECT_EQ(combo_box_get_value(In(1, "thermocouple_type_cbe")), 1);
  EXPECT_EQ(TextOf(In(1, "cold_end_model_cbe")), "T117");
  EXPECT_EQ(TextOf(In(1, "temp_range_cbe")), "-100 ~ 300℃");
  // test_temp 1 selects the second range; channel 1 keeps the first.
  EXPECT_EQ(TextOf(In(2, "temp_range_cbe")), "270 ~ 1300℃");
  EXPECT_EQ(TextOf(In(2, "cold_end_num_cbe")), "0  ");
  EXPECT_EQ(TextOf(In(2, "thermocouple_type_cbe")), "T型");
  // The fallback true makes this check fail if the switch has no value property at all.
  EXPECT_FALSE(widget_get_prop_bool(In(1, "channel_enable_switch"), "value", true));
  EXPECT_TRUE(widget_get_prop_bool(In(2, "channel_enable_switch"), "value", false));
}

TEST_F(Vor3737PagesTest, ApplyStoresEveryChannelAndSendsOneConfigurationCommand) {
  vor3737_config_t* c = vor3737_config_get();
  c->cold_end_num[2] = 8;
  c->thermocouple[2] = 5;
  Build();
  widget_set_prop_bool(In(1, "channel_enable_switch"), "value", true);
  // Channel 1 gets cold-end number 3 and index 1 for model, range and type, and is switched on
  // above.
  combo_box_set_selected_index(In(1, "cold_end_num_cbe"), 3);
  combo_box_set_selected_index(In(1, "cold_end_model_cbe"), 1);
  combo_box_set_selected_index(In(1, "temp_range_cbe"), 1);
  combo_box_set_selected_index(In(1, "thermocouple_type_cbe"), 1);
  ASSERT_EQ(vor3737_config_page_apply(&config_page.head), RET_OK);

  // Per channel: bits 0-3 the cold-end number, 4 its model, 5 the range, 6 the type, 7 enabled.
  // Channel 1: 3 | model | range | type | on; channel 2 untouched: 8 and type K (5 shows K).
  EXPECT_EQ(TakeSentCmds(), (Cmds{{32, {0xF3, 0x48, 0, 0, 0, 0, 0, 0}}}));
  EXPECT_EQ(StripTexts().back(), "正在配置      ");
  // Reloading proves the values were saved, not only sent.
  ASSERT_EQ(vor3737_config_load(), RET_OK);
  EXPECT_EQ(c->head.enable[1], 1);
  EXPECT_EQ(c->cold_end_num[1], 3);
  EXPECT_EQ(c->cold_end_model[1], 1);
  EXPECT_EQ(c->test_temp[1], 1);
  EXPECT_EQ(c->thermocouple[1], 1);
  // Channel 2, never touched on the page, now stores the shown value 1 in place of the earlier
  // code 5.
  EXPECT_EQ(c->thermocouple[2], 1);
  EXPECT_EQ(c->cold_end_num[2], 8);
}

TEST_F(Vor3737PagesTest, AnUnknownTextLeavesItsSettingAlone) {
  vor3737_config_t* c = vor3737_config_get();
  c->test_temp[1] = 1;
  Build();
  // Text that matches no option of the combo box.
  widget_set_text_utf8(In(1, "temp_range_cbe"), "0 ~ 100℃");
  ASSERT_EQ(vor3737_config_page_apply(&config_page.head), RET_OK);
  // Apply leaves the stored range at 1.
  EXPECT_EQ(c->test_temp[1], 1);
}

TEST_F(Vor3737PagesTest, StartQueuesTheThreeReadsOfTheEnabledChannels) {
  vor3737_config_t* c = vor3737_config_get();
  // Channels 1 and 3 are enabled, so each of the three read commands carries the zero-based
  // indexes 0 and 2.
  c->head.enable[1] = 1;
  c->head.enable[3] = 1;
  Build();
  ASSERT_EQ(vor3737_wave_page_start(wave), RET_OK);
  EXPECT_EQ(TakeSentCmds(), (Cmds{{30, {0, 2}}, {31, {0, 2}}, {26, {0, 2}}}));
}

TEST_F(Vor3737PagesTest, RealDataViewOpensClosesAndShowsEnabledChannelsWhileLive) {
  vor3737_config_t* c = vor3737_config_get();
  c->head.enable[1] = 1;
  c->head.enable[4] = 1;
  Build();
  widget_t* view = Find("real_data_view");
  widget_t* icon = Find("show_real_data_icon");
  // Channels 1 and 4 are enabled; the values are indexed from 0, so 25.5 belongs to channel 1 and
  // -3.25 to channel 4.
  const float values[8] = {25.5f, 1, 2, -3.25f, 4, 5, 6, 7};

  // Hidden: replies change nothing.
  ASSERT_EQ(vor3737_real_data_view_update(wave, values, 8, wave->settings), RET_OK);
  // While the view is hidden the labels stay empty.
  EXPECT_EQ(Line(0), "");

  // Clicking the image shows the view and switches the icon style.
  Click("show_real_data_image");
  EXPECT_TRUE(widget_is_visible(view));
  EXPECT_STREQ(icon->style, "show_real_data");
  // Reset fills a line with the channel name and dashes; disabled channel 2 keeps them through
  // later updates.
  ASSERT_EQ(vor3737_real_data_view_reset(wave), RET_OK);
  EXPECT_EQ(Line(1), "ch2:   ------------");

  ASSERT_EQ(vor3737_real_data_view_update(wave, values, 8, wave->settings), RET_OK);
  // Values are printed with six decimals.
  EXPECT_EQ(Line(0), "ch1: 25.500000");
  EXPECT_EQ(Line(3), "ch4: -3.250000");
  EXPECT_EQ(Line(1), "ch2:   ------------");

  // Paused: the lines keep the last live values.
  wave->live = 0;
  // Only four values are given; the rest are zero.
  const float later[8] = {30, 0, 0, 30};
  ASSERT_EQ(vor3737_real_data_view_update(wave, later, 8, wave->settings), RET_OK);
  // With live at 0 the first line still shows 25.5 rather than 30.
  EXPECT_EQ(Line(0), "ch1: 25.500000");

  // A second click hides the view and restores the unselected icon style.
  Click("show_real_data_image");
  EXPECT_FALSE(widget_is_visible(view));
  EXPECT_STREQ(icon->style, "ch_unselect");
}

}  // namespace
