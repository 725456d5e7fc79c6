#pragma once
// qel7mb (module type 1): eight voltage/current channels, switched between voltage and current
// in pairs.
#include "module_link/module_cmd.h"

enum {
  QEL7MB_CMD_SET_CHANNEL_ENABLE = 20,
  QEL7MB_CMD_SET_CHANNEL_MODE = 21,
  QEL7MB_CMD_READ_MODULE_ID = 22,
  QEL7MB_CMD_READ_MODULE_STATUS = 23,
  QEL7MB_CMD_SYSTEM_RESET = 24,
  QEL7MB_CMD_READ_CHANNEL_DATA = 25,
};

// Channel data of qel7mb.
typedef struct _qel7mb_sample_t {
  int64_t time_ms;
  float value[8];  // by channel index
} qel7mb_sample_t;
static_assert(sizeof(qel7mb_sample_t) == 40);

// Periodic read of the channels n whose enables[n] is set (n = 1 to 8).
ret_t qel7mb_communicator_read_channel_data(const uint8_t* enables);
// Bit n - 1 for enabled channel n.
ret_t qel7mb_communicator_set_channel_enable(int32_t mask);
// Bit k - 1 when pair k (channels 2k - 1, 2k) measures current.
ret_t qel7mb_communicator_set_channel_mode(int32_t mask);
ret_t qel7mb_communicator_read_module_id(void);
ret_t qel7mb_communicator_read_module_status(void);
ret_t qel7mb_communicator_system_reset(void);

// Module id: u32; status: u8[8]; channel data: qel7mb_sample_t.
ret_t qel7mb_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length);
