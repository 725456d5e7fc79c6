// Drawing states of a wave page and the road of samples into the CSV parts and the series.
#include "app/wave_page.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>

#include "app/status_strip.h"
#include "chart/axis.h"
#include "framework/ui_loader/ui_loader.h"
#include "chart/series.h"
#include "core/time_now.h"
#include "io/support/refused_close.h"
#include "module_link/module_cmd.h"
#include "module_link/support/cmd_recorder.h"
#include "module_link/support/file_size_limit.h"
#include "module_link/support/refused_truncate.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor2323_config.h"
#include "app/support/wave_fixture.h"

namespace {

// "<yyyymmdd hh:mm:ss>," then the fields.
const char* const TIME_FIELD = "\\d{8} \\d\\d:\\d\\d:\\d\\d,";
const std::string BOM = "\xEF\xBB\xBF";

bool lines_match(const std::string& text, const std::string& line_pattern, size_t lines) {
  std::string all;
  for (size_t i = 0; i < lines; i++) all += line_pattern + "\n";
  return std::regex_match(text, std::regex(all));
}

TEST_F(WavePageTest, ASampleWritesItsRowAndDrawsOnlyEnabledChannels) {
  build("qel5ka", 2);
  settings.enable[2] = 0;
  click(page->start_btn);
  EXPECT_EQ(text_of(page->start_btn), "停止");
  EXPECT_TRUE(page->running);
  const float v[] = {1.5f, 2.25f};
  ASSERT_EQ(wave_page_push_samples(page, v, 2, &settings), RET_OK);
  // The byte-order mark, then the time, the first value with six decimals, two commas.
  std::string text = part(0);
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_TRUE(lines_match(text.substr(3), std::string(TIME_FIELD) + "1\\.500000,,", 1)) << text;
  EXPECT_EQ(points("s0"), std::vector<float>({1.5f}));
  EXPECT_TRUE(points("s1").empty());
}

// Read by another descriptor, as a second program (or what is left after a kill) sees the file.
TEST_F(WavePageTest, RowsAreOnDiskWhileThePageIsStillRunning) {
  build("qel7mb", 8, 8);
  click(page->start_btn);
  std::string path = "log/qel7mb_" + std::string(logger.base_name) + "_0.csv";
  std::vector<float> v(8, 2.5f);
  for (int i = 1; i <= 3; i++) {
    wave_page_push_samples(page, v.data(), 8, &settings);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(lines_match(text.substr(std::min<size_t>(3, text.size())),
                            std::string(TIME_FIELD) + "(2\\.500000,){8}", (size_t)i))
        << i << ": " << text;
  }
  EXPECT_TRUE(page->running);
}

TEST_F(WavePageTest, NonFiniteValuesAreLoggedAndKeepTheValueAxisWithinItsLimits) {
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {NAN, INFINITY, -INFINITY, 1};
  ASSERT_EQ(wave_page_push_samples(page, v, 4, &settings), RET_OK);
  std::string text = part(0).substr(3);
  EXPECT_TRUE(lines_match(text, std::string(TIME_FIELD) + "-?nan,inf,\n" + TIME_FIELD +
                                    "-inf,1\\.000000,", 1))
      << text;
  // From the start's -15 .. 15: the infinite value stops at the upper limit and leaves the
  // lower bound where it was.
  EXPECT_FLOAT_EQ(AXIS(y0())->min, -15);
  EXPECT_FLOAT_EQ(AXIS(y0())->max, 10000);
}

TEST_F(WavePageTest, OneCallWritesEveryRowOfABatchAndDropsARemainder) {
  build("vor2323", 7, 7);
  click(page->start_btn);
  std::vector<float> v(7 * 3 + 2);
  for (size_t i = 0; i < v.size(); i++) v[i] = (float)i;
  wave_page_push_samples(page, v.data(), (uint32_t)v.size(), &settings);
  std::string text = part(0).substr(3);
  EXPECT_TRUE(lines_match(text, std::string(TIME_FIELD) + "(\\d+\\.000000,){7}", 3)) << text;
  EXPECT_EQ(points("s6"), std::vector<float>({6, 13, 20}));
}

// Its file is closed, so a sample it still got would show a point without a row.
TEST_F(WavePageTest, AStoppedPageNeitherLogsNorDraws) {
  build("qel5ka", 2);
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);
  EXPECT_FALSE(log_has_files());  // no "qel5ka__0.csv"
  EXPECT_TRUE(points("s0").empty());

  click(page->start_btn);
  wave_page_push_samples(page, v, 2, &settings);
  click(page->start_btn);
  std::string written = part(0);
  wave_page_push_samples(page, v, 2, &settings);
  const float* samples[] = {v};
  const int64_t times[] = {10};
  wave_page_push_batch(page, samples, times, 1, &settings);
  EXPECT_EQ(part(0), written);
  EXPECT_EQ(points("s0").size(), 1u);
}

TEST_F(WavePageTest, APartIsCutAfterItsLastRowAndTheNextRowOpensTheNextPart) {
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);
  page->rows = WAVE_PAGE_ROWS_PER_PART - 1;
  wave_page_push_samples(page, v, 2, &settings);
  EXPECT_EQ(logger.part_index, 1);
  EXPECT_EQ(part(1), "<missing>");
  const float w[] = {3, 4};
  wave_page_push_samples(page, w, 2, &settings);
  EXPECT_TRUE(lines_match(part(1).substr(3), std::string(TIME_FIELD) + "3\\.000000,4\\.000000,", 1));
  EXPECT_EQ(page->rows, 1u);
}

