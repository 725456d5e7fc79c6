// What goes wrong between the program and a module, as the user sees it: applies that cannot be
// sent, a module that answers with an error or not at all, a line full of noise, and quitting
// with the port still open.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "app/wave_page.h"
#include "core/color.h"
#include "e2e/inproc/support/e2e_fixture.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"
#include "chart/series.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"

namespace {

const uint8_t TYPE_QEL5KA = 0;
const uint8_t CODE_SLAVE_ADDR = 0x24;
const uint8_t CODE_SAMPLE_RATE = 0x20;

class FailureTest : public E2eTest {
 protected:
  void ShowConfig(const char* model) {
    ShowProduct(model);
    ShowTab(model, "config_tab_button");
  }
  void ClickApply(const char* model) { ClickOn((std::string(model) + "_apply_config_btn").c_str()); }
  uint32_t Red() { return color_init(135, 0, 0, 255).color; }
};

// Every model's apply with no port open: the message, nothing stored, nothing sent.
TEST_F(FailureTest, ApplyWithThePortClosedSendsNothing) {
  for (const char* model : app_model_names) {
    ShowConfig(model);
    ClickApply(model);
    uint32_t background = 0;
    EXPECT_EQ(Status(&background), "串口配置：串口未打开") << model;
    EXPECT_EQ(background, Red()) << model;
    EXPECT_EQ(ReadFile(std::string("config/") + model + "_config"), "<missing>") << model;
  }
  EXPECT_TRUE(WaitForStrip("串口配置：串口未打开"));
  Shot("port_closed");
  EXPECT_TRUE(NewFrames().empty());
}

// Thresholds the wrong way round: the message, the stored values back in the edits, nothing
// sent.
TEST_F(FailureTest, BadThresholdsAreRefusedBeforeAnythingIsSent) {
  OpenPort();
  ShowConfig("qel5ka");
  widget_t* up = Find("qel5ka_alert_temp_up_edit");
  widget_t* down = Find("qel5ka_alert_temp_down_edit");
  Type(up, "30");
  Type(down, "40");
  NewFrames();
  ClickApply("qel5ka");
  EXPECT_EQ(Status(), "功能配置：报警温度阈值参数不正确，请重新设置。");
  EXPECT_EQ(Text(up), "38.0000");
  EXPECT_EQ(Text(down), "37.0000");
  Settle(100);
  EXPECT_TRUE(NewFrames().empty());
  EXPECT_TRUE(WaitForStrip("功能配置：报警温度阈值参数不正确，请重新设置。"));
  Shot("refused");
  EXPECT_EQ(ReadFile("config/qel5ka_config"), "<missing>");
}

// Texts that are no value the edit takes (empty, letters, beyond its limits, too large for a
// float): the field is named in red and nothing is stored or sent. A negative threshold within
// the limits goes out.
TEST_F(FailureTest, ValuesOutsideTheirEditAreNeitherSavedNorSent) {
  const char* const bad[] = {"", "abc", "12x", "300.5", "-100.5", "99999999999", "1e400", "nan"};
  OpenPort();
  ShowConfig("qel5ka");
  struct {
    const char* edit;
    const char* other;
    const char* other_text;
    const char* field;
  } thresholds[] = {{"qel5ka_alert_temp_up_edit", "qel5ka_alert_temp_down_edit", "37", "报警温度上限"},
                    {"qel5ka_alert_temp_down_edit", "qel5ka_alert_temp_up_edit", "38", "报警温度下限"}};
  for (const auto& t : thresholds) {
    widget_set_text_utf8(Find(t.other), t.other_text);
    for (const char* text : bad) {
      widget_set_text_utf8(Find(t.edit), text);
      NewFrames();
      ClickApply("qel5ka");
      uint32_t background = 0;
      EXPECT_EQ(Status(&background), std::string("功能配置：") + t.field +
                                         "的值为空或超出范围（-100 ~ 300），配置未应用")
          << text;
      EXPECT_EQ(background, Red());
      Settle(50);
      EXPECT_TRUE(NewFrames().empty()) << t.edit << " " << text;
    }
    widget_set_text_utf8(Find(t.edit), "abc");
  }
  EXPECT_TRUE(WaitForStrip("功能配置：报警温度下限的值为空或超出范围（-100 ~ 300），配置未应用"));
  Shot("threshold_refused");
  EXPECT_EQ(ReadFile("config/qel5ka_config"), "<missing>");

  Type(Find("qel5ka_alert_temp_up_edit"), "-10");
  Type(Find("qel5ka_alert_temp_down_edit"), "-40");
  ClickApply("qel5ka");
  EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
  std::vector<std::string> frames = NewFrames();
  ASSERT_EQ(frames.size(), 5u);
  // Channel 0, upper -10.0 (C1 20 00 00), lower -40.0 (C2 20 00 00).
  EXPECT_EQ(frames[3].substr(0, 47), "AA 55 00 10 00 00 22 00 C1 20 00 00 C2 20 00 00");

  // vor1313's calibration edits, for both applies that send them.
  ShowProduct("vor1313");
  ShowTab("vor1313", "calibration_tab_button");
  widget_t* gain = Find("channel3_gain_calibration_edit");
  widget_t* offset = Find("channel3_detuning_vol_calibration_edit");
  for (const char* text : {"", "abc", "0", "-1", "10.5", "99999999"}) {
    widget_set_text_utf8(gain, text);
    NewFrames();
    ClickOn("vor1313_calibration_apply_config_btn");
    EXPECT_EQ(Status(), "功能配置：CH3信号增益校准的值为空或超出范围（0.1 ~ 10），配置未应用")
        << text;
    ShowTab("vor1313", "config_tab_button");
    ClickApply("vor1313");
    EXPECT_EQ(Status(), "功能配置：CH3信号增益校准的值为空或超出范围（0.1 ~ 10），配置未应用")
        << text;
    ShowTab("vor1313", "calibration_tab_button");
    Settle(50);
    EXPECT_TRUE(NewFrames().empty()) << text;
  }
  widget_set_text_utf8(gain, "1.25");
  widget_set_text_utf8(offset, "-10.5");
  ClickOn("vor1313_calibration_apply_config_btn");
  EXPECT_EQ(Status(), "功能配置：CH3失调电压校准的值为空或超出范围（-10 ~ 10），配置未应用");
  EXPECT_TRUE(WaitForStrip("功能配置：CH3失调电压校准的值为空或超出范围（-10 ~ 10），配置未应用"));
  Shot("calibration_refused");
  EXPECT_EQ(ReadFile("config/vor1313_config"), "<missing>");
  // The offsets a module reports are valid.
  widget_set_text_utf8(offset, "-0.0625");
  NewFrames();
  ClickOn("vor1313_calibration_apply_config_btn");
  EXPECT_TRUE(PumpUntil([this] { return Status() == "功能配置完成"; }, 5000)) << Status();
  EXPECT_EQ(NewFrames().size(), 16u);
}

// The module refuses the slave address with its error code 5: the failure text in red, and the
// rest of the configuration is dropped.
TEST_F(FailureTest, AnErrorReplyShowsItsCodeInRed) {
  module->set_fault(TYPE_QEL5KA, CODE_SLAVE_ADDR, {model_fault_t::ERROR, 5});
  OpenPort();
  ShowConfig("qel5ka");
  NewFrames();
  ClickApply("qel5ka");
  EXPECT_TRUE(PumpUntil([this] { return !Status().empty() && Status().rfind("正在配置", 0) != 0; }));
  uint32_t background = 0;
  EXPECT_EQ(Status(&background), "功能配置：从机地址配置失败，错误码5");
  EXPECT_EQ(background, Red());
  EXPECT_TRUE(WaitForStrip("功能配置：从机地址配置失败，错误码5"));
  Shot("error");
  std::vector<std::string> frames = NewFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], "AA 55 00 08 00 00 24 48 00 74");
}

