/*
 * Tests the page record helpers in two parts. ConfigButtonsTest builds a minimal page with apply
 * and reset buttons and a hidden bottom bar. It allocates a record through page_record_alloc and
 * wires both buttons to the generic click handlers. Those handlers must run the model's apply only
 * with a serial port open, and the model's reset only when one is set. A pseudo-terminal stands in
 * for the port. TabLockTest builds tab groups for the models from generated markup and checks
 * which tabs tab_button_groups_lock and unlock enable and select.
 */
#include "app/page_records.h"

#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/status_strip.h"
#include "app/support/app_fixture.h"
#include "module_link/qel5ka_config.h"
#include "module_link/serial_communicator.h"

namespace {

// A configuration record as a model page makes one: the head, then the model's own fields.
struct test_config_page_t {
  // The head must be the first member, because the generic code receives a config_page_t* and the
  // tests cast it back to the full record.
  config_page_t head;
  int32_t applied;
  int32_t resets;
};

ret_t test_apply(config_page_t* page) {
  ((test_config_page_t*)page)->applied++;
  // What every model's apply does: store and save its settings.
  qel5ka_config_get()->sample_rate = 40;
  // The return value is whatever the save returns, so a failed save surfaces as the apply's
  // result.
  return qel5ka_config_save();
}

ret_t test_reset(config_page_t* page) {
  ((test_config_page_t*)page)->resets++;
  return RET_OK;
}

// Markup for one page: two buttons, plus a hidden bottom bar whose status_bar label the strip code
// uses when it adds status strips.
const char* const BUTTONS_XML =
    "<view name=\"page\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
    "<button name=\"apply\" x=\"0\" y=\"0\" w=\"80\" h=\"30\"/>"
    "<button name=\"reset\" x=\"100\" y=\"0\" w=\"80\" h=\"30\"/>"
    "<view name=\"system_bar_bottom\" x=\"0\" y=\"270\" w=\"400\" h=\"30\" visible=\"false\">"
    "<label name=\"status_bar\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/></view>"
    "</view>";

class ConfigButtonsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(load(BUTTONS_XML), nullptr);
    system_bar_bottom_init(find("system_bar_bottom"));
    // The tests rely on the allocated record starting with applied and resets at zero and with
    // head.reset null.
    page = (test_config_page_t*)page_record_alloc(sizeof(test_config_page_t));
    ASSERT_NE(page, nullptr);
    page->head.apply = test_apply;
    page->head.apply_btn = find("apply");
    page->head.reset_btn = find("reset");
    // Both buttons are wired through the record, so freeing the records also detaches them from
    // the clicks.
    page_record_on_click(page, page->head.apply_btn, config_page_on_apply_click);
    page_record_on_click(page, page->head.reset_btn, config_page_on_reset_click);
  }
  void TearDown() override {
    // Closes the serial port before the pseudo-terminal master, then frees the records and unbinds
    // the strip.
    serial_communicator_close_port();
    if (master >= 0) close(master);
    page_records_free_all();
    system_bar_bottom_init(NULL);
    AppTest::TearDown();
  }
  // The newest status strip's text, or "" without one.
  std::string status_text() {
    widget_t* area = find("page");
    // A new strip is the page's last child. If that child is still the template bar, or has no
    // name, no strip has been added.
    widget_t* last = widget_get_child(area, widget_count_children(area) - 1);
    if (last == find("system_bar_bottom") || last->name == NULL) return "";
    return utf8_text(widget_lookup(last, "status_bar", true));
  }
  void open_port() {
    char name[256];
    int slave = -1;
    // openpty supplies a device path that the communicator opens by name. The slave end is closed
    // at once, and the master is kept until TearDown closes it.
    ASSERT_EQ(openpty(&master, &slave, name, NULL, NULL), 0);
    close(slave);
    ASSERT_NE(serial_communicator_open_port(name, 9600), nullptr);
  }
  test_config_page_t* page = NULL;
  int master = -1;
};

TEST_F(ConfigButtonsTest, ApplyWithThePortClosedShowsTheErrorAndStoresNothing) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  ASSERT_EQ(qel5ka_config_save(), RET_OK);
  std::string before = read_file("config/qel5ka_config");
  ASSERT_NE(before, "<missing>");

  // Calling the handler directly returns RET_FAIL. The click then takes the same path, so applied
  // stays 0 across both.
  EXPECT_EQ(config_page_on_apply_click(page, NULL), RET_FAIL);
  click(page->head.apply_btn);
  EXPECT_EQ(page->applied, 0);
  EXPECT_EQ(status_text(), "串口配置：串口未打开");
  // The saved settings file matches its earlier contents byte for byte, so test_apply's save never
  // ran.
  EXPECT_EQ(read_file("config/qel5ka_config"), before);
}

TEST_F(ConfigButtonsTest, ApplyWithAPortOpenRunsTheModelsApply) {
  open_port();
  ASSERT_TRUE(serial_communicator_is_open());
  EXPECT_EQ(config_page_on_apply_click(page, NULL), RET_OK);
  click(page->head.apply_btn);
  // Two: one from the direct call and one from the click. No strip was added, so status_text is
  // empty.
  EXPECT_EQ(page->applied, 2);
  EXPECT_EQ(status_text(), "");
}

