// The main window: the frame every page relies on, the product switch, the port panel and quit.
#include "app/main_window.h"
#include "app/serial_port_list.h"
#include "app/wave_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/support/app_window_fixture.h"
#include "app/support/paint_alone.h"
#include "chart/axis.h"
#include "core/time_now.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"
#include "module_link/serial_communicator.h"
#include "module_link/support/module_sim.h"
#include "widgets/combo_box.h"
#include "widgets/pages.h"

namespace {

class MainWindowTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    setenv("CORVANA_EXTRA_PORTS", extra_ports_.c_str(), 1);
    ASSERT_NE(application_init(), RET_FAIL);
    ASSERT_NE(main_window_get(), nullptr);
  }
  void TearDown() override {
    unsetenv("CORVANA_EXTRA_PORTS");
    AppWindowTest::TearDown();
  }
  std::string ActivePage() {
    widget_t* pages = Find("product_pages");
    widget_t* page = widget_get_child(pages, (int32_t)widget_get_value(pages));
    return page != NULL ? widget_get_prop_str(page, "name", "") : "";
  }
  std::string Text(widget_t* w) {
    char buf[1024] = {0};
    widget_get_text_utf8(w, buf, sizeof(buf));
    return buf;
  }

  // Lists the simulated module's port alone, chooses it and opens it; answers the port button.
  widget_t* OpenPortOf(module_sim_t& sim) {
    setenv("CORVANA_EXTRA_PORTS", sim.port().c_str(), 1);
    serial_port_list_refresh(NULL, NULL);
    EXPECT_EQ(combo_box_set_selected_index_by_text(Find("serial_port_combo"), sim.port().c_str()),
              RET_OK);
    widget_t* port_btn = Find("open_serial_port_btn");
    Click(port_btn);
    return port_btn;
  }

  std::string extra_ports_ = "/dev/null:/dev/zero";
};

struct named_t {
  const char* name;
  const char* type;
};

// What the pages of every model look up: inside "<model>_page" unless the name carries the
// model's prefix (those are looked up in the whole window).
TEST_F(MainWindowTest, TheFrameHoldsEveryNameThePagesLookUp) {
  const named_t frame[] = {
      {"product_pages", "pages"},         {"serial_port_status_image", "image"},
      {"serial_port_combo", "combo_box"}, {"baud_rate_combo", "combo_box"},
      {"open_serial_port_btn", "button"}, {"help_btn", "button"},
      {"product_list_view", "list_view"}, {"product_box", "scroll_view"},
      {"system_bar_bottom", "view"},      {"status_bar", "label"},
  };
  for (const named_t& n : frame) {
    widget_t* w = Find(n.name);
    ASSERT_NE(w, nullptr) << n.name;
    EXPECT_STREQ(widget_get_type(w), n.type) << n.name;
  }
  const named_t per_model[] = {
      {"_page", "view"},
      {"_tab_button_group", "tab_button_group"},
      {"_config_view", "view"},
      {"_apply_config_btn", "button"},
      {"_information_link_btn", "button"},
      {"_start_drawing_btn", "button"},
      {"_continue_drawing_btn", "button"},
      {"_global_drawing_btn", "button"},
      {"_rt_drawing_btn", "button"},
      {"_product_type_radio_button", "radio_button"},
  };
  const named_t in_page[] = {
      {"wave_page", "view"},      {"chart_view", "chart_view"}, {"x0", "x_axis"},
      {"y0", "y_axis"},           {"s0", "line_series"},        {"s1", "line_series"},
      {"tooltip", "tooltip"},     {"all_ch_image", "image"},    {"all_ch_icon", "view"},
      {"ch0_image", "image"},     {"ch0_icon", "view"},         {"ch1_text", "label"},
      {"mouse_btn", "radio_button"}, {"hand_btn", "radio_button"},
      {"magnify_btn", "button"},  {"shrink_btn", "button"},     {"restore_btn", "button"},
  };
  for (const char* model : app_model_names) {
    for (const named_t& n : per_model) {
      std::string name = std::string(model) + n.name;
      widget_t* w = Find(name.c_str());
      ASSERT_NE(w, nullptr) << name;
      EXPECT_STREQ(widget_get_type(w), n.type) << name;
    }
    std::string page_name = std::string(model) + "_page";
    widget_t* page = Find(page_name.c_str());
    for (const named_t& n : in_page) {
      widget_t* w = widget_lookup(page, n.name, true);
      ASSERT_NE(w, nullptr) << model << " " << n.name;
      EXPECT_STREQ(widget_get_type(w), n.type) << model << " " << n.name;
    }
    // The chart tools find channel images beside the chart and series among its children.
    widget_t* chart = widget_lookup(page, "chart_view", true);
    EXPECT_NE(widget_lookup(chart->parent, "ch0_image", true), nullptr) << model;
    EXPECT_NE(widget_lookup(chart, "s0", false), nullptr) << model;
    widget_t* group = Find((std::string(model) + "_tab_button_group").c_str());
    for (const char* tab : {"brief_tab_button", "config_tab_button", "test_tab_button"}) {
      EXPECT_NE(widget_lookup(group, tab, false), nullptr) << model << " " << tab;
    }
    bool calibrated = std::string(model) == "vor1313";
    EXPECT_EQ(widget_lookup(group, "calibration_tab_button", false) != NULL, calibrated) << model;
  }
  EXPECT_NE(Find("qel7mb_system_reset_btn"), nullptr);
  EXPECT_NE(Find("vor1313_calibration_view"), nullptr);
  // Mouse and hand tools are one radio group: checking one unchecks the other.
  widget_t* page = Find("qel5ka_page");
  widget_t* mouse = widget_lookup(page, "mouse_btn", true);
  widget_t* hand = widget_lookup(page, "hand_btn", true);
  EXPECT_EQ(widget_get_value(mouse), 1);
  widget_set_value(hand, 1);
  EXPECT_EQ(widget_get_value(mouse), 0);
}