// A module that never answers the rate: the wait ends with the time-out text 3000 ms of the
// program's clock after the apply, not 1 ms sooner, and only once. The test holds the clock and
// moves it itself; the module and the reader keep real time, and the waits go by the events.
TEST_F(FailureTest, SilenceEndsTheWaitAfterThreeSeconds) {
  const std::string timed_out = "功能配置：等待超时";
  auto strips_showing = [this](const std::string& text) {
    size_t n = 0;
    widget_t* win = main_window_get();
    for (int32_t i = 0; i < widget_count_children(win); i++) {
      widget_t* child = widget_get_child(win, i);
      if (strcmp(child->name, "system_bar_bottom") == 0) {
        n += Text(widget_lookup(child, "status_bar", true)) == text;
      }
    }
    return n;
  };
  module->set_fault(TYPE_QEL5KA, CODE_SAMPLE_RATE, {model_fault_t::SILENT, 0});
  OpenPort();
  ShowConfig("qel5ka");
  HoldClock();
  uint64_t applied = Now();
  ClickApply("qel5ka");
  // The address is answered, the rate waits.
  EXPECT_TRUE(PumpUntil([this] {
    for (const sim_command_t& c : sim->commands()) {
      if (c.frame.size() > 6 && c.frame[6] == CODE_SAMPLE_RATE) return true;
    }
    return false;
  }, 60000));
  // The watchdog's event would be posted by the pass that ran it: a few passes more would show it.
  Advance(2999);
  Settle(50);
  EXPECT_EQ(Status().rfind("正在配置", 0), 0u) << Status();
  Advance(2);
  EXPECT_TRUE(PumpUntil([&] { return Status() == timed_out; }, 60000)) << Status();
  EXPECT_EQ(Now() - applied, 3001u);
  Settle(50);
  EXPECT_EQ(strips_showing(timed_out), 1u);
  uint32_t background = 0;
  EXPECT_EQ(Status(&background), timed_out);
  EXPECT_EQ(background, Red());
  EXPECT_TRUE(WaitForStrip(timed_out));
  Shot("timed_out");
  EXPECT_EQ(strips_showing(timed_out), 1u);
}