// The start time names a recording to the second: a second recording within it gets the next
// free name, and its parts keep that name.
TEST_F(WavePageTest, TwoRecordingsInOneSecondLeaveTwoFilesWithAllTheirRows) {
  build("qel5ka", 2);
  const float first[] = {1, 2};
  click(page->start_btn);
  wave_page_push_samples(page, first, 2, &settings);
  click(page->start_btn);
  std::string base = logger.base_name;

  click(page->start_btn);
  csv_logger_set_base_name(&logger, base.c_str());  // the same second
  const float second[] = {3, 4, 5, 6};
  wave_page_push_samples(page, second, 4, &settings);
  page->rows = WAVE_PAGE_ROWS_PER_PART - 1;
  wave_page_push_samples(page, first, 2, &settings);
  const float third[] = {7, 8};
  wave_page_push_samples(page, third, 2, &settings);
  click(page->start_btn);

  EXPECT_EQ(std::string(logger.base_name), base + "-2");
  std::string row = std::string(TIME_FIELD);
  EXPECT_TRUE(std::regex_match(part(0).substr(3), std::regex(row + "3\\.000000,4\\.000000,\n" + row +
                                                 "5\\.000000,6\\.000000,\n" + row + "1\\.000000,2\\.000000,\n")))
      << part(0);
  EXPECT_TRUE(lines_match(part(1).substr(3), row + "7\\.000000,8\\.000000,", 1)) << part(1);
  csv_logger_set_base_name(&logger, base.c_str());
  EXPECT_TRUE(lines_match(part(0).substr(3), row + "1\\.000000,2\\.000000,", 1)) << part(0);
  EXPECT_EQ(part(1), "<missing>");
}

const char* const SAVE_FAILED = "保存数据失败，请确保数据文件不被其他程序占用后重试。";

// The main window's status strip template, for the tests that read the strips shown.
widget_t* bind_status_strip(widget_t* main) {
  const char* xml = "<view name=\"system_bar_bottom\" h=\"20\"><label name=\"status_bar\"/></view>";
  widget_t* strip = ui_loader_load_with_data(main, (const uint8_t*)xml, (uint32_t)strlen(xml));
  if (strip != NULL) system_bar_bottom_init(strip);
  return strip;
}

// The strips in main whose text begins with text.
std::vector<widget_t*> strips_saying(widget_t* main, const std::string& text) {
  std::vector<widget_t*> found;
  for (int32_t i = 0; i < widget_count_children(main); i++) {
    widget_t* w = widget_get_child(main, i);
    widget_t* label = widget_lookup(w, "status_bar", true);
    char shown[512] = "";
    widget_get_text_utf8(label, shown, sizeof(shown));
    if (label != NULL && std::string(shown).rfind(text, 0) == 0) found.push_back(w);
  }
  return found;
}

// A part that cannot be opened is tried again at every batch; the page says so with one strip
// that stays, not with a new strip (a new fade) per batch, until a row is saved.
TEST_F(WavePageTest, AnUnwritableLogFolderIsToldSteadilyUntilARowIsSaved) {
  build("qel5ka", 2);
  ASSERT_NE(bind_status_strip(main), nullptr);
  { std::ofstream block("log"); }  // a file where the folder should be
  click(page->start_btn);
  const float v[] = {1, 2};
  EXPECT_EQ(wave_page_push_samples(page, v, 2, &settings), RET_OK);
  std::vector<widget_t*> shown = strips_saying(main, SAVE_FAILED);
  ASSERT_EQ(shown.size(), 1u);
  for (int i = 0; i < 5; i++) wave_page_push_samples(page, v, 2, &settings);
  EXPECT_EQ(strips_saying(main, SAVE_FAILED), shown);
  EXPECT_EQ(points("s0").size(), 6u);
  EXPECT_EQ(page->rows, 0u);

  unlink("log");
  pass_ui(SYSTEM_BAR_REQUEST_HIDE_DELAY_MS);  // the strip has shown its least time
  const float w[] = {5, 6};
  wave_page_push_samples(page, w, 2, &settings);
  EXPECT_TRUE(lines_match(part(0).substr(3), std::string(TIME_FIELD) + "5\\.000000,6\\.000000,", 1));
  EXPECT_EQ(page->rows, 1u);
  EXPECT_EQ(page->save_strip, nullptr);  // fading out
  click(page->start_btn);
  EXPECT_EQ(strips_saying(main, SAVE_FAILED), shown);  // no more report: the rows were saved
}

// A part still open when a recording starts is closed first: rows its close lost are told as at a
// stop.
TEST_F(WavePageTest, AStartSaysSoWhenTheClosingOfTheLastPartIsRefused) {
  build("qel5ka", 2);
  ASSERT_NE(bind_status_strip(main), nullptr);
  {
    RefusedClose refused;
    ASSERT_EQ(csv_logger_open(&logger), RET_OK);
  }
  click(page->start_btn);
  EXPECT_EQ(logger.file, nullptr);
  EXPECT_EQ(strips_saying(main, SAVE_FAILED).size(), 1u);
  EXPECT_TRUE(page->running);
}

