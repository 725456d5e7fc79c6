/*
 * Builds command frames for the measurement modules, hands them to a replaceable send function,
 * and turns reply payloads into records: one sample, a module id, status bits or a streamed batch.
 * Commands pass through module_cmd_send or module_cmd_send_channel_read, which fill a frame on the
 * stack, then through module_cmd_send_frame, which wraps the frame with the descriptor's settings
 * in a serial_cmd_t. Reply handlers read the payload from *data and *length, replace both with
 * their result and answer RET_DONE; module_batch_convert answers RET_OK for data it leaves alone.
 */
#include "module_link/module_cmd.h"

#include <cstring>

#include "core/mem.h"
#include "core/time_now.h"
#include "module_link/frame.h"
#include "module_link/serial_ui_queue.h"

// Starts as serial_communicator_send, so commands go out without setup; module_cmd_set_send_func
// replaces it, and NULL puts the default back.
static module_cmd_send_func_t s_send = serial_communicator_send;

void module_cmd_set_send_func(module_cmd_send_func_t send) {
  s_send = send != NULL ? send : serial_communicator_send;
}

uint32_t module_frame_build(uint8_t* frame, uint8_t type, uint8_t code, const uint8_t* params,
                            uint32_t n) {
  // frame must hold n + MODULE_FRAME_OVERHEAD bytes; n is checked only by module_cmd_send, not
  // here.
  uint32_t len = n + MODULE_FRAME_OVERHEAD;
  frame[0] = 0xAA;
  frame[1] = 0x55;
  // The length field counts every byte after the two start bytes: an 11-byte frame carries 00 09.
  frame[2] = (uint8_t)((len - 2) >> 8);
  frame[3] = (uint8_t)(len - 2);
  frame[4] = 0x00;
  frame[5] = type;
  frame[6] = code;
  if (n > 0) memcpy(frame + 7, params, n);
  // The sum runs from the length field through frame[len - 3], the last byte before the checksum.
  uint16_t sum = frame_check_sum(frame + 2, frame + len - 3);
  frame[len - 2] = (uint8_t)(sum >> 8);
  frame[len - 1] = (uint8_t)sum;
  return len;
}

ret_t module_cmd_send(uint8_t type, const module_cmd_desc_t* desc, const uint8_t* params,
                      uint32_t n) {
  return_value_if_fail(desc != NULL && n <= MODULE_MAX_PARAMS, RET_BAD_PARAMS);
  uint8_t frame[MODULE_MAX_PARAMS + MODULE_FRAME_OVERHEAD] = {0};
  return module_cmd_send_frame(desc, frame, module_frame_build(frame, type, desc->code, params, n));
}

ret_t module_cmd_send_frame(const module_cmd_desc_t* desc, uint8_t* frame, uint32_t frame_len) {
  return_value_if_fail(desc != NULL && frame != NULL, RET_BAD_PARAMS);
  serial_cmd_t cmd = {};
  cmd.id = desc->id;
  cmd.mode = desc->mode;
  cmd.frame = frame;
  cmd.frame_len = frame_len;
  cmd.reply_timeout = desc->reply_timeout;
  // Only periodic commands carry a period; any other mode gets 0.
  cmd.period = desc->mode == SERIAL_CMD_MODE_PERIODIC ? desc->period : 0;
  cmd.streamed = desc->streamed;
  cmd.channel_count = desc->channel_count;
  // The outcome of s_send is not looked at: this answers RET_OK once the command is handed over.
  s_send(&cmd);
  return RET_OK;
}

// Enable slots 1 to 8 become 0-based channel numbers: with enables[2] and enables[5] set, out
// becomes {1, 4} and the count is 2. out needs room for eight; NULL enables give 0.
uint8_t module_enabled_channels(const uint8_t* enables, uint8_t* out) {
  uint8_t count = 0;
  for (uint8_t n = 1; n <= 8; n++) {
    if (enables != NULL && enables[n] != 0) out[count++] = n - 1;
  }
  return count;
}

