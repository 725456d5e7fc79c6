// The vor3939 pages against a small description of its tabs, with a two-channel model's page
// before it that uses the same unprefixed light and alarm names: enables kept consistent, what
// apply stores, saves and queues, refused thresholds, the lights and the threshold lines.
#include "app/models/vor3939_pages.h"

#include <gtest/gtest.h>

#include "chart/axis.h"
#include "framework/animators/widget_animator.h"
#include "framework/style/style.h"
#include "module_link/vor3939_config.h"
#include "support/model_page_fixture.h"
#include "support/sent_cmds.h"
#include "widgets/combo_box.h"

namespace {

using Cmds = sent_cmds_t;

// Height of the wave page; the plot rows used by the threshold-line test lie inside it.
const int32_t PLOT_H = 400;

// Lights, alarm views and labels under a name both models share.
std::string AlarmWidgets() {
  // Eight lights channel1 to channel8, two hidden threshold-line views and their two value labels;
  // the tree holds this set twice, once under each model's page.
  std::string xml;
  for (int n = 1; n <= 8; n++) {
    xml += "<image name=\"channel" + std::to_string(n) +
           "_indicate_light_image\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";
  }
  return xml +
         "<view name=\"alert_up_view\" x=\"0\" y=\"0\" w=\"100\" h=\"2\" visible=\"false\"/>"
         "<view name=\"alert_down_view\" x=\"0\" y=\"0\" w=\"100\" h=\"2\" visible=\"false\"/>"
         "<label name=\"alert_up_label_value\" x=\"0\" y=\"0\" w=\"60\" h=\"20\"/>"
         "<label name=\"alert_down_label_value\" x=\"0\" y=\"0\" w=\"60\" h=\"20\"/>";
}

// Options are separated by semicolons and their order is the combo index, so trigger times 1;2;4;6
// put 6 at index 3 and 1 at index 0.
std::string Combo(const char* name, const char* options) {
  return std::string("<combo_box name=\"") + name + "\" options=\"" + options +
         "\" x=\"0\" y=\"0\" w=\"80\" h=\"30\"/>";
}

std::string Edit(const char* name) {
  return std::string("<edit name=\"") + name + "\" x=\"0\" y=\"0\" w=\"80\" h=\"30\"/>";
}

// The qel5ka_page comes first in the tree with its own copy of the alarm widgets, which is why
// Light and Own start their lookups at vor3939_page.
std::string PageXml() {
  std::string xml =
      "<view name=\"qel5ka_page\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + AlarmWidgets() +
      "</view>"
      "<view name=\"vor3939_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
      "<view name=\"vor3939_function_page\" x=\"0\" y=\"0\" w=\"300\" h=\"400\">"
      "<check_button name=\"vor3939_enable_all_check_btn\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>";
  for (int n = 1; n <= 8; n++) {
    xml += "<check_button name=\"vor3939_enable_ch" + std::to_string(n) +
           "_check_btn\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>";
  }
  xml += Combo("vor3939_module_addr_combo", "0x48;0x49") +
         Combo("vor3939_sample_rate_combo", "5次/秒;12次/秒;保留配置1;保留配置2") +
         Combo("vor3939_alert_mode_combo", "中断模式;比较模式") +
         Combo("vor3939_alert_polar_combo", "正;负") +
         Combo("vor3939_trigger_times_combo", "1;2;4;6") + Edit("vor3939_alert_temp_up_edit") +
         Edit("vor3939_alert_temp_down_edit") + "</view>";
  // The wave page is PLOT_H high and its chart fills it; y0 starts at -10 to 10 until a test sets
  // its own range.
  xml += "<view name=\"wave_page\" x=\"300\" y=\"0\" w=\"500\" h=\"" + std::to_string(PLOT_H) +
         "\">"
         "<check_button name=\"vor3939_alert_clear_check_btn\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>"
         "<chart_view name=\"chart_view\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
         "<x_axis name=\"x0\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
         "<y_axis name=\"y0\" min=\"-10\" max=\"10\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
         "</chart_view>" +
         AlarmWidgets();
  return xml + "</view></view>";
}

class Vor3939PagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_EQ(vor3939_config_load(), RET_OK);
    // After loading, SetUp overwrites the configuration with known values and enables every
    // channel; individual tests change these before Build.
    vor3939_config_t* c = vor3939_config_get();
    str_set(&c->module_addr, "0x48");
    c->sample_rate = 2;
    c->alert_mode = 0;
    c->alert_polar = 1;
    c->trigger_times = 4;
    c->alert_temperature_up = 38.0f;
    c->alert_temperature_down = 37.0f;
    // Enable flags are indexed 1 to 8; index 0 is not used here.
    for (int n = 1; n <= 8; n++) c->head.enable[n] = 1;
  }
  void TearDown() override {
    // The page state outlives a test: leave the alarm-clear flag off for the next one.
    widget_set_prop_bool(Find("vor3939_alert_clear_check_btn"), "value", false);
    wave_page_destroy(wave);
    ModelPageTest::TearDown();
  }
  // Loads the tree, then runs the config page init, then wires the wave page with page widget,
  // chart and settings before its init.
  void Build() {
    Load(PageXml());
    ASSERT_EQ(vor3939_config_page_init(&config_page.head, main_window), RET_OK);
    wave = wave_page_create();
    wave->page_widget = Find("vor3939_page");
    wave->chart = Find("chart_view");
    wave->settings = &vor3939_config_get()->head;
    ASSERT_EQ(vor3939_wave_page_init(wave, main_window), RET_OK);
  }
  // One name serves both Click and Find.
  static std::string ChannelName(int n) {
    return "vor3939_enable_ch" + std::to_string(n) + "_check_btn";
  }
  widget_t* Channel(int n) { return Find(ChannelName(n).c_str()); }
  bool Value(widget_t* w) const { return widget_get_prop_bool(w, "value", false); }
  static std::string TextOf(widget_t* w) {
    char text[128] = {0};
    widget_get_text_utf8(w, text, sizeof(text));
    return text;
  }
  // Lights of vor3939's own page (the two-channel page's come first in the tree).
  widget_t* Light(int n) {
    // Starting at vor3939_page skips the same-named lights of qel5ka_page.
    return widget_lookup(Find("vor3939_page"),
                         ("channel" + std::to_string(n) + "_indicate_light_image").c_str(), true);
  }
  std::string Icon(widget_t* light) {
    // The light's icon comes from its style object, empty when no icon is set.
    const char* icon = style_get_str(light->style_obj, "icon", "");
    return icon != NULL ? icon : "";
  }
  bool Blinking(widget_t* light) {
    widget_animator_t* a = widget_find_animator(light, "blink");
    // True only if a blink animator exists and is running; a stopped or missing one counts as not
    // blinking.
    return a != NULL && a->state == ANIMATOR_RUNNING;
  }
  // The same scoping as Light, for the alarm views and labels.
  widget_t* Own(const char* name) { return widget_lookup(Find("vor3939_page"), name, true); }

  vor3939_config_page_t config_page = {};
  wave_page_t* wave = NULL;
};

