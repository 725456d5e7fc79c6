/*
 * Builds the vor2323 commands and converts their replies. The streamed and single channel reads go
 * out in periodic mode, the work-model and sampling-frequency setters as wait-all commands that
 * reject unknown text before anything is sent, and the stop command in once mode. cmd_reply_parse
 * picks the conversion by command id, turning streamed batches into 40-byte samples from s_pool,
 * which get_channel_multi_data prepares before each streamed read.
 */
#include "module_link/vor2323_communicator.h"

#include <cstddef>
#include <cstring>

static const uint8_t VOR2323_TYPE = 2;
static const uint32_t VOR2323_REPLY_TIMEOUT_MS = 1000;
// Entries per record of a reply that answers no known read (the model's channel count).
static const uint8_t VOR2323_DEFAULT_CHANNEL_COUNT = 7;
// Records of 40 bytes with eight value slots; the pool is prepared before each streamed read is
// sent.
static module_batch_pool_t s_pool = {
    .buffers = NULL, .record_size = sizeof(vor2323_sample_t), .value_slots = 8};

ret_t vor2323_communicator_get_channel_multi_data(const uint8_t* enables) {
  static const uint8_t samples[] = {0x00, 0x00, 0x00, 0xFA};
  module_batch_pool_prepare(&s_pool);
  module_cmd_desc_t desc =
      module_cmd(VOR2323_CMD_GET_CHANNEL_MULTI_DATA, 0x11, SERIAL_CMD_MODE_PERIODIC, 62, 80, 1);
  // This module has no temperature channel, so the flag is always false.
  return module_cmd_send_channel_read(VOR2323_TYPE, &desc, enables, samples, sizeof(samples),
                                      false);
}

ret_t vor2323_communicator_read_channel_data(const uint8_t* enables) {
  module_cmd_desc_t desc =
      module_cmd(VOR2323_CMD_READ_CHANNEL_DATA, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, 0);
  return module_cmd_send_channel_read(VOR2323_TYPE, &desc, enables, NULL, 0, false);
}

// The index of text in texts, or -1.
static int32_t vor2323_find(const char* text, const char* const* texts, uint32_t n) {
  // A NULL text or no match gives -1; because the texts differ, the first match is the only one.
  for (uint32_t i = 0; text != NULL && i < n; i++) {
    if (strcmp(text, texts[i]) == 0) return (int32_t)i;
  }
  return -1;
}

ret_t vor2323_communicator_set_work_model(const char* model) {
  static const char* const texts[] = {"electric_model", "voltage_model"};
  static const uint8_t bytes[] = {0x00, 0x0F};
  int32_t i = vor2323_find(model, texts, ARRAY_SIZE(texts));
  return_value_if_fail(i >= 0, RET_BAD_PARAMS);
  // The chosen byte goes last of four: "voltage_model" has index 1 and sends {0x00, 0x00, 0x00,
  // 0x0F}.
  uint8_t params[] = {0x00, 0x00, 0x00, bytes[i]};
  module_cmd_desc_t desc = module_cmd(VOR2323_CMD_SET_WORK_MODEL, 0x23, SERIAL_CMD_MODE_WAIT_ALL,
                                      VOR2323_REPLY_TIMEOUT_MS);
  return module_cmd_send(VOR2323_TYPE, &desc, params, sizeof(params));
}

ret_t vor2323_communicator_set_sampling_frequency(const char* frequency) {
  static const char* const texts[] = {"sampling_frequency_450",  "sampling_frequency_720",
                                      "sampling_frequency_900",  "sampling_frequency_1800",
                                      "sampling_frequency_3600", "sampling_frequency_7200"};
  int32_t i = vor2323_find(frequency, texts, ARRAY_SIZE(texts));
  return_value_if_fail(i >= 0, RET_BAD_PARAMS);
  module_cmd_desc_t desc = module_cmd(VOR2323_CMD_SET_SAMPLING_FREQUENCY, 0x21,
                                      SERIAL_CMD_MODE_WAIT_ALL, VOR2323_REPLY_TIMEOUT_MS);
  // The list index is the single parameter byte: "sampling_frequency_900" sends 2, since 720 sits
  // between 450 and 900.
  return module_cmd_send_byte(VOR2323_TYPE, &desc, i);
}

ret_t vor2323_communicator_stop_multi_data(void) {
  // Once mode, outside the setters' wait-all group; its reply falls to the parser's default
  // branch.
  module_cmd_desc_t desc = module_cmd(VOR2323_CMD_STOP_MULTI_DATA, 0x40, SERIAL_CMD_MODE_ONCE,
                                      VOR2323_REPLY_TIMEOUT_MS);
  return module_cmd_send(VOR2323_TYPE, &desc, NULL, 0);
}

static ret_t vor2323_parse_sample(void** data, int32_t* length) {
  static const module_sample_layout_t layout = {.size = sizeof(vor2323_sample_t),
                                                .time_offset = offsetof(vor2323_sample_t, time_ms),
                                                .values_offset = offsetof(vor2323_sample_t, value),
                                                .value_slots = 8};
  // When the reply answers no known read, each record defaults to seven entries, the model's
  // channel count.
  uint8_t count = serial_communicator_reply_channel_count(VOR2323_DEFAULT_CHANNEL_COUNT);
  return module_reply_sample(data, length, &layout, count);
}

ret_t vor2323_communicator_cmd_reply_parse(int32_t id, void** data, int32_t* length) {
  return_value_if_fail(data != NULL && length != NULL, RET_BAD_PARAMS);
  switch (id) {
    case VOR2323_CMD_READ_CHANNEL_DATA:
      return vor2323_parse_sample(data, length);
    case VOR2323_CMD_GET_CHANNEL_MULTI_DATA:
      return module_batch_convert(
          &s_pool, serial_communicator_reply_channel_count(VOR2323_DEFAULT_CHANNEL_COUNT), data,
          length);
    // The two setters return no data; the stop command and unknown ids fall through to RET_OK with
    // data untouched.
    case VOR2323_CMD_SET_WORK_MODEL:
    case VOR2323_CMD_SET_SAMPLING_FREQUENCY:
      return module_reply_no_data(data, length);
    default:
      return RET_OK;
  }
}
