/*
 * Sends the vor3737's reads and settings as module commands and turns its replies into samples.
 * Reads go out periodic, listing the channels picked out by enables; settings wait for every reply
 * within one second and carry parameter bytes built from their arguments or from vor3737_config.
 * While emf and cold-end replies are parsed, their values are also kept in two shared arrays under
 * s_latest_lock, which the CSV row builder copies out. Both arrays start at zero, so rows written
 * before the first such reply show 0.0000.
 */
#include "module_link/vor3737_communicator.h"

#include <cstddef>
#include <cstring>
#include <mutex>

#include "module_link/vor3737_config.h"

static const uint8_t VOR3737_TYPE = 4;
static const uint32_t VOR3737_REPLY_TIMEOUT_MS = 1000;
// Written by the reader thread's parser, read by the UI thread as it builds log rows.
static std::mutex s_latest_lock;
// Indexed like the CSV columns: entry i pairs with enables[i + 1]. Static storage starts at zero.
static float s_latest_emf[8];
static float s_latest_cold_end[8];

// Shared by the three reads; only the command id and code differ between them.
static ret_t vor3737_read(int32_t id, uint8_t code, const uint8_t* enables) {
  module_cmd_desc_t desc = module_cmd(id, code, SERIAL_CMD_MODE_PERIODIC, 0, 0);
  return module_cmd_send_channel_read(VOR3737_TYPE, &desc, enables, NULL, 0, false);
}

ret_t vor3737_communicator_read_channel_data(const uint8_t* enables) {
  return vor3737_read(VOR3737_CMD_READ_CHANNEL_DATA, 0x10, enables);
}

ret_t vor3737_communicator_read_emf(const uint8_t* enables) {
  return vor3737_read(VOR3737_CMD_READ_EMF, 0x43, enables);
}

ret_t vor3737_communicator_read_cold_end_temp(const uint8_t* enables) {
  return vor3737_read(VOR3737_CMD_READ_COLD_END_TEMP, 0x44, enables);
}

static ret_t vor3737_send(int32_t id, uint8_t code, const uint8_t* params, uint32_t n) {
  module_cmd_desc_t desc = module_cmd(id, code, SERIAL_CMD_MODE_WAIT_ALL, VOR3737_REPLY_TIMEOUT_MS);
  return module_cmd_send(VOR3737_TYPE, &desc, params, n);
}

// Example: value 5 writes 1, 0, 1 and returns 3, while value 0 writes nothing and returns 0, so
// callers zero the array first. A negative value is taken as its 32-bit pattern.
uint32_t int_to_bits(int32_t value, uint8_t* bits, uint32_t size) {
  uint32_t rest = (uint32_t)value;
  uint32_t n = 0;
  for (; rest != 0 && n < size; n++, rest >>= 1) bits[n] = rest & 1;
  return n;
}

// Bits 0 to 3 hold the cold-end number, bit 4 the cold-end model, bit 5 the range, bit 6 the
// thermocouple type and bit 7 the enable, each non-zero setting counting as 1. Example: number 5,
// model 1, range 0, type 1 and enabled give 0x05 | 0x10 | 0x40 | 0x80 = 0xD5. The config arrays
// are indexed by channel number, so n runs 1 to 8.
uint8_t vor3737_channel_config_byte(int32_t n) {
  const vor3737_config_t* c = vor3737_config_get();
  // Zeroed because int_to_bits stops at the highest set bit; a number above 15 keeps only its low
  // four bits, so 20 sends 4.
  uint8_t digits[8] = {0};
  // The module keeps four digits of the cold-end number.
  int_to_bits(c->cold_end_num[n], digits, 4);
  digits[4] = c->cold_end_model[n] != 0;
  digits[5] = c->test_temp[n] != 0;
  digits[6] = c->thermocouple[n] != 0;
  digits[7] = c->head.enable[n] != 0;
  uint8_t byte = 0;
  for (int32_t k = 0; k < 8; k++) byte |= (uint8_t)(digits[k] << k);
  return byte;
}

ret_t vor3737_communicator_set_channel_config(void) {
  uint8_t params[8];
  // params[0] carries channel 1 and params[7] channel 8.
  for (int32_t n = 1; n <= 8; n++) params[n - 1] = vor3737_channel_config_byte(n);
  return vor3737_send(VOR3737_CMD_SET_CHANNEL_CONFIG, 0x46, params, sizeof(params));
}

ret_t vor3737_communicator_set_channel_enable(int32_t mask) {
  // The mask goes in the fourth byte after three zero bytes; only its low 8 bits are sent.
  uint8_t params[] = {0x00, 0x00, 0x00, (uint8_t)mask};
  return vor3737_send(VOR3737_CMD_SET_CHANNEL_ENABLE, 0x20, params, sizeof(params));
}