TEST_F(Vor3939PagesTest, EnableAllFollowsTheChannelsAndSetsThemAll) {
  // With channel 8 off, enable-all starts unchecked.
  vor3939_config_get()->head.enable[8] = 0;
  Build();
  widget_t* all = Find("vor3939_enable_all_check_btn");
  EXPECT_FALSE(Value(all));
  EXPECT_TRUE(Value(Channel(7)));
  EXPECT_FALSE(Value(Channel(8)));
  // Checking the one cleared channel leaves all eight checked, so enable-all turns on.
  Click(ChannelName(8).c_str());
  EXPECT_TRUE(Value(all));
  // Unchecking enable-all clears every channel.
  Click("vor3939_enable_all_check_btn");
  for (int n = 1; n <= 8; n++) EXPECT_FALSE(Value(Channel(n))) << n;
  Click(ChannelName(3).c_str());
  // One checked channel out of eight is not enough for enable-all.
  EXPECT_FALSE(Value(all));
}

TEST_F(Vor3939PagesTest, InitShowsTheStoredSettings) {
  vor3939_config_t* c = vor3939_config_get();
  str_set(&c->module_addr, "0x49");
  c->alert_mode = 1;
  c->alert_polar = 0;
  c->trigger_times = 6;
  c->alert_temperature_up = 38.0f;
  Build();
  EXPECT_EQ(Text("vor3939_module_addr_combo"), "0x49");
  // SetUp's stored rate 2 selects the second option at value 1: the stored rate is the index plus
  // one.
  EXPECT_EQ(Text("vor3939_sample_rate_combo"), "12次/秒");
  EXPECT_EQ(combo_box_get_value(Find("vor3939_sample_rate_combo")), 1);
  // alert_mode 1 selects the second option; alert_polar 0 also selects the second option, so
  // polarity runs opposite to the index.
  EXPECT_EQ(Text("vor3939_alert_mode_combo"), "比较模式");
  EXPECT_EQ(Text("vor3939_alert_polar_combo"), "负");
  // A stored 6 trigger times is index 3 of 1;2;4;6.
  EXPECT_EQ(combo_box_get_value(Find("vor3939_trigger_times_combo")), 3);
  // Thresholds are shown with four decimals.
  EXPECT_EQ(Text("vor3939_alert_temp_up_edit"), "38.0000");
  // SetUp enables all eight channels, so enable-all is checked.
  EXPECT_TRUE(Value(Find("vor3939_enable_all_check_btn")));

  // A typed threshold is shown with four decimals once the edit's value changes.
  widget_set_text_utf8(Find("vor3939_alert_temp_down_edit"), "12.5");
  EXPECT_EQ(Text("vor3939_alert_temp_down_edit"), "12.5000");
}

