#pragma once
// vor1313 (module type 2, shared with vor2323): eight voltage/current channels and a
// temperature channel, streamed in batches of 250 samples, with gain and offset-voltage
// calibration per channel.
#include "module_link/module_cmd.h"

enum {
  VOR1313_CMD_SET_CHANNEL_ENABLE = 38,
  VOR1313_CMD_SET_CHANNEL_MODE = 39,
  VOR1313_CMD_SET_SAMPLE_RATE = 41,
  VOR1313_CMD_SET_GAIN_CALIBRATION = 42,
  VOR1313_CMD_SET_DETUNING_VOL_CALIBRATION = 43,
  VOR1313_CMD_SET_TEMPERATURE_ENABLE = 44,
  VOR1313_CMD_RESTORE_CONFIG = 45,
  VOR1313_CMD_READ_CALIBRATION_DATA = 46,
  VOR1313_CMD_READ_CHANNEL_DATA = 49,
  VOR1313_CMD_GET_CHANNEL_MULTI_DATA = 50,
  VOR1313_CMD_READ_MODULE_ID = 51,
  VOR1313_CMD_READ_MODULE_STATUS = 52,
  VOR1313_CMD_SYSTEM_RESET = 53,
};

// One sample; a converted batch is 250 of them, the unfilled ones at its end zeroed (time_ms 0).
typedef struct _vor1313_sample_t {
  int64_t time_ms;
  float value[10];  // by channel index; 8 is the temperature channel
} vor1313_sample_t;
static_assert(sizeof(vor1313_sample_t) == 48);

typedef struct _vor1313_calibration_t {
  float gain[8];
  float detuning_vol[8];
} vor1313_calibration_t;
static_assert(sizeof(vor1313_calibration_t) == 64);

// Streamed read of 250 samples of the channels n whose enables[n] is set (n = 1 to 8) and of
// the temperature channel when temperature is set.
ret_t vor1313_communicator_get_channel_multi_data(const uint8_t* enables, uint8_t temperature);
ret_t vor1313_communicator_read_channel_data(const uint8_t* enables);
ret_t vor1313_communicator_set_channel_enable(int32_t mask);
ret_t vor1313_communicator_set_channel_mode(int32_t mask);
// "450", "900", "1800", "3600", "7200", "14400" or "28800".
ret_t vor1313_communicator_set_sample_rate(const char* rate);
ret_t vor1313_communicator_set_gain_calibration(int32_t channel, float value);
ret_t vor1313_communicator_set_detuning_vol_calibration(int32_t channel, float value);
ret_t vor1313_communicator_set_temperature_enable(uint8_t flag);
ret_t vor1313_communicator_restore_config(void);
ret_t vor1313_communicator_read_calibration_data(void);
ret_t vor1313_communicator_system_reset(void);
ret_t vor1313_communicator_read_module_id(void);
ret_t vor1313_communicator_read_module_status(void);

ret_t vor1313_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);
