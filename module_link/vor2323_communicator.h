#pragma once
// vor2323 (module type 2, shared with vor1313): seven current/voltage channels streamed in
// batches of 250 samples, with two work models and six sampling frequencies.
#include "module_link/module_cmd.h"

enum {
  VOR2323_CMD_READ_CHANNEL_DATA = 33,
  VOR2323_CMD_GET_CHANNEL_MULTI_DATA = 34,
  VOR2323_CMD_SET_WORK_MODEL = 35,
  VOR2323_CMD_SET_SAMPLING_FREQUENCY = 36,
  VOR2323_CMD_STOP_MULTI_DATA = 37,
};

// One sample; a converted batch is 250 of them, the unfilled ones at its end zeroed (time_ms 0).
typedef struct _vor2323_sample_t {
  int64_t time_ms;
  float value[8];  // by channel index
} vor2323_sample_t;
static_assert(sizeof(vor2323_sample_t) == 40);

// Streamed read of 250 samples of the channels n whose enables[n] is set (n = 1 to 8).
ret_t vor2323_communicator_get_channel_multi_data(const uint8_t* enables);
ret_t vor2323_communicator_read_channel_data(const uint8_t* enables);
// "electric_model" or "voltage_model"; RET_BAD_PARAMS (nothing queued) for any other text.
ret_t vor2323_communicator_set_work_model(const char* model);
// "sampling_frequency_" and 450, 720, 900, 1800, 3600 or 7200; RET_BAD_PARAMS for any other.
ret_t vor2323_communicator_set_sampling_frequency(const char* frequency);
ret_t vor2323_communicator_stop_multi_data(void);

ret_t vor2323_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);
