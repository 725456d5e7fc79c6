// The program's main window holds every widget the alarm, qel7mb and vor1313 pages bind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/models/qel5ka_pages.h"
#include "app/models/qel7mb_pages.h"
#include "app/models/vor1313_pages.h"
#include "app/models/vor3535_pages.h"
#include "app/models/vor3939_pages.h"
#include "chart/axis.h"
#include "framework/animators/widget_animator.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3939_config.h"
#include "support/model_page_fixture.h"
#include "support/paint_alone.h"

namespace {

using ModelPagesMainWindowTest = ModelPageTest;

// Every widget field of a record past its head was found.
template <typename record_t>
void ExpectAllBound(const record_t* record, const char* model) {
  const widget_t* const* fields =
      (const widget_t* const*)((const uint8_t*)record + sizeof(config_page_t));
  size_t n = (sizeof(record_t) - sizeof(config_page_t)) / sizeof(widget_t*);
  for (size_t i = 0; i < n; i++) EXPECT_NE(fields[i], nullptr) << model << " field " << i;
}

TEST_F(ModelPagesMainWindowTest, ConfigurationTabsBindEveryWidget) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  ASSERT_EQ(vor3535_config_load(), RET_OK);
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  ASSERT_EQ(vor1313_config_load(), RET_OK);
  ASSERT_NE(LoadMain(), nullptr);

  alarm_config_page_t qel5ka = {}, vor3535 = {};
  qel7mb_config_page_t qel7mb = {};
  vor1313_config_page_t vor1313 = {};
  ASSERT_EQ(qel5ka_config_page_init(&qel5ka.page, main_window), RET_OK);
  ASSERT_EQ(vor3535_config_page_init(&vor3535.page, main_window), RET_OK);
  ASSERT_EQ(qel7mb_config_page_init(&qel7mb.page, main_window), RET_OK);
  ASSERT_EQ(vor1313_config_page_init(&vor1313.page, main_window), RET_OK);
  ExpectAllBound(&qel5ka, "qel5ka");
  ExpectAllBound(&vor3535, "vor3535");
  ExpectAllBound(&qel7mb, "qel7mb");
  ExpectAllBound(&vor1313, "vor1313");
  // Each alarm model's tab is its own.
  EXPECT_TRUE(widget_is_ancestor_of(Find("vor3535_page"), vor3535.alert_temp_up_edit));
  for (const char* name : {"vor1313_function_scroll_view", "vor1313_function_scroll_bar",
                           "vor1313_device_scroll_view", "vor1313_device_scroll_bar",
                           "vor1313_calibration_apply_config_btn", "vor1313_calibration_reset_btn",
                           "vor1313_read_config_btn"}) {
    EXPECT_NE(Find(name), nullptr) << name;
  }
}

TEST_F(ModelPagesMainWindowTest, AlarmTestTabsFindTheirOwnLightsAndLines) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  ASSERT_EQ(vor3535_config_load(), RET_OK);
  ASSERT_NE(LoadMain(), nullptr);
  struct {
    const char* page;
    ret_t (*init)(wave_page_t*, widget_t*);
    ret_t (*start)(wave_page_t*);
    ret_t (*update)(uint8_t, uint8_t, uint8_t);
  } models[] = {
      {"qel5ka_page", qel5ka_wave_page_init, qel5ka_wave_page_start, qel5ka_indicate_light_update},
      {"vor3535_page", vor3535_wave_page_init, vor3535_wave_page_start,
       vor3535_indicate_light_update},
  };
  for (const auto& m : models) {
    widget_t* page = Find(m.page);
    wave_page_t wave = {};
    wave.chart = widget_lookup(page, "chart_view", true);
    // An axis that holds the thresholds: a line off the axis is not shown.
    ASSERT_EQ(axis_set_range(widget_lookup(wave.chart, "y0", true), -1000, 1000), RET_OK);
    ASSERT_EQ(m.init(&wave, main_window), RET_OK);
    ASSERT_EQ(m.start(&wave), RET_OK);
    EXPECT_TRUE(widget_lookup(page, "alert_up_view", true)->visible) << m.page;
    EXPECT_TRUE(widget_lookup(page, "alert_down_view", true)->visible) << m.page;
    widget_t* light = widget_lookup(page, "channel2_indicate_light_image", true);
    ASSERT_NE(light, nullptr) << m.page;
    EXPECT_NE(widget_find_animator(light, "blink"), nullptr) << m.page;
    m.update(2, 1, 0);
    EXPECT_EQ(widget_find_animator(light, "blink")->state, ANIMATOR_RUNNING) << m.page;
  }
}