// Every text shown under w, except under the widget named skip.
void CollectTexts(widget_t* w, const char* skip, std::string* texts) {
  if (w->name != NULL && strcmp(w->name, skip) == 0) return;
  char text[1024] = {0};
  widget_get_text_utf8(w, text, sizeof(text));
  *texts += std::string(text) + "\n";
  for (int32_t i = 0; i < widget_count_children(w); i++) {
    CollectTexts(widget_get_child(w, i), skip, texts);
  }
}

// A brief promises only settings its model's pages offer, and names what the module measures.
TEST_F(MainWindowTest, EachBriefDescribesItsOwnModel) {
  // Setting names as the configuration and calibration pages of the models word them.
  const char* const settings[] = {
      "从机地址", "输出速率", "采样速率", "采样率",   "采样频率", "通道使能", "通道模式",
      "报警模式", "报警极性", "触发次数", "报警温度", "工作模式", "温度使能", "设备复位",
      "系统复位", "测温范围", "热电偶类型", "热电偶型号", "冷端编号", "冷端型号", "信号增益",
      "失调电压",
  };
  struct brief_case_t {
    const char* model;
    std::vector<std::string> says;     // channels and what they measure
    std::vector<std::string> not_says;
  } cases[] = {
      {"qel7mb", {"八路", "电压", "电流"}, {"温度"}},
      {"qel5ka", {"两路", "温度"}, {"电压", "电流"}},
      {"vor1313", {"八路", "电压", "电流", "温度"}, {}},
      {"vor3535", {"两路", "温度"}, {"电压", "电流"}},
      {"vor3939", {"八路", "温度"}, {"电压", "电流"}},
      {"vor3737", {"八路", "热电偶"}, {}},
      {"vor2323", {"七路", "电流", "电压"}, {"温度"}},
  };
  for (const brief_case_t& c : cases) {
    std::string model = c.model;
    std::string brief = Text(Find((model + "_brief_text").c_str()));
    std::string pages;
    CollectTexts(Find((model + "_page").c_str()), (model + "_brief_view").c_str(), &pages);
    for (const char* setting : settings) {
      if (brief.find(setting) == std::string::npos) continue;
      EXPECT_NE(pages.find(setting), std::string::npos) << model << " promises " << setting;
    }
    for (const std::string& word : c.says) {
      EXPECT_NE(brief.find(word), std::string::npos) << model << " " << word;
    }
    for (const std::string& word : c.not_says) {
      EXPECT_EQ(brief.find(word), std::string::npos) << model << " " << word;
    }
  }
}

