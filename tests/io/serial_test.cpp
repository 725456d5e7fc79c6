/*
 * Tests the serial port layer on a pseudo-terminal: the port opens the slave by its path, while
 * the test writes to and reads from the master as the far module. The line settings are read back
 * from the slave descriptor with serial_termios2_get. The tests cover raw mode and exclusive open,
 * how codes for byte size, stop bits, flow control and parity map to termios flags, read timing,
 * hang-up detection, writes, flushes, parsing of option words and socket pairs.
 */
#include "io/serial.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "io/serial_termios.h"

namespace {

// A pseudo-terminal: the test holds the master (the module's end) and a slave descriptor to
// read the line settings back; the port under test opens the slave by its path.
class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    // openpty writes the slave's device path into name.
    ASSERT_EQ(openpty(&master_, &slave_, name, NULL, NULL), 0);
    path_ = name;
    h_ = serial_open(path_.c_str());
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    serial_close(h_);
    // A test that closes the master sets master_ to -1 so it is not closed twice.
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  serial_termios2_t Settings() {
    serial_termios2_t t;
    EXPECT_EQ(serial_termios2_get(slave_, &t), 0);
    return t;
  }
  void FromModule(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  }
  std::string Read(uint32_t len) {
    EXPECT_EQ(serial_wait_for_data(h_, 2000), RET_OK);
    std::string out(len, '\0');
    // out is shrunk to the number of bytes actually read, which can be fewer than len.
    out.resize(serial_read(h_, out.data(), len));
    return out;
  }
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  serial_handle_t* h_ = NULL;
};

TEST_F(SerialTest, OpensInRawModeForExclusiveUse) {
  serial_termios2_t t = Settings();
  // Raw mode: no line editing, echo, signal characters, output processing, CR-to-NL mapping or XON
  // flow control.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(serial_handle_get_fd(h_), serial_handle_get_dev(h_));

  // While h_ is open, a second open of the same path fails; after h_ is closed, the port can be
  // opened again.
  EXPECT_EQ(serial_open(path_.c_str()), nullptr);
  serial_close(h_);
  h_ = serial_open(path_.c_str());
  EXPECT_NE(h_, nullptr);
}

TEST(Serial, OpenRefusesMissingNamesAndNonTerminals) {
  EXPECT_EQ(serial_open(NULL), nullptr);
  EXPECT_EQ(serial_open(""), nullptr);
  EXPECT_EQ(serial_open("/dev/ttyNoSuchPort7"), nullptr);
  // A bare name is looked up under /dev, so "null" reaches /dev/null, which is not a terminal.
  EXPECT_EQ(serial_open("null"), nullptr);  // /dev/null exists but is no terminal
  // Closing a NULL handle returns RET_OK.
  EXPECT_EQ(serial_close(NULL), RET_OK);
}

TEST(Serial, BareNameIsLookedUpInDev) {
  int master, slave;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, NULL, NULL), 0);
  std::string bare = "ve-serial-test-" + std::to_string(getpid());
  std::string link = "/dev/" + bare;
  // Adding a name under /dev needs privileges, so without them the test is skipped.
  if (symlink(name, link.c_str()) != 0) {
    close(master);
    close(slave);
    GTEST_SKIP() << "no right to add a name in /dev";
  }
  serial_handle_t* h = serial_open(bare.c_str());
  EXPECT_NE(h, nullptr);
  serial_close(h);
  unlink(link.c_str());
  close(master);
  close(slave);
}

// The first five fields are the inputs to serial_config; the rest are the flags they are expected
// to produce.
struct LineCase {
  int32_t baud, bytesize, stopbits, flow, parity;
  tcflag_t size, parity_bits;
  bool two_stops, rtscts, xon;
};

// Parity codes 1 to 4 are odd, even, mark and space, as parsed below, and mark adds CMSPAR to odd.
// Stop code 3 (1.5) sets CSTOPB like code 2, flow 1 sets IXON and IXOFF, and flow 2 sets CRTSCTS.
// 12345 is a rate outside the standard list.
const LineCase kLineCases[] = {
    {9600, 8, 1, 0, 0, CS8, 0, false, false, false},
    {14400, 7, 2, 1, 2, CS7, PARENB, true, false, true},
    {256000, 5, 3, 2, 1, CS5, PARENB | PARODD, true, true, false},
    {128000, 6, 1, 0, 3, CS6, PARENB | PARODD | CMSPAR, false, false, false},
    {115200, 8, 1, 0, 4, CS8, PARENB | CMSPAR, false, false, false},
    {12345, 8, 1, 0, 0, CS8, 0, false, false, false},
};