// The port closed by the user, or gone away, while vor3535's configuration is under way: the
// module has answered the address, the rate and the alarm mode, the thresholds wait. A red strip
// says the configuration is incomplete and asks for the apply again once the port is open, and
// no wait time-out follows, however far the clock runs past its three seconds.
TEST_F(FailureTest, AConfigurationCutShortByThePortAsksForTheApplyAgain) {
  const uint8_t TYPE_VOR3535 = 3;
  const uint8_t CODE_ALERT_TEMPERATURE = 0x22;
  const std::string cut_short = "功能配置：串口已关闭，配置未完成，请打开串口后重新应用配置";
  for (bool vanishes : {false, true}) {
    SCOPED_TRACE(vanishes);
    module->set_fault(TYPE_VOR3535, CODE_ALERT_TEMPERATURE, {model_fault_t::SILENT, 0});
    OpenPort();
    ShowConfig("vor3535");
    NewFrames();
    uint64_t applied = Now();
    ClickApply("vor3535");
    std::vector<std::string> frames;
    ASSERT_TRUE(PumpUntil([&] {
      for (const std::string& f : NewFrames()) frames.push_back(f);
      return frames.size() == 4;
    }, 60000));
    EXPECT_EQ(frames[3].substr(15, 5), "03 22") << frames[3];
    if (vanishes) {
      module.reset();
      sim->vanish();
    } else {
      ClickOn("open_serial_port_btn");
    }
    uint32_t background = 0;
    EXPECT_TRUE(PumpUntil([&] { return Status(&background) == cut_short; }, 60000)) << Status();
    EXPECT_EQ(background, Red());
    EXPECT_FALSE(main_window_port_is_open());
    EXPECT_TRUE(WaitForStrip(cut_short));
    Shot(vanishes ? "cut_short_by_loss" : "cut_short_by_close");
    // A time-out would be posted on the UI thread and delivered 1 ms of real time later: each
    // step lets that much pass.
    while (Now() - applied < 4000) {
      Advance(10);
      app_window_test_sleep_ms(1);
      ASSERT_NE(Status(), "功能配置：等待超时");
    }
  }
}