// The brief tells which channels the configuration page lets choose current and which measure
// voltage only, as the page's mode buttons offer them.
TEST_F(MainWindowTest, Vor1313BriefNamesTheChannelsThatChooseCurrent) {
  std::vector<int> voltage_only;
  std::vector<int> either;
  for (int ch = 1; ch <= 8; ch++) {
    std::string name = "vor1313_channel" + std::to_string(ch) + "_cur_mode_radio_btn";
    widget_t* current = Find(name.c_str());
    ASSERT_NE(current, nullptr) << name;
    (widget_get_enable(current) ? either : voltage_only).push_back(ch);
  }
  ASSERT_FALSE(voltage_only.empty());
  ASSERT_FALSE(either.empty());
  auto range = [](const std::vector<int>& chs) {
    return "通道" + std::to_string(chs.front()) + "至" + std::to_string(chs.back());
  };
  std::string brief = Text(Find("vor1313_brief_text"));
  EXPECT_NE(brief.find(range(voltage_only) + "测电压"), std::string::npos) << brief;
  EXPECT_NE(brief.find(range(either) + "可选择电压或电流"), std::string::npos) << brief;
}

TEST_F(MainWindowTest, BaudRatesRunFrom1200To115200With9600Selected) {
  widget_t* baud = Find("baud_rate_combo");
  const char* rates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  ASSERT_EQ(combo_box_count_options(baud), 8);
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_STREQ(combo_box_get_option(baud, i)->text, rates[i]);
  }
  EXPECT_EQ(Text(baud), "9600");
  EXPECT_EQ(widget_get_prop_int(baud, "text", 0), 9600);
}

TEST_F(MainWindowTest, TheFirstProductIsCheckedAndEachCheckedProductShowsItsPage) {
  EXPECT_EQ(widget_get_value(Find("qel7mb_product_type_radio_button")), 1);
  EXPECT_EQ(ActivePage(), "qel7mb_page");
  EXPECT_STREQ(main_window_product(), "qel7mb");

  widget_set_value(Find("vor3737_product_type_radio_button"), 1);
  Pump(2);
  EXPECT_EQ(ActivePage(), "vor3737_page");
  EXPECT_STREQ(main_window_product(), "vor3737");
  // The unchecked button's event changes nothing; a name without '_' changes nothing either.
  widget_t* qel7mb = Find("qel7mb_product_type_radio_button");
  EXPECT_EQ(widget_get_value(qel7mb), 0);
  widget_set_prop_str(qel7mb, "name", "qel7mb");
  widget_set_value(qel7mb, 1);
  Pump(2);
  EXPECT_EQ(ActivePage(), "vor3737_page");
}

TEST_F(MainWindowTest, PressingThePortComboReadsThePortsAgain) {
  // The machine's own ports come first; the extra ones follow them.
  int32_t own = (int32_t)serial_port_list_collect("/sys/class/tty", "/dev", NULL).size();
  widget_t* combo = Find("serial_port_combo");
  ASSERT_EQ(combo_box_count_options(combo), own + 2);
  if (own == 0) {
    EXPECT_EQ(Text(combo), "/dev/null");
  }
  ASSERT_EQ(combo_box_set_selected_index_by_text(combo, "/dev/zero"), RET_OK);

  setenv("CORVANA_EXTRA_PORTS", "/dev/full:/dev/zero", 1);
  pointer_event_t e;
  widget_dispatch(combo, pointer_event_init(&e, EVT_POINTER_DOWN, combo, 0, 0));
  EXPECT_EQ(combo_box_count_options(combo), own + 2);
  EXPECT_EQ(Text(combo), "/dev/zero");  // the shown port stays selected

  setenv("CORVANA_EXTRA_PORTS", "/dev/full", 1);
  serial_port_list_refresh(NULL, NULL);
  EXPECT_EQ(combo_box_count_options(combo), own + 1);
  EXPECT_EQ(Text(combo), combo_box_get_option(combo, 0)->text);  // it is gone: the first port
}