ret_t vor3737_communicator_set_test_temp(int32_t setting) {
  // Any setting other than 1 sends 0, the -100 to 300 C range.
  uint8_t param = setting == 1 ? 1 : 0;
  return vor3737_send(VOR3737_CMD_SET_TEST_TEMP, 0x42, &param, 1);
}

ret_t vor3737_communicator_set_thermocouple(int32_t setting) {
  // Inverted on the wire: setting 0 (T) sends 1, and any other setting sends 0.
  uint8_t param = setting == 0 ? 1 : 0;
  return vor3737_send(VOR3737_CMD_SET_THERMOCOUPLE, 0x41, &param, 1);
}

// Remembers the values a reply carried, channel by channel, for the log rows.
static void vor3737_keep_latest(const uint8_t* payload, int32_t n, float* latest) {
  std::lock_guard<std::mutex> guard(s_latest_lock);
  // Fills at most 8 entries, using the channel count the reply carries. The lock stops a CSV row
  // from copying a half-written array.
  module_parse_channel_entries(payload, n, serial_communicator_reply_channel_count(0), latest, 8);
}

static ret_t vor3737_parse_sample(int32_t id, void** data, int32_t* length) {
  static const module_sample_layout_t layout = {.size = sizeof(vor3737_sample_t),
                                                .time_offset = offsetof(vor3737_sample_t, time_ms),
                                                .values_offset = offsetof(vor3737_sample_t, value),
                                                .value_slots = 8};
  // The latest values are taken from the reply as it arrived, before module_reply_sample is handed
  // data and length.
  if (id == VOR3737_CMD_READ_EMF) vor3737_keep_latest((const uint8_t*)*data, *length, s_latest_emf);
  if (id == VOR3737_CMD_READ_COLD_END_TEMP) {
    vor3737_keep_latest((const uint8_t*)*data, *length, s_latest_cold_end);
  }
  // Channel data, emf and cold-end replies all become a vor3737_sample_t; the layout tells
  // module_reply_sample where the time and the eight values sit.
  return module_reply_sample(data, length, &layout, serial_communicator_reply_channel_count(0));
}

ret_t vor3737_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  switch (id) {
    case VOR3737_CMD_READ_CHANNEL_DATA:
    case VOR3737_CMD_READ_EMF:
    case VOR3737_CMD_READ_COLD_END_TEMP:
      return vor3737_parse_sample(id, data, length);
    case VOR3737_CMD_SET_CHANNEL_ENABLE:
    case VOR3737_CMD_SET_THERMOCOUPLE:
    case VOR3737_CMD_SET_TEST_TEMP:
    case VOR3737_CMD_SET_CHANNEL_CONFIG:
      // Setting replies carry no values.
      return module_reply_no_data(data, length);
    default:
      // Unknown ids are left as they came and count as parsed.
      return RET_OK;
  }
}

static ret_t vor3737_append_values(str_t* row, const float* values, const uint8_t* enables,
                                   uint8_t n) {
  ret_t ret = RET_OK;
  // Stops at n, at 8 or at the first failed append. A channel that is not enabled, or every
  // channel when enables is NULL, still gets its comma so the columns stay aligned: with n = 3 and
  // only channels 1 and 3 enabled the row gains "x.xxxx,,y.yyyy,".
  for (uint8_t i = 0; i < n && i < 8 && ret == RET_OK; i++) {
    if (enables != NULL && enables[i + 1] != 0) ret = 
        str_append_format(row, 64, "%.4f", (double)values[i]);
    if (ret == RET_OK) ret = str_append_char(row, ',');
  }
  return ret;
}

ret_t vor3737_csv_row_append_emf_cold_end(str_t* row, const uint8_t* enables, uint8_t n) {
  return_value_if_fail(row != NULL, RET_BAD_PARAMS);
  float emf[8], cold_end[8];
  {
    std::lock_guard<std::mutex> guard(s_latest_lock);
    // Both arrays are copied under the lock and formatted from the copies, so the lock is not held
    // during string work.
    memcpy(emf, s_latest_emf, sizeof(emf));
    memcpy(cold_end, s_latest_cold_end, sizeof(cold_end));
  }
  ret_t ret = vor3737_append_values(row, emf, enables, n);
  // The cold-end columns follow only when every emf column went in; otherwise the first error is
  // returned.
  return ret == RET_OK ? vor3737_append_values(row, cold_end, enables, n) : ret;
}
