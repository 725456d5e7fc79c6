// The two-channel alarm pages of qel5ka and vor3535: settings shown and applied, the exact
// commands queued, thresholds refused, the indicator lights and the threshold lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/models/qel5ka_pages.h"
#include "app/models/vor3535_pages.h"
#include "app/wave_page_tools.h"
#include "chart/axis.h"
#include "framework/animators/widget_animator.h"
#include "framework/style/style_mutable.h"
#include "framework/widget/widget_resources.h"
#include "module_link/qel5ka_config.h"
#include "module_link/vor3535_config.h"
#include "support/model_page_fixture.h"
#include "support/paint_alone.h"
#include "widgets/combo_box.h"

namespace {

struct alarm_names_t {
  const char* model;
  ret_t (*config_load)(void);
  alarm_config_t* (*config_get)(void);
  ret_t (*init)(config_page_t*, widget_t*);
  ret_t (*apply)(config_page_t*);
  uint8_t type;  // module type in the frames
  std::vector<int32_t> ids;  // address, rate, alarm mode, thresholds of channel 0 and 1
};

const alarm_names_t kQel5ka = {"qel5ka", qel5ka_config_load, qel5ka_config_get,
                               qel5ka_config_page_init, qel5ka_config_page_apply, 0,
                               {2, 1, 3, 5, 5}};
const alarm_names_t kVor3535 = {"vor3535", vor3535_config_load, vor3535_config_get,
                                vor3535_config_page_init, vor3535_config_page_apply, 3,
                                {8, 7, 9, 11, 11}};

std::string ConfigView(const char* m) {
  std::string p = m;
  return "<view name=\"" + p + "_page\" x=\"0\" y=\"0\" w=\"100%\" h=\"400\">"
         "<combo_box name=\"" + p + "_module_addr_combo\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" options=\"0x48;0x49\"/>"
         "<combo_box name=\"" + p + "_sample_rate_combo\" x=\"0\" y=\"20\" w=\"80\" h=\"20\" options=\"10Hz;40Hz\"/>"
         "<check_button name=\"" + p + "_enable_ch1_check_btn\" x=\"0\" y=\"40\" w=\"80\" h=\"20\"/>"
         "<check_button name=\"" + p + "_enable_ch2_check_btn\" x=\"0\" y=\"60\" w=\"80\" h=\"20\"/>"
         "<combo_box name=\"" + p + "_alert_mode_combo\" x=\"0\" y=\"80\" w=\"80\" h=\"20\" options=\"中断模式;比较模式\"/>"
         "<combo_box name=\"" + p + "_alert_polar_combo\" x=\"0\" y=\"100\" w=\"80\" h=\"20\" options=\"正;负\"/>"
         "<combo_box name=\"" + p + "_trigger_times_combo\" x=\"0\" y=\"120\" w=\"80\" h=\"20\" options=\"1;2;4;6\"/>"
         "<edit name=\"" + p + "_alert_temp_up_edit\" x=\"0\" y=\"140\" w=\"80\" h=\"20\"/>"
         "<edit name=\"" + p + "_alert_temp_down_edit\" x=\"0\" y=\"160\" w=\"80\" h=\"20\"/>"
         "</view>";
}

// The test tab of a model: lights, alarm views inside a 300 x 200 chart holder. The chart takes
// the program's chart style: margins 60 left and right, 16 top, 30 bottom, so its plot is
// x 60 .. 239, y 16 .. 169.
std::string WaveView(const char* m) {
  std::string p = m;
  return "<view name=\"" + p + "_page\" x=\"0\" y=\"0\" w=\"400\" h=\"400\">"
         "<check_button name=\"" + p + "_alert_clear_check_btn\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
         "<image name=\"channel1_indicate_light_image\" x=\"0\" y=\"20\" w=\"20\" h=\"20\"/>"
         "<image name=\"channel2_indicate_light_image\" x=\"20\" y=\"20\" w=\"20\" h=\"20\"/>"
         "<view name=\"holder\" x=\"0\" y=\"50\" w=\"300\" h=\"200\">"
         "<chart_view name=\"chart_view\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">"
         "<x_axis name=\"x0\" axis_type=\"value\" min=\"0\" max=\"100\"/>"
         "<y_axis name=\"y0\" axis_type=\"value\" min=\"-20\" max=\"60\"/>"
         "</chart_view>"
         "<view name=\"alert_up_view\" style:normal:bg_color=\"#FF00FF\" x=\"0\" y=\"0\" w=\"10\" h=\"2\" visible=\"false\"/>"
         "<label name=\"alert_up_label_value\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
         "<view name=\"alert_down_view\" style:normal:bg_color=\"#00FFFF\" x=\"0\" y=\"0\" w=\"10\" h=\"2\" visible=\"false\"/>"
         "<label name=\"alert_down_label_value\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
         "</view></view>";
}

std::string Icon(widget_t* light) {
  value_t v;
  if (light->style_obj == NULL || style_mutable_get_value(light->style_obj, "normal", "icon", &v) != RET_OK) {
    return "";
  }
  return value_str(&v) != NULL ? value_str(&v) : "";
}

bool Blinking(widget_t* light) {
  widget_animator_t* a = widget_find_animator(light, "blink");
  return a != NULL && a->state == ANIMATOR_RUNNING;
}

class AlarmPagesTest : public ModelPageTest,
                       public ::testing::WithParamInterface<const alarm_names_t*> {
 protected:
  config_page_t* InitConfig() {
    const alarm_names_t* m = GetParam();
    EXPECT_EQ(m->config_load(), RET_OK);
    Load(ConfigView(m->model));
    page = (config_page_t*)calloc(1, sizeof(alarm_config_page_t));
    EXPECT_EQ(m->init(page, main_window), RET_OK);
    return page;
  }
  std::string Name(const char* suffix) { return std::string(GetParam()->model) + suffix; }
  void TearDown() override {
    free(page);
    ModelPageTest::TearDown();
  }
  config_page_t* page = NULL;
};

TEST_P(AlarmPagesTest, InitShowsTheStoredSettings) {
  struct {
    const char* addr;
    int32_t rate;
    uint8_t mode, polar, trigger;
    uint8_t enable2;
    int32_t addr_index, rate_index, mode_index, polar_index, trigger_index;
    const char* rate_text;
    const char* trigger_text;
  } cases[] = {
      {"0x48", 10, 0, 1, 6, 1, 0, 0, 0, 0, 3, "10Hz", "6"},
      // A rate other than 10 shows 40 Hz; a count of 3 selects the option of 2.
      {"0x49", 25, 1, 0, 3, 0, 1, 1, 1, 1, 1, "40Hz", "2"},
  };
  const alarm_names_t* m = GetParam();
  for (const auto& c : cases) {
    ASSERT_EQ(m->config_load(), RET_OK);
    alarm_config_t* config = m->config_get();
    str_set(&config->module_addr, c.addr);
    config->sample_rate = c.rate;
    config->alert_mode = c.mode;
    config->alert_polar = c.polar;
    config->trigger_times = c.trigger;
    config->head.enable[2] = c.enable2;
    config->alert_temperature_up = 38.5f;
    if (main_window != NULL) widget_destroy(main_window);
    free(page);
    Load(ConfigView(m->model));
    page = (config_page_t*)calloc(1, sizeof(alarm_config_page_t));
    ASSERT_EQ(m->init(page, main_window), RET_OK);
    SCOPED_TRACE(c.addr);
    EXPECT_EQ(combo_box_get_value(Find(Name("_module_addr_combo").c_str())), c.addr_index);
    EXPECT_EQ(Text(Name("_module_addr_combo").c_str()), c.addr);
    EXPECT_EQ(Text(Name("_sample_rate_combo").c_str()), c.rate_text);
    EXPECT_EQ(combo_box_get_value(Find(Name("_sample_rate_combo").c_str())), c.rate_index);
    EXPECT_EQ(combo_box_get_value(Find(Name("_alert_mode_combo").c_str())), c.mode_index);
    EXPECT_EQ(combo_box_get_value(Find(Name("_alert_polar_combo").c_str())), c.polar_index);
    EXPECT_EQ(combo_box_get_value(Find(Name("_trigger_times_combo").c_str())), c.trigger_index);
    EXPECT_EQ(Text(Name("_trigger_times_combo").c_str()), c.trigger_text);
    EXPECT_TRUE(Checked(Name("_enable_ch1_check_btn").c_str()));
    EXPECT_EQ(Checked(Name("_enable_ch2_check_btn").c_str()), c.enable2 != 0);
    EXPECT_EQ(Text(Name("_alert_temp_up_edit").c_str()), "38.5000");
    EXPECT_EQ(Text(Name("_alert_temp_down_edit").c_str()), "37.0000");
  }
}

TEST_P(AlarmPagesTest, ApplyStoresSavesAndQueuesTheFiveCommands) {
  const alarm_names_t* m = GetParam();
  InitConfig();
  OpenPort();
  SetText(Name("_module_addr_combo").c_str(), "0x49");
  SetText(Name("_sample_rate_combo").c_str(), "10Hz");
  Check(Name("_enable_ch2_check_btn").c_str(), false);
  SetText(Name("_alert_mode_combo").c_str(), "比较模式");
  SetText(Name("_alert_polar_combo").c_str(), "负");
  SetText(Name("_trigger_times_combo").c_str(), "6");
  // Equal thresholds pass.
  SetText(Name("_alert_temp_up_edit").c_str(), "-2.5");
  SetText(Name("_alert_temp_down_edit").c_str(), "-2.5");
  ASSERT_EQ(m->apply(page), RET_OK);

  EXPECT_EQ(SentIds(), m->ids);
  auto& cmds = CmdRecorder::cmds();
  ASSERT_EQ(cmds.size(), 5u);
  // Address 0x49; 10 Hz is rate byte 0; comparison mode 0, negative 1, six triggers 3;
  // -2.5 is 0xC0200000 big-endian.
  EXPECT_EQ(cmds[0].frame, CmdRecorder::Frame(m->type, 0x24, {0x49}));
  EXPECT_EQ(cmds[1].frame, CmdRecorder::Frame(m->type, 0x20, {0}));
  EXPECT_EQ(cmds[2].frame, CmdRecorder::Frame(m->type, 0x21, {0, 1, 3}));
  EXPECT_EQ(cmds[3].frame, CmdRecorder::Frame(m->type, 0x22, {0, 0xC0, 0x20, 0, 0, 0xC0, 0x20, 0, 0}));
  EXPECT_EQ(cmds[4].frame, CmdRecorder::Frame(m->type, 0x22, {1, 0xC0, 0x20, 0, 0, 0xC0, 0x20, 0, 0}));

  EXPECT_EQ(ReadFile(std::string("config/") + m->model + "_config"),
            "enable_channel1 1 enable_channel2 0 module_addr 0x49 sample_rate 10 alert_mode 1 "
            "alert_polar 0 trigger_times 6 alert_temperature_up -2.5000 "
            "alert_temperature_down -2.5000 ");
  EXPECT_EQ(StripTexts(), std::vector<std::string>{"正在配置      "});
}

TEST_P(AlarmPagesTest, ALowerThresholdAboveTheUpperIsRefused) {
  const alarm_names_t* m = GetParam();
  InitConfig();
  OpenPort();
  SetText(Name("_sample_rate_combo").c_str(), "10Hz");
  SetText(Name("_alert_temp_up_edit").c_str(), "37");
  SetText(Name("_alert_temp_down_edit").c_str(), "38");
  ASSERT_EQ(m->apply(page), RET_OK);
  EXPECT_TRUE(CmdRecorder::cmds().empty());
  EXPECT_EQ(ReadFile(std::string("config/") + m->model + "_config"), "<missing>");
  EXPECT_EQ(m->config_get()->sample_rate, 40);
  EXPECT_EQ(StripTexts(),
            std::vector<std::string>{"功能配置：报警温度阈值参数不正确，请重新设置。"});
  EXPECT_EQ(Text(Name("_alert_temp_up_edit").c_str()), "38.0000");
  EXPECT_EQ(Text(Name("_alert_temp_down_edit").c_str()), "37.0000");
}

TEST_P(AlarmPagesTest, ATypedThresholdShowsFourDecimals) {
  InitConfig();
  // Typing raises value-changed; the page rewrites the number once.
  widget_t* edit = Find(Name("_alert_temp_up_edit").c_str());
  widget_set_text_utf8(edit, "38");
  EXPECT_EQ(Text(Name("_alert_temp_up_edit").c_str()), "38.0000");
  // What is no number stays as typed: it shows as invalid and apply refuses it.
  widget_set_text_utf8(edit, "abc");
  EXPECT_EQ(Text(Name("_alert_temp_up_edit").c_str()), "abc");
}

INSTANTIATE_TEST_SUITE_P(Models, AlarmPagesTest, ::testing::Values(&kQel5ka, &kVor3535),
                         [](const auto& info) { return std::string(info.param->model); });

class AlarmLightsTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_EQ(qel5ka_config_load(), RET_OK);
    ASSERT_EQ(vor3535_config_load(), RET_OK);
    // vor3535's page comes first: a lookup through the whole window would find its widgets.
    Load("<pages name=\"product_pages\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">" +
         WaveView("vor3535") + WaveView("qel5ka") + "</pages>");
    qel5ka_page = widget_lookup(main_window, "qel5ka_page", true);
    vor3535_page = widget_lookup(main_window, "vor3535_page", true);
    wave.chart = widget_lookup(qel5ka_page, "chart_view", true);
    ASSERT_EQ(qel5ka_wave_page_init(&wave, main_window), RET_OK);
    vor3535_wave.chart = widget_lookup(vor3535_page, "chart_view", true);
    ASSERT_EQ(vor3535_wave_page_init(&vor3535_wave, main_window), RET_OK);
  }
  widget_t* Light(widget_t* page, int n) {
    return widget_lookup(page, n == 1 ? "channel1_indicate_light_image"
                                      : "channel2_indicate_light_image", true);
  }
  widget_t* qel5ka_page = NULL;
  widget_t* vor3535_page = NULL;
  wave_page_t wave = {};
  wave_page_t vor3535_wave = {};
};