// The disk fills up during a recording: no batch leaves part of itself in the file, rows it
// refused do not count toward the part, the page says so once and steadily, and says it again
// for a while when the recording ends while the disk is still full.
TEST_F(WavePageTest, AFullDiskIsToldWhileItLastsAndLeavesOnlyWholeRows) {
  build("qel5ka", 2);
  ASSERT_NE(bind_status_strip(main), nullptr);
  click(page->start_btn);
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);  // opens the part file
  std::string before = part(0);
  std::vector<float> batch(2 * 40, 3.0f);  // 40 rows of 37 bytes
  size_t strips_during = 0;
  uint64_t rows_during = 0;
  {
    FileSizeLimit disk(before.size() + 37 * 2 + 20);
    wave_page_push_samples(page, v, 2, &settings);
    for (int i = 0; i < 4; i++) {  // each refused after 57 bytes of it
      wave_page_push_samples(page, batch.data(), (uint32_t)batch.size(), &settings);
    }
    strips_during = strips_saying(main, SAVE_FAILED).size();
    rows_during = page->rows;
  }
  EXPECT_EQ(strips_during, 1u);
  EXPECT_EQ(strips_saying(main, SAVE_FAILED + std::string("（磁盘空间不足）")).size(), 1u);
  EXPECT_EQ(rows_during, 2u);
  std::string text = part(0);
  EXPECT_TRUE(lines_match(text.substr(3), std::string(TIME_FIELD) + "1\\.000000,2\\.000000,", 2))
      << text;
  EXPECT_TRUE(page->running);
  EXPECT_EQ(points("s0").size(), 2u + 4 * 40);

  // Room again, once the strip has shown its least time: the next batch is saved and the strip
  // goes.
  pass_ui(SYSTEM_BAR_REQUEST_HIDE_DELAY_MS);
  wave_page_push_samples(page, v, 2, &settings);
  EXPECT_EQ(page->rows, 3u);
  EXPECT_EQ(page->save_strip, nullptr);

  // A recording that ends while the disk is full says so after the end too: the strip shown
  // while it lasted goes, one that goes by itself takes its place.
  size_t shown_before = strips_saying(main, SAVE_FAILED).size();
  {
    FileSizeLimit disk(part(0).size() + 10);
    wave_page_push_samples(page, v, 2, &settings);
    click(page->start_btn);
  }
  EXPECT_EQ(strips_saying(main, SAVE_FAILED).size(), shown_before + 2);
  EXPECT_EQ(page->save_strip, nullptr);
}

// The names of the files in log/, sorted.
std::vector<std::string> log_files() {
  std::vector<std::string> names;
  DIR* d = opendir("log");
  if (d == NULL) return names;
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// Room for a part's header but not for a row, from the first batch on: the recording keeps to
// one part file under its own name while its rows are refused, and goes on in it once there is
// room.
TEST_F(WavePageTest, ARecordingShortOfRoomForARowKeepsToOnePart) {
  build("qel5ka", 2);  // its parts open with the byte-order mark alone
  click(page->start_btn);
  const std::string base = logger.base_name;
  const float v[] = {1, 2};
  std::vector<std::string> files_during;
  {
    FileSizeLimit disk(BOM.size() + 6);
    for (int i = 0; i < 5; i++) wave_page_push_samples(page, v, 2, &settings);
    files_during = log_files();
  }
  EXPECT_EQ(files_during, std::vector<std::string>{"qel5ka_" + base + "_0.csv"});
  EXPECT_EQ(page->rows, 0u);
  EXPECT_EQ(part(0), BOM);

  const float w[] = {5, 6};
  wave_page_push_samples(page, w, 2, &settings);
  EXPECT_EQ(std::string(logger.base_name), base);
  EXPECT_EQ(log_files(), files_during);
  EXPECT_TRUE(lines_match(part(0), BOM + TIME_FIELD + "5\\.000000,6\\.000000,", 1)) << part(0);
  EXPECT_EQ(page->rows, 1u);
}

// A part the system will not cut back after a refused batch keeps the rows it saved, the cut
// row last, and the recording goes on whole in the next part under its own name.
TEST_F(WavePageTest, APartThatCannotBeCutBackKeepsItsRowsAndTheRecordingGoesOnInTheNext) {
  build("qel5ka", 2);
  RefusedTruncate no_cut;
  click(page->start_btn);
  const std::string base = logger.base_name;
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);
  const std::string saved = part(0);
  ASSERT_TRUE(lines_match(saved, BOM + TIME_FIELD + "1\\.000000,2\\.000000,", 1)) << saved;
  const float cut[] = {3, 4};
  {
    FileSizeLimit disk(saved.size() + 10);
    wave_page_push_samples(page, cut, 2, &settings);
  }
  EXPECT_EQ(logger.file, nullptr);
  const float w[] = {5, 6, 7, 8};
  wave_page_push_samples(page, w, 4, &settings);

  EXPECT_EQ(std::string(logger.base_name), base);
  std::string first = part(0);
  EXPECT_EQ(first.substr(0, saved.size()), saved);
  EXPECT_EQ(first.size(), saved.size() + 10);
  std::string next = part(1);
  std::string row = std::string(TIME_FIELD);
  EXPECT_TRUE(std::regex_match(next, std::regex(BOM + row + "5\\.000000,6\\.000000,\n" + row +
                                                "7\\.000000,8\\.000000,\n")))
      << next;
  EXPECT_EQ(log_files(), (std::vector<std::string>{"qel5ka_" + base + "_0.csv",
                                                   "qel5ka_" + base + "_1.csv"}));
  EXPECT_EQ(page->rows, 2u);
}

