// Serial streams from scripts over a pseudo-terminal: the line settings a script names reach
// the port, and settings the port refuses are answered.
#include "script/ext/vscript_iostream_serial.h"

#include <pty.h>
#include <unistd.h>

#include "io/serial_termios.h"
#include "script/ext/vscript_iostream.h"
#include "script/ext/vscript_istream.h"
#include "script/support/script_fixture.h"

namespace {

class SerialStreamTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_iostream_serial_register(), RET_OK);
    ASSERT_EQ(vscript_iostream_register(), RET_OK);
    ASSERT_EQ(vscript_istream_register(), RET_OK);
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, NULL, NULL), 0);
    ve_object_set_prop_str(obj_, "port", name);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    close(master_);
    close(slave_);
  }
  serial_termios2_t line() {
    serial_termios2_t t;
    EXPECT_EQ(serial_termios2_get(slave_, &t), 0);
    return t;
  }
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace

TEST_F(SerialStreamTest, ConfiguresWhatTheScriptNames) {
  run("iostream_serial_create(port)");
  ASSERT_EQ(value_.type, (uint32_t)VALUE_TYPE_OBJECT);
  ve_object_t* io = value_.value.object;
  EXPECT_EQ(ve_object_get_prop_int(io, "baudrate", 0), 115200);
  EXPECT_EQ(ve_object_get_prop_int(io, "bytesize", 0), 8);
  EXPECT_EQ(ve_object_get_prop_int(io, "parity", -1), 0);
  EXPECT_EQ(ve_object_get_prop_int(io, "stopbits", 0), 1);
  EXPECT_EQ(ve_object_get_prop_int(io, "flowcontrol", -1), 0);

  run("iostream_serial_create(port, 9600, 7, 'Parity: even', 2, 'hardware')");
  ASSERT_EQ(value_.type, (uint32_t)VALUE_TYPE_OBJECT);
  io = value_.value.object;
  EXPECT_EQ(ve_object_get_prop_int(io, "parity", -1), 2);
  EXPECT_EQ(ve_object_get_prop_int(io, "flowcontrol", -1), 2);
  EXPECT_EQ(ve_object_get_prop_int(io, "bytesize", 0), 7);
  EXPECT_EQ(ve_object_get_prop_int(io, "stopbits", 0), 2);
  // a pseudo-terminal keeps 8 data bits without parity; speed, stop bits and flow control reach it
  serial_termios2_t t = line();
  EXPECT_EQ(t.c_ospeed, 9600u);
  EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), (tcflag_t)(CSTOPB | CRTSCTS));

  run("iostream_serial_create(port, 9600, 8, 'odd', 1, 'soft')");
  io = value_.value.object;
  EXPECT_EQ(ve_object_get_prop_int(io, "parity", -1), 1);
  EXPECT_EQ(ve_object_get_prop_int(io, "flowcontrol", -1), 1);
}

TEST_F(SerialStreamTest, ReadsWhatTheDeviceSends) {
  run("io = iostream_serial_create(port)");  // opening the port drops what waited before
  ASSERT_EQ(write(master_, "ok\n", 3), 3);
  run("istream_read_line(iostream_get_istream(io), 10, 2000)");
  EXPECT_EQ(text(), "ok\n");
}

// A refused setting is answered, not passed over as a stream at a speed nobody chose.
TEST_F(SerialStreamTest, RefusedSettingsAreAnswered) {
  run("1");
  EXPECT_EQ(call("iostream_serial_create", {str(ve_object_get_prop_str(obj_, "port")), num(0)}),
            RET_FAIL);
  EXPECT_NE(value_object(&called_), nullptr);  // the stream is the result's, freed with it
  value_reset(&called_);
  const char* const silent[] = {"iostream_serial_create('/dev/ttyNoSuchPort7')",
                                "iostream_serial_create(5)"};
  for (const char* code : silent) {
    run(code);
    EXPECT_NE(value_.type, (uint32_t)VALUE_TYPE_OBJECT) << code;
    EXPECT_EQ(error_code(), 0u) << code;
  }
  run("iostream_serial_create()");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "args->size >= 1 not satisfied.");
}