TEST_F(AlarmLightsTest, FlagsDriveTheModelsOwnLightsByMode) {
  ASSERT_EQ(qel5ka_wave_page_start(&wave), RET_OK);
  widget_t* l1 = Light(qel5ka_page, 1);
  widget_t* l2 = Light(qel5ka_page, 2);
  EXPECT_EQ(Icon(l1), "gray_indicate_light");
  EXPECT_EQ(SentIds(), std::vector<int32_t>{6});

  // Interrupt mode: an alarm blinks red, no alarm turns grey and stops.
  qel5ka_indicate_light_update(1, 1, 0);
  EXPECT_EQ(Icon(l1), "red_indicate_light");
  EXPECT_TRUE(Blinking(l1));
  EXPECT_EQ(Icon(l2), "gray_indicate_light");
  qel5ka_indicate_light_update(1, 0, 0);
  EXPECT_EQ(Icon(l1), "gray_indicate_light");
  EXPECT_FALSE(Blinking(l1));

  // Comparison mode: red or blue, fully opaque, no blinking.
  widget_set_opacity(l2, 10);
  qel5ka_indicate_light_update(2, 0, 1);
  EXPECT_EQ(Icon(l2), "blue_indicate_light");
  EXPECT_EQ(l2->opacity, 255);
  qel5ka_indicate_light_update(2, 7, 1);
  EXPECT_EQ(Icon(l2), "red_indicate_light");
  EXPECT_FALSE(Blinking(l2));

  // The same flag again, and a flag of 255, change nothing.
  widget_set_style_str(l2, "normal:icon", "marker");
  qel5ka_indicate_light_update(2, 7, 1);
  qel5ka_indicate_light_update(2, 255, 1);
  EXPECT_EQ(Icon(l2), "marker");

  // vor3535's flags reach vor3535's lights only, though qel5ka's come later in the window.
  vor3535_indicate_light_update(1, 1, 1);
  EXPECT_EQ(Icon(Light(vor3535_page, 1)), "red_indicate_light");
  EXPECT_EQ(Icon(l1), "gray_indicate_light");
}

