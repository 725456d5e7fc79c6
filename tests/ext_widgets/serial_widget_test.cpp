/*
 * Tests the serial widget against a pseudo-terminal pair, whose master end acts as the far device.
 * SetUp opens the pty, raises logging to debug and creates the widget without a device. Each test
 * sets properties, then calls step(), which runs pending idle callbacks and one dispatch of the
 * loop's event sources while capturing stdout, so log lines such as "open serial ... ok" can be
 * counted. is_open() treats a non-null "istream" object as an open port. Writing to the master
 * raises data events, and closing it makes the port vanish.
 */
#include "ext_widgets/serial_widget.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/event_source_manager.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "fake_widgets.h"

namespace {

// Overlapping matches count, because each search restarts one character past the last hit: "aa" in
// "aaa" is found at 0 and 1, giving 2.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// Reads what came in and answers "ok:" followed by it.
ret_t echo_back(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(e->target);
  value_t v;
  widget_get_prop(widget, "istream", &v);
  // Zeroed, and the read at 30 takes at most 31 bytes, so buf stays null-terminated for the
  // std::string(buf) at 33; with nothing read, the answer is just "ok:".
  char buf[32] = {0};
  int32_t n = ve_istream_read((ve_istream_t*)value_object(&v), buf, sizeof(buf) - 1);
  *(std::string*)ctx += n > 0 ? std::string(buf, (size_t)n) : std::string();
  widget_get_prop(widget, "ostream", &v);
  std::string answer = "ok:" + std::string(buf);
  // The reply goes out through the "ostream" property, so the test can read it back on the master
  // end.
  ve_ostream_write((ve_ostream_t*)value_object(&v), answer.data(), (uint32_t)answer.size());
  return RET_OK;
}

class SerialWidgetTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    loop = main_loop_simple_init(800, 480, NULL, NULL);
    ASSERT_NE(loop, nullptr);
    char name[128];
    // name receives the slave's device path, which the tests set as the widget's "device".
    ASSERT_EQ(openpty(&master, &slave, name, NULL, NULL), 0);
    port = name;
    log_level = log_get_level();
    // Debug level makes the widget's open, failure and broken-stream messages appear in the stdout
    // that step() captures.
    log_set_level(LOG_LEVEL_DEBUG);
    serial = serial_widget_create(wm, 0, 0, 0, 0);
  }
  void TearDown() override {
    log_set_level(log_level);
    WidgetTest::TearDown();
    main_loop_simple_reset(loop);
    main_loop_set(NULL);
    // master is -1 when a test has already closed it to simulate a vanished port.
    if (master >= 0) close(master);
    close(slave);
  }
  // Runs the pending idles and then one pass of the event sources, returning what was logged.
  std::string step() {
    // Capture starts before the idles run, so messages from a deferred open are included.
    testing::internal::CaptureStdout();
    run_idles();
    event_source_manager_dispatch(main_loop_get_event_source_manager(main_loop()));
    return testing::internal::GetCapturedStdout();
  }
  bool is_open() {
    value_t v;
    // Preset to an int, so a get_prop that leaves v untouched fails the object check instead of
    // reading an uninitialised value.
    value_set_int(&v, 0);
    widget_get_prop(serial, "istream", &v);
    return v.type == VALUE_TYPE_OBJECT && value_object(&v) != NULL;
  }
  main_loop_simple_t* loop = NULL;
  int master = -1;
  int slave = -1;
  std::string port;
  int32_t log_level = 0;
  widget_t* serial = NULL;
};