ret_t module_cmd_send_channel_read(uint8_t type, const module_cmd_desc_t* desc,
                                   const uint8_t* enables, const uint8_t* lead, uint32_t lead_len,
                                   bool temperature) {
  // The bound leaves room after the lead for up to eight channel numbers plus the extra entry.
  return_value_if_fail(desc != NULL && lead_len <= MODULE_MAX_PARAMS - 9, RET_BAD_PARAMS);
  uint8_t params[MODULE_MAX_PARAMS];
  if (lead_len > 0) memcpy(params, lead, lead_len);
  uint8_t count = module_enabled_channels(enables, params + lead_len);
  // The extra entry is the number 8, one past channel 8's 0-based 7, and it is counted in
  // channel_count.
  if (temperature) params[lead_len + count++] = 8;
  // A copy, so the count of requested entries goes out without changing the caller's descriptor.
  module_cmd_desc_t read = *desc;
  read.channel_count = count;
  return module_cmd_send(type, &read, params, lead_len + count);
}

ret_t module_cmd_send_byte(uint8_t type, const module_cmd_desc_t* desc, int32_t value) {
  // Only the low byte is sent: 300 goes out as 44.
  uint8_t param = (uint8_t)value;
  return module_cmd_send(type, desc, &param, 1);
}

float module_be_float(const uint8_t* p) {
  uint32_t bits = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
  float value;
  // The bytes are reassembled most significant first and reinterpreted through memcpy: 3F 80 00 00
  // gives 1.0f.
  memcpy(&value, &bits, sizeof(value));
  return value;
}

void module_put_be_float(uint8_t* p, float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  p[0] = (uint8_t)(bits >> 24);
  p[1] = (uint8_t)(bits >> 16);
  p[2] = (uint8_t)(bits >> 8);
  p[3] = (uint8_t)bits;
}

void module_parse_channel_entries(const uint8_t* payload, int32_t length, uint32_t max_entries,
                                  float* values, uint32_t slots) {
  // A short payload gives only the entries it holds: nothing is read past its end.
  uint32_t present = payload != NULL && length > 0 ? (uint32_t)length / MODULE_CHANNEL_ENTRY_SIZE : 0;
  // Entries are capped both by max_entries and by the number of whole entries in the payload; a
  // trailing partial entry is ignored.
  uint32_t entries = max_entries < present ? max_entries : present;
  for (uint32_t e = 0; e < entries; e++) {
    const uint8_t* entry = payload + e * MODULE_CHANNEL_ENTRY_SIZE;
    // An entry's first byte picks the slot; an index at or past slots is skipped, and a repeated
    // index keeps the last value.
    if (entry[0] < slots) values[entry[0]] = module_be_float(entry + 1);
  }
}

ret_t module_reply_no_data(void** data, int32_t* length) {
  *data = NULL;
  *length = 0;
  return RET_DONE;
}

void* module_reply_record(void** data, int32_t* length, uint32_t size) {
  // Zeroed, so value slots a reply does not fill read as 0; on failure, *data and *length keep the
  // payload.
  void* record = ve_mem_calloc(1, size, __func__, __LINE__);
  if (record != NULL) {
    *data = record;
    *length = (int32_t)size;
  }
  return record;
}

ret_t module_reply_sample(void** data, int32_t* length, const module_sample_layout_t* layout,
                          uint8_t max_entries) {
  // The payload is taken before module_reply_record replaces *data and *length with the record.
  const uint8_t* payload = (const uint8_t*)*data;
  int32_t n = *length;
  uint8_t* record = (uint8_t*)module_reply_record(data, length, layout->size);
  return_value_if_fail(record != NULL, RET_OOM);
  int64_t now = (int64_t)time_now_ms();
  memcpy(record + layout->time_offset, &now, sizeof(now));
  module_parse_channel_entries(payload, n, max_entries, (float*)(record + layout->values_offset),
                               layout->value_slots);
  return RET_DONE;
}

