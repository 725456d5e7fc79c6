#pragma once
// vor3939 (module type 5): an eight-channel temperature module with an alarm output, four
// sample-rate settings and a channel-enable mask.
#include "module_link/alarm_module.h"

enum {
  VOR3939_CMD_SET_SAMPLE_RATE = 13,
  VOR3939_CMD_SET_CHANNEL_ENABLE = 14,
  VOR3939_CMD_SET_SLAVE_ADDR = 15,
  VOR3939_CMD_SET_ALERT_MODE = 16,
  VOR3939_CMD_ALERT_FLAGS = 17,
  VOR3939_CMD_SET_ALERT_TEMPERATURE = 18,
  VOR3939_CMD_READ_CHANNEL_DATA = 19,
};

// Channel data of vor3939.
typedef struct _vor3939_sample_t {
  float value[8];  // C, by channel index
  int64_t time_ms;
} vor3939_sample_t;
static_assert(sizeof(vor3939_sample_t) == 40);

// Periodic read of the channels n whose enables[n] is set (n = 1 to 8).
ret_t vor3939_communicator_read_channel_data(const uint8_t* enables);
// "5次/秒", "12次/秒", "保留配置1" or "保留配置2".
ret_t vor3939_communicator_set_sample_rate(const wchar16_t* rate);
ret_t vor3939_communicator_set_channel_enable(int32_t mask);
ret_t vor3939_communicator_set_slave_addr(const char* addr);
ret_t vor3939_communicator_set_alert_mode(const wchar16_t* mode, const wchar16_t* polarity,
                                          int32_t trigger_times);
ret_t vor3939_communicator_set_alert_temperature(int32_t channel, float up, float down);

// Alarm flags give an alarm_flag_record_t, channel data a vor3939_sample_t.
ret_t vor3939_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);