TEST_F(SerialWidgetTest, SettingsMadeTogetherOpenThePortOnceWithAllOfThem) {
  EXPECT_EQ(widget_set_prop_int(serial, "baudrate", 9600), RET_OK);
  EXPECT_EQ(step(), "") << "no device: nothing opens";
  EXPECT_FALSE(is_open());

  widget_set_prop_str(serial, "device", port.c_str());
  widget_set_prop_str(serial, "parity", "even");
  widget_set_prop_str(serial, "stopbits", "1.5");
  std::string log = step();
  EXPECT_EQ(count(log, "open serial " + port + " ok"), 1u) << log;
  ASSERT_TRUE(is_open());
  EXPECT_EQ(widget_get_prop_int(serial, "parity", -1), 2);
  EXPECT_EQ(widget_get_prop_int(serial, "stopbits", -1), 3);
  value_t v;
  widget_get_prop(serial, "iostream", &v);
  ve_object_t* stream = value_object(&v);
  EXPECT_EQ(ve_object_get_prop_int(stream, "baudrate", 0), 9600);
  EXPECT_EQ(ve_object_get_prop_int(stream, "parity", -1), 2);
  EXPECT_EQ(ve_object_get_prop_int(stream, "stopbits", -1), 3);

  widget_set_prop_int(serial, "parity", 1);
  widget_set_prop_str(serial, "bytesize", "seven");
  widget_set_prop_str(serial, "flowcontrol", "hard");
  // Three changes made between steps cause exactly one reopen.
  EXPECT_EQ(count(step(), "open serial"), 1u) << "reopened once";
  EXPECT_EQ(widget_get_prop_int(serial, "bytesize", 0), 7);
  EXPECT_EQ(widget_get_prop_int(serial, "flowcontrol", 0), 2);
  // wm is not a serial widget, so the setter rejects it.
  EXPECT_EQ(serial_widget_set_baudrate(wm, 1), RET_BAD_PARAMS);
}

TEST_F(SerialWidgetTest, ReceivedBytesRaiseADataEventWhoseHandlerAnswers) {
  std::string received;
  widget_on(serial, EVT_DATA, echo_back, &received);
  widget_set_prop_str(serial, "device", port.c_str());
  step();
  ASSERT_TRUE(is_open());
  step();
  EXPECT_EQ(received, "") << "a silent port raises nothing";
  ASSERT_EQ(write(master, "hi", 2), 2);
  step();
  EXPECT_EQ(received, "hi");
  char answer[16] = {0};
  // Gives the pty time to carry the five bytes of "ok:hi" back to the master before the read.
  usleep(10000);
  EXPECT_EQ(read(master, answer, sizeof(answer)), 5);
  EXPECT_STREQ(answer, "ok:hi");
  EXPECT_TRUE(is_open());
}

TEST_F(SerialWidgetTest, AVanishedPortClosesTheWidget) {
  widget_set_prop_str(serial, "device", port.c_str());
  step();
  ASSERT_TRUE(is_open());
  close(master);
  master = -1;
  std::string log = step();  // nobody reads: the hang-up alone closes it
  EXPECT_EQ(count(log, "stream broken"), 1u) << log;
  EXPECT_FALSE(is_open());
  EXPECT_EQ(step(), "") << "closed until a property is set again";
}

// Covers a directory, a regular temporary file, a character device whose open fails and a missing
// path; each must log its message once and leave the widget closed.
TEST_F(SerialWidgetTest, OnlyCharacterDevicesAreOpened) {
  char file[] = "/tmp/serial_widget_testXXXXXX";
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  struct {
    const char* device;
    const char* logged;
  } cases[] = {
      {"/tmp", "serial: /tmp is not a character device"},
      {file, "is not a character device"},
      {"/dev/null", "serial: can't open /dev/null"},
      {"no_such_port_here", "serial: no_such_port_here is not a character device"},
  };
  for (const auto& c : cases) {
    widget_set_prop_str(serial, "device", c.device);
    std::string log = step();
    EXPECT_EQ(count(log, c.logged), 1u) << c.device << ": " << log;
    EXPECT_FALSE(is_open()) << c.device;
  }
  unlink(file);
}

// The open scheduled by setting the device must not run once the widget is destroyed synchronously
// before any step.
TEST_F(SerialWidgetTest, DestroyingCancelsAPendingOpen) {
  widget_t* loose = serial_widget_create(NULL, 0, 0, 0, 0);
  widget_set_prop_str(loose, "device", port.c_str());
  widget_destroy_sync(loose);
  EXPECT_EQ(count(step(), "open serial"), 0u);
}

}  // namespace