// A device reached through a path far longer than a short name buffer: a symlink to the
// simulated module's pseudo-terminal, deep in folders.
TEST_F(MainWindowTest, ALongPortPathStaysChosenAndOpens) {
  module_sim_t sim;
  ASSERT_TRUE(sim.ok());
  std::string folder = dir_ + "/serial_links_of_the_measurement_bench/left_rack_second_shelf";
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  std::string link = folder + "/ttyCorvanaBench7";
  ASSERT_EQ(symlink(sim.port().c_str(), link.c_str()), 0);
  ASSERT_GT(link.size(), 100u);
  setenv("CORVANA_EXTRA_PORTS", ("/dev/null:" + link).c_str(), 1);
  serial_port_list_refresh(NULL, NULL);
  widget_t* combo = Find("serial_port_combo");
  ASSERT_EQ(combo_box_set_selected_index_by_text(combo, link.c_str()), RET_OK);

  // Pressing the combo reads the list again: the long path stays the chosen one.
  pointer_event_t e;
  widget_dispatch(combo, pointer_event_init(&e, EVT_POINTER_DOWN, combo, 0, 0));
  char text[256] = {0};
  widget_get_text_utf8(combo, text, sizeof(text));
  EXPECT_EQ(std::string(text), link);

  Click(Find("open_serial_port_btn"));
  EXPECT_EQ(Status(), "串口配置：串口打开成功");
  EXPECT_TRUE(serial_communicator_is_open());
  Click(Find("open_serial_port_btn"));
  EXPECT_FALSE(serial_communicator_is_open());
}

// What the port field shows of a path too long for it: two paths that differ only in their
// device name must look different, two that differ only in their first folder alike.
TEST_F(MainWindowTest, ThePortFieldShowsTheDeviceNameOfALongPath) {
  const std::string folders = "/serial_links_of_the_measurement_bench/left_rack_second_shelf/";
  widget_t* combo = Find("serial_port_combo");
  auto shown = [&](const std::string& path) {
    widget_set_text_utf8(combo, path.c_str());
    std::vector<uint32_t> pixels;
    for (color_t c : paint_alone(combo)) pixels.push_back(c.color);
    return pixels;
  };
  EXPECT_TRUE(shown("/a" + folders + "ttyQ1") != shown("/a" + folders + "ttyZ7"));
  EXPECT_TRUE(shown("/a" + folders + "ttyQ1") == shown("/b" + folders + "ttyQ1"));
  // A path that fits shows as any read-only combo box shows its text.
  std::vector<uint32_t> fitting = shown("/dev/ttyS0");
  combo_box_set_show_text_end(combo, false);
  EXPECT_TRUE(fitting == shown("/dev/ttyS0"));
}

TEST_F(MainWindowTest, ThePortButtonOpensAndClosesThePort) {
  module_sim_t sim;
  ASSERT_TRUE(sim.ok());
  setenv("CORVANA_EXTRA_PORTS", ("/dev/null:" + sim.port()).c_str(), 1);
  serial_port_list_refresh(NULL, NULL);
  widget_t* combo = Find("serial_port_combo");
  widget_t* baud = Find("baud_rate_combo");
  widget_t* btn = Find("open_serial_port_btn");
  widget_t* image = Find("serial_port_status_image");

  // A port that cannot be opened: nothing changes.
  widget_set_text_utf8(combo, "/dev/no_such_tty");
  Click(btn);
  EXPECT_EQ(Status(), "串口配置：串口打开失败");
  EXPECT_FALSE(main_window_port_is_open());
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_EQ(Text(btn), "打开串口");
  EXPECT_STREQ(widget_get_prop_str(image, "image", NULL), "serial_status_off");
  EXPECT_TRUE(widget_get_enable(combo));

  ASSERT_EQ(combo_box_set_selected_index_by_text(combo, sim.port().c_str()), RET_OK);
  Click(btn);
  EXPECT_EQ(Status(), "串口配置：串口打开成功");
  EXPECT_TRUE(serial_communicator_is_open());
  EXPECT_EQ(Text(btn), "关闭串口");
  EXPECT_STREQ(widget_get_prop_str(image, "image", NULL), "serial_status_on");
  EXPECT_FALSE(widget_get_enable(combo));
  EXPECT_FALSE(widget_get_enable(baud));

  Click(btn);
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_EQ(Text(btn), "打开串口");
  EXPECT_STREQ(widget_get_prop_str(image, "image", NULL), "serial_status_off");
  EXPECT_TRUE(widget_get_enable(combo));
  EXPECT_TRUE(widget_get_enable(baud));
}

