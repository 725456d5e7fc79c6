// Each model's wave page made on the real main window and driven from start to a logged row.
#include <fstream>
#include <sstream>

#include "app/support/app_window_fixture.h"
#include "app/wave_page.h"
#include "chart/chart_view.h"
#include "framework/window/window_open.h"
#include "module_link/model_csv_logger.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"

namespace {

class WavePageFactoryTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    chart_widgets_register();
    win = window_open("main/main");
    ASSERT_NE(win, nullptr);
    wave_pages_init();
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
  wave_page_t* make(const char* model) {
    wave_page_t* p = wave_page_factory_create(model, win);
    if (p != NULL) made.push_back(p);
    return p;
  }
  std::vector<wave_page_t*> made;
  widget_t* win = NULL;
};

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
  EXPECT_EQ(make("vor9999"), nullptr);
}

TEST_F(WavePageFactoryTest, AStartedPageLogsUnderTheModelsHeader) {
  wave_page_t* p = make("qel5ka");
  ASSERT_NE(p, nullptr);
  Click(p->start_btn);
  const float v[] = {21.5f, 22.0f};
  wave_page_push_samples(p, v, 2, p->settings);
  Click(p->start_btn);  // stops and closes the file
  std::string path = std::string("log/qel5ka_") + p->logger->base_name + "_0.csv";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(",21.500000,22.000000,\n"), std::string::npos) << text.str();
  EXPECT_EQ(p->logger->file, nullptr);
}

}  // namespace
