/*
 * Checks the table that maps a module type and command code to a command id, or to -1 when there
 * is no row. Single cases pin individual mappings, including -1 for unknown types and codes and
 * for 0xE5 on types 2 and 4. A sweep over types 0 to 7 and every code then checks which ids are
 * reached and how many pairs reach them.
 */
#include <gtest/gtest.h>

#include <set>

#include "module_link/serial_cmd_route.h"

TEST(SerialCmdRoute, MapsTypeAndCodeToCommandId) {
  struct Case {
    uint16_t type;
    uint8_t code;
    int32_t id;
  } cases[] = {
      {0, 0x10, 6},  {3, 0x10, 12}, {2, 0x10, 33}, {2, 0x35, 50}, {2, 0x3A, 46},
      {0, 0x20, 1},  {5, 0x25, 14}, {1, 0x34, 24}, {4, 0x46, 32}, {2, 0x11, 34},
      {2, 0x40, 37}, {2, 0x30, 38}, {2, 0x34, 53}, {4, 0xE5, -1}, {1, 0xE5, 54},
      {0, 0xE5, 54}, {3, 0xE5, 54}, {5, 0xE5, 54}, {2, 0xE5, -1}, {6, 0x10, -1},
      {0xFFFF, 0x10, -1}, {0, 0x00, -1}, {0, 0x25, -1}, {4, 0x45, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serial_cmd_route(c.type, c.code), c.id) << "type " << c.type << " code " << int(c.code);
  }
}

TEST(SerialCmdRoute, RoutesEveryUsedIdAndNoUnusedOne) {
  std::set<int32_t> seen;
  int routed = 0;
  for (uint16_t type = 0; type < 8; type++) {
    // code is an int so the loop can reach 256 and stop. A uint8_t counter would wrap to 0 and
    // never end.
    for (int code = 0; code < 256; code++) {
      int32_t id = serial_cmd_route(type, (uint8_t)code);
      if (id != -1) {
        seen.insert(id);
        routed++;
      }
    }
  }
  // Ids 1..54 without the unused 40, 47, 48 and vor1313's read (49), which routes to 33;
  // the busy id 54 is reached from four module types.
  std::set<int32_t> expected;
  for (int32_t id = 1; id <= 54; id++) {
    if (id != 40 && id != 47 && id != 48 && id != 49) expected.insert(id);
  }
  EXPECT_EQ(seen, expected);
  // Each id other than 54 comes from one pair and 54 comes from four, so the 50 ids account for 53
  // routed pairs.
  EXPECT_EQ(routed, (int)expected.size() + 3);
}