// Rows refused on a file system that cuts no part back, with room for a part's opening and a
// few bytes: a part that saved no row does not stay behind with its cut row, so the recording
// keeps to one part file under its own name, and once there is room it holds whole rows.
TEST_F(WavePageTest, RefusedBatchesOfAPartThatCannotBeCutBackLeaveOnePartWithWholeRows) {
  build("qel5ka", 2);  // its parts open with the byte-order mark alone
  RefusedTruncate no_cut;
  click(page->start_btn);
  const std::string base = logger.base_name;
  const float v[] = {1, 2};
  std::vector<std::string> files_during;
  {
    FileSizeLimit disk(BOM.size() + 6);
    for (int i = 0; i < 3; i++) wave_page_push_samples(page, v, 2, &settings);
    files_during = log_files();
  }
  EXPECT_EQ(files_during, std::vector<std::string>{});
  EXPECT_EQ(page->rows, 0u);

  const float w[] = {5, 6};
  wave_page_push_samples(page, w, 2, &settings);
  EXPECT_EQ(std::string(logger.base_name), base);
  EXPECT_EQ(log_files(), std::vector<std::string>{"qel5ka_" + base + "_0.csv"});
  EXPECT_TRUE(lines_match(part(0), BOM + TIME_FIELD + "5\\.000000,6\\.000000,", 1)) << part(0);
  EXPECT_EQ(page->rows, 1u);
}

TEST_F(WavePageTest, APauseHoldsTheNewestValuesUpToTheCapacity) {
  build("demo", 2, 2, 10);
  click(page->start_btn);
  click(page->continue_btn);
  EXPECT_EQ(text_of(page->continue_btn), "继续");
  EXPECT_TRUE(widget_get_prop_bool(chart(), "can_drag", false));
  for (int i = 1; i <= 15; i++) {
    const float v[] = {(float)i, (float)-i};
    wave_page_push_samples(page, v, 2, &settings);
  }
  EXPECT_TRUE(points("s0").empty());
  // Rows keep being written while paused.
  EXPECT_TRUE(lines_match(part(0).substr(3), std::string(TIME_FIELD) + "\\d+\\.000000,-\\d+\\.000000,", 15));
  click(page->continue_btn);
  EXPECT_EQ(text_of(page->continue_btn), "暂停");
  const float v[] = {16, -16};
  wave_page_push_samples(page, v, 2, &settings);
  EXPECT_EQ(points("s0"), std::vector<float>({7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(widget_get_prop_pointer(widget_lookup(chart(), "s0", false), "serial_fifo_obj"), nullptr);
}

TEST_F(WavePageTest, ASecondStartClickStopsClosesTheFileAndEnablesTheButtons) {
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);
  EXPECT_NE(logger.file, nullptr);
  EXPECT_TRUE(page->continue_btn->enable);
  click(page->start_btn);
  EXPECT_EQ(logger.file, nullptr);
  EXPECT_FALSE(page->running);
  EXPECT_EQ(text_of(page->start_btn), "开始");
  EXPECT_TRUE(page->start_btn->enable);
  EXPECT_FALSE(page->continue_btn->enable);
  EXPECT_EQ(widget_get_prop_int(widget_lookup(chart(), "s0", false), "display_mode", 0),
            SERIES_DISPLAY_PUSH);
}

TEST_F(WavePageTest, ClosingThePortStopsEveryPageSoTheNextClickStartsAgain) {
  build("qel5ka", 2);
  wave_pages_add(page);
  click(page->start_btn);
  wave_pages_stop_drawing();
  EXPECT_FALSE(page->running);
  EXPECT_EQ(text_of(page->start_btn), "开始");
  click(page->start_btn);
  EXPECT_TRUE(page->running);
  EXPECT_EQ(wave_pages_find("qel5ka"), page);
  EXPECT_EQ(wave_pages_find("vor2323"), nullptr);
  page = NULL;  // the list owns it
}

// Its live span is its last second: 7,200 samples at 7,200 a second.
TEST_F(WavePageTest, Vor2323StartsWithItsOwnSpanAndStopsTheStream) {
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  str_set(&vor2323_config_get()->sampling_frequency, "sampling_frequency_7200");
  build("vor2323", 7, 7);
  CmdRecorder recorder;
  click(page->start_btn);
  EXPECT_FLOAT_EQ(AXIS(x0())->min, 0);
  EXPECT_FLOAT_EQ(AXIS(x0())->max, 7199);
  EXPECT_EQ(widget_get_prop_int(chart(), "zoom_factor_num", 0), 2000);
  EXPECT_EQ(widget_get_prop_int(chart(), "x_scale_max", 0), 10000);
  EXPECT_EQ(widget_get_prop_int(widget_lookup(chart(), "s0", false), "capacity", 0), 10000);
  recorder.cmds().clear();
  click(page->start_btn);
  ASSERT_EQ(recorder.cmds().size(), 1u);
  EXPECT_EQ(recorder.cmds()[0].cmd.id, VOR2323_CMD_STOP_MULTI_DATA);
}

// The global view draws the recording on the left half of its axis, labelled from 0 s to twice
// the time of the newest sample: every push widens it by two points a sample, past the live span
// of 100 too. The labels are bounded by the test's own clock readings around the run.
TEST_F(WavePageTest, TheGlobalViewWidensWithEverySampleAndLabelsTwiceTheTimeSoFar) {
  build("qel5ka", 2);
  uint64_t before_start = time_now_ms();
  click(page->start_btn);
  click(page->global_btn);
  EXPECT_FALSE(page->global_btn->enable);
  EXPECT_TRUE(page->rt_btn->enable);
  usleep(50 * 1000);  // at least 0.1 s on the labels
  const float v[] = {1, 2};
  for (uint32_t i = 1; i <= 150; i++) {
    wave_page_push_samples(page, v, 2, &settings);
    if (i == 3 || i == 99 || i == 100 || i == 150) {
      EXPECT_EQ(points("s0").size(), i);
      EXPECT_FLOAT_EQ(AXIS(x0())->max, 2.0f * (float)i - 1) << i;  // 2 i points: 0 .. 2 i - 1
    }
  }
  uint64_t after_last = time_now_ms();
  EXPECT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_VALUE);
  darray_t* labels = AXIS(x0())->data;
  ASSERT_EQ(labels->size, 11u);
  auto label = [&](uint32_t i) {
    str_t s;
    str_init(&s, 0);
    str_from_wstr(&s, ((axis_data_t*)labels->elms[i])->text.str);
    float f = (float)atof(s.str);
    str_reset(&s);
    return f;
  };
  EXPECT_FLOAT_EQ(label(0), 0);
  EXPECT_GE(label(10), 0.1f);
  EXPECT_LE(label(10), 2.0f * (float)(after_last - before_start) / 1000.0f + 0.05f);

  click(page->rt_btn);
  EXPECT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_TIME);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), page->default_span);
}

