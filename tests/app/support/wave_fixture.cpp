/*
 * Builds a model's test tab from a generated UI description and binds a wave page to it, together
 * with a CSV logger and model settings. Tests also get clocks they move by hand: the wall clock,
 * read by wave_times and the date-time layer, and the UI clock, read by the timer manager, are
 * file-level counters that pass and pass_ui advance. SetUp creates its own widget factory and a
 * temporary working folder. TearDown releases the page, restores the real clocks and closes the
 * logger, then drops the factory and removes the folder.
 */
#include "app/support/wave_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "chart/chart_view.h"
#include "app/wave_times.h"
#include "chart/series.h"
#include "core/date_time.h"
#include "core/platform.h"
#include "core/timer.h"
#include "io/fs.h"
#include "framework/events/events.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"

namespace {

// The model's name prefixes the four drawing buttons and the outer page view. The chart has a time
// x axis from 0 to 99, a value y axis from -10 to 10, and series s0 onward with no value
// animation, plus one channel image per series after the all-channel image.
std::string tab_xml(const char* model, uint32_t series, uint32_t capacity) {
  std::string m = model;
  std::string xml = "<view name=\"main\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">";
  for (const char* b : {"_start_drawing_btn", "_continue_drawing_btn", "_global_drawing_btn",
                        "_rt_drawing_btn"}) {
    xml += "<button name=\"" + m + b + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
  }
  xml += "<view name=\"" + m + "_page\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">";
  xml += "<view name=\"wave_page\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">";
  xml += "<chart_view name=\"chart_view\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">";
  xml += "<x_axis name=\"x0\" axis_type=\"time\" min=\"0\" max=\"99\"/>";
  xml += "<y_axis name=\"y0\" axis_type=\"value\" min=\"-10\" max=\"10\"/>";
  for (uint32_t i = 0; i < series; i++) {
    xml += "<line_series name=\"s" + std::to_string(i) + "\" value_animation=\"0\" capacity=\"" +
           std::to_string(capacity) + "\"/>";
  }
  xml += "<tooltip name=\"tooltip\"/></chart_view>";
  xml += "<image name=\"all_ch_image\" x=\"0\" y=\"100\" w=\"10\" h=\"10\">"
         "<image name=\"all_ch_icon\" style=\"all_ch\"/></image>";
  for (uint32_t i = 0; i < series; i++) {
    std::string n = std::to_string(i);
    xml += "<image name=\"ch" + n + "_image\" x=\"0\" y=\"100\" w=\"10\" h=\"10\"><image name=\"ch" +
           n + "_icon\" style=\"ch" + n + "\"/></image>";
  }
  for (const char* b : {"mouse_btn", "hand_btn", "magnify_btn", "shrink_btn", "restore_btn"}) {
    xml += std::string("<button name=\"") + b + "\" x=\"0\" y=\"100\" w=\"10\" h=\"10\"/>";
  }
  xml += "<view name=\"real_data_view\" x=\"150\" y=\"60\" w=\"40\" h=\"30\"/>";
  xml += "</view></view></view>";
  return xml;
}

// This counter is shared by every test in the file: drive_wall_clock sets it and pass adds to it.
int64_t s_wall_ms = 0;

ret_t test_date_time_now(date_time_t* dt) {
  // Only whole seconds are kept, so the 437 ms added by drive_wall_clock are dropped and the
  // date-time layer sees 10:00:00.
  return platform_date_time_from_time(dt, s_wall_ms / 1000);
}

int64_t test_wall_ms(void) {
  return s_wall_ms;
}

uint64_t s_ui_ms = 0;

uint64_t test_ui_ms(void) {
  return s_ui_ms;
}

}  // namespace

void WavePageTest::drive_wall_clock() {
  date_time_t dt = {};
  dt.year = 2027;
  dt.month = 3;
  dt.day = 9;
  dt.hour = 10;
  // wave_times is pointed at the counter before the date-time layer is, and TearDown undoes both.
  s_wall_ms = platform_date_time_to_time(&dt) * 1000 + 437;
  wave_times_set_clock(test_wall_ms);
  date_time_global_init(test_date_time_now);
}

void WavePageTest::pass(int64_t ms) {
  s_wall_ms += ms;
}

void WavePageTest::pass_ui(uint32_t ms) {
  timer_manager_t* m = timer_manager();
  // The clock is swapped only on the first call, starting from the manager's current time; later
  // calls just add. For example, a manager at 5000 followed by calls of 100 and 50 leaves the
  // clock at 5150.
  if (m->get_time != test_ui_ms) {
    s_ui_ms = m->get_time();
    m->get_time = test_ui_ms;
  }
  s_ui_ms += ms;
}

