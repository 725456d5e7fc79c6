/*
 * Exercises the page factories and the tab lock against the real main window description. The
 * fixture opens the main window, lets 100 pass, and binds the status strip to its bottom bar.
 * TearDown frees every page record the factories made before unbinding the strip. strip_texts
 * reads the strips added after the bottom bar in index order. Through it the tests see the
 * port-closed message that an apply or a reset shows when no serial port is open.
 */
#include "app/page_factories.h"

#include <fstream>
#include <string>
#include <vector>

#include "app/status_strip.h"
#include "app/support/app_fixture.h"
#include "app/web_link.h"
#include "framework/window/window_open.h"
#include "module_link/qel5ka_config.h"
#include "module_link/serial_communicator.h"

namespace {

// The real main window, with the status strip bound to it.
class PageFactoriesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    main_window = window_open("main/main");
    ASSERT_NE(main_window, nullptr);
    // Time advances before the strip is bound, and the lookup runs only after the window has been
    // opened.
    advance(100);
    system_bar_bottom_init(lookup("system_bar_bottom"));
  }
  void TearDown() override {
    page_records_free_all();
    system_bar_bottom_init(NULL);
    AppTest::TearDown();
  }
  widget_t* lookup(const std::string& name) {
    // Recursive lookup from the main window, so names nested at any depth are found.
    return widget_lookup(main_window, name.c_str(), true);
  }
  // The texts of the status strips alive now, oldest first.
  std::vector<std::string> strip_texts() {
    // Strips are added as siblings after the bottom bar under the same parent. Each later child
    // holding a status_bar label contributes its text.
    std::vector<std::string> texts;
    widget_t* bar = lookup("system_bar_bottom");
    widget_t* parent = bar->parent;
    for (int32_t i = widget_index_of(bar) + 1; i < widget_count_children(parent); i++) {
      widget_t* label = widget_lookup(widget_get_child(parent, i), "status_bar", true);
      if (label != NULL) texts.push_back(utf8_text(label));
    }
    return texts;
  }
  widget_t* main_window = NULL;
};

// Each name in app_model_names must yield both records with their operations set. An unknown name
// or a NULL name yields null.
TEST_F(PageFactoriesTest, EveryModelGetsItsOperationsAndItsButtons) {
  for (const char* model : app_model_names) {
    std::string m = model;
    brief_page_t* brief = brief_page_factory_create(model, main_window);
    ASSERT_NE(brief, nullptr) << model;
    EXPECT_NE(brief->init, nullptr) << model;
    EXPECT_NE(brief->on_link, nullptr) << model;
    config_page_t* config = config_page_factory_create(model, main_window);
    ASSERT_NE(config, nullptr) << model;
    EXPECT_NE(config->init, nullptr) << model;
    EXPECT_NE(config->apply, nullptr) << model;
    // The apply button is bound by the name pattern model + "_apply_config_btn", and it must
    // exist.
    EXPECT_EQ(config->apply_btn, lookup(m + "_apply_config_btn")) << model;
    EXPECT_NE(config->apply_btn, nullptr) << model;
    // Only qel7mb can reset its module.
    EXPECT_EQ(config->reset != NULL, m == "qel7mb") << model;
    // reset_btn must equal whatever the window holds under model + "_system_reset_btn", including
    // null if there is no such widget.
    EXPECT_EQ(config->reset_btn, lookup(m + "_system_reset_btn")) << model;
  }
  EXPECT_EQ(brief_page_factory_create("qel0000", main_window), nullptr);
  EXPECT_EQ(config_page_factory_create("qel0000", main_window), nullptr);
  EXPECT_EQ(brief_page_factory_create(NULL, main_window), nullptr);
}