// The blink runs from transparent: wherever it stands when the alarm clears, the light comes
// back grey and fully visible, and the reset at the next start does the same.
TEST_F(AlarmLightsTest, InInterruptModeALightStaysVisibleOnceItsAlarmClears) {
  ASSERT_EQ(vor3535_wave_page_start(&vor3535_wave), RET_OK);
  widget_t* light = Light(vor3535_page, 1);
  for (float at : {0.0f, 0.5f}) {
    vor3535_indicate_light_update(1, 1, 0);
    ASSERT_TRUE(Blinking(light));
    widget_animator_update(widget_find_animator(light, "blink"), at);
    EXPECT_LT(light->opacity, 255) << at;
    vor3535_indicate_light_update(1, 0, 0);
    EXPECT_EQ(Icon(light), "gray_indicate_light") << at;
    EXPECT_FALSE(Blinking(light)) << at;
    EXPECT_EQ(light->opacity, 255) << at;
  }
  vor3535_indicate_light_update(2, 1, 0);
  widget_animator_update(widget_find_animator(Light(vor3535_page, 2), "blink"), 0.0f);
  ASSERT_EQ(vor3535_wave_page_start(&vor3535_wave), RET_OK);
  EXPECT_EQ(Icon(Light(vor3535_page, 2)), "gray_indicate_light");
  EXPECT_EQ(Light(vor3535_page, 2)->opacity, 255);
}