// Noise between the frames and every frame split into single bytes: no sample is lost or taken
// twice (each row is the module's next sample).
TEST_F(FailureTest, GarbageAndSplitFramesLoseNoSample) {
  OpenPort();
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "test_tab_button");
  wave_page_t* page = wave_pages_find("qel5ka");
  module->set_split(true);
  ClickOn(page->start_btn);
  for (int i = 0; i < 20; i++) {
    module->send_garbage();
    Settle(50);
  }
  EXPECT_TRUE(PumpUntil([&] { return page->rows >= 20; }, 5000)) << page->rows;
  ClickOn(page->start_btn);
  Shot("after_noise");
  csv_log_t log = ReadLog("qel5ka");
  ASSERT_GE(log.rows.size(), 20u);
  int64_t k0 = FirstSample(log, 0);
  ASSERT_GE(k0, 0);
  for (size_t r = 0; r < log.rows.size(); r++) {
    ASSERT_NEAR(atof(log.rows[r][1].c_str()), module_model_t::sample_value(0, k0 + r), 1e-5)
        << "row " << r;
  }
}

// The module's line goes away while vor2323 streams: the strip says so, drawing stops with every
// row received before in the log, and a port that appears again opens.
TEST_F(FailureTest, AVanishingPortIsReportedAndLosesNoRow) {
  wave_page_t* page = StartVor2323Streaming(200, 100);
  ASSERT_NE(page, nullptr);
  module.reset();
  sim->vanish();
  uint32_t background = 0;
  EXPECT_TRUE(PumpUntil([&] { return Status(&background) == "串口配置：串口连接已断开"; }));
  EXPECT_EQ(background, Red());
  EXPECT_TRUE(WaitForStrip("串口配置：串口连接已断开"));
  Shot("vanished");
  EXPECT_FALSE(main_window_port_is_open());
  EXPECT_EQ(Text(Find("open_serial_port_btn")), "打开串口");
  EXPECT_EQ(Text(page->start_btn), "开始");
  EXPECT_EQ(page->logger->file, nullptr);
  // Every row drawn is in the log, and each is the module's next sample.
  csv_log_t log = ReadLog("vor2323");
  widget_t* s0 = widget_lookup(page->chart, "s0", false);
  EXPECT_EQ(series_count(s0), log.rows.size());
  ASSERT_GE(log.rows.size(), 100u);
  int64_t k0 = FirstSample(log, 0);
  ASSERT_GE(k0, 0);
  for (size_t r = 0; r < log.rows.size(); r++) {
    ASSERT_NEAR(atof(log.rows[r][1].c_str()), module_model_t::sample_value(0, k0 + r), 1e-5)
        << "row " << r;
  }

  // The module comes back on a new line.
  sim = std::make_unique<module_sim_t>();
  ASSERT_TRUE(sim->ok());
  module = std::make_unique<module_model_t>(sim.get());
  setenv("CORVANA_EXTRA_PORTS", sim->port().c_str(), 1);
  OpenPort();
  EXPECT_TRUE(WaitForStrip("串口配置：串口打开成功"));
  Shot("reopened");
}

// The UI thread held for 20 s (a slow paint, a busy machine) while vor2323 streams: the batches
// wait for it, far more than 64, and once it runs again every sample the module sent is in the
// log and on the curves, in order. At 200 samples a second the curves still hold them all.
TEST_F(FailureTest, AUiThreadHeldForTwentySecondsLosesNoSample) {
  wave_page_t* page = StartVor2323Streaming(200, 50);
  ASSERT_NE(page, nullptr);
  std::this_thread::sleep_for(std::chrono::seconds(20));
  uint64_t sent = module->samples_sent();
  EXPECT_GT(serial_communicator_get_event_count(), (uint32_t)SERIAL_UI_QUEUE_MAX_EVENTS);
  EXPECT_TRUE(PumpUntil([&] { return page->rows >= sent; }, 30000))
      << page->rows << " rows of " << sent << " samples";
  ClickOn(page->start_btn);
  Shot("after_the_hold");
  csv_log_t log = ReadLog("vor2323");
  EXPECT_EQ(FirstSample(log, 0), 0);
  EXPECT_GE(log.rows.size(), sent);
  CheckLog("vor2323", page, {0, 1, 2, 3, 4, 5, 6}, 7);
}