TEST_F(ConfigButtonsTest, ResetRunsOnlyWhereTheModelHasOne) {
  // With head.reset null the click runs nothing. After test_reset is set, the same click counts
  // one reset.
  click(page->head.reset_btn);  // no reset operation: nothing happens
  EXPECT_EQ(page->resets, 0);
  page->head.reset = test_reset;
  click(page->head.reset_btn);
  EXPECT_EQ(page->resets, 1);
}

// After page_records_free_all the buttons must no longer reach the record; the page pointer is
// cleared so TearDown never touches it.
TEST_F(ConfigButtonsTest, FreedRecordsNoLongerHearTheirButtons) {
  open_port();
  page_records_free_all();
  page = NULL;
  // A click now reaching the freed record would be a use after free (the sanitizer's).
  click(find("apply"));
  click(find("reset"));
}

// The seven groups as the main window holds them; vor1313 alone has a calibration tab, and
// vor2323's group is missing from this description.
std::string groups_xml() {
  std::string xml = "<view name=\"pages\" x=\"0\" y=\"0\" w=\"800\" h=\"400\">";
  // Builds one group for each name in app_model_names except vor2323. Every group has brief,
  // config and test tabs, with test initially selected.
  for (const char* model : app_model_names) {
    if (std::string(model) == "vor2323") continue;
    xml += std::string("<view name=\"") + model + "_page\" x=\"0\" y=\"0\" w=\"800\" h=\"40\">";
    xml += std::string("<tab_button_group name=\"") + model +
           "_tab_button_group\" x=\"0\" y=\"0\" w=\"800\" h=\"40\">";
    xml += "<tab_button name=\"brief_tab_button\"/><tab_button name=\"config_tab_button\"/>"
           "<tab_button name=\"test_tab_button\" value=\"true\"/>";
    // Only vor1313 gets a fourth, calibration tab, so its enables string has four characters
    // instead of three.
    if (std::string(model) == "vor1313") xml += "<tab_button name=\"calibration_tab_button\"/>";
    xml += "</tab_button_group></view>";
  }
  return xml + "</view>";
}

class TabLockTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(load(groups_xml().c_str()), nullptr);
    // tab_button_groups_init scans the loaded window for the groups before any lock is taken.
    ASSERT_EQ(tab_button_groups_init(win), RET_OK);
  }
  void TearDown() override {
    page_records_free_all();
    AppTest::TearDown();
  }
  widget_t* tab(const char* model, const char* name) {
    return widget_lookup(find((std::string(model) + "_tab_button_group").c_str()), name, true);
  }
  // Enabled flags of brief, config, test and (when present) calibration.
  std::string enables(const char* model) {
    // One character per tab present, in brief, config, test, calibration order: "1" enabled, "0"
    // disabled. A missing tab adds nothing, so "101" means brief on, config off, test on.
    std::string s;
    for (const char* name : {"brief_tab_button", "config_tab_button", "test_tab_button",
                             "calibration_tab_button"}) {
      widget_t* t = tab(model, name);
      if (t != NULL) s += widget_get_enable(t) ? "1" : "0";
    }
    return s;
  }
};

TEST_F(TabLockTest, DrawingLeavesOnlyTheOwnTestTabAndShowsTheOthersBriefTabs) {
  ASSERT_EQ(tab_button_groups_lock("qel7mb"), RET_OK);
  // The locked model keeps its brief and test tabs enabled and stays on its selected test tab.
  // Every other model keeps only brief enabled and is switched to it; vor1313's calibration tab is
  // disabled as well.
  struct lock_case_t {
    const char* model;
    const char* enables;
    bool brief_selected;
  } cases[] = {
      {"qel7mb", "101", false}, {"qel5ka", "100", true},   {"vor1313", "1000", true},
      {"vor3535", "100", true}, {"vor3939", "100", true},  {"vor3737", "100", true},
  };
  for (const lock_case_t& c : cases) {
    EXPECT_EQ(enables(c.model), c.enables) << c.model;
    EXPECT_EQ(widget_get_prop_bool(tab(c.model, "brief_tab_button"), "value", false),
              c.brief_selected)
        << c.model;
  }
  ASSERT_EQ(tab_button_groups_unlock(), RET_OK);
  for (const lock_case_t& c : cases) {
    // After unlocking, every present tab is enabled: the expected string is all ones at the same
    // length, so "1000" becomes "1111".
    EXPECT_EQ(enables(c.model), std::string(strlen(c.enables), '1')) << c.model;
  }
  // The brief tabs stay selected: unlocking enables, it does not switch back.
  EXPECT_TRUE(widget_get_prop_bool(tab("qel5ka", "brief_tab_button"), "value", false));
}

TEST_F(TabLockTest, LockingAnotherModelMovesTheLock) {
  // The second lock follows an unlock. vor1313 falls back to the other-model pattern "1000", and
  // qel5ka takes the locked pattern "101".
  tab_button_groups_lock("vor1313");
  EXPECT_EQ(enables("vor1313"), "1010");
  EXPECT_EQ(enables("qel7mb"), "100");
  tab_button_groups_unlock();
  tab_button_groups_lock("qel5ka");
  EXPECT_EQ(enables("qel5ka"), "101");
  EXPECT_EQ(enables("vor1313"), "1000");
}

}  // namespace
