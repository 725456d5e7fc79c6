#pragma once
// The one serial link to a measurement module. A reader thread, running for the whole program,
// writes queued command frames one at a time and reads, cuts and routes the replies: each reply
// frame becomes a command id, the registered model parsers convert its payload, and the result
// travels to the UI thread through the module-link event queue. Streamed records are gathered
// into batches first. All state is process-wide.
#include "core/types_def.h"
#include "io/serial.h"

enum {
  // Size of the read and the receive buffer: one full batch of streamed records.
  SERIAL_RECV_BUFFER_SIZE = 13250,
  SERIAL_BATCH_RECORDS = 250,
  SERIAL_BATCH_RECORD_SIZE = 53,
  // Watchdog of a wait-all group, from the last serial_communicator_add_wait_cmds.
  SERIAL_WAIT_ALL_TIMEOUT_MS = 3000,
  // A receive trace longer than this starts again from empty (streaming adds gigabytes a day).
  SERIAL_TRACE_MAX_SIZE = 16 * 1024 * 1024,
  // Real time a flushing close waits past its time-out before it closes anyway: the reader's
  // clock may be held far from real time, but a reader that stops stepping must not hang a close.
  SERIAL_FLUSH_BACKSTOP_MS = 5000,
};

// serial_cmd_t.mode
enum {
  SERIAL_CMD_MODE_ONCE = 0,
  SERIAL_CMD_MODE_WAIT_ALL = 1,  // once, and counted in the wait-all group
  SERIAL_CMD_MODE_PERIODIC = 2,
};

typedef enum _serial_cmd_state_t {
  SERIAL_CMD_STATE_WAIT = 0,     // queued, waiting for its period before the next write
  SERIAL_CMD_STATE_SENT = 1,     // written, waiting for the reply
  SERIAL_CMD_STATE_REPLIED = 2,  // a status-0 reply was handled for it
  SERIAL_CMD_STATE_TIMEOUT = 3,  // no reply within reply_timeout
  SERIAL_CMD_STATE_ERROR = 4,    // the module answered with an error status
} serial_cmd_state_t;

// A command. Senders fill id, mode, frame_len, reply_timeout, period (periodic commands),
// streamed and frame on their stack; serial_communicator_send queues a heap copy that owns a
// copy of the frame and sets the other fields.
typedef struct _serial_cmd_t {
  int32_t id;
  int32_t mode;
  uint32_t frame_len;
  uint64_t time;           // ms of queueing, later of the last write
  uint64_t reply_timeout;  // ms after a write without a reply before it counts as timed out
  uint32_t period;         // ms between two writes of a periodic command
  int32_t send_times;      // writes left: 1 for the once modes, -1 (unlimited) when periodic
  int16_t state;           // serial_cmd_state_t
  uint8_t* frame;
  uint8_t wait_all;  // a reply counts down the wait-all group
  uint8_t streamed;  // replies arrive as records of a batch
  // Channel entries in each record of a reply (channel reads): the parser of a reply reads the
  // count of the very command it answers, not that of a later send of the same read.
  uint8_t channel_count;
} serial_cmd_t;

// The batch of streamed records handed to the model parsers as one record: slot k holds the
// payload (at most 53 bytes) of the k-th streamed frame; the count follows the slots directly.
#pragma pack(push, 1)
typedef struct _serial_batch_t {
  uint8_t records[SERIAL_BATCH_RECORDS][SERIAL_BATCH_RECORD_SIZE];
  uint32_t count;
} serial_batch_t;
#pragma pack(pop)
static_assert(sizeof(serial_batch_t) == SERIAL_BATCH_RECORDS * SERIAL_BATCH_RECORD_SIZE + 4);

// A model parser. For an id of its own it replaces *data and *length by its converted record
// (a fresh allocation, or a buffer of its own batch pool for the streamed ids) and answers
// RET_DONE; for any other id it answers something else and leaves both alone.
typedef ret_t (*cmd_reply_parse_func_t)(int32_t id, void** data, int32_t* length);