TEST_F(Vor3939PagesTest, ApplyStoresAndSendsAddressEnablesRateAlarmModeAndThresholds) {
  vor3939_config_get()->sample_rate = 0;  // the loader's default: no index selected
  Build();
  // A stored rate of 0 still shows the first option.
  EXPECT_EQ(Text("vor3939_sample_rate_combo"), "5次/秒");
  // Channels 1, 2 and 8 stay on: 0x83 is 0x80 | 0x02 | 0x01.
  for (int n = 3; n <= 7; n++) widget_set_prop_bool(Channel(n), "value", false);
  combo_box_set_selected_index(Find("vor3939_module_addr_combo"), 1);
  combo_box_set_selected_index(Find("vor3939_alert_mode_combo"), 1);
  combo_box_set_selected_index(Find("vor3939_alert_polar_combo"), 1);
  // Index 0 of the trigger list is one trigger.
  combo_box_set_selected_index(Find("vor3939_trigger_times_combo"), 0);
  widget_set_text_utf8(Find("vor3939_alert_temp_up_edit"), "40");
  widget_set_text_utf8(Find("vor3939_alert_temp_down_edit"), "-1");
  ASSERT_EQ(vor3939_config_page_apply(&config_page.head), RET_OK);

  // Address 15, enable mask 14 (channels 1, 2 and 8), rate 13 (5 per second is code 0), alarm
  // mode 16 (comparison 0, negative 1, one trigger 0), then thresholds 18 of each of the eight
  // channel indexes as big-endian floats: 40.0 is 42 20 00 00, -1.0 is BF 80 00 00.
  Cmds sent = {{15, {0x49}}, {14, {0, 0, 0, 0x83}}, {13, {0}}, {16, {0, 1, 0}}};
  // One threshold command per channel index 0 to 7, each carrying both thresholds.
  for (uint8_t channel = 0; channel < 8; channel++) {
    sent.push_back({18, {channel, 0x42, 0x20, 0, 0, 0xBF, 0x80, 0, 0}});
  }
  EXPECT_EQ(TakeSentCmds(), sent);
  EXPECT_EQ(StripTexts().back(), "正在配置      ");

  // Reloading shows what apply saved.
  ASSERT_EQ(vor3939_config_load(), RET_OK);
  const vor3939_config_t* c = vor3939_config_get();
  EXPECT_STREQ(c->module_addr.str, "0x49");
  // The first rate option is stored as 1, its index plus one, while 0 was sent.
  EXPECT_EQ(c->sample_rate, 1);
  EXPECT_EQ(c->alert_mode, 1);
  // Polarity index 1 is stored as 0 and sent as 1.
  EXPECT_EQ(c->alert_polar, 0);
  // Trigger times are stored as the count, index 0 being 1.
  EXPECT_EQ(c->trigger_times, 1);
  EXPECT_FLOAT_EQ(c->alert_temperature_up, 40.0f);
  EXPECT_FLOAT_EQ(c->alert_temperature_down, -1.0f);
  // Entry 0 is unused; entries 1, 2 and 8 are the channels left on.
  const uint8_t expected[9] = {0, 1, 1, 0, 0, 0, 0, 0, 1};
  for (int n = 1; n <= 8; n++) EXPECT_EQ(c->head.enable[n], expected[n]) << n;
}