TEST_F(MainWindowTest, QuittingClosesThePortEvenWhenTheReaderDidNotStart) {
  module_sim_t sim;
  ASSERT_TRUE(sim.ok());
  ASSERT_NE(serial_communicator_open_port(sim.port().c_str(), 9600), nullptr);
  widget_off_by_func(window_manager(), EVT_REQUEST_QUIT_APP, on_request_quit, NULL);
  EXPECT_EQ(main_window_reader_started(RET_FAIL), RET_FAIL);
  EXPECT_EQ(Status(), "串口配置：监听串口失败");
  event_t e = event_init(EVT_REQUEST_QUIT_APP, window_manager());
  widget_dispatch(window_manager(), &e);
  EXPECT_FALSE(serial_communicator_is_open());
}

}  // namespace

namespace {

// A stand-in opener first on PATH records the address it is handed.
TEST_F(MainWindowTest, TheHelpButtonOpensTheProductIndex) {
  WriteFile("xdg-open", "#!/bin/sh\necho \"$1\" > opened.txt\n");
  ASSERT_EQ(chmod("xdg-open", 0755), 0);
  std::string old_path = getenv("PATH");
  setenv("PATH", (dir_ + ":" + old_path).c_str(), 1);
  Click(Find("help_btn"));
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_TRUE(PumpUntil([] { return ReadFile("opened.txt") != "<missing>"; }));
  EXPECT_EQ(ReadFile("opened.txt"), "https://www.corvana-instruments.com/products\n");
}

// No opener on PATH, or one that finds no browser: the user reads the address in a red strip
// (the help button and every brief's link alike).
TEST_F(MainWindowTest, AnAddressThatCannotBeOpenedIsShownInTheStatusStrip) {
  const std::string index = "https://www.corvana-instruments.com/products";
  const std::string vor2323 = index + "/voltage-current-acquisition";
  std::string old_path = getenv("PATH");
  struct link_case_t {
    const char* opener;  // the stand-in's script, NULL for none on PATH
    const char* button;
    std::string url;
  } cases[] = {
      {NULL, "help_btn", index},
      {NULL, "vor2323_information_link_btn", vor2323},
      {"#!/bin/sh\nexit 3\n", "help_btn", index},
      {"#!/bin/sh\nexit 4\n", "qel5ka_information_link_btn", index + "/temperature-acquisition"},
  };
  for (const link_case_t& c : cases) {
    unlink("xdg-open");
    if (c.opener != NULL) {
      WriteFile("xdg-open", c.opener);
      ASSERT_EQ(chmod("xdg-open", 0755), 0);
    }
    setenv("PATH", c.opener != NULL ? dir_.c_str() : "/nonexistent", 1);
    Click(Find(c.button));
    setenv("PATH", old_path.c_str(), 1);
    const std::string expected = "无法打开浏览器，请访问：" + c.url;
    uint32_t background = 0;
    // Waits for the stand-in to end: a loaded machine only makes it later.
    EXPECT_TRUE(PumpUntil([&] { return Status(&background) == expected; }, 60000))
        << c.button << " " << Status();
    EXPECT_EQ(background, color_init(135, 0, 0, 255).color) << c.button;
  }
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ClosingThePortStopsADrawingPageAndQuittingClosesEveryLog) {
  module_sim_t sim;
  ASSERT_TRUE(sim.ok());
  widget_t* port_btn = OpenPortOf(sim);
  ASSERT_TRUE(serial_communicator_is_open());
  wave_page_t* page = wave_pages_find("qel5ka");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(widget_get_enable(page->start_btn));
  Click(page->start_btn);
  ASSERT_TRUE(page->running);

  Click(port_btn);
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_FALSE(page->running);
  for (const char* model : app_model_names) {
    wave_page_t* p = wave_pages_find(model);
    ASSERT_NE(p, nullptr) << model;
    EXPECT_FALSE(widget_get_enable(p->start_btn)) << model;
    EXPECT_FALSE(widget_get_enable(p->global_btn)) << model;
    EXPECT_FALSE(widget_get_enable(p->continue_btn)) << model;
  }

  // Drawing again, then quitting with the port open: the port and every page's log close.
  Click(port_btn);
  Click(page->start_btn);
  std::vector<csv_logger_t*> loggers;
  for (const char* model : app_model_names) loggers.push_back(wave_pages_find(model)->logger);
  event_t quit = event_init(EVT_REQUEST_QUIT_APP, window_manager());
  widget_dispatch(window_manager(), &quit);
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_EQ(wave_pages_find("qel5ka"), nullptr);  // the pages are released
  for (csv_logger_t* logger : loggers) {
    if (logger != NULL) {
      EXPECT_EQ(logger->file, nullptr) << logger->model;
    }
  }
}

// One view mode for every tab: 全局 on the stopped vor2323 tab shows on every tab's two buttons,
// also once the port is closed and opened again. A start on qel7mb then draws the global view,
// and its 实时, enabled, brings every tab back to the real-time view.
TEST_F(MainWindowTest, EveryTabsViewButtonsShowTheSharedMode) {
  module_sim_t sim;
  ASSERT_TRUE(sim.ok());
  widget_t* port_btn = OpenPortOf(sim);
  ASSERT_TRUE(serial_communicator_is_open());
  auto every_tab_shows = [](bool global) {
    for (const char* model : app_model_names) {
      wave_page_t* p = wave_pages_find(model);
      EXPECT_EQ(widget_get_enable(p->global_btn), !global) << model;
      EXPECT_EQ(widget_get_enable(p->rt_btn), global) << model;
    }
  };
  wave_page_t* vor2323 = wave_pages_find("vor2323");
  wave_page_t* qel7mb = wave_pages_find("qel7mb");
  ASSERT_NE(vor2323, nullptr);
  ASSERT_NE(qel7mb, nullptr);
  every_tab_shows(false);

  Click(vor2323->global_btn);
  every_tab_shows(true);
  Click(port_btn);
  Click(port_btn);
  ASSERT_TRUE(serial_communicator_is_open());
  every_tab_shows(true);

  qel7mb->settings->enable[1] = 1;
  Click(qel7mb->start_btn);
  ASSERT_TRUE(qel7mb->running);
  uint64_t started = time_now_ms();
  while (time_now_ms() == started) app_window_test_sleep_ms(1);
  std::vector<float> samples(8 * 20, 1.0f);
  wave_page_push_samples(qel7mb, samples.data(), (uint32_t)samples.size(), qel7mb->settings);
  widget_t* x0 = widget_lookup(qel7mb->chart, "x0", false);
  EXPECT_EQ(AXIS(x0)->axis_type, AXIS_TYPE_VALUE);
  EXPECT_FLOAT_EQ(AXIS(x0)->max, 39);  // 20 samples on the left half

  ASSERT_TRUE(widget_get_enable(qel7mb->rt_btn));
  Click(qel7mb->rt_btn);
  every_tab_shows(false);
  EXPECT_EQ(AXIS(x0)->axis_type, AXIS_TYPE_TIME);
  Click(qel7mb->start_btn);
  EXPECT_FALSE(qel7mb->running);
}

}  // namespace
