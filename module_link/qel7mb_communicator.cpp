/*
 * Builds and queues the qel7mb commands (module type 1) and turns their replies into records. Each
 * sender fills a descriptor on the stack with its command code, mode, reply timeout and period,
 * and passes it to the module_cmd helpers, which build the frame and queue it. The reply parser
 * switches on the command id.
 */
#include "module_link/qel7mb_communicator.h"

#include <cstddef>

static const uint8_t QEL7MB_TYPE = 1;

ret_t qel7mb_communicator_read_channel_data(const uint8_t* enables) {
  // Periodic every 80 ms with a 25 ms reply timeout; with no lead bytes and no temperature index,
  // the parameters are only the enabled channels' indexes.
  module_cmd_desc_t desc =
      module_cmd(QEL7MB_CMD_READ_CHANNEL_DATA, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, 80);
  return module_cmd_send_channel_read(QEL7MB_TYPE, &desc, enables, NULL, 0, false);
}

ret_t qel7mb_communicator_set_channel_enable(int32_t mask) {
  // Waits-for-all with a 10 s reply timeout; only the mask's low byte is sent, which holds all 8
  // channel bits.
  module_cmd_desc_t desc =
      module_cmd(QEL7MB_CMD_SET_CHANNEL_ENABLE, 0x30, SERIAL_CMD_MODE_WAIT_ALL, 10000, 0);
  return module_cmd_send_byte(QEL7MB_TYPE, &desc, mask);
}

ret_t qel7mb_communicator_set_channel_mode(int32_t mask) {
  module_cmd_desc_t desc =
      module_cmd(QEL7MB_CMD_SET_CHANNEL_MODE, 0x31, SERIAL_CMD_MODE_WAIT_ALL, 10000, 0);
  return module_cmd_send_byte(QEL7MB_TYPE, &desc, mask);
}

ret_t qel7mb_communicator_read_module_id(void) {
  // Polled every 1000 ms with no parameters.
  module_cmd_desc_t desc =
      module_cmd(QEL7MB_CMD_READ_MODULE_ID, 0x32, SERIAL_CMD_MODE_PERIODIC, 0, 1000);
  return module_cmd_send(QEL7MB_TYPE, &desc, NULL, 0);
}

ret_t qel7mb_communicator_read_module_status(void) {
  module_cmd_desc_t desc =
      module_cmd(QEL7MB_CMD_READ_MODULE_STATUS, 0x33, SERIAL_CMD_MODE_PERIODIC, 0, 1000);
  return module_cmd_send(QEL7MB_TYPE, &desc, NULL, 0);
}

ret_t qel7mb_communicator_system_reset(void) {
  module_cmd_desc_t desc = module_cmd(QEL7MB_CMD_SYSTEM_RESET, 0x34, SERIAL_CMD_MODE_ONCE, 200, 0);
  return module_cmd_send(QEL7MB_TYPE, &desc, NULL, 0);
}

static ret_t qel7mb_parse_sample(void** data, int32_t* length) {
  static const module_sample_layout_t layout = {.size = sizeof(qel7mb_sample_t),
                                                .time_offset = offsetof(qel7mb_sample_t, time_ms),
                                                .values_offset = offsetof(qel7mb_sample_t, value),
                                                .value_slots = 8};
  // The channel count is the answered command's, published only while the parsers run; outside a
  // reply it falls back to 0, so no entries are read.
  return module_reply_sample(data, length, &layout, serial_communicator_reply_channel_count(0));
}

ret_t qel7mb_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  switch (id) {
    case QEL7MB_CMD_SET_CHANNEL_ENABLE:
    case QEL7MB_CMD_SET_CHANNEL_MODE:
    case QEL7MB_CMD_SYSTEM_RESET:
      return module_reply_no_data(data, length);
    case QEL7MB_CMD_READ_MODULE_ID:
      return module_reply_module_id(data, length);
    case QEL7MB_CMD_READ_MODULE_STATUS:
      return module_reply_module_status(data, length);
    case QEL7MB_CMD_READ_CHANNEL_DATA:
      return qel7mb_parse_sample(data, length);
    // Ids of other models: answering RET_OK rather than RET_DONE lets the communicator try its
    // next parser.
    default:
      return RET_OK;
  }
}
