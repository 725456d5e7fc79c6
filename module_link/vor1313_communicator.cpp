/*
 * Builds the vor1313 commands and converts their replies into records. Each setter goes through
 * vor1313_send as one wait-all command with a 1000 ms reply timeout, while the channel reads and
 * the module id and status reads go out in periodic mode. cmd_reply_parse receives a reply's
 * payload and picks its conversion by command id: no data, a calibration record, one sample, or a
 * batch taken from s_pool, which get_channel_multi_data prepares before each streamed read.
 */
#include "module_link/vor1313_communicator.h"

#include <cstddef>
#include <cstring>

static const uint8_t VOR1313_TYPE = 2;
static const uint32_t VOR1313_REPLY_TIMEOUT_MS = 1000;
// Records of 48 bytes with ten value slots each; the buffers start NULL and
// module_batch_pool_prepare runs before each streamed read is sent.
static module_batch_pool_t s_pool = {
    .buffers = NULL, .record_size = sizeof(vor1313_sample_t), .value_slots = 10};

static ret_t vor1313_send(int32_t id, uint8_t code, const uint8_t* params, uint32_t n) {
  module_cmd_desc_t desc = module_cmd(id, code, SERIAL_CMD_MODE_WAIT_ALL, VOR1313_REPLY_TIMEOUT_MS);
  return module_cmd_send(VOR1313_TYPE, &desc, params, n);
}

ret_t vor1313_communicator_get_channel_multi_data(const uint8_t* enables, uint8_t temperature) {
  // Four-byte sample count sent with the streamed read: big-endian 250 (0xFA), the batch size of a
  // converted reply.
  static const uint8_t samples[] = {0x00, 0x00, 0x00, 0xFA};
  module_batch_pool_prepare(&s_pool);
  module_cmd_desc_t desc =
      module_cmd(VOR1313_CMD_GET_CHANNEL_MULTI_DATA, 0x35, SERIAL_CMD_MODE_PERIODIC, 62, 0, 1);
  // The temperature byte is folded to a bool, so any non-zero value asks for the temperature
  // channel.
  return module_cmd_send_channel_read(VOR1313_TYPE, &desc, enables, samples, sizeof(samples),
                                      temperature != 0);
}

ret_t vor1313_communicator_read_channel_data(const uint8_t* enables) {
  module_cmd_desc_t desc =
      module_cmd(VOR1313_CMD_READ_CHANNEL_DATA, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, 0);
  return module_cmd_send_channel_read(VOR1313_TYPE, &desc, enables, NULL, 0, false);
}

ret_t vor1313_communicator_set_channel_enable(int32_t mask) {
  // Only the low eight bits of mask are sent: 0x1FF goes out as 0xFF.
  uint8_t param = (uint8_t)mask;
  return vor1313_send(VOR1313_CMD_SET_CHANNEL_ENABLE, 0x30, &param, 1);
}

ret_t vor1313_communicator_set_channel_mode(int32_t mask) {
  uint8_t param = (uint8_t)mask;
  return vor1313_send(VOR1313_CMD_SET_CHANNEL_MODE, 0x31, &param, 1);
}

ret_t vor1313_communicator_set_sample_rate(const char* rate) {
  static const char* const texts[] = {"450", "900", "1800", "3600", "7200", "14400", "28800"};
  // 7 is one past the last index, so a NULL or unlisted rate still sends a command carrying 7; a
  // listed rate sends its index, "3600" giving 3.
  uint8_t param = 7;
  for (uint8_t i = 0; rate != NULL && i < ARRAY_SIZE(texts); i++) {
    if (strcmp(rate, texts[i]) == 0) param = i;
  }
  return vor1313_send(VOR1313_CMD_SET_SAMPLE_RATE, 0x36, &param, 1);
}

// The calibration commands carry their float in the host's little-endian order.
static ret_t vor1313_send_calibration(int32_t id, uint8_t code, int32_t channel, float value) {
  uint8_t params[5];
  // The channel goes out as one byte followed by the four bytes of value, five parameter bytes in
  // all.
  params[0] = (uint8_t)channel;
  memcpy(params + 1, &value, sizeof(value));
  return vor1313_send(id, code, params, sizeof(params));
}

ret_t vor1313_communicator_set_gain_calibration(int32_t channel, float value) {
  return vor1313_send_calibration(VOR1313_CMD_SET_GAIN_CALIBRATION, 0x38, channel, value);
}

ret_t vor1313_communicator_set_detuning_vol_calibration(int32_t channel, float value) {
  return vor1313_send_calibration(VOR1313_CMD_SET_DETUNING_VOL_CALIBRATION, 0x39, channel, value);
}