TEST_F(AlarmLightsTest, AlarmClearFreezesTheLightsAndHidesTheLines) {
  ASSERT_EQ(qel5ka_wave_page_start(&wave), RET_OK);
  widget_t* up = widget_lookup(qel5ka_page, "alert_up_view", true);
  widget_t* down = widget_lookup(qel5ka_page, "alert_down_view", true);
  EXPECT_TRUE(up->visible);
  EXPECT_TRUE(down->visible);
  EXPECT_FALSE(widget_lookup(vor3535_page, "alert_up_view", true)->visible);

  qel5ka_indicate_light_update(1, 1, 0);
  widget_set_prop_bool(widget_lookup(qel5ka_page, "qel5ka_alert_clear_check_btn", true), "value",
                       true);
  EXPECT_FALSE(up->visible);
  EXPECT_FALSE(down->visible);
  EXPECT_EQ(Icon(Light(qel5ka_page, 1)), "gray_indicate_light");
  qel5ka_indicate_light_update(1, 1, 0);
  EXPECT_EQ(Icon(Light(qel5ka_page, 1)), "gray_indicate_light");

  widget_set_prop_bool(widget_lookup(qel5ka_page, "qel5ka_alert_clear_check_btn", true), "value",
                       false);
  EXPECT_TRUE(up->visible);
  qel5ka_indicate_light_update(1, 1, 0);
  EXPECT_EQ(Icon(Light(qel5ka_page, 1)), "red_indicate_light");
}