TEST_F(Vor3939PagesTest, ALowerThresholdAboveTheUpperIsRefusedWithNothingStoredOrSent) {
  Build();
  // Clearing a channel lets the test see that refused thresholds also keep the enables from being
  // stored.
  widget_set_prop_bool(Channel(2), "value", false);
  widget_set_text_utf8(Find("vor3939_alert_temp_up_edit"), "37");
  widget_set_text_utf8(Find("vor3939_alert_temp_down_edit"), "38");
  ASSERT_EQ(vor3939_config_page_apply(&config_page.head), RET_OK);
  // A lower threshold above the upper sends nothing at all.
  EXPECT_EQ(TakeSentCmds(), Cmds{});
  EXPECT_EQ(StripTexts().back(), "功能配置：报警温度阈值参数不正确，请重新设置。");
  // The edits fall back to the stored 38 and 37, shown with four decimals.
  EXPECT_EQ(Text("vor3939_alert_temp_up_edit"), "38.0000");
  EXPECT_EQ(Text("vor3939_alert_temp_down_edit"), "37.0000");
  ASSERT_EQ(vor3939_config_load(), RET_OK);
  // Channel 2 stays enabled in storage although it was cleared on the page.
  EXPECT_EQ(vor3939_config_get()->head.enable[2], 1);
  EXPECT_FLOAT_EQ(vor3939_config_get()->alert_temperature_up, 38.0f);

  // Equal thresholds pass.
  widget_set_text_utf8(Find("vor3939_alert_temp_down_edit"), "38");
  // The upper edit shows 38 again after the refusal, so both thresholds are now 38.
  ASSERT_EQ(vor3939_config_page_apply(&config_page.head), RET_OK);
  // Twelve commands: address, enable mask, rate, alarm mode and eight threshold commands.
  EXPECT_EQ(TakeSentCmds().size(), 12u);
}