// Closing the port, or quitting, while vor2323 streams: the module's stop is the last frame it
// gets, so it does not stream on into the next open.
TEST_F(FailureTest, ClosingOrQuittingWhileVor2323StreamsSendsTheStopLast) {
  const std::string stop = "AA 55 00 07 00 02 40 00 49";
  module->set_stream_rate(2000);
  for (bool quit : {false, true}) {
    OpenPort();
    ShowProduct("vor2323");
    ShowTab("vor2323", "test_tab_button");
    wave_page_t* page = wave_pages_find("vor2323");
    ASSERT_NE(page, nullptr);
    ClickOn(page->start_btn);
    ASSERT_TRUE(PumpUntil([&] { return page->rows >= 250; }, 10000)) << quit;
    ASSERT_TRUE(module->streaming());
    NewFrames();
    if (quit) {
      SDL_Event e = {};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      Pump(2);
    } else {
      ClickOn("open_serial_port_btn");
    }
    EXPECT_FALSE(serial_communicator_is_open()) << quit;
    std::vector<std::string> frames;
    // The module reads what was written before the close in its own time.
    ASSERT_TRUE(PumpUntil([&] {
      for (const std::string& f : NewFrames()) frames.push_back(f);
      return !frames.empty() && frames.back() == stop;
    }, 10000)) << quit << (frames.empty() ? "" : " last " + frames.back());
    Settle(100);
    EXPECT_TRUE(NewFrames().empty()) << quit;
    EXPECT_FALSE(module->streaming()) << quit;
  }
}

// A module that does not answer while a page draws (a wrong baud rate, another model on the
// line): after three seconds of the toolkit's clock a red strip says so, once; it goes when the
// replies come back, and the page draws on throughout.
TEST_F(FailureTest, AModuleThatDoesNotAnswerIsReportedOnceUntilItAnswersAgain) {
  const uint8_t CODE_READ = 0x10;
  const std::string text = "功能测试：模块无应答，请检查波特率、串口与所选模块型号";
  auto strips = [&] {
    int count = 0;
    widget_t* win = main_window_get();
    for (int32_t i = 0; i < widget_count_children(win); i++) {
      widget_t* child = widget_get_child(win, i);
      char label[256] = {0};
      widget_get_text_utf8(widget_lookup(child, "status_bar", true), label, sizeof(label));
      if (child->visible && strcmp(child->name, "system_bar_bottom") == 0 && label == text) count++;
    }
    return count;
  };
  module->set_fault(TYPE_QEL5KA, CODE_READ, {model_fault_t::SILENT});
  OpenPort();
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "test_tab_button");
  wave_page_t* page = wave_pages_find("qel5ka");
  // Only the test moves the clock from here: a loaded machine's pumps would move it past the
  // silence's bound before the test looks.
  HoldClock();
  ClickOn(page->start_btn);
  Advance(WAVE_PAGE_SILENCE_MS - 100);
  EXPECT_EQ(strips(), 0);
  Advance(200);
  uint32_t background = 0;
  EXPECT_EQ(Status(&background), text);
  EXPECT_EQ(background, Red());
  EXPECT_TRUE(WaitForStrip(text));
  Shot("no_answer");
  Advance(3 * WAVE_PAGE_SILENCE_MS);
  EXPECT_EQ(strips(), 1);
  EXPECT_EQ(Status(), text);  // it stays
  EXPECT_TRUE(page->running);

  module->set_fault(TYPE_QEL5KA, CODE_READ, {model_fault_t::NONE});
  ASSERT_TRUE(PumpUntil([&] { return page->rows >= 3; }, 10000));
  Advance(1000);  // its fade-out
  EXPECT_EQ(strips(), 0);
  EXPECT_TRUE(page->running);
  Shot("answering_again");
  ClickOn(page->start_btn);
  EXPECT_FALSE(page->running);
}

// Quitting as the window manager asks it, with the port open and a page drawing: the port and
// every log are closed (LeakSanitizer checks that nothing is left behind at exit).
TEST_F(FailureTest, QuittingWithThePortOpenClosesEverything) {
  OpenPort();
  ShowProduct("qel5ka");
  ShowTab("qel5ka", "test_tab_button");
  wave_page_t* page = wave_pages_find("qel5ka");
  ClickOn(page->start_btn);
  ASSERT_TRUE(PumpUntil([&] { return page->rows >= 5; }));
  csv_logger_t* logger = page->logger;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Pump(2);
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_EQ(logger->file, nullptr);
  EXPECT_EQ(wave_pages_find("qel5ka"), nullptr);
  csv_log_t log = ReadLog("qel5ka");
  EXPECT_TRUE(log.ends_with_newline);
  EXPECT_GE(log.rows.size(), 5u);
}

}  // namespace