// A streamed model's live span is its last second at its configured rate, labelled every
// second, each sample 1000 / rate ms after the one before.
TEST_F(WavePageTest, StreamedModelsShowTheirLastSecondAtTheirConfiguredRate) {
  struct {
    const char* model;
    uint32_t v;
    const char* rate;
    float span;
  } cases[] = {
      {"vor2323", 7, "sampling_frequency_3600", 3600},
      {"vor1313", 9, "900", 900},
  };
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  ASSERT_EQ(vor1313_config_load(), RET_OK);
  str_set(&vor2323_config_get()->sampling_frequency, cases[0].rate);
  snprintf(vor1313_config_get()->sample_rate, sizeof(vor1313_config_get()->sample_rate), "%s",
           cases[1].rate);
  for (const auto& c : cases) {
    if (page != NULL) {
      wave_page_deinit(page);
      wave_page_destroy(page);
      widget_destroy(main);
    }
    build(c.model, c.v, c.v);
    click(page->start_btn);
    EXPECT_FLOAT_EQ(axis_get_range(x0(), true), c.span) << c.model;
    EXPECT_EQ(widget_get_prop_int(x0(), "time:div", 0), 1000) << c.model;
    EXPECT_NEAR(widget_get_prop_float(x0(), "time:sampling_rate", 0), 1000.0f / c.span, 1e-4)
        << c.model;
    std::vector<float> values(c.v * 10, 1.0f);
    wave_page_push_samples(page, values.data(), (uint32_t)values.size(), &settings);
    EXPECT_FLOAT_EQ(axis_get_range(x0(), true), c.span) << c.model;  // each push keeps it
    // Evenly spaced at that rate: the axis's own time labels.
    widget_get_vtable(x0())->on_paint_begin(x0(), NULL);
    EXPECT_EQ(AXIS(x0())->data_gen, axis_time_data_generator) << c.model;
    click(page->start_btn);
  }
}

// A streamed run started in the global view takes its rate all the same: the real-time view it
// is switched to labels its last second (it showed no time at all).
TEST_F(WavePageTest, AStreamedRunStartedInTheGlobalViewIsLabelledInTheRealTimeView) {
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  str_set(&vor2323_config_get()->sampling_frequency, "sampling_frequency_3600");
  build("vor2323", 7, 7);
  click(page->global_btn);
  click(page->start_btn);
  // The global view shows from the first millisecond after the start on.
  uint64_t started = time_now_ms();
  while (time_now_ms() == started) usleep(100);
  std::vector<float> values(7 * 10, 1.0f);
  wave_page_push_samples(page, values.data(), (uint32_t)values.size(), &settings);
  ASSERT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_VALUE);
  click(page->rt_btn);
  std::vector<float> second(7 * 3700, 1.0f);  // more than a second: at least one whole second
  wave_page_push_samples(page, second.data(), (uint32_t)second.size(), &settings);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 3600.0f);
  EXPECT_NEAR(widget_get_prop_float(x0(), "time:sampling_rate", 0), 1000.0f / 3600, 1e-4);
  widget_get_vtable(x0())->on_paint_begin(x0(), NULL);
  EXPECT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_TIME);
  EXPECT_GT(AXIS(x0())->data->size, 0u);
}