TEST_F(Vor3939PagesTest, LightsOfItsOwnPageFollowTheFlagsAndTheAlarmClear) {
  Build();
  ASSERT_EQ(axis_set_range(Find("y0"), 0, 100), RET_OK);  // holds both thresholds
  ASSERT_EQ(vor3939_wave_page_start(wave), RET_OK);
  // Start asks for all eight channel indexes, as SetUp enabled every channel.
  EXPECT_EQ(TakeSentCmds(), (Cmds{{19, {0, 1, 2, 3, 4, 5, 6, 7}}}));

  // Interrupt mode: an alarm on channel 2 turns its light red and blinking, the rest stay grey.
  vor3939_indicate_light_update(1, 0, 0);
  // The arguments are the channel number from 1, its alarm flag and the mode, 0 for interrupt and
  // 1 for comparison.
  vor3939_indicate_light_update(2, 1, 0);
  EXPECT_EQ(Icon(Light(2)), "red_indicate_light");
  EXPECT_TRUE(Blinking(Light(2)));
  for (int n : {1, 3, 8}) EXPECT_EQ(Icon(Light(n)), "gray_indicate_light") << n;
  // The two-channel model's lights of the same names are not touched.
  widget_t* other = widget_lookup(Find("qel5ka_page"), "channel2_indicate_light_image", true);
  // The other page's light has no icon set by its style.
  EXPECT_EQ(Icon(other), "");

  // Cleared while the blink stands at its transparent start: grey and fully visible again.
  vor3939_indicate_light_update(3, 1, 0);
  // Driving the animator to time 0 puts the light below full opacity.
  widget_animator_update(widget_find_animator(Light(3), "blink"), 0.0f);
  EXPECT_LT(widget_get_prop_int(Light(3), "opacity", 255), 255);
  vor3939_indicate_light_update(3, 0, 0);
  EXPECT_EQ(Icon(Light(3)), "gray_indicate_light");
  // Clearing the alarm stops the blink and restores full opacity.
  EXPECT_EQ(widget_get_prop_int(Light(3), "opacity", 0), 255);

  // 255 carries no flag; comparison mode shows blue without blinking.
  vor3939_indicate_light_update(2, 255, 0);
  // Flag 255 leaves channel 2 red from before.
  EXPECT_EQ(Icon(Light(2)), "red_indicate_light");
  vor3939_indicate_light_update(1, 0, 1);
  // In comparison mode flag 0 shows blue.
  EXPECT_EQ(Icon(Light(1)), "blue_indicate_light");
  EXPECT_EQ(widget_get_prop_int(Light(1), "opacity", 0), 255);

  // Alarm clear: the lights go grey, flags are ignored, the lines hide; unchecking shows them.
  widget_t* clear = Find("vor3939_alert_clear_check_btn");
  // With y0 at 0 to 100 the upper line is shown.
  EXPECT_TRUE(widget_is_visible(Own("alert_up_view")));
  // Setting the value property alone, without a click, applies the clear.
  widget_set_prop_bool(clear, "value", true);
  EXPECT_EQ(Icon(Light(2)), "gray_indicate_light");
  // The clear also stops the blink.
  EXPECT_FALSE(Blinking(Light(2)));
  EXPECT_FALSE(widget_is_visible(Own("alert_up_view")));
  // A new flag while the clear is on keeps the light grey.
  vor3939_indicate_light_update(2, 1, 0);
  EXPECT_EQ(Icon(Light(2)), "gray_indicate_light");
  // Unchecking shows both lines again.
  widget_set_prop_bool(clear, "value", false);
  EXPECT_TRUE(widget_is_visible(Own("alert_up_view")));
  EXPECT_TRUE(widget_is_visible(Own("alert_down_view")));
}

TEST_F(Vor3939PagesTest, ThresholdLinesSitAtTheThresholdsValueForAnyRange) {
  Build();
  widget_t* y0 = Find("y0");
  // The chart's style leaves a plot of x 60 .. 439, y 16 .. 369: a value's row is
  // 369 - (t - min) / (max - min) * 353, rounded.
  struct Case {
    // Each case gives an axis range, the two thresholds and the rows the two line views must end
    // at.
    float min, max, up, down;
    int32_t up_y, down_y;
  } cases[] = {
      {-20, 60, 38, 37, 113, 117},     // 369 - 255.925; 369 - 251.5125
      {0, 100, 38, 10, 235, 334},      // 369 - 134.14; 369 - 35.3
      {20, 60, 38, 30, 210, 281},      // a range above 0: 369 - 158.85; 369 - 88.25
      {-50, -10, -20, -40, 104, 281},  // a range below 0: 369 - 264.75; 369 - 88.25
  };
  // Each case writes the thresholds into the stored configuration, not the edits, then sets the
  // range and updates the lines.
  for (const Case& k : cases) {
    vor3939_config_get()->alert_temperature_up = k.up;
    vor3939_config_get()->alert_temperature_down = k.down;
    ASSERT_EQ(axis_set_range(y0, k.min, k.max), RET_OK);
    ASSERT_EQ(vor3939_alert_lines_update(wave, true), RET_OK);
    // The message names the range of a failing case.
    EXPECT_EQ(Own("alert_up_view")->y, k.up_y) << k.min << ".." << k.max;
    EXPECT_EQ(Own("alert_down_view")->y, k.down_y) << k.min << ".." << k.max;
  }
  // The line spans the plot width, starting at x 60: 439 - 60 + 1 is 380.
  EXPECT_EQ(Own("alert_up_view")->x, 60);
  EXPECT_EQ(Own("alert_up_view")->w, 380);
  // The height stays the 2 from the tree.
  EXPECT_EQ(Own("alert_up_view")->h, 2);
  // The labels show the last case's thresholds with two decimals.
  EXPECT_EQ(TextOf(Own("alert_up_label_value")), "-20.00");
  EXPECT_EQ(TextOf(Own("alert_down_label_value")), "-40.00");
}

}  // namespace
