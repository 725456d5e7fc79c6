/*
 * Builds the alarm modules' commands and reads their replies. The setters map texts or numbers to
 * parameter bytes and send one command through module_cmd_send, using the module type and command
 * id held in alarm_module_t. Those commands use SERIAL_CMD_MODE_WAIT_ALL with
 * ALARM_REPLY_TIMEOUT_MS. The reply parser dispatches on the command id and turns payloads into
 * fixed-size records.
 */
#include "module_link/alarm_module.h"

#include "core/time_now.h"
#include "core/utils.h"
#include "core/wcs.h"

static const uint32_t ALARM_REPLY_TIMEOUT_MS = 10000;

uint8_t module_text_param(const char* text, const char* const* texts, const uint8_t* bytes,
                          uint32_t n) {
  // A NULL or unknown text gives 0, the same byte a real match gives where a table maps to 0, as
  // "10Hz" does below.
  for (uint32_t i = 0; text != NULL && i < n; i++) {
    if (ve_strcmp(text, texts[i]) == 0) return bytes[i];
  }
  return 0;
}

uint8_t module_wtext_param(const wchar16_t* text, const wchar16_t* const* texts,
                           const uint8_t* bytes, uint32_t n) {
  for (uint32_t i = 0; text != NULL && i < n; i++) {
    if (wcs_cmp(text, texts[i]) == 0) return bytes[i];
  }
  return 0;
}

static module_cmd_desc_t alarm_cmd(int32_t id, uint8_t code) {
  return module_cmd(id, code, SERIAL_CMD_MODE_WAIT_ALL, ALARM_REPLY_TIMEOUT_MS);
}

ret_t alarm_module_set_slave_addr(const alarm_module_t* m, const char* addr) {
  static const char* const texts[] = {"0x48", "0x49"};
  static const uint8_t bytes[] = {0x48, 0x49};
  uint8_t param = module_text_param(addr, texts, bytes, ARRAY_SIZE(texts));
  module_cmd_desc_t desc = alarm_cmd(m->slave_addr_id, 0x24);
  return module_cmd_send(m->type, &desc, &param, 1);
}

ret_t alarm_module_set_alert_mode(const alarm_module_t* m, const wchar16_t* mode,
                                  const wchar16_t* polarity, int32_t trigger_times) {
  static const wchar16_t* const modes[] = {u"中断模式", u"比较模式"};
  static const uint8_t mode_bytes[] = {1, 0};
  static const wchar16_t* const polarities[] = {u"正", u"负"};
  static const uint8_t polarity_bytes[] = {0, 1};
  uint8_t trigger = 0;
  // The cast keeps the low byte before matching: 4 sends 2, and 260 also sends 2 because it wraps
  // to 4. Any count other than 2, 4 or 6 sends 0.
  switch ((uint8_t)trigger_times) {
    case 2: trigger = 1; break;
    case 4: trigger = 2; break;
    case 6: trigger = 3; break;
    default: trigger = 0; break;
  }
  // The three bytes go out as mode, polarity, trigger. The first mode text sends 1 and the second
  // 0, while "正" sends 0 and "负" sends 1.
  uint8_t params[3] = {module_wtext_param(mode, modes, mode_bytes, ARRAY_SIZE(modes)),
                       module_wtext_param(polarity, polarities, polarity_bytes, ARRAY_SIZE(polarities)),
                       trigger};
  module_cmd_desc_t desc = alarm_cmd(m->alert_mode_id, 0x21);
  return module_cmd_send(m->type, &desc, params, sizeof(params));
}

ret_t alarm_module_set_alert_temperature(const alarm_module_t* m, int32_t channel, float up,
                                         float down) {
  uint8_t params[9];
  // Nine bytes: the channel truncated to one byte, then up in bytes 1 to 4 and down in bytes 5 to
  // 8, as module_put_be_float lays them out.
  params[0] = (uint8_t)channel;
  module_put_be_float(params + 1, up);
  module_put_be_float(params + 5, down);
  module_cmd_desc_t desc = alarm_cmd(m->alert_temperature_id, 0x22);
  return module_cmd_send(m->type, &desc, params, sizeof(params));
}

uint32_t alarm_module_read_period(int32_t sample_rate) {
  if (sample_rate == 40) return 25;
  if (sample_rate == 10) return 100;
  return 80;
}

ret_t alarm_module_parse_flags(void** data, int32_t* length) {
  const uint8_t* payload = (const uint8_t*)*data;
  // The payload and its length are taken before module_reply_record is given data and length; a
  // NULL payload counts as empty.
  int32_t n = payload != NULL && *length > 0 ? *length : 0;
  alarm_flag_record_t* record =
      (alarm_flag_record_t*)module_reply_record(data, length, sizeof(alarm_flag_record_t));
  return_value_if_fail(record != NULL, RET_OOM);
  record->count = (uint8_t)(n / 2);
  record->flag[0] = record->flag[1] = 255;
  // Each pair names a channel and its flag. Pairs for channels above 1 add to count but set
  // nothing, and an odd last byte is ignored. For {0, 1, 5, 0, 1}: count is 2, flag[0] is 1 and
  // flag[1] stays 255.
  for (int32_t i = 0; i + 1 < n; i += 2) {
    if (payload[i] < 2) record->flag[payload[i]] = payload[i + 1];
  }
  return RET_DONE;
}

ret_t alarm_module_parse_two_channels(void** data, int32_t* length) {
  const uint8_t* payload = (const uint8_t*)*data;
  int32_t n = *length;
  two_channel_record_t* record =
      (two_channel_record_t*)module_reply_record(data, length, sizeof(two_channel_record_t));
  return_value_if_fail(record != NULL, RET_OOM);
  module_parse_channel_entries(payload, n, 2, record->value, 2);
  // The time is the local clock when the reply is parsed.
  record->time_ms = (int64_t)time_now_ms();
  return RET_DONE;
}

ret_t alarm_module_read_two_channels(const alarm_module_t* m, int32_t sample_rate) {
  static const uint8_t params[] = {0x00, 0x01};
  module_cmd_desc_t desc = module_cmd(m->read_id, 0x10, SERIAL_CMD_MODE_PERIODIC, 25,
                                      alarm_module_read_period(sample_rate));
  return module_cmd_send(m->type, &desc, params, sizeof(params));
}

ret_t alarm_module_set_sample_rate_hz(const alarm_module_t* m, const wchar16_t* rate) {
  static const wchar16_t* const texts[] = {u"10Hz", u"40Hz"};
  static const uint8_t bytes[] = {0, 1};
  uint8_t param = module_wtext_param(rate, texts, bytes, ARRAY_SIZE(texts));
  module_cmd_desc_t desc = alarm_cmd(m->sample_rate_id, 0x20);
  return module_cmd_send(m->type, &desc, &param, 1);
}

ret_t alarm_module_parse_two_channel_reply(const alarm_module_t* m, int32_t id, void** data,
                                           int32_t* length) {
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  // Unlisted ids, the slave-address command among them, return RET_OK with data and length
  // untouched.
  if (id == m->sample_rate_id || id == m->alert_mode_id || id == m->alert_temperature_id) {
    return module_reply_no_data(data, length);
  }
  if (id == m->alert_flags_id) return alarm_module_parse_flags(data, length);
  if (id == m->read_id) return alarm_module_parse_two_channels(data, length);
  return RET_OK;
}