// While parsers convert a reply on the calling thread, the channel count of the command that
// the reply answers; fallback when the thread converts no reply of a known command.
uint8_t serial_communicator_reply_channel_count(uint8_t fallback);
// Runs one parser on a reply to cmd as the reader thread does (tests and fuzz targets).
ret_t serial_communicator_parse_reply(const serial_cmd_t* cmd, cmd_reply_parse_func_t parse,
                                      int32_t id, void** data, int32_t* length);

// Start-up, in this order, on the UI thread: serial_communicator_ui_queue_init,
// serial_communicator_init, the five handler setters, the parsers, then the reader.
void serial_communicator_init(void);
void serial_communicator_add_reply_parser(cmd_reply_parse_func_t parser);
// RET_FAIL when the thread cannot start; later calls answer RET_OK at once.
ret_t serial_communicator_start_reader(void);

// The clock in milliseconds that reply time-outs and periods go by, read on the reader thread:
// time_now_ms, or one a test drives (NULL restores time_now_ms).
typedef uint64_t (*serial_clock_t)(void);
void serial_communicator_set_clock(serial_clock_t now);

// NULL when the port cannot be opened or configured (8 data bits, 1 stop bit, no flow control,
// no parity). An open port is closed first.
serial_handle_t* serial_communicator_open_port(const char* port_name, int32_t baud_rate);
// Discards everything received and every queued command. A wait-all group still awaited is
// reported cut short (as is one whose port goes away), and its wait time-out does not follow.
void serial_communicator_close_port(void);
// Closes the port after the commands queued to be sent once (a module's stop) have left: they are
// written at once, every other queued command is dropped so that nothing follows them, and their
// replies are awaited at most timeout_ms of the reader's clock, and never longer than
// timeout_ms + SERIAL_FLUSH_BACKSTOP_MS of real time (closing discards what the line has not sent
// yet).
void serial_communicator_close_port_flushing(uint32_t timeout_ms);
bool serial_communicator_is_open(void);

// Queues a copy of cmd; ignored while no port is open.
void serial_communicator_send(const serial_cmd_t* cmd);
// Adds n awaited replies and restarts the wait-all watchdog. UI thread only.
void serial_communicator_add_wait_cmds(int32_t n);
// Destroys every queued command of the wait-all group.
void serial_communicator_drop_wait_cmds(void);
// Clears the receive state, the batch and the send queue.
void serial_communicator_clear(void);
void serial_communicator_clear_cmds(void);

// The parts below are run by the reader thread and the UI thread's timer; they are declared
// for the tests and the fuzz targets.

// Routes one checksum-valid frame by its status byte; frames shorter than 10 bytes carry no
// status and are dropped.
void serial_communicator_handle_frame(const uint8_t* frame, uint32_t length);
void serial_communicator_process_queue(void);
// While held, the reader thread makes no step: it neither reads nor answers a flushing close.
void serial_communicator_hold_reader(bool held);
void handleCmdReply(int32_t id, const void* data, uint16_t length);
void handleCmdErr(int32_t id, const void* payload, uint16_t length);
void handleCmdTimeout(int32_t id, const void* frame, uint16_t length);
void handleAllWaitCmdRecv(void);
void handleWaitCmdRecvTimeout(void);
void serial_communicator_set_cmd_state(int32_t id, int16_t state);
void serial_communicator_count_wait_reply(void);

void batch_buffer_append(const uint8_t* payload, uint32_t length);
void batch_buffer_clear(void);
uint32_t batch_buffer_get_count(void);

ret_t serial_communicator_write(const uint8_t* frame, uint16_t length);
// Bytes read; 0 when nothing is waiting.
int32_t serial_communicator_read(uint8_t* buffer, int32_t size);
// Appends one line with the local time and a hex dump of the bytes to the file, which is first
// emptied once it has grown past SERIAL_TRACE_MAX_SIZE.
// RET_BAD_PARAMS for no bytes, RET_FAIL when the file cannot be opened.
ret_t serial_communicator_dump_read(const uint8_t* bytes, uint32_t length, const char* file_name);
void serial_communicator_clear_recv(void);
void serial_communicator_clear_queue(void);

void serial_cmd_arm(serial_cmd_t* cmd);
ret_t serial_cmd_destroy(serial_cmd_t* cmd);
// 0 when the command has that id, -1 otherwise.
int serial_cmd_compare_id(const serial_cmd_t* cmd, const int32_t* id);