// Byte size and the parity-enable bit can't be read back from a pseudo-terminal (the kernel
// forces 8 bits without parity there), so the settings record is checked as written too.
TEST(SerialTermios, ApplyWritesEveryLineSetting) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.baud);
    serial_termios2_t t = {};
    // The record starts with a B38400 code in both speed fields of c_cflag.
    t.c_cflag = CS8 | CREAD | CLOCAL | B38400 | (B38400 << 16);
    serial_termios2_apply(&t, c.baud, c.bytesize, c.stopbits, c.flow, c.parity);
    EXPECT_EQ(t.c_ospeed, (speed_t)c.baud);
    EXPECT_EQ(t.c_ispeed, (speed_t)c.baud);
    // The rate codes in c_cflag are cleared, and the numeric rate goes into c_ispeed and c_ospeed.
    EXPECT_EQ(t.c_cflag & CIBAUD, 0u);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_bits);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stops);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon);
    EXPECT_TRUE((t.c_cflag & (CREAD | CLOCAL)) == (CREAD | CLOCAL));
  }
  serial_termios2_t t = {};
  t.c_cflag = CS7 | CSTOPB | PARENB | CRTSCTS;
  // Byte size 9, stop code 4, flow 3 and parity 7 are not valid codes, so the bits already set
  // stay as they were.
  serial_termios2_apply(&t, 9600, 9, 4, 3, 7);
  EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS),
            (tcflag_t)(CS7 | CSTOPB | PARENB | CRTSCTS));
}

TEST_F(SerialTest, ConfigReachesThePort) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.baud);
    ASSERT_EQ(serial_config(h_, c.baud, c.bytesize, c.stopbits, c.flow, c.parity), RET_OK);
    serial_termios2_t t = Settings();
    EXPECT_EQ(t.c_ospeed, (speed_t)c.baud);
    EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parity_bits & (PARODD | CMSPAR));
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stops);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon);
  }
  // A standard rate is also readable through the C library's own speed codes.
  ASSERT_EQ(serial_config(h_, 57600, 8, 1, 0, 0), RET_OK);
  struct termios std_t;
  ASSERT_EQ(tcgetattr(slave_, &std_t), 0);
  // 57600 is a standard rate, so the C library also reports it with its own B57600 code.
  EXPECT_EQ(cfgetospeed(&std_t), (speed_t)B57600);
}

TEST_F(SerialTest, InvalidCodesKeepThePortsValueAndBadRatesAreRefused) {
  ASSERT_EQ(serial_config(h_, 19200, 8, 2, 2, 1), RET_OK);
  // With invalid codes only the new rate is applied; the two stop bits, hardware flow and odd
  // parity from the call before are kept.
  EXPECT_EQ(serial_config(h_, 38400, 9, 4, 3, 7), RET_OK);
  serial_termios2_t t = Settings();
  EXPECT_EQ(t.c_ospeed, 38400u);
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(t.c_cflag & PARODD, 0u);

  // A zero or negative rate fails and leaves the rate at 38400.
  for (int32_t bad : {0, -9600}) {
    EXPECT_EQ(serial_config(h_, bad, 8, 1, 0, 0), RET_FAIL);
    EXPECT_EQ(Settings().c_ospeed, 38400u);
  }
  EXPECT_EQ(serial_config(NULL, 9600, 8, 1, 0, 0), RET_BAD_PARAMS);
}

TEST_F(SerialTest, ReadReturnsAtOnceWhenNothingWaitsAndLeftoversStaySignalled) {
  char buf[16];
  // With nothing waiting, a read returns 0 at once, and a wait ends with RET_TIMEOUT.
  EXPECT_EQ(serial_read(h_, buf, sizeof(buf)), 0);
  EXPECT_EQ(serial_wait_for_data(h_, 0), RET_TIMEOUT);
  EXPECT_EQ(serial_wait_for_data(h_, 20), RET_TIMEOUT);

  FromModule("abcde");
  EXPECT_EQ(Read(3), "abc");
  // Two of the five bytes are still unread, so a wait with no timeout reports data.
  EXPECT_EQ(serial_wait_for_data(h_, 0), RET_OK);
  EXPECT_EQ(Read(16), "de");
  EXPECT_EQ(serial_read(h_, buf, sizeof(buf)), 0);

  // Binary bytes pass unchanged (no CR/LF mapping, no flow-control characters eaten).
  const std::string binary("\r\n\x11\x13\x03\x00\xff", 7);
  FromModule(binary);
  std::string got;
  while (got.size() < binary.size()) got += Read(16);
  EXPECT_EQ(got, binary);
}

// The far end closing is told apart from a quiet line, also with bytes still waiting.
TEST_F(SerialTest, AClosedFarEndIsAHangUpAndAQuietLineIsNot) {
  EXPECT_FALSE(serial_is_hung_up(h_));
  FromModule("ab");
  EXPECT_FALSE(serial_is_hung_up(h_));
  close(master_);
  master_ = -1;
  // Once the master is closed the port reports a hang-up.
  EXPECT_TRUE(serial_is_hung_up(h_));
}

// The module sends count bytes, one every gap_us microseconds, from its own thread.
std::thread Trickle(int master, int count, int gap_us) {
  // The thread takes its arguments by value and stops early if a write fails.
  return std::thread([=] {
    for (int i = 0; i < count; i++) {
      usleep(gap_us);
      if (write(master, "t", 1) != 1) return;
    }
  });
}

