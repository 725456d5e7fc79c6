/*
 * Tests the serial-port streams from io/stream_serial.h on a pseudo-terminal in place of real
 * hardware. SetUp opens the pair, creates the combined stream on the slave's path and takes its
 * input and output parts. TearDown releases the stream if one is still held and closes both ends.
 * Line() reads the slave's settings back, so tests can compare the stream's stored properties with
 * what the terminal really got. Setting a property only changes the stored value, and the "config"
 * command or ve_iostream_serial_config applies it to the port.
 */
#include "io/stream_serial.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "io/serial_termios.h"

namespace {

// The test holds the master of a pseudo-terminal (the device's end) and a slave descriptor to
// read the line settings back; the stream opens the slave by its path.
class StreamSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    // openpty is not told the size of name, so the buffer must be large enough for any slave path.
    ASSERT_EQ(openpty(&master_, &slave_, name, NULL, NULL), 0);
    path_ = name;
    io_ = ve_iostream_serial_create(path_.c_str());
    ASSERT_NE(io_, nullptr);
    // Only io_ is released in TearDown. in_ and out_ are taken from it and not released on their
    // own.
    in_ = ve_iostream_get_istream(VE_IOSTREAM(io_));
    out_ = ve_iostream_get_ostream(VE_IOSTREAM(io_));
  }
  void TearDown() override {
    // io_ can be NULL when a test released it and its re-creation failed.
    if (io_ != NULL) ve_object_unref(io_);
    close(master_);
    close(slave_);
  }
  serial_termios2_t Line() {
    serial_termios2_t t;
    // serial_termios2_get returns 0 on success.
    EXPECT_EQ(serial_termios2_get(slave_, &t), 0);
    return t;
  }
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  ve_object_t* io_ = NULL;
  ve_istream_t* in_ = NULL;
  ve_ostream_t* out_ = NULL;
};

TEST_F(StreamSerialTest, OpensWithDefaultSettingsAlreadyApplied) {
  // A path that does not exist and a NULL path both give nullptr.
  EXPECT_EQ(ve_iostream_serial_create("/dev/ttyNoSuchPort7"), nullptr);
  EXPECT_EQ(ve_iostream_serial_create(NULL), nullptr);

  EXPECT_STREQ(ve_object_get_type(io_), "ve_iostream_serial");
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(in_)), "ve_istream_serial");
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(out_)), "ve_ostream_serial");
  // The defaults are 115200 baud, 8 data bits, 1 stop bit, no parity and no flow control. parity
  // and flowcontrol are read with default -1, so a missing property cannot pass as 0.
  EXPECT_EQ(ve_object_get_prop_int(io_, "baudrate", 0), 115200);
  EXPECT_EQ(ve_object_get_prop_int(io_, "bytesize", 0), 8);
  EXPECT_EQ(ve_object_get_prop_int(io_, "stopbits", 0), 1);
  EXPECT_EQ(ve_object_get_prop_int(io_, "parity", -1), 0);
  EXPECT_EQ(ve_object_get_prop_int(io_, "flowcontrol", -1), 0);
  serial_termios2_t t = Line();
  // The terminal already runs at 115200 right after creation. CSTOPB clear means one stop bit, and
  // CRTSCTS clear means no hardware flow control.
  EXPECT_EQ(t.c_ospeed, 115200u);
  EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
}

TEST_F(StreamSerialTest, SettingsReachThePortOnlyThroughConfig) {
  ASSERT_EQ(ve_object_set_prop_int(io_, "baudrate", 9600), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(io_, "baudrate", 0), 9600);
  // The property now says 9600, but the line stays at 115200 until "config" runs.
  EXPECT_EQ(Line().c_ospeed, 115200u);
  EXPECT_EQ(ve_object_exec(io_, "config", NULL), RET_OK);
  EXPECT_EQ(Line().c_ospeed, 9600u);

  // The arguments are baud rate, byte size, parity, stop bits and flow control. The properties
  // keep what was asked even where the pseudo-terminal ignores it.
  EXPECT_EQ(ve_iostream_serial_config(io_, 19200, 7, SERIAL_PARITY_EVEN, 2, 0), RET_OK);
  // A pseudo-terminal keeps 8 data bits without parity whatever it is asked; speed and stop
  // bits show what was applied.
  serial_termios2_t t = Line();
  EXPECT_EQ(t.c_ospeed, 19200u);
  EXPECT_EQ(t.c_cflag & CSTOPB, (tcflag_t)CSTOPB);
  EXPECT_EQ(ve_object_get_prop_int(io_, "parity", -1), SERIAL_PARITY_EVEN);
  EXPECT_EQ(ve_object_get_prop_int(io_, "bytesize", -1), 7);

  // A byte size the driver can't take keeps the old one and still counts as applied.
  EXPECT_EQ(ve_iostream_serial_config(io_, 19200, 9, 0, 1, 0), RET_OK);
  // CSTOPB is cleared again, so stop bits 1 took effect despite the refused byte size 9.
  EXPECT_EQ(Line().c_cflag & CSTOPB, 0u);
  // A rate the port refuses is a failure, and the line keeps its settings.
  EXPECT_EQ(ve_iostream_serial_config(io_, 0, 8, 0, 1, 0), RET_FAIL);
  EXPECT_EQ(Line().c_ospeed, 19200u);
  // A NULL object and an input stream, which is not the combined serial stream, are both bad
  // parameters.
  EXPECT_EQ(ve_iostream_serial_config(NULL, 9600, 8, 0, 1, 0), RET_BAD_PARAMS);
  EXPECT_EQ(ve_iostream_serial_config(VE_OBJECT(in_), 9600, 8, 0, 1, 0), RET_BAD_PARAMS);
}

