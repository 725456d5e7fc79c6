// The vor2323 pages against a small description of its tabs: radio groups whose checked name is
// the setting, what apply stores, saves and queues, and the captions and axes of the channels.
#include "app/models/vor2323_pages.h"

#include <gtest/gtest.h>

#include "module_link/vor2323_config.h"
#include "support/model_page_fixture.h"
#include "support/sent_cmds.h"
#include "widgets/check_button.h"

namespace {

using Cmds = sent_cmds_t;

// Builds the tree the vor2323 pages look up by name: two work-model radios, six frequency radios
// named sampling_frequency_ plus the value, seven caption labels ch0_text to ch6_text, and a chart
// with axes y0 and y1 and seven series s0 to s6.
std::string PageXml() {
  std::string xml =
      "<view name=\"vor2323_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
      "<view name=\"work_model_col\" x=\"0\" y=\"0\" w=\"200\" h=\"60\">"
      "<radio_button name=\"electric_model\" x=\"0\" y=\"0\" w=\"100\" h=\"30\"/>"
      "<radio_button name=\"voltage_model\" x=\"0\" y=\"30\" w=\"100\" h=\"30\"/></view>"
      "<view name=\"sampling_frequency_col\" x=\"0\" y=\"60\" w=\"200\" h=\"180\">";
  // The list order is the index the frequency command carries: 450 is 0, 720 is 1, 900 is 2 and
  // 3600 is 4, as the sent commands below expect.
  for (const char* f : {"450", "720", "900", "1800", "3600", "7200"}) {
    xml += std::string("<radio_button name=\"sampling_frequency_") + f +
           "\" x=\"0\" y=\"0\" w=\"100\" h=\"30\"/>";
  }
  xml += "</view><view name=\"wave_page\" x=\"200\" y=\"0\" w=\"600\" h=\"400\">";
  for (int i = 0; i < 7; i++) {
    xml += "<label name=\"ch" + std::to_string(i) + "_text\" x=\"0\" y=\"0\" w=\"80\" h=\"20\"/>";
  }
  xml += "<chart_view name=\"chart_view\" x=\"0\" y=\"30\" w=\"600\" h=\"370\">"
         "<x_axis name=\"x0\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
         "<y_axis name=\"y0\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>"
         "<y_axis name=\"y1\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>";
  // Every series starts on y0, so a series found on y1 after init was moved there by the page.
  for (int i = 0; i < 7; i++) {
    xml += "<line_series name=\"s" + std::to_string(i) +
           "\" value_axis=\"y0\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/>";
  }
  return xml + "</chart_view></view></view>";
}

class Vor2323PagesTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // The stored configuration is loaded before each test so that Build can overwrite its two
    // names before the pages read them.
    ASSERT_EQ(vor2323_config_load(), RET_OK);
  }
  void TearDown() override {
    // Destroys the wave page that Build created, before the base fixture's teardown runs.
    wave_page_destroy(wave);
    ModelPageTest::TearDown();
  }
  // Writes the two stored names first, then loads the tree and runs the config page init; the wave
  // page gets its page widget, chart and settings before its own init, which reads them.
  void Build(const char* work_model, const char* frequency) {
    vor2323_config_t* config = vor2323_config_get();
    str_set(&config->work_model, work_model);
    str_set(&config->sampling_frequency, frequency);
    Load(PageXml());
    ASSERT_EQ(vor2323_config_page_init(&config_page.head, main_window), RET_OK);
    wave = wave_page_create();
    wave->page_widget = Find("vor2323_page");
    wave->chart = Find("chart_view");
    wave->settings = &config->head;
    ASSERT_EQ(vor2323_wave_page_init(wave, main_window), RET_OK);
  }
  // Reads the radio's value property, false when it is missing.
  bool Checked(const char* name) { return widget_get_prop_bool(Find(name), "value", false); }
  std::string Caption(int i) {
    char text[64] = {0};
    // The buffer is zeroed, so a label with no text yields an empty string.
    widget_get_text_utf8(Find(("ch" + std::to_string(i) + "_text").c_str()), text, sizeof(text));
    return text;
  }
  std::string Axis(int i) {
    const char* axis = widget_get_prop_str(Find(("s" + std::to_string(i)).c_str()), "value_axis", "");
    // A missing property comes back as an empty string rather than a NULL passed into std::string.
    return axis != NULL ? axis : "";
  }

  // Zero-initialized; its head is what both init and apply receive.
  vor2323_config_page_t config_page = {};
  wave_page_t* wave = NULL;
};