ret_t vor1313_communicator_set_temperature_enable(uint8_t flag) {
  return vor1313_send(VOR1313_CMD_SET_TEMPERATURE_ENABLE, 0x37, &flag, 1);
}

ret_t vor1313_communicator_restore_config(void) {
  return vor1313_send(VOR1313_CMD_RESTORE_CONFIG, 0x3B, NULL, 0);
}

ret_t vor1313_communicator_read_calibration_data(void) {
  return vor1313_send(VOR1313_CMD_READ_CALIBRATION_DATA, 0x3A, NULL, 0);
}

ret_t vor1313_communicator_system_reset(void) {
  return vor1313_send(VOR1313_CMD_SYSTEM_RESET, 0x34, NULL, 0);
}

ret_t vor1313_communicator_read_module_id(void) {
  // This skips vor1313_send: the command runs in periodic mode with its own timing arguments
  // instead of joining the wait-all group.
  module_cmd_desc_t desc = module_cmd(VOR1313_CMD_READ_MODULE_ID, 0x32, SERIAL_CMD_MODE_PERIODIC, 0, 1000);
  return module_cmd_send(VOR1313_TYPE, &desc, NULL, 0);
}

ret_t vor1313_communicator_read_module_status(void) {
  module_cmd_desc_t desc =
      module_cmd(VOR1313_CMD_READ_MODULE_STATUS, 0x33, SERIAL_CMD_MODE_PERIODIC, 0, 1000);
  return module_cmd_send(VOR1313_TYPE, &desc, NULL, 0);
}

// Gains at payload offset 5d, offsets at 40 + 5d; an entry counts only at its own position.
static ret_t vor1313_parse_calibration(void** data, int32_t* length) {
  // The payload pointer and its length are taken before module_reply_record is handed the
  // addresses of data and length; a NULL payload makes n 0, so no entry is read.
  const uint8_t* payload = (const uint8_t*)*data;
  int32_t n = payload != NULL ? *length : 0;
  vor1313_calibration_t* record =
      (vor1313_calibration_t*)module_reply_record(data, length, sizeof(vor1313_calibration_t));
  return_value_if_fail(record != NULL, RET_OOM);
  // Each entry is five bytes: a channel index, then a float read by module_be_float. For d = 3 the
  // gain entry is bytes 15 to 19 and needs n >= 20 and payload[15] == 3; the offset entry is bytes
  // 55 to 59 and needs n >= 60. A field whose entry is cut short or carries another index keeps
  // the value module_reply_record gave it.
  for (int32_t d = 0; d < 8; d++) {
    const int32_t gain_at = 5 * d;
    const int32_t offset_at = 40 + 5 * d;
    if (gain_at + 5 <= n && payload[gain_at] == d) {
      record->gain[d] = module_be_float(payload + gain_at + 1);
    }
    if (offset_at + 5 <= n && payload[offset_at] == d) {
      record->detuning_vol[d] = module_be_float(payload + offset_at + 1);
    }
  }
  return RET_DONE;
}

static ret_t vor1313_parse_sample(void** data, int32_t* length) {
  static const module_sample_layout_t layout = {.size = sizeof(vor1313_sample_t),
                                                .time_offset = offsetof(vor1313_sample_t, time_ms),
                                                .values_offset = offsetof(vor1313_sample_t, value),
                                                .value_slots = 10};
  // The channel count comes from serial_communicator_reply_channel_count with default 0, where
  // vor2323 passes seven.
  return module_reply_sample(data, length, &layout, serial_communicator_reply_channel_count(0));
}

ret_t vor1313_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  // Ids not listed, among them the sample-rate, calibration-write and temperature-enable setters,
  // return RET_OK with data and length as received.
  switch (id) {
    case VOR1313_CMD_SET_CHANNEL_ENABLE:
    case VOR1313_CMD_SET_CHANNEL_MODE:
    case VOR1313_CMD_RESTORE_CONFIG:
    case VOR1313_CMD_SYSTEM_RESET:
      return module_reply_no_data(data, length);
    case VOR1313_CMD_READ_CALIBRATION_DATA:
      return vor1313_parse_calibration(data, length);
    case VOR1313_CMD_READ_CHANNEL_DATA:
      return vor1313_parse_sample(data, length);
    case VOR1313_CMD_GET_CHANNEL_MULTI_DATA:
      // A streamed batch is converted into a buffer of s_pool, so it relies on the prepare call
      // made when the read was sent.
      return module_batch_convert(&s_pool, serial_communicator_reply_channel_count(0), data,
                                  length);
    case VOR1313_CMD_READ_MODULE_ID:
      return module_reply_module_id(data, length);
    case VOR1313_CMD_READ_MODULE_STATUS:
      return module_reply_module_status(data, length);
    default:
      return RET_OK;
  }
}
