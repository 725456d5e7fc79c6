#pragma once
// vor3737 (module type 4): eight thermocouple channels, each reporting its converted
// temperature, its thermoelectric voltage (emf) and its cold-end temperature.
#include "core/str.h"
#include "module_link/module_cmd.h"

enum {
  VOR3737_CMD_READ_CHANNEL_DATA = 26,
  VOR3737_CMD_SET_CHANNEL_ENABLE = 27,
  VOR3737_CMD_SET_THERMOCOUPLE = 28,
  VOR3737_CMD_SET_TEST_TEMP = 29,
  VOR3737_CMD_READ_EMF = 30,
  VOR3737_CMD_READ_COLD_END_TEMP = 31,
  VOR3737_CMD_SET_CHANNEL_CONFIG = 32,
};

// Temperatures (C), emf (mV) or cold-end temperatures (C), after the read that it answers.
typedef struct _vor3737_sample_t {
  int64_t time_ms;
  float value[8];  // by channel index
} vor3737_sample_t;
static_assert(sizeof(vor3737_sample_t) == 40);

// The three reads list the channels n whose enables[n] is set (n = 1 to 8); each is written
// again as soon as it comes back to the head of the queue.
ret_t vor3737_communicator_read_channel_data(const uint8_t* enables);
ret_t vor3737_communicator_read_emf(const uint8_t* enables);
ret_t vor3737_communicator_read_cold_end_temp(const uint8_t* enables);
// One configuration byte per channel from the stored settings.
ret_t vor3737_communicator_set_channel_config(void);
ret_t vor3737_communicator_set_channel_enable(int32_t mask);
// Range setting 0 (-100 to 300 C) or 1 (270 to 1300 C).
ret_t vor3737_communicator_set_test_temp(int32_t setting);
// Type setting 0 (T) or 1 (K); the module takes the type inversely.
ret_t vor3737_communicator_set_thermocouple(int32_t setting);

ret_t vor3737_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);

// Appends to row, for channel indexes 0 to n - 1, the latest emf ("%.4f" when enables[i + 1]
// is set) and ",", then the same for the latest cold-end temperatures.
ret_t vor3737_csv_row_append_emf_cold_end(str_t* row, const uint8_t* enables, uint8_t n);

// The binary digits of value, least significant first, one per byte, until the remaining
// value is 0; digits beyond size are not kept (by default room for every digit of a 32-bit
// value). The number of digits written.
uint32_t int_to_bits(int32_t value, uint8_t* bits, uint32_t size = 32);
// The configuration byte of channel n (1 to 8) from the stored settings.
uint8_t vor3737_channel_config_byte(int32_t n);