TEST_F(Vor2323PagesTest, InitChecksTheStoredNamesAndLabelsEveryChannel) {
  // With the voltage model, channels 1 to 3 are labelled as current on y0 and channels 4 to 7 as
  // voltage on y1.
  Build("voltage_model", "sampling_frequency_900");
  EXPECT_TRUE(Checked("voltage_model"));
  EXPECT_FALSE(Checked("electric_model"));
  EXPECT_TRUE(Checked("sampling_frequency_900"));
  EXPECT_FLOAT_EQ(wave->y_margin, 5.0f);
  const char* expected[7][2] = {{"CH1(电流)", "y0"}, {"CH2(电流)", "y0"}, {"CH3(电流)", "y0"},
                                {"CH4(电压)", "y1"}, {"CH5(电压)", "y1"}, {"CH6(电压)", "y1"},
                                {"CH7(电压)", "y1"}};
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(Caption(i), expected[i][0]) << i;
    EXPECT_EQ(Axis(i), expected[i][1]) << i;
  }
}

TEST_F(Vor2323PagesTest, ApplyStoresSavesAndSendsTheCheckedNames) {
  Build("voltage_model", "sampling_frequency_900");
  // Checking electric_model and 3600 in their groups is what apply reads back as the new names.
  check_button_set_value(Find("electric_model"), true);
  check_button_set_value(Find("sampling_frequency_3600"), true);
  ASSERT_EQ(vor2323_config_page_apply(&config_page.head), RET_OK);

  // Work model 35: 0 is the electric model; frequency 36: 3600 is the fifth setting.
  EXPECT_EQ(TakeSentCmds(), (Cmds{{35, {0, 0, 0, 0x00}}, {36, {4}}}));
  // The last status strip text must match exactly, trailing spaces included.
  EXPECT_EQ(StripTexts().back(), "正在配置      ");
  // Reloading from storage shows that apply saved the names and did not only change memory.
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  EXPECT_STREQ(vor2323_config_get()->work_model.str, "electric_model");
  EXPECT_STREQ(vor2323_config_get()->sampling_frequency.str, "sampling_frequency_3600");

  // The next start streams all seven channels and shows channel 4 as current on y0.
  ASSERT_EQ(vor2323_wave_page_start(wave), RET_OK);
  // Four leading bytes, then the indexes 0 to 6, one per channel.
  EXPECT_EQ(TakeSentCmds(), (Cmds{{34, {0, 0, 0, 0xFA, 0, 1, 2, 3, 4, 5, 6}}}));
  EXPECT_EQ(Caption(3), "CH4(电流)");
  EXPECT_EQ(Axis(3), "y0");
}

TEST_F(Vor2323PagesTest, NothingCheckedKeepsTheStoredFrequencyAndSendsItAgain) {
  // Only the stored frequency 720 can be sent once every frequency radio is cleared.
  Build("voltage_model", "sampling_frequency_720");
  for (const char* f : {"450", "720", "900", "1800", "3600", "7200"}) {
    // Clearing through the value property leaves no radio of the group checked.
    widget_set_prop_bool(Find((std::string("sampling_frequency_") + f).c_str()), "value", false);
  }
  ASSERT_EQ(vor2323_config_page_apply(&config_page.head), RET_OK);
  // The voltage model sends 0x0F as the last byte where the electric model sends 0x00; 720 is
  // index 1.
  EXPECT_EQ(TakeSentCmds(), (Cmds{{35, {0, 0, 0, 0x0F}}, {36, {1}}}));
  EXPECT_STREQ(vor2323_config_get()->sampling_frequency.str, "sampling_frequency_720");
}

TEST_F(Vor2323PagesTest, AnUnknownWorkModelLeavesChannelFourWithoutUnitOrNewAxis) {
  // A work model name that matches neither radio leaves both unchecked.
  Build("current_model", "sampling_frequency_900");
  EXPECT_FALSE(Checked("electric_model"));
  EXPECT_FALSE(Checked("voltage_model"));
  EXPECT_EQ(Caption(3), "CH4");
  EXPECT_EQ(Axis(3), "y0");  // as described
  // Moving s3 to y1 by hand shows that start leaves the axis of channel 4 alone for an unknown
  // model.
  widget_set_prop_str(Find("s3"), "value_axis", "y1");
  ASSERT_EQ(vor2323_wave_page_start(wave), RET_OK);
  EXPECT_EQ(Axis(3), "y1");
  // Drops the commands start queued, so the next check sees only those of apply.
  TakeSentCmds();
  // The module link refuses the name: only the frequency is queued, the wait times out.
  ASSERT_EQ(vor2323_config_page_apply(&config_page.head), RET_OK);
  // Index 2 is the stored 900.
  EXPECT_EQ(TakeSentCmds(), (Cmds{{36, {2}}}));
}

}  // namespace
