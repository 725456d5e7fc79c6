#include "module_link/serial_cmd_route.h"

#include <array>

namespace {

struct cmd_row_t {
  int8_t id;
  uint8_t module_type;
  uint8_t command_code;
};

// Module types: 0 qel5ka, 1 qel7mb, 2 vor1313 and vor2323, 3 vor3535, 4 vor3737, 5 vor3939.
constexpr cmd_row_t cmd_rows[] = {
    {1, 0, 0x20},  {2, 0, 0x24},  {3, 0, 0x21},  {4, 0, 0x23},  {5, 0, 0x22},  {6, 0, 0x10},
    {7, 3, 0x20},  {8, 3, 0x24},  {9, 3, 0x21},  {10, 3, 0x23}, {11, 3, 0x22}, {12, 3, 0x10},
    {13, 5, 0x20}, {14, 5, 0x25}, {15, 5, 0x24}, {16, 5, 0x21}, {17, 5, 0x23}, {18, 5, 0x22},
    {19, 5, 0x10},
    {20, 1, 0x30}, {21, 1, 0x31}, {22, 1, 0x32}, {23, 1, 0x33}, {24, 1, 0x34}, {25, 1, 0x10},
    {26, 4, 0x10}, {27, 4, 0x20}, {28, 4, 0x41}, {29, 4, 0x42}, {30, 4, 0x43}, {31, 4, 0x44},
    {32, 4, 0x46},
    // vor2323
    {33, 2, 0x10}, {34, 2, 0x11}, {35, 2, 0x23}, {36, 2, 0x21}, {37, 2, 0x40},
    // vor1313; its read-channel-data command (id 49) shares 2/0x10 with 33 and is not routed.
    {38, 2, 0x30}, {39, 2, 0x31}, {41, 2, 0x36}, {42, 2, 0x38}, {43, 2, 0x39}, {44, 2, 0x37},
    {45, 2, 0x3B}, {46, 2, 0x3A}, {50, 2, 0x35}, {51, 2, 0x32}, {52, 2, 0x33}, {53, 2, 0x34},
    // Device busy, sent unasked by the alarm and voltage modules.
    {54, 0, 0xE5}, {54, 1, 0xE5}, {54, 3, 0xE5}, {54, 5, 0xE5},
};

constexpr uint16_t MODULE_TYPE_NR = 6;

using route_table_t = std::array<std::array<int8_t, 256>, MODULE_TYPE_NR>;

constexpr route_table_t make_route_table() {
  route_table_t table{};
  for (auto& codes : table) {
    codes.fill(-1);
  }
  for (const cmd_row_t& row : cmd_rows) {
    table[row.module_type][row.command_code] = row.id;
  }
  return table;
}

// Two rows on one (type, code) pair would silently shadow each other.
constexpr bool rows_are_distinct() {
  for (size_t i = 0; i < ARRAY_SIZE(cmd_rows); i++) {
    for (size_t j = i + 1; j < ARRAY_SIZE(cmd_rows); j++) {
      if (cmd_rows[i].module_type == cmd_rows[j].module_type &&
          cmd_rows[i].command_code == cmd_rows[j].command_code) {
        return false;
      }
    }
  }
  return true;
}
static_assert(rows_are_distinct());

constexpr route_table_t route_table = make_route_table();

}  // namespace

int32_t serial_cmd_route(uint16_t module_type, uint8_t command_code) {
  return_value_if_fail(module_type < MODULE_TYPE_NR, -1);
  return route_table[module_type][command_code];
}
