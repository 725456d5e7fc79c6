/*
 * Drives the vor3939. The channel read builds its own frame from the enabled channels and repeats
 * at a period taken from the stored sample rate. Sample-rate and enable settings are sent
 * directly, while slave address, alert mode and alert temperatures go through the shared
 * alarm-module helpers using the command ids in s_module. Replies are told apart by command id:
 * settings carry no data, alarm flags are parsed by the alarm module and channel data becomes a
 * vor3939_sample_t.
 */
#include "module_link/vor3939_communicator.h"

#include <cstddef>
#include <cstdio>

#include "core/log.h"
#include "module_link/vor3939_config.h"

static const uint8_t VOR3939_TYPE = 5;
// Gives the alarm-module helpers the module type and the command ids they send and expect.
static const alarm_module_t s_module = {.type = VOR3939_TYPE,
                                        .sample_rate_id = VOR3939_CMD_SET_SAMPLE_RATE,
                                        .slave_addr_id = VOR3939_CMD_SET_SLAVE_ADDR,
                                        .alert_mode_id = VOR3939_CMD_SET_ALERT_MODE,
                                        .alert_flags_id = VOR3939_CMD_ALERT_FLAGS,
                                        .alert_temperature_id = VOR3939_CMD_SET_ALERT_TEMPERATURE,
                                        .read_id = VOR3939_CMD_READ_CHANNEL_DATA};

// Shows the read frame at the debug log level.
static void vor3939_trace_frame(const uint8_t* frame, uint32_t len) {
  for (uint32_t i = 0; i < len; i++) {
    // Prints each byte in hexadecimal with its own prefix, and only when the log level is debug.
    if (log_get_level() == LOG_LEVEL_DEBUG) printf("[debug send] %x", frame[i]);
    fflush(stdout);
  }
}

ret_t vor3939_communicator_read_channel_data(const uint8_t* enables) {
  uint8_t params[8];
  // Room for eight channel parameters plus the frame's fixed bytes.
  uint8_t frame[8 + MODULE_FRAME_OVERHEAD] = {0};
  // The period follows the sample-rate setting loaded by vor3939_config.
  uint32_t period = alarm_module_read_period(vor3939_config_get()->sample_rate);
  module_cmd_desc_t desc =
      module_cmd(VOR3939_CMD_READ_CHANNEL_DATA, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, period);
  // params gets one entry per enabled channel, and eight entries cover every channel. The count is
  // kept in the descriptor and sizes the frame.
  desc.channel_count = module_enabled_channels(enables, params);
  uint32_t len = module_frame_build(frame, VOR3939_TYPE, desc.code, params, desc.channel_count);
  vor3939_trace_frame(frame, len);
  return module_cmd_send_frame(&desc, frame, len);
}

ret_t vor3939_communicator_set_sample_rate(const wchar16_t* rate) {
  static const wchar16_t* const texts[] = {u"5次/秒", u"12次/秒", u"保留配置1", u"保留配置2"};
  static const uint8_t bytes[] = {0, 1, 2, 3};
  // Matches rate against the four texts and sends the byte at the same position, 0 to 3.
  uint8_t param = module_wtext_param(rate, texts, bytes, ARRAY_SIZE(texts));
  module_cmd_desc_t desc =
      module_cmd(VOR3939_CMD_SET_SAMPLE_RATE, 0x20, SERIAL_CMD_MODE_WAIT_ALL, 10000);
  return module_cmd_send(VOR3939_TYPE, &desc, &param, 1);
}

ret_t vor3939_communicator_set_channel_enable(int32_t mask) {
  // The mask goes in the fourth byte, low 8 bits only, and replies are awaited for 1000 ms.
  uint8_t params[] = {0x00, 0x00, 0x00, (uint8_t)mask};
  module_cmd_desc_t desc =
      module_cmd(VOR3939_CMD_SET_CHANNEL_ENABLE, 0x25, SERIAL_CMD_MODE_WAIT_ALL, 1000);
  return module_cmd_send(VOR3939_TYPE, &desc, params, sizeof(params));
}

ret_t vor3939_communicator_set_slave_addr(const char* addr) {
  return alarm_module_set_slave_addr(&s_module, addr);
}

ret_t vor3939_communicator_set_alert_mode(const wchar16_t* mode, const wchar16_t* polarity,
                                          int32_t trigger_times) {
  return alarm_module_set_alert_mode(&s_module, mode, polarity, trigger_times);
}

ret_t vor3939_communicator_set_alert_temperature(int32_t channel, float up, float down) {
  return alarm_module_set_alert_temperature(&s_module, channel, up, down);
}

ret_t vor3939_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  static const module_sample_layout_t layout = {.size = sizeof(vor3939_sample_t),
                                                .time_offset = offsetof(vor3939_sample_t, time_ms),
                                                .values_offset = offsetof(vor3939_sample_t, value),
                                                .value_slots = 8};
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  switch (id) {
    case VOR3939_CMD_SET_SAMPLE_RATE:
    case VOR3939_CMD_SET_CHANNEL_ENABLE:
    case VOR3939_CMD_SET_ALERT_MODE:
    case VOR3939_CMD_SET_ALERT_TEMPERATURE:
      return module_reply_no_data(data, length);
    case VOR3939_CMD_ALERT_FLAGS:
      return alarm_module_parse_flags(data, length);
    case VOR3939_CMD_READ_CHANNEL_DATA:
      // The layout puts the eight values before the timestamp, matching vor3939_sample_t.
      return module_reply_sample(data, length, &layout, serial_communicator_reply_channel_count(0));
    default:
      // Ids not listed, the slave address among them, are left untouched and count as parsed.
      return RET_OK;
  }
}