// A polled module's interval between samples is the usual one between its replies, whatever
// silences came between them: of 170, 172, 171, 7000, 171 and 169 ms, the median 171.
TEST_F(WavePageTest, APolledModulesIntervalIsTheUsualOneBetweenItsReplies) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {1, 2};
  wave_page_push_samples(page, v, 2, &settings);
  for (int64_t ms : {170, 172, 171, 7000, 171, 169}) {
    pass(ms);
    wave_page_push_samples(page, v, 2, &settings);
  }
  EXPECT_FLOAT_EQ(widget_get_prop_float(x0(), "time:sampling_rate", 0), 171);
}

// Labels name the times of the samples shown: a new start shows none of the last run's.
TEST_F(WavePageTest, ANewStartShowsNoTimeOfThePreviousRun) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {1, 2};
  for (int i = 0; i < 40; i++) {
    pass(100);
    wave_page_push_samples(page, v, 2, &settings);
  }
  widget_set_prop_int(x0(), "time:div", 1000);
  axis_invalidate_data(x0());
  widget_get_vtable(x0())->on_paint_begin(x0(), NULL);
  EXPECT_GT(AXIS(x0())->data->size, 0u);
  click(page->start_btn);
  click(page->start_btn);
  widget_get_vtable(x0())->on_paint_begin(x0(), NULL);
  EXPECT_EQ(AXIS(x0())->data->size, 0u);
}

// Milliseconds since local midnight of a time since the epoch, by the C library.
int64_t ms_of_day(int64_t epoch_ms) {
  time_t seconds = (time_t)(epoch_ms / 1000);
  struct tm tm;
  localtime_r(&seconds, &tm);
  return ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 1000 + epoch_ms % 1000;
}

// The seconds since local midnight of every CSV row, in order.
std::vector<int64_t> csv_seconds(const std::string& text) {
  std::vector<int64_t> out;
  std::regex row("\\d{8} (\\d\\d):(\\d\\d):(\\d\\d),");
  for (std::sregex_iterator m(text.begin(), text.end(), row), end; m != end; ++m) {
    out.push_back((std::stoi((*m)[1]) * 60 + std::stoi((*m)[2])) * 60 + std::stoi((*m)[3]));
  }
  return out;
}

// The time axis's labels, in order: (position in samples, text).
std::vector<std::pair<double, std::string>> time_labels(widget_t* x0) {
  axis_invalidate_data(x0);
  widget_get_vtable(x0)->on_paint_begin(x0, NULL);
  std::vector<std::pair<double, std::string>> out;
  float step = axis_get_step(x0);
  darray_t* labels = AXIS(x0)->data;
  for (uint32_t k = 0; k < labels->size; k++) {
    const axis_data_t* label = (const axis_data_t*)labels->elms[k];
    char text[16] = "";
    wstr_get_utf8((wstr_t*)&label->text, text, sizeof(text));
    out.emplace_back(label->value / step, text);
  }
  return out;
}

// The time axis shows the expected labels, and each stands between two neighbouring samples
// (sample_at turns an axis position into the index of the sample drawn there) whose times, as
// pushed and as their CSV rows say, enclose the label's time.
void expect_labels_on_their_samples(widget_t* x0, const std::vector<int64_t>& times,
                                    const std::vector<int64_t>& csv,
                                    const std::function<size_t(int)>& sample_at,
                                    const std::vector<std::string>& expected) {
  std::vector<std::pair<double, std::string>> labels = time_labels(x0);
  std::vector<std::string> texts;
  for (const auto& l : labels) texts.push_back(l.second);
  EXPECT_EQ(texts, expected);
  for (const auto& [pos, text] : labels) {
    int h = 0, m = 0, sec = 0;
    ASSERT_EQ(sscanf(text.c_str(), "%d:%d:%d", &h, &m, &sec), 3) << text;
    int64_t label_s = (h * 60 + m) * 60 + sec;
    size_t before = sample_at((int)std::floor(pos + 1e-3));
    size_t after = sample_at((int)std::ceil(pos - 1e-3));
    ASSERT_LT(std::max(before, after), std::min(times.size(), csv.size()));
    EXPECT_LE(ms_of_day(times[before]), label_s * 1000) << text << " at " << pos;
    EXPECT_GE(ms_of_day(times[after]), label_s * 1000) << text << " at " << pos;
    EXPECT_LE(csv[before], label_s) << text << " at " << pos;
    EXPECT_GE(csv[after], label_s) << text << " at " << pos;
  }
}

// qel5ka answers every 171 ms from 10:00:00.437, 60 times, is silent for 7 s and answers again.
// While the silence is on the 100-sample axis, the labels on either side name their own
// samples' times: 10:00:02 .. 10:00:10 before it, 10:00:20 .. 10:00:24 after it (10:00:18 would
// stand 6.9 positions after 10:00:10, where labels stand 11.7 apart, and is left out). Once it
// has left, the axis shows 10:00:42 and 10:00:44 of its sweep, then the previous sweep's
// 10:00:30 .. 10:00:40 (its 10:00:28 would stand 6.4 positions after 10:00:44).
TEST_F(WavePageTest, AfterASilenceEveryTimeLabelStandsOnItsSamples) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  std::vector<int64_t> times;
  auto reply = [&](int64_t after_ms) { reply_after(times, after_ms); };
  reply(0);
  for (int i = 1; i < 60; i++) reply(171);
  reply(7000);
  for (int i = 61; i < 100; i++) reply(171);
  expect_labels_on_their_samples(
      x0(), times, csv_seconds(part(0)), [](int p) { return (size_t)p; },
      {"10:00:02", "10:00:04", "10:00:06", "10:00:08", "10:00:10", "10:00:20", "10:00:22",
       "10:00:24"});

  for (int i = 100; i < 220; i++) reply(171);
  // Samples 200 .. 219 at positions 0 .. 19, samples 120 .. 199 at 20 .. 99.
  expect_labels_on_their_samples(
      x0(), times, csv_seconds(part(0)), [](int p) { return (size_t)(p < 20 ? 200 + p : 100 + p); },
      {"10:00:42", "10:00:44", "10:00:30", "10:00:32", "10:00:34", "10:00:36", "10:00:38",
       "10:00:40"});
  EXPECT_FLOAT_EQ(widget_get_prop_float(x0(), "time:sampling_rate", 0), 171);
}