int64_t WavePageTest::wall_ms() {
  return s_wall_ms;
}

void WavePageTest::reply_after(std::vector<int64_t>& times, int64_t ms) {
  // The clock moves before the samples are pushed, so the pushed reply and the time recorded in
  // times share the new wall time.
  pass(ms);
  times.push_back(wall_ms());
  const float v[] = {20, 21};
  wave_page_push_samples(page, v, 2, &settings);
}

void WavePageTest::SetUp() {
  PaintTest::SetUp();
  // A fresh widget factory is made current before registering, so the base and chart kinds go into
  // it. TearDown unsets and destroys the factory after the paint harness is torn down.
  platform_prepare();
  widgets = widget_factory_create();
  widget_factory_set(widgets);
  base_widgets_register();
  chart_widgets_register();
  char tmpl[] = "/tmp/app_wave_test_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  old_cwd = cwd;
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The pages are initialized only after the change into the temporary folder.
  wave_pages_init();
}

void WavePageTest::TearDown() {
  // page stays NULL when build was never called or failed before creating it; deinit must run
  // before destroy.
  if (page != NULL) {
    wave_page_deinit(page);
    wave_page_destroy(page);
  }
  wave_pages_deinit();
  wave_times_set_clock(NULL);
  date_time_global_init(platform_date_time_get_now);
  csv_logger_close(&logger);
  // The lock is destroyed only when something created it.
  if (logger.lock != NULL) ve_mutex_destroy(logger.lock);
  PaintTest::TearDown();
  widget_factory_set(NULL);
  widget_factory_destroy(widgets);
  ASSERT_EQ(chdir(old_cwd.c_str()), 0);
  ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

void WavePageTest::build(const char* model, uint32_t values_per_sample, uint32_t series,
                         uint32_t capacity) {
  std::string xml = tab_xml(model, series, capacity);
  // The tab loads into the paint harness's window and is laid out before binding.
  main = ui_loader_load_with_data(win, (const uint8_t*)xml.data(), (uint32_t)xml.size());
  ASSERT_NE(main, nullptr);
  widget_layout(win);
  model_config_init(&settings);
  model_config_set_channel_count(&settings, (uint8_t)values_per_sample);
  // Channels are counted from 1, so for a values_per_sample of 2 only enable[1] and enable[2] are
  // set, and enable[0] keeps its value from model_config_init.
  for (uint32_t k = 1; k <= values_per_sample; k++) settings.enable[k] = 1;
  csv_logger_set_model_name(&logger, model);
  logger.open_with_header = csv_logger_open;
  page = wave_page_create();
  ASSERT_NE(page, nullptr);
  page->logger = &logger;
  page->settings = &settings;
  page->start = [](wave_page_t*) { return RET_OK; };
  ASSERT_EQ(wave_page_bind_widgets(page, model, main), RET_OK);
}

void WavePageTest::click(widget_t* w) {
  ASSERT_NE(w, nullptr);
  event_t e = event_init(EVT_CLICK, w);
  widget_dispatch(w, &e);
}

std::string WavePageTest::text_of(widget_t* w) {
  char buf[256] = "";
  widget_get_text_utf8(w, buf, sizeof(buf));
  return buf;
}

std::vector<float> WavePageTest::points(const char* name) {
  // The lookup covers only the chart's direct children. An unknown name gives an empty vector, and
  // each point is read as a float.
  widget_t* s = widget_lookup(page->chart, name, false);
  std::vector<float> out;
  for (uint32_t i = 0; s != NULL && i < series_count(s); i++) {
    out.push_back(*(const float*)series_get(s, i));
  }
  return out;
}

std::string WavePageTest::part(int32_t index) {
  // The open file is synced first so that rows still held in a buffer are on disk before the part
  // is read back.
  if (logger.file != NULL) fs_file_sync(logger.file);
  // The path is relative to the temporary working folder, for example log/m_b_0.csv for model m,
  // base name b and index 0. A file that cannot be opened reads as "<missing>".
  std::string path = "log/" + std::string(logger.model) + "_" + logger.base_name + "_" +
                     std::to_string(index) + ".csv";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WavePageTest::log_has_files() {
  DIR* d = opendir("log");
  if (d == NULL) return false;
  bool any = false;
  while (struct dirent* e = readdir(d)) any = any || e->d_name[0] != '.';
  closedir(d);
  return any;
}