TEST_F(PageFactoriesTest, EachLinkButtonOpensItsModelsPage) {
  // The fake opener records open requests instead of launching anything. wait_for_opener returns
  // the recorded arguments.
  install_fake_opener();
  std::ifstream in(std::string(VE_RES_ROOT) + "/assets/default/raw/data/links");
  // The whole links data file is read into one string and searched once per model.
  std::string links((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* model : app_model_names) {
    ASSERT_NE(brief_page_factory_create(model, main_window), nullptr);
    str_t address;
    str_init(&address, 0);
    ASSERT_EQ(web_link_find((const uint8_t*)links.data(), (uint32_t)links.size(), model, &address),
              RET_OK);
    click(lookup(std::string(model) + "_information_link_btn"));
    EXPECT_EQ(wait_for_opener(), (std::vector<std::string>{"1", std::string("https://") + address.str}))
        << model;
    // Frees the address found for this model before the next iteration reuses it.
    str_reset(&address);
  }
}

TEST_F(PageFactoriesTest, ApplyWithThePortClosedLeavesTheSettingsFileAlone) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  ASSERT_EQ(qel5ka_config_save(), RET_OK);
  std::string before = read_file("config/qel5ka_config");
  ASSERT_NE(config_page_factory_create("qel5ka", main_window), nullptr);
  // A change in memory that an apply, had it run, would have written to the file.
  qel5ka_config_get()->sample_rate = qel5ka_config_get()->sample_rate == 40 ? 10 : 40;

  ASSERT_FALSE(serial_communicator_is_open());
  click(lookup("qel5ka_apply_config_btn"));
  // With the port closed, the click adds exactly one strip carrying the port-closed text, and the
  // saved file stays byte for byte the same.
  EXPECT_EQ(strip_texts(), std::vector<std::string>{"串口配置：串口未打开"});
  EXPECT_EQ(read_file("config/qel5ka_config"), before);
}

TEST_F(PageFactoriesTest, OnlyQel7mbsResetDoesAnything) {
  std::vector<config_page_t*> pages;
  for (const char* model : app_model_names) pages.push_back(config_page_factory_create(model, main_window));
  // Calls the reset click handler directly on every record from the second one on; each returns
  // RET_OK and adds no strip.
  for (size_t i = 1; i < pages.size(); i++) {
    EXPECT_EQ(config_page_on_reset_click(pages[i], NULL), RET_OK);
  }
  EXPECT_TRUE(strip_texts().empty());
  // qel7mb's own reset checks the port itself.
  click(lookup("qel7mb_system_reset_btn"));
  // A click on qel7mb's reset button with the port closed adds exactly one strip.
  EXPECT_EQ(strip_texts(), std::vector<std::string>{"串口配置：串口未打开"});
}

// The real description names every tab the lock reaches.
TEST_F(PageFactoriesTest, TheMainWindowsTabsFollowTheLock) {
  // The groups are initialised before any tab is selected, so the lock sees the selections made
  // below.
  ASSERT_EQ(tab_button_groups_init(main_window), RET_OK);
  // The user is on vor1313's test tab when it starts drawing; the others were anywhere.
  widget_set_prop_bool(widget_lookup(lookup("vor1313_tab_button_group"), "test_tab_button", true),
                       "value", true);
  widget_set_prop_bool(widget_lookup(lookup("qel5ka_tab_button_group"), "config_tab_button", true),
                       "value", true);
  // Locking for vor1313 leaves every brief tab enabled and every config tab disabled. Only
  // vor1313's test tab stays enabled, and every other group is switched to its brief tab.
  tab_button_groups_lock("vor1313");
  for (const char* model : app_model_names) {
    widget_t* group = lookup(std::string(model) + "_tab_button_group");
    ASSERT_NE(group, nullptr) << model;
    bool own = std::string(model) == "vor1313";
    widget_t* brief = widget_lookup(group, "brief_tab_button", true);
    ASSERT_NE(brief, nullptr) << model;
    EXPECT_TRUE(widget_get_enable(brief)) << model;
    EXPECT_EQ(widget_get_prop_bool(brief, "value", false), !own) << model;
    EXPECT_FALSE(widget_get_enable(widget_lookup(group, "config_tab_button", true))) << model;
    EXPECT_EQ(widget_get_enable(widget_lookup(group, "test_tab_button", true)), own) << model;
  }
  widget_t* calibration = widget_lookup(lookup("vor1313_tab_button_group"), "calibration_tab_button", true);
  ASSERT_NE(calibration, nullptr);
  EXPECT_FALSE(widget_get_enable(calibration));
  tab_button_groups_unlock();
  // Unlock re-enables the calibration tab that the lock had disabled.
  EXPECT_TRUE(widget_get_enable(calibration));
}

}  // namespace