TEST_F(WavePageTest, APausedCurveKeepsItsTimeLabelsAndTheHeldRepliesBringTheirOwn) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  std::vector<int64_t> times;
  auto reply = [&](int64_t after_ms) { reply_after(times, after_ms); };
  reply(0);
  for (int i = 1; i < 150; i++) reply(171);
  click(page->continue_btn);
  reply(5000);
  for (int i = 151; i < 180; i++) reply(171);
  expect_labels_on_their_samples(x0(), times, csv_seconds(part(0)),
                                 [](int p) { return (size_t)(50 + p); },
                                 {"10:00:10", "10:00:12", "10:00:14", "10:00:16", "10:00:18",
                                  "10:00:20", "10:00:22", "10:00:24"});

  click(page->continue_btn);
  reply(171);
  expect_labels_on_their_samples(
      x0(), times, csv_seconds(part(0)), [](int p) { return (size_t)(p <= 80 ? 100 + p : p); },
      {"10:00:18", "10:00:20", "10:00:22", "10:00:24", "10:00:32", "10:00:34", "10:00:36",
       "10:00:16"});
}

// 60,000 samples, more than a series holds and past the zoom limit of 48,000: the global view
// still shows all of them. A ramp 0, 1, 2, ... fills buckets of 32 samples (60,000 / 32 fits
// in 2,048), each drawn as its smallest and largest value: 1,875 buckets, 3,750 points, on an
// axis twice as long. Leaving the view brings back the newest samples the series holds.
TEST_F(WavePageTest, TheGlobalViewShowsTheWholeRecording) {
  build("qel5ka", 2, 2, 1000);
  click(page->start_btn);
  click(page->global_btn);
  std::vector<float> v(2 * 1000);
  for (uint32_t b = 0; b < 60; b++) {
    for (uint32_t j = 0; j < 1000; j++) v[2 * j] = v[2 * j + 1] = (float)(b * 1000 + j);
    wave_page_push_samples(page, v.data(), (uint32_t)v.size(), &settings);
  }
  page->global_seconds = 12;  // the pushes may all fall within one millisecond
  ASSERT_EQ(wave_page_apply_global_view(page), RET_OK);
  std::vector<float> all = points("s0");
  ASSERT_EQ(all.size(), 3750u);
  EXPECT_EQ(all[0], 0);
  EXPECT_EQ(all[1], 31);
  EXPECT_EQ(all[3748], 59968);
  EXPECT_EQ(all[3749], 59999);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 7500);
  EXPECT_EQ(AXIS(x0())->data->size, 11u);  // 0.0 .. 12.0 s

  click(page->rt_btn);
  std::vector<float> live = points("s0");  // a series holds 48,000 from the start on
  ASSERT_EQ(live.size(), 48000u);
  EXPECT_EQ(live.front(), 12000);
  EXPECT_EQ(live.back(), 59999);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), page->default_span);
}

// Samples that arrive in the global view go on into the live curve.
TEST_F(WavePageTest, SamplesArrivingInTheGlobalViewReachTheLiveCurve) {
  build("qel5ka", 2, 2, 1000);
  click(page->start_btn);
  const float a[] = {1, 1, 2, 2};
  wave_page_push_samples(page, a, 4, &settings);
  click(page->global_btn);
  page->global_seconds = 1;
  wave_page_apply_global_view(page);
  const float b[] = {3, 3};
  wave_page_push_samples(page, b, 2, &settings);
  page->global_seconds = 1;
  wave_page_apply_global_view(page);
  EXPECT_EQ(points("s0"), (std::vector<float>{1, 2, 3}));
  click(page->rt_btn);
  EXPECT_EQ(points("s0"), (std::vector<float>{1, 2, 3}));
}

// A pause in the global view holds what the live curve can take (the 48,000 a series holds from
// the start on), not what the global view's summary holds: a first sample shown, 10,000 samples
// held, then one more after continuing; back in the real-time view the live curve has all of
// them in order.
TEST_F(WavePageTest, APauseInTheGlobalViewHoldsAsMuchAsTheLiveCurve) {
  build("qel5ka", 2, 2, 1000);
  click(page->start_btn);
  click(page->global_btn);
  // The global view shows from the first millisecond after the start on.
  uint64_t started = time_now_ms();
  while (time_now_ms() == started) usleep(100);
  const float first[] = {0, 0};
  wave_page_push_samples(page, first, 2, &settings);
  ASSERT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_VALUE);
  click(page->continue_btn);
  std::vector<float> v(2 * 1000);
  for (uint32_t b = 0; b < 10; b++) {
    for (uint32_t j = 0; j < 1000; j++) v[2 * j] = v[2 * j + 1] = (float)(1 + b * 1000 + j);
    wave_page_push_samples(page, v.data(), (uint32_t)v.size(), &settings);
  }
  click(page->continue_btn);
  const float last[] = {10001, 10001};
  wave_page_push_samples(page, last, 2, &settings);
  click(page->rt_btn);
  std::vector<float> live = points("s0");
  ASSERT_EQ(live.size(), 10002u);
  for (uint32_t i = 0; i < live.size(); i++) ASSERT_EQ(live[i], (float)i) << i;
}