// The left border's middle pixel and the background just inside it, as the theme draws an edit.
struct edit_look_t {
  uint32_t border;
  uint32_t background;
};

edit_look_t LookOf(widget_t* edit) {
  std::vector<color_t> pixels = paint_alone(edit);
  int32_t middle = edit->h / 2;
  return {pixels[(size_t)middle * edit->w].color, pixels[(size_t)middle * edit->w + 1].color};
}

// Every value an apply refuses is drawn as invalid, an emptied one as much as one beyond the
// edit's limits: once the edit is left, and again when the apply refuses it. The theme draws that
// state with a red border on a pink ground; a valid value keeps the grey border on white.
TEST_F(ModelPagesMainWindowTest, EveryValueAnApplyRefusesIsDrawnRed) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  ASSERT_EQ(vor3535_config_load(), RET_OK);
  ASSERT_EQ(vor3939_config_load(), RET_OK);
  ASSERT_EQ(vor1313_config_load(), RET_OK);
  ASSERT_NE(LoadMain(), nullptr);
  alarm_config_page_t qel5ka = {}, vor3535 = {};
  vor3939_config_page_t vor3939 = {};
  vor1313_config_page_t vor1313 = {};
  ASSERT_EQ(qel5ka_config_page_init(&qel5ka.page, main_window), RET_OK);
  ASSERT_EQ(vor3535_config_page_init(&vor3535.page, main_window), RET_OK);
  ASSERT_EQ(vor3939_config_page_init(&vor3939.head, main_window), RET_OK);
  ASSERT_EQ(vor1313_config_page_init(&vor1313.page, main_window), RET_OK);

  const edit_look_t invalid = {color_init(0xc0, 0x30, 0x30, 0xff).color,
                               color_init(0xff, 0xf0, 0xf0, 0xff).color};
  const edit_look_t valid = {color_init(0x8a, 0x8a, 0x8a, 0xff).color,
                             color_init(0xff, 0xff, 0xff, 0xff).color};
  struct {
    const char* edit;
    config_page_t* page;
    ret_t (*apply)(config_page_t*);
    const char* beyond;
    const char* within;
  } cases[] = {
      {"qel5ka_alert_temp_up_edit", &qel5ka.page, qel5ka_config_page_apply, "300.5", "38"},
      {"vor3535_alert_temp_down_edit", &vor3535.page, vor3535_config_page_apply, "-100.5", "37"},
      {"vor3939_alert_temp_up_edit", &vor3939.head, vor3939_config_page_apply, "301", "38"},
      {"channel3_gain_calibration_edit", &vor1313.page, vor1313_config_page_apply, "10.5", "1.5"},
      {"channel8_detuning_vol_calibration_edit", &vor1313.page, vor1313_config_page_apply, "-11",
       "-0.25"},
  };
  for (const auto& c : cases) {
    widget_t* edit = Find(c.edit);
    ASSERT_NE(edit, nullptr) << c.edit;
    for (const char* text : {"", c.beyond, c.within}) {
      SCOPED_TRACE(testing::Message() << c.edit << " '" << text << "'");
      bool refused = text != c.within;
      widget_set_focused(edit, true);
      widget_set_text_utf8(edit, text);
      widget_set_focused(edit, false);
      EXPECT_EQ(edit->state == std::string("error"), refused) << edit->state;
      edit_look_t look = LookOf(edit);
      EXPECT_EQ(look.border, (refused ? invalid : valid).border);
      EXPECT_EQ(look.background, (refused ? invalid : valid).background);
      if (!refused) continue;
      // Back in the edit, it shows as being edited; the refused apply marks it again.
      widget_set_focused(edit, true);
      EXPECT_STRNE(edit->state, "error");
      ASSERT_EQ(c.apply(c.page), RET_OK);
      EXPECT_STREQ(edit->state, "error");
      EXPECT_EQ(LookOf(edit).border, invalid.border);
      widget_set_focused(edit, false);
    }
  }
  EXPECT_TRUE(CmdRecorder::cmds().empty());
}

}  // namespace
