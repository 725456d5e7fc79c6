// The port list read from a tty class folder laid out as the kernel does it.
#include "app/serial_port_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "module_link/support/temp_dir.h"

namespace {

class SerialPortListTest : public TempDirTest {
 protected:
  // A class entry; with a device link when device is set, and a "type" file when type is given.
  void Entry(const std::string& name, bool device, const char* type = NULL) {
    std::string dir = "class/" + name;
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    if (device) {
      ASSERT_EQ(symlink("/", (dir + "/device").c_str()), 0);
    }
    if (type != NULL) WriteFile(dir + "/type", std::string(type) + "\n");
  }
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(mkdir("class", 0755), 0);
  }
};

TEST_F(SerialPortListTest, DeviceEntriesInNameOrderThenExtraCharacterDevices) {
  Entry("ttyUSB1", true);
  Entry("ttyACM0", true);
  Entry("tty0", false);          // a virtual console: no device
  Entry("ttyS0", true, "0");     // a legacy slot without a UART
  Entry("ttyS1", true, "4");     // a fitted 16550A
  Entry("ttyS2", true);          // no type to read
  WriteFile("plain_file", "x");
  std::vector<std::string> ports = serial_port_list_collect(
      "class", "/dev", "/dev/null::plain_file:/no/such/tty:/dev/zero:");
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB1",
                                             "/dev/null", "/dev/zero"}));
}

TEST_F(SerialPortListTest, NoClassFolderLeavesOnlyTheExtras) {
  EXPECT_EQ(serial_port_list_collect("missing", "/dev", "/dev/null"),
            (std::vector<std::string>{"/dev/null"}));
  EXPECT_TRUE(serial_port_list_collect("missing", "/dev", NULL).empty());
}

TEST_F(SerialPortListTest, AtMost100Ports) {
  for (int i = 0; i < 99; i++) Entry("ttyUSB" + std::to_string(100 + i), true);
  std::vector<std::string> ports =
      serial_port_list_collect("class", "/dev", "/dev/null:/dev/zero:/dev/full");
  ASSERT_EQ(ports.size(), 100u);
  EXPECT_EQ(ports.back(), "/dev/null");
  for (int i = 0; i < 120; i++) Entry("ttyACM" + std::to_string(100 + i), true);
  EXPECT_EQ(serial_port_list_collect("class", "/dev", NULL).size(), 100u);
}

}  // namespace