TEST_F(StreamSerialTest, PropertiesAndCommandsOfAllThreeStreams) {
  int32_t fd = ve_object_get_prop_int(io_, "fd", -1);
  EXPECT_GE(fd, 0);
  // All three objects report the same descriptor.
  EXPECT_EQ(ve_object_get_prop_int(VE_OBJECT(in_), "fd", -1), fd);
  EXPECT_EQ(ve_object_get_prop_int(VE_OBJECT(out_), "fd", -1), fd);
  EXPECT_TRUE(ve_object_get_prop_bool(io_, "is_ok", false));
  EXPECT_TRUE(ve_object_get_prop_bool(VE_OBJECT(in_), "is_ok", false));

  value_t v;
  for (ve_object_t* obj : {io_, VE_OBJECT(in_), VE_OBJECT(out_)}) {
    // On each of the three objects, an unknown property is RET_NOT_FOUND and an unknown command is
    // RET_NOT_IMPL.
    EXPECT_EQ(ve_object_get_prop(obj, "speed", &v), RET_NOT_FOUND);
    EXPECT_EQ(ve_object_exec(obj, "reset", NULL), RET_NOT_IMPL);
  }
  // fd can be read but not set.
  EXPECT_EQ(ve_object_set_prop_int(io_, "fd", 3), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_exec(io_, "iflush", NULL), RET_OK);
  EXPECT_EQ(ve_object_exec(io_, "oflush", NULL), RET_OK);
  EXPECT_EQ(ve_object_exec(VE_OBJECT(in_), "iflush", NULL), RET_OK);
  // The combined stream takes both flushes. The input stream takes only iflush, and the output
  // stream takes oflush.
  EXPECT_EQ(ve_object_exec(VE_OBJECT(in_), "oflush", NULL), RET_NOT_IMPL);
  EXPECT_EQ(ve_object_exec(VE_OBJECT(out_), "oflush", NULL), RET_OK);
}

TEST_F(StreamSerialTest, MovesBytesBothWays) {
  char buf[16];
  // With nothing sent, read returns 0 at once, a 10 ms wait times out and a 50 ms read_len gets 0.
  // The stream is still not at its end, because a quiet port is not an end.
  EXPECT_EQ(ve_istream_read(in_, buf, sizeof(buf)), 0);
  EXPECT_EQ(ve_iostream_serial_wait_for_data(io_, 10), RET_TIMEOUT);
  EXPECT_EQ(ve_istream_read_len(in_, buf, 4, 50), 0);
  EXPECT_FALSE(ve_istream_eos(in_));

  // Bytes written on the master arrive on the slave, which the stream reads.
  ASSERT_EQ(write(master_, "hello", 5), 5);
  EXPECT_EQ(ve_iostream_serial_wait_for_data(io_, 2000), RET_OK);
  EXPECT_EQ(ve_iostream_read_len(VE_IOSTREAM(io_), buf, 5, 2000), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");

  EXPECT_EQ(ve_iostream_write_len(VE_IOSTREAM(io_), "ping", 4, 1000), 4);
  EXPECT_EQ(ve_ostream_write_uint8(out_, '!'), RET_OK);
  std::string got;
  // The master may hand the five bytes over in several pieces, so reads continue until "ping" and
  // the '!' are all gathered.
  while (got.size() < 5) {
    ssize_t n = read(master_, buf, sizeof(buf));
    ASSERT_GT(n, 0);
    got.append(buf, n);
  }
  EXPECT_EQ(got, "ping!");

  // Neither stream seeks.
  str_t line;
  str_init(&line, 0);
  EXPECT_EQ(ve_istream_tell(in_), -1);
  EXPECT_EQ(ve_istream_seek(in_, 0), RET_NOT_IMPL);
  EXPECT_EQ(ve_ostream_tell(out_), -1);
  EXPECT_EQ(ve_ostream_seek(out_, 0), RET_NOT_IMPL);
  // read_line_str needs a seekable stream, so here it answers RET_BAD_PARAMS.
  EXPECT_EQ(ve_istream_read_line_str(in_, &line), RET_BAD_PARAMS);
  str_reset(&line);
}

TEST_F(StreamSerialTest, DestroyingTheStreamReleasesThePort) {
  EXPECT_EQ(ve_iostream_serial_create(path_.c_str()), nullptr);  // held for exclusive use
  // Releasing the only reference frees the port, so a new stream on the same path succeeds. io_
  // takes it, so TearDown releases it.
  EXPECT_EQ(ve_object_unref(io_), RET_OK);
  io_ = ve_iostream_serial_create(path_.c_str());
  EXPECT_NE(io_, nullptr);
}

}  // namespace