ret_t module_reply_module_id(void** data, int32_t* length) {
  const uint8_t* payload = (const uint8_t*)*data;
  int32_t n = *length;
  uint32_t id = 0;
  // The first four bytes are read big-endian, and a short payload is padded with zeros at the low
  // end: 12 34 gives 0x12340000.
  for (int32_t i = 0; i < 4; i++) id = (id << 8) | (payload != NULL && i < n ? payload[i] : 0);
  uint32_t* record = (uint32_t*)module_reply_record(data, length, sizeof(uint32_t));
  return_value_if_fail(record != NULL, RET_OOM);
  *record = id;
  return RET_DONE;
}

ret_t module_reply_module_status(void** data, int32_t* length) {
  const uint8_t* payload = (const uint8_t*)*data;
  uint8_t bits = payload != NULL && *length > 0 ? payload[0] : 0;
  uint8_t* record = (uint8_t*)module_reply_record(data, length, 8);
  return_value_if_fail(record != NULL, RET_OOM);
  // Bit 7 lands in record[0]: 0xA0 gives 1, 0, 1, 0, 0, 0, 0, 0.
  for (int32_t k = 0; k < 8; k++) record[k] = (bits >> (7 - k)) & 1;
  return RET_DONE;
}

static uint32_t module_batch_size(const module_batch_pool_t* pool) {
  return pool->record_size * MODULE_STREAM_SAMPLES;
}

ret_t module_batch_pool_prepare(module_batch_pool_t* pool) {
  // The buffers are made once, as MODULE_BATCH_POOL_SIZE batches of record_size ×
  // MODULE_STREAM_SAMPLES bytes each, and are kept afterwards.
  if (pool->buffers != NULL) return RET_OK;
  pool->buffers = (uint8_t*)ve_mem_calloc(MODULE_BATCH_POOL_SIZE, module_batch_size(pool),
                                          __func__, __LINE__);
  return pool->buffers != NULL ? RET_OK : RET_OOM;
}

static uint32_t le_u32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

ret_t module_batch_convert(module_batch_pool_t* pool, uint8_t channel_count, void** data,
                           int32_t* length) {
  // The communicator marks its batch buffer with the length 0xFFFF. Anything else or a missing
  // pool: not handled (0), so no event is made for the batch.
  if (*data == NULL || *length != 0xFFFF || pool->buffers == NULL) return RET_OK;
  // However many events wait, the batch goes on: the event made for it carries its own copy, so
  // a buffer may be used again once more wait than the pool holds.
  uint32_t index = serial_communicator_get_event_count() % MODULE_BATCH_POOL_SIZE;
  const serial_batch_t* batch = (const serial_batch_t*)*data;
  uint32_t size = module_batch_size(pool);
  // With a pool of 4 and 6 events waiting, buffer 2 is used: out starts 2 × size bytes in.
  uint8_t* out = pool->buffers + (size_t)index * size;
  // Cleared, so samples past count and entries a slot lacks read as 0.
  memset(out, 0, size);
  uint32_t count = batch->count < (uint32_t)MODULE_STREAM_SAMPLES ? batch->count
                                                                  : (uint32_t)MODULE_STREAM_SAMPLES;
  // Each batch slot holds 8 bytes of time before its entries; only as many entries as fit after
  // them are read, and no more than channel_count.
  uint32_t max_entries = (SERIAL_BATCH_RECORD_SIZE - 8) / MODULE_CHANNEL_ENTRY_SIZE;
  uint32_t entries = channel_count < max_entries ? channel_count : max_entries;
  for (uint32_t k = 0; k < count; k++) {
    const uint8_t* slot = batch->records[k];
    uint8_t* record = out + (size_t)k * pool->record_size;
    // The first word is multiplied by 1000 in 64 bits and the second is added as is: 12 and 345
    // give 12345.
    int64_t time_ms = (int64_t)le_u32(slot) * 1000 + le_u32(slot + 4);
    memcpy(record, &time_ms, sizeof(time_ms));
    module_parse_channel_entries(slot + 8, (int32_t)(entries * MODULE_CHANNEL_ENTRY_SIZE), entries,
                                 (float*)(record + sizeof(int64_t)), pool->value_slots);
  }
  *data = out;
  *length = (int32_t)size;
  return RET_DONE;
}