TEST_F(AlarmLightsTest, ThresholdLinesSitAtTheirValues) {
  // Row of a value: 169 - (t - min) / (max - min) * 153, rounded; a line is two rows high, the
  // last one kept on the plot's bottom row. A value off the axis shows no line.
  struct {
    float min, max, up, down;
    int32_t up_y, down_y;  // in the holder; -1: hidden
  } cases[] = {
      {-20, 60, 38, 37, 58, 60},    // 169 - 110.925; 169 - 109.0125
      {20, 60, 38, 25, 100, 150},   // 169 - 68.85; 169 - 19.125
      {-20, 60, 10, -5, 112, 140},  // 169 - 57.375; 169 - 28.6875
      {0, 100, 100, 0, 16, 168},    // the plot's top row; the bottom row, line kept on the plot
      {-10, 10, 38, 5, -1, 54},     // 38 is above the axis; 169 - 114.75
      {-10, 10, 5, -38, 54, -1},
  };
  widget_t* y0 = widget_lookup(wave.chart, "y0", true);
  widget_t* up = widget_lookup(qel5ka_page, "alert_up_view", true);
  widget_t* down = widget_lookup(qel5ka_page, "alert_down_view", true);
  for (const auto& c : cases) {
    widget_set_prop_float(y0, "min", c.min);
    widget_set_prop_float(y0, "max", c.max);
    qel5ka_config_get()->alert_temperature_up = c.up;
    qel5ka_config_get()->alert_temperature_down = c.down;
    ASSERT_EQ(qel5ka_alert_lines_update(&wave, true), RET_OK);
    EXPECT_EQ(up->visible, c.up_y >= 0) << c.min << " " << c.up;
    EXPECT_EQ(down->visible, c.down_y >= 0) << c.min << " " << c.down;
    if (c.up_y >= 0) {
      EXPECT_EQ(up->y, c.up_y) << c.min << " " << c.up;
    }
    if (c.down_y >= 0) {
      EXPECT_EQ(down->y, c.down_y) << c.min << " " << c.down;
    }
  }
  EXPECT_EQ(up->x, 60);
  EXPECT_EQ(up->w, 180);
  EXPECT_EQ(up->h, 2);
  char text[32] = {0};
  widget_get_text_utf8(widget_lookup(qel5ka_page, "alert_down_label_value", true), text,
                       sizeof(text));
  EXPECT_STREQ(text, "-38.00");
}