// Back from the global view, the next paint labels the time axis again: 100 samples 171 ms
// apart span 17 s, so several two-second labels fall on them.
TEST_F(WavePageTest, LeavingTheGlobalViewLabelsTheTimeAxisAtOnce) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  const float v[] = {1, 2};
  for (int i = 0; i < 150; i++) {
    pass(171);
    wave_page_push_samples(page, v, 2, &settings);
  }
  click(page->global_btn);
  page->global_seconds = 4;
  wave_page_apply_global_view(page);
  wave_page_push_samples(page, v, 2, &settings);
  click(page->rt_btn);
  widget_get_vtable(x0())->on_paint_begin(x0(), NULL);
  EXPECT_GT(AXIS(x0())->data->size, 0u);
  EXPECT_EQ(AXIS(x0())->axis_type, AXIS_TYPE_TIME);
}

// vor2323 at 900 samples a second (1.111 ms apart, 900 on the live axis), a batch of 250 every
// 278 ms from 10:00:00.437: 10 batches, 2 more in the global view (the newest sample drawn at
// 10:00:03.773), 3 held while paused there, the real-time view, then one more after continuing
// (10:00:04.885). The live curve is then labelled as if no view had been switched:
// - back in the real-time view, still paused, 3,000 samples, the newest 900 in one run:
//   10:00:03.000 is 773 ms (695.7 samples) before the newest, at 899 - 695.7 = 203.3;
// - continued, before the next batch: the same 3,000 swept, the newest 3000 mod 900 = 300
//   (2700 .. 2999) from the axis start, the previous sweep's 2100 .. 2699 after them at
//   300 .. 899: 10:00:03.000 (sample 2303.3) at 300 + 203.3 = 503.3;
// - after the next batch, 4,000 swept: the newest 4000 mod 900 = 400 (3600 .. 3999, 10:00:04.442
//   on) from the axis start, the previous sweep's 3100 .. 3599 after them at 400 .. 899, its
//   position 0 standing for 10:00:03.442; 10:00:04.000 at (4000 - 3441.7) / 1.111 = 502.5.
TEST_F(WavePageTest, ViewSwitchesWhilePausedKeepTheTimeLabelsOnTheLiveCurve) {
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  str_set(&vor2323_config_get()->sampling_frequency, "sampling_frequency_900");
  drive_wall_clock();
  build("vor2323", 7, 7);
  click(page->start_btn);
  // The global view shows from the first millisecond after the start on.
  uint64_t started = time_now_ms();
  while (time_now_ms() == started) usleep(100);
  std::vector<float> batch(7 * 250, 1.0f);
  auto push_batches = [&](int count) {
    for (int i = 0; i < count; i++) {
      pass(278);
      wave_page_push_samples(page, batch.data(), (uint32_t)batch.size(), &settings);
    }
  };
  auto expect_one_label = [&](const char* text, double pos) {
    std::vector<std::pair<double, std::string>> labels = time_labels(x0());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].second, text);
    EXPECT_NEAR(labels[0].first, pos, 0.05);
  };
  push_batches(10);
  click(page->global_btn);
  push_batches(2);
  click(page->continue_btn);
  push_batches(3);
  click(page->rt_btn);
  ASSERT_EQ(points("s0").size(), 3000u);
  expect_one_label("10:00:03", 203.3);

  click(page->continue_btn);
  expect_one_label("10:00:03", 503.3);
  push_batches(1);
  ASSERT_EQ(points("s0").size(), 4000u);
  expect_one_label("10:00:04", 502.5);
}

TEST_F(WavePageTest, StreamedBatchesAreDrawnAndLoggedWithEveryValueOfASample) {
  build("vor1313", 9, 8);
  static int first_calls = 0;
  first_calls = 0;
  page->on_first_batch = [](wave_page_t*, const float* const*) {
    first_calls++;
    return RET_OK;
  };
  click(page->start_btn);
  float samples[3][10] = {};
  const float* values[3];
  int64_t times[3] = {1, 2, 3};
  for (int j = 0; j < 3; j++) {
    for (int k = 0; k < 10; k++) samples[j][k] = (float)(j * 10 + k);
    values[j] = samples[j];
  }
  ASSERT_EQ(wave_page_push_batch(page, values, times, 3, &settings), RET_OK);
  wave_page_push_batch(page, values, times, 1, &settings);
  EXPECT_EQ(first_calls, 1);
  std::string text = part(0).substr(3);
  EXPECT_TRUE(lines_match(text, std::string(TIME_FIELD) + "(\\d+\\.000000,){9}", 4)) << text;
  EXPECT_NE(text.find(",28.000000,\n"), std::string::npos);  // the temperature column
  EXPECT_EQ(points("s7"), std::vector<float>({7, 17, 27, 7}));
}

}  // namespace
