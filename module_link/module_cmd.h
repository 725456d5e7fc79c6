#pragma once
// What every model's command senders and reply parsers share: building a command frame and
// queueing it, the list of enabled channels, the 5-byte channel entries of replies (u8 index,
// f32 big-endian), the module id and status records and the conversion of streamed batches.
#include "module_link/serial_communicator.h"

enum {
  MODULE_FRAME_OVERHEAD = 9,  // markers, length, 00, type, code, checksum
  MODULE_MAX_PARAMS = 24,
  MODULE_CHANNEL_ENTRY_SIZE = 5,
  MODULE_BATCH_POOL_SIZE = 64,
  MODULE_STREAM_SAMPLES = 250,
};

// One command of a model: its id, code and how the communicator schedules it.
typedef struct _module_cmd_desc_t {
  int32_t id;
  uint8_t code;
  int32_t mode;
  uint32_t reply_timeout;
  uint32_t period;  // periodic commands only
  uint8_t streamed;
  uint8_t channel_count;  // channel reads: entries in each record of a reply
} module_cmd_desc_t;

inline module_cmd_desc_t module_cmd(int32_t id, uint8_t code, int32_t mode,
                                    uint32_t reply_timeout, uint32_t period = 0,
                                    uint8_t streamed = 0) {
  return {.id = id, .code = code, .mode = mode, .reply_timeout = reply_timeout,
          .period = period, .streamed = streamed, .channel_count = 0};
}

// Writes the command frame for the parameters into frame (room for n + 9 bytes); its length.
uint32_t module_frame_build(uint8_t* frame, uint8_t type, uint8_t code, const uint8_t* params,
                            uint32_t n);
// Queues the command with a frame already built.
ret_t module_cmd_send_frame(const module_cmd_desc_t* desc, uint8_t* frame, uint32_t frame_len);
// Builds the frame and queues the command (nothing is queued while no port is open).
// RET_BAD_PARAMS for more than MODULE_MAX_PARAMS parameters.
ret_t module_cmd_send(uint8_t type, const module_cmd_desc_t* desc, const uint8_t* params,
                      uint32_t n);

// Where built commands go: serial_communicator_send unless a test records them.
typedef void (*module_cmd_send_func_t)(const serial_cmd_t* cmd);
void module_cmd_set_send_func(module_cmd_send_func_t send);

// Appends n - 1 for every channel n from 1 to 8 whose flag enables[n] is set; the count.
uint8_t module_enabled_channels(const uint8_t* enables, uint8_t* out);
// Sends a read whose parameters are the lead bytes, then the enabled channels' indexes, then 8
// when temperature is set. The command carries the number of indexes as its channel count, so
// the parser of its reply reads that many entries.
ret_t module_cmd_send_channel_read(uint8_t type, const module_cmd_desc_t* desc,
                                   const uint8_t* enables, const uint8_t* lead, uint32_t lead_len,
                                   bool temperature);
// Sends a command whose one parameter is the low byte of value.
ret_t module_cmd_send_byte(uint8_t type, const module_cmd_desc_t* desc, int32_t value);
// The big-endian f32 at p.
float module_be_float(const uint8_t* p);
void module_put_be_float(uint8_t* p, float value);

// Stores the values of the first max_entries channel entries that the payload holds in
// values[index], for indexes below slots.
void module_parse_channel_entries(const uint8_t* payload, int32_t length, uint32_t max_entries,
                                  float* values, uint32_t slots);

// A parser's answer for an id whose reply carries no result.
ret_t module_reply_no_data(void** data, int32_t* length);
// A parser's answer with a fresh zeroed record of size bytes (filled by the caller); NULL
// without memory.
void* module_reply_record(void** data, int32_t* length, uint32_t size);
// Where a sample record keeps its parse time (i64 time_now_ms) and its f32 values.
typedef struct _module_sample_layout_t {
  uint32_t size;
  uint32_t time_offset;
  uint32_t values_offset;
  uint32_t value_slots;
} module_sample_layout_t;

// A fresh sample record holding the values of the payload's first max_entries entries.
ret_t module_reply_sample(void** data, int32_t* length, const module_sample_layout_t* layout,
                          uint8_t max_entries);
// Module id: the payload's first four bytes as a big-endian u32.
ret_t module_reply_module_id(void** data, int32_t* length);
// Module status: u8[8], element k is bit 7 - k of the first payload byte.
ret_t module_reply_module_status(void** data, int32_t* length);

// Streamed batches: a pool of 64 converted batches, picked by the number of events waiting in
// the UI event queue. The event made for a batch carries its own copy of it, so a buffer is
// free again once its event is posted.
typedef struct _module_batch_pool_t {
  uint8_t* buffers;      // MODULE_BATCH_POOL_SIZE batches of batch_size bytes
  uint32_t record_size;  // i64 time_ms then value_slots f32
  uint32_t value_slots;
} module_batch_pool_t;

ret_t module_batch_pool_prepare(module_batch_pool_t* pool);
// Converts the communicator's batch (*data, marked by *length 0xFFFF) into the pool buffer of
// the number of events now waiting (round the pool): each slot is u32 seconds, u32 milliseconds
// (little-endian) and channel_count entries; every entry's value goes to its channel's slot.
// Answers RET_DONE with the buffer, or 0 like any parser for an id not its own (the batch is not
// delivered) when the pool is missing.
ret_t module_batch_convert(module_batch_pool_t* pool, uint8_t channel_count, void** data,
                           int32_t* length);
