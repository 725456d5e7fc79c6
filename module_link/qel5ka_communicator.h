#pragma once
// qel5ka (module type 0): a two-channel temperature module with an alarm output.
#include "module_link/alarm_module.h"

enum {
  QEL5KA_CMD_SET_SAMPLE_RATE = 1,
  QEL5KA_CMD_SET_SLAVE_ADDR = 2,
  QEL5KA_CMD_SET_ALERT_MODE = 3,
  QEL5KA_CMD_ALERT_FLAGS = 4,
  QEL5KA_CMD_SET_ALERT_TEMPERATURE = 5,
  QEL5KA_CMD_READ_CHANNEL_DATA = 6,
};

// Periodic read of both channels, every 25, 100 or 80 ms after the stored sample rate.
ret_t qel5ka_communicator_read_channel_data(void);
// "0x48" or "0x49".
ret_t qel5ka_communicator_set_slave_addr(const char* addr);
// "10Hz" or "40Hz".
ret_t qel5ka_communicator_set_sample_rate(const wchar16_t* rate);
// Mode "中断模式" or "比较模式", polarity "正" or "负", trigger count 1, 2, 4 or 6.
ret_t qel5ka_communicator_set_alert_mode(const wchar16_t* mode, const wchar16_t* polarity,
                                     int32_t trigger_times);
ret_t qel5ka_communicator_set_alert_temperature(int32_t channel, float up, float down);

// Alarm flags give an alarm_flag_record_t, channel data a two_channel_record_t.
ret_t qel5ka_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);