// A read keeps taking bytes that follow each other closely (less than 10 ms apart) and ends
// 100 ms after it began even while bytes keep coming, long before the buffer is full.
TEST_F(SerialTest, ReadWaitsOutShortGapsButEndsAtItsTotalTime) {
  char buf[1024];
  // 20 bytes 1 ms apart: the gaps are short, so one read collects more than one byte.
  std::thread module = Trickle(master_, 20, 1000);
  ASSERT_EQ(serial_wait_for_data(h_, 2000), RET_OK);
  EXPECT_GT(serial_read(h_, buf, sizeof(buf)), 1);
  module.join();
  // Drops whatever the first read left, so the second part starts with nothing waiting.
  serial_iflush(h_);

  // 300 bytes 2 ms apart take at least 600 ms. A read capped at 100 ms can gather about 50 of
  // them, well under the bound of 150 and the 1024-byte buffer.
  module = Trickle(master_, 300, 2000);
  ASSERT_EQ(serial_wait_for_data(h_, 2000), RET_OK);
  int32_t first = serial_read(h_, buf, sizeof(buf));
  module.join();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 150);
}

TEST_F(SerialTest, WriteReachesTheModule) {
  const std::string frame("\x55\xaa\x01\x00\r\n", 6);
  EXPECT_EQ(serial_write(h_, frame.data(), (uint32_t)frame.size()), (int32_t)frame.size());
  char buf[16];
  ssize_t n = read(master_, buf, sizeof(buf));
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), frame);
  // Writing through a NULL handle writes nothing and returns 0.
  EXPECT_EQ(serial_write(NULL, "x", 1), 0);
}

TEST_F(SerialTest, IflushDiscardsWaitingInput) {
  FromModule("stale");
  ASSERT_EQ(serial_wait_for_data(h_, 2000), RET_OK);
  EXPECT_EQ(serial_iflush(h_), RET_OK);
  // After the input flush, nothing is waiting.
  EXPECT_EQ(serial_wait_for_data(h_, 0), RET_TIMEOUT);
  EXPECT_EQ(serial_oflush(h_), RET_OK);
}

TEST_F(SerialTest, VanishedModuleEndIsNeitherDataNorACrash) {
  FromModule("last");
  ASSERT_EQ(serial_wait_for_data(h_, 2000), RET_OK);
  close(master_);
  master_ = -1;
  // What came before the hang-up can still be read; after it, nothing is signalled.
  std::string got;
  char buf[16];
  // Up to five reads gather the 4 bytes sent before the hang-up.
  for (int i = 0; i < 5 && got.size() < 4; i++) {
    int32_t n = serial_read(h_, buf, sizeof(buf));
    got.append(buf, n);
  }
  // After the hang-up, a wait times out, a read returns 0 and a write returns 0.
  EXPECT_EQ(serial_wait_for_data(h_, 10), RET_TIMEOUT);
  EXPECT_EQ(serial_read(h_, buf, sizeof(buf)), 0);
  EXPECT_EQ(serial_write(h_, "x", 1), 0);
}

TEST(Serial, OptionWordsGiveTheirCodes) {
  struct Case {
    int32_t (*parse)(const char*);
    const char* word;
    int32_t code;
  } cases[] = {
      {serial_bytesize_from_str, NULL, 8},        {serial_bytesize_from_str, "", 8},
      {serial_bytesize_from_str, "5", 5},         {serial_bytesize_from_str, "seven", 7},
      {serial_bytesize_from_str, "six bits", 6},  {serial_bytesize_from_str, "x", 8},
      {serial_parity_from_str, "odd", 1},         {serial_parity_from_str, "Odd", 0},
      {serial_parity_from_str, "even", 2},        {serial_parity_from_str, "mark", 3},
      {serial_parity_from_str, "space", 4},       {serial_parity_from_str, NULL, 0},
      {serial_stopbits_from_str, "1.5", 3},       {serial_stopbits_from_str, "25", 2},
      {serial_stopbits_from_str, "two", 2},       {serial_stopbits_from_str, NULL, 1},
      {serial_stopbits_from_str, "one", 1},       {serial_flowcontrol_from_str, "hardware", 2},
      {serial_flowcontrol_from_str, "software", 1}, {serial_flowcontrol_from_str, "none", 0},
      {serial_flowcontrol_from_str, NULL, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.parse(c.word), c.code) << (c.word != NULL ? c.word : "NULL");
  }
}

TEST(Serial, SocketPairIsConnected) {
  errno = 0;
  // A NULL array returns -1 and sets errno to EINVAL.
  EXPECT_EQ(socket_pair_create_ex(NULL, true), -1);
  EXPECT_EQ(errno, EINVAL);
  int32_t fds[2];
  ASSERT_EQ(socket_pair_create(fds), 0);
  // A byte sent on one end arrives on the other.
  ASSERT_EQ(send(fds[1], "w", 1, 0), 1);
  char c = 0;
  EXPECT_EQ(recv(fds[0], &c, 1, 0), 1);
  EXPECT_EQ(c, 'w');
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