// The rows holding pixels of exactly that colour, and the columns they span.
struct Ink {
  std::vector<int32_t> rows;
  int32_t left = -1, right = -1;
};

Ink InkOf(const std::vector<color_t>& pixels, int32_t w, uint8_t r, uint8_t g, uint8_t b) {
  Ink ink;
  for (int32_t i = 0; i < (int32_t)pixels.size(); i++) {
    const auto& p = pixels[i].rgba;
    if (p.r != r || p.g != g || p.b != b || p.a != 0xff) continue;
    int32_t y = i / w, x = i % w;
    if (ink.rows.empty() || ink.rows.back() != y) ink.rows.push_back(y);
    if (ink.left < 0 || x < ink.left) ink.left = x;
    if (x > ink.right) ink.right = x;
  }
  return ink;
}

TEST_F(AlarmLightsTest, ThresholdLinesFollowTheAxisOnThePlotOnly) {
  qel5ka_config_get()->alert_temperature_up = 38;
  qel5ka_config_get()->alert_temperature_down = 37;
  widget_t* holder = widget_lookup(qel5ka_page, "holder", true);
  widget_t* y0 = widget_lookup(wave.chart, "y0", true);
  ASSERT_EQ(axis_set_range(y0, -20, 60), RET_OK);
  ASSERT_EQ(qel5ka_wave_page_start(&wave), RET_OK);
  auto up = [&] { return InkOf(paint_alone(holder), holder->w, 0xff, 0, 0xff); };
  auto down = [&] { return InkOf(paint_alone(holder), holder->w, 0, 0xff, 0xff); };

  // Across the plot (x 60 .. 239) and no further: not over the right axis and its margin.
  Ink u = up();
  EXPECT_EQ(u.rows, (std::vector<int32_t>{58, 59}));
  EXPECT_EQ(u.left, 60);
  EXPECT_EQ(u.right, 239);
  EXPECT_EQ(down().rows, (std::vector<int32_t>{60, 61}));

  // The value axis refits to the data: the lines move with it at the next paint.
  ASSERT_EQ(value_axis_set_range_labeled(y0, 30, 40), RET_OK);
  EXPECT_EQ(up().rows, (std::vector<int32_t>{47, 48}));    // 169 - 122.4
  EXPECT_EQ(down().rows, (std::vector<int32_t>{62, 63}));  // 169 - 107.1

  // Thresholds off the axis draw nothing, least of all above the plot.
  ASSERT_EQ(value_axis_set_range_labeled(y0, -10, 10), RET_OK);
  EXPECT_TRUE(up().rows.empty());
  EXPECT_TRUE(down().rows.empty());

  // Alarm clear and back, on an axis that holds them: at their values, not a margin higher.
  ASSERT_EQ(value_axis_set_range_labeled(y0, 0, 50), RET_OK);
  widget_t* clear = widget_lookup(qel5ka_page, "qel5ka_alert_clear_check_btn", true);
  widget_set_prop_bool(clear, "value", true);
  EXPECT_TRUE(up().rows.empty());
  widget_set_prop_bool(clear, "value", false);
  EXPECT_EQ(up().rows, (std::vector<int32_t>{53, 54}));    // 169 - 116.28
  EXPECT_EQ(down().rows, (std::vector<int32_t>{56, 57}));  // 169 - 113.22

  // A taller chart: the plot is y 16 .. 269 and the lines keep their values on it.
  widget_resize(holder, 300, 300);
  widget_layout(holder);
  EXPECT_EQ(up().rows, (std::vector<int32_t>{77, 78}));  // 269 - 0.76 * 253 = 76.72
}

}  // namespace
