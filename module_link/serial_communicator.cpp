#include "module_link/serial_communicator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/cond.h"
#include "core/date_time.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/platform.h"
#include "core/slist.h"
#include "core/thread.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "io/fs.h"
#include "module_link/reply_data_parser.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/serial_cmd_route.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"

namespace {

constexpr uint32_t FRAME_MIN_LENGTH = 10;  // markers, length, 00, type, code, status, checksum
constexpr uint32_t FRAME_PAYLOAD_OFFSET = 8;
constexpr uint32_t IDLE_SLEEP_MS = 10;
constexpr uint32_t CHUNK_SLEEP_MS = 50;
constexpr uint16_t BATCH_LENGTH = 0xFFFF;  // the length that tells a parser it got the batch
constexpr uint8_t STATUS_REPLY = 0;
constexpr uint8_t STATUS_ERROR = 1;
constexpr uint8_t STATUS_STREAMED = 2;
constexpr uint8_t STATUS_IGNORED = 0xE2;
constexpr const char* RECV_TRACE_FILE = "tmp_read.txt";

std::atomic<serial_handle_t*> s_port{nullptr};
// Counts the ports closed, so that bytes read from one are never taken for the next's.
uint32_t s_port_generation = 0;
ve_mutex_t* s_port_lock = NULL;
ve_mutex_t* s_queue_lock = NULL;
ve_mutex_t* s_batch_lock = NULL;
// Broadcast under the queue lock after every queue step of the reader and whenever the queue is
// emptied: what a flushing close waits for.
ve_cond_t* s_queue_changed = NULL;

slist_t* s_send_queue = NULL;
serial_cmd_t* s_current = NULL;
serial_cmd_t* s_last_sent = NULL;
int32_t s_wait_count = 0;
uint32_t s_wait_timer_id = 0;
// The watchdog of a group that the reader thread saw complete, for the UI thread to remove.
uint32_t s_wait_timer_done_id = 0;

slist_t* s_parsers = NULL;

// What reply time-outs and periods go by; tests drive one of their own.
std::atomic<serial_clock_t> s_clock{time_now_ms};

uint64_t clock_ms(void) { return s_clock.load()(); }

uint8_t s_read_buffer[SERIAL_RECV_BUFFER_SIZE];
uint8_t s_recv_buffer[SERIAL_RECV_BUFFER_SIZE];
uint32_t s_recv_length = 0;
reply_data_parser_t* s_scanner = NULL;

serial_batch_t s_batch;

std::atomic<bool> s_running{false};
// A reader held by a test makes no step, and so wakes no flushing close.
std::atomic<bool> s_reader_held{false};
ve_thread_t* s_reader = NULL;

// RAII over the module link's recursive mutexes; a lock that does not exist yet is skipped.
class scoped_lock {
 public:
  explicit scoped_lock(ve_mutex_t* m) : m_(m) {
    if (m_ != NULL) ve_mutex_lock(m_);
  }
  ~scoped_lock() {
    if (m_ != NULL) ve_mutex_unlock(m_);
  }
  scoped_lock(const scoped_lock&) = delete;
  scoped_lock& operator=(const scoped_lock&) = delete;

 private:
  ve_mutex_t* m_;
};

// The reads whose replies arrive as streamed records gathered into batches.
bool is_streamed_id(int32_t id) {
  return id == VOR2323_CMD_GET_CHANNEL_MULTI_DATA || id == VOR1313_CMD_GET_CHANNEL_MULTI_DATA;
}

// The channel count of the command whose reply this thread's parsers convert, -1 outside.
thread_local int16_t t_reply_channel_count = -1;

// Publishes the answered command's channel count to the parsers while they run.
class reply_scope {
 public:
  explicit reply_scope(const serial_cmd_t* cmd) : saved_(t_reply_channel_count) {
    t_reply_channel_count = cmd != NULL ? cmd->channel_count : -1;
  }
  ~reply_scope() { t_reply_channel_count = saved_; }
  reply_scope(const reply_scope&) = delete;
  reply_scope& operator=(const reply_scope&) = delete;

 private:
  int16_t saved_;
};

// The command a reply with this id answers: the one in flight, else the first queued one.
const serial_cmd_t* answered_cmd(int32_t id) {
  if (s_current != NULL && s_current->id == id) return s_current;
  return (const serial_cmd_t*)slist_find(s_send_queue, &id);
}

uint16_t payload_length_of(uint32_t frame_length) {
  uint32_t n = frame_length - FRAME_MIN_LENGTH;
  return n > 0xFFFF ? 0xFFFF : (uint16_t)n;
}

// The queue's destroy: a destroyed command must not stay referenced as current or last sent.
ret_t send_queue_destroy_cmd(void* data) {
  serial_cmd_t* cmd = (serial_cmd_t*)data;
  if (s_current == cmd) s_current = NULL;
  if (s_last_sent == cmd) s_last_sent = NULL;
  return serial_cmd_destroy(cmd);
}

int send_queue_compare_id(const void* element, const void* id) {
  return serial_cmd_compare_id((const serial_cmd_t*)element, (const int32_t*)id);
}

int send_queue_compare_wait_all(const void* element, const void*) {
  return ((const serial_cmd_t*)element)->wait_all ? 0 : 1;
}

int send_queue_compare_not_once(const void* element, const void*) {
  return ((const serial_cmd_t*)element)->mode == SERIAL_CMD_MODE_ONCE ? 1 : 0;
}

void queue_changed(void) {
  if (s_queue_changed != NULL) ve_cond_broadcast(s_queue_changed);
}

// After a flushing close dropped the rest, the queue holds only commands sent once: waits while
// one of them still waits for its reply, until end on the reader's clock. The reader wakes the
// wait at each of its steps, where it reads that clock and ends answered commands. Without a
// running reader nothing could end them: the wait is skipped. A reader that stops stepping would
// leave the wait to itself: it ends in any case at backstop_end of real time.
void wait_for_once_cmds(uint64_t end, uint64_t backstop_end) {
  if (s_queue_changed == NULL || !s_running.load()) return;
  scoped_lock queue(s_queue_lock);
  while (s_port.load() != NULL && s_send_queue->first != NULL && clock_ms() < end) {
    uint64_t now = time_now_ms();
    if (now >= backstop_end) break;
    // The cond treats the largest wait as none at all: every wait stays below it.
    uint64_t ms = std::min<uint64_t>(backstop_end - now, UINT32_MAX - 1);
    ve_cond_wait_timeout(s_queue_changed, s_queue_lock, (uint32_t)ms);
  }
}

serial_cmd_t* send_queue_head(void) {
  return s_send_queue != NULL && s_send_queue->first != NULL
             ? (serial_cmd_t*)s_send_queue->first->data
             : NULL;
}

ret_t send_queue_rotate(slist_t* queue) {
  return_value_if_fail(queue != NULL, RET_BAD_PARAMS);
  void* head = slist_head_pop(queue);
  return head != NULL ? slist_append(queue, head) : RET_OK;
}

void send_queue_remove_head(void) {
  slist_node_t* node = s_send_queue->first;
  s_send_queue->first = node->next;
  slist_node_destroy(node, s_send_queue->destroy);
}

// An event for the UI thread carrying its own copy of length bytes of data, which hold that
// many samples.
void post_event(int32_t id, const void* data, uint32_t length, serial_cmd_handler_t handler,
                uint32_t samples = 1) {
  serial_cmd_event_t* e = serial_cmd_event_create(id, data, length, handler);
  if (e == NULL) return;
  e->samples = samples;
  serial_communicator_post_event(e);
}

uint32_t batch_samples(void) {
  return s_batch.count < SERIAL_BATCH_RECORDS ? s_batch.count : (uint32_t)SERIAL_BATCH_RECORDS;
}

// Delivered on the UI thread: the timer manager belongs to it, so the watchdog that the reader
// thread stopped waiting for is removed here, before the application hears of the group.
void remove_watchdog(const void* data) {
  uint32_t timer_id = 0;
  if (data != NULL) memcpy(&timer_id, data, sizeof(timer_id));
  if (timer_id != 0) timer_remove(timer_id);
}

void dispatch_all_received(int32_t id, void* data) {
  remove_watchdog(data);
  serial_cmd_dispatch_all_wait_recv(id, NULL);
}

void dispatch_wait_cut_short(int32_t id, void* data) {
  remove_watchdog(data);
  serial_cmd_dispatch_wait_cmds_cut_short(id, NULL);
}

// A group still awaited when its port closes can never be answered in full: the module got part
// of it at most. Its watchdog is disarmed, since a closed port has no replies to wait for, and the
// application hears that the group was cut short instead of a wait time-out.
void cut_wait_group(void) {
  scoped_lock queue(s_queue_lock);
  uint32_t watchdog = s_wait_timer_id;
  if (watchdog == 0) return;
  s_wait_timer_id = 0;
  s_wait_count = 0;
  post_event(0, &watchdog, sizeof(watchdog), dispatch_wait_cut_short);
}

ret_t serial_communicator_on_wait_timer(const timer_info_t* timer) {
  scoped_lock queue(s_queue_lock);
  // A watchdog whose group was completed or restarted meanwhile is stale: it reports nothing.
  if (timer->id == s_wait_timer_id) {
    s_wait_count = 0;
    s_wait_timer_id = 0;
    handleWaitCmdRecvTimeout();
  }
  return RET_OK;
}

struct parse_ctx_t {
  int32_t id;
  void* data;
  int32_t length;
  bool done;
};

ret_t visit_parser(void* ctx, const void* element) {
  parse_ctx_t* p = (parse_ctx_t*)ctx;
  cmd_reply_parse_func_t parse = (cmd_reply_parse_func_t)element;
  p->done = parse(p->id, &p->data, &p->length) == RET_DONE;
  return p->done ? RET_STOP : RET_OK;
}

void deliver_batch(int32_t id) {
  scoped_lock batch(s_batch_lock);
  handleCmdReply(id, &s_batch, BATCH_LENGTH);
  batch_buffer_clear();
}

void handle_reply_frame(int32_t id, const uint8_t* payload, uint16_t length) {
  bool lost_track = s_last_sent != NULL ? s_last_sent->id != id : id != -1;
  if (lost_track) {
    serial_cmd_t* found = (serial_cmd_t*)slist_find(s_send_queue, &id);
    if (found != NULL) {
      s_current = found;
      s_last_sent = found;
    }
  }
  if (is_streamed_id(id)) {
    batch_buffer_append(payload, length);
    if (batch_buffer_get_count() >= SERIAL_BATCH_RECORDS - 1) deliver_batch(id);
  } else {
    handleCmdReply(id, payload, length);
  }
}

void handle_streamed_frame(int32_t id, const uint8_t* payload, uint16_t length) {
  // Records still on their way after their read left the queue (a stop) belong to no recording.
  if (is_streamed_id(id) && answered_cmd(id) != NULL) batch_buffer_append(payload, length);
  if (batch_buffer_get_count() >= SERIAL_BATCH_RECORDS) deliver_batch(id);
}

// Cuts the frames out of the receive buffer and keeps what may still become one.
void scan_recv_buffer(void) {
  reply_data_parser_init(s_scanner, s_recv_buffer, s_recv_length);
  while (!reply_data_parser_is_end(s_scanner)) {
    uint32_t start = 0;
    uint32_t length = 0;
    ret_t ret = reply_data_parser_parse(s_scanner, &start, &length);
    if (ret == RET_OK) {
      serial_communicator_handle_frame(s_recv_buffer + start, length);
    } else if (ret != RET_SKIP) {
      break;
    }
  }
  uint32_t used = reply_data_parser_get_cursor(s_scanner);
  uint32_t kept = s_recv_length - used;
  memmove(s_recv_buffer, s_recv_buffer + used, kept);
  memset(s_recv_buffer + kept, 0, used);
  s_recv_length = kept;
}

enum class close_reason_t { CLOSED, LOST };

void close_port_locked(close_reason_t reason = close_reason_t::CLOSED);

// One pass of the reader; answers how long to sleep before the next.
uint32_t reader_step(void) {
  uint32_t generation = 0;
  int32_t n = 0;
  {
    scoped_lock lock(s_port_lock);
    if (s_port.load() == NULL) return IDLE_SLEEP_MS;
    generation = s_port_generation;
    serial_communicator_process_queue();
    // Reading no more than the receive buffer can take keeps an unfinished frame from a full
    // read from overflowing it: a steady stream loses nothing.
    uint32_t room = SERIAL_RECV_BUFFER_SIZE - s_recv_length;
    if (room == 0) {
      // A whole buffer without one complete frame: nothing in it can be saved.
      serial_communicator_clear_recv();
      return 0;
    }
    memset(s_read_buffer, 0, room);
    n = serial_communicator_read(s_read_buffer, (int32_t)room);
    // A port that went away is closed at once (nothing more can come or go through it) and
    // the application hears of it after every reply read before.
    if (n <= 0 && serial_is_hung_up(s_port.load())) {
      close_port_locked(close_reason_t::LOST);
      return IDLE_SLEEP_MS;
    }
  }
  if (n <= 0) return IDLE_SLEEP_MS;
  serial_communicator_dump_read(s_read_buffer, (uint32_t)n, RECV_TRACE_FILE);

  scoped_lock lock(s_port_lock);
  // Bytes of a port that was closed meanwhile belong to nothing.
  if (s_port_generation != generation) return 0;
  memcpy(s_recv_buffer + s_recv_length, s_read_buffer, (uint32_t)n);
  s_recv_length += (uint32_t)n;
  scan_recv_buffer();
  return CHUNK_SLEEP_MS;
}

void* serial_communicator_reader(void*) {
  while (s_running.load()) {
    if (s_reader_held.load()) {
      sleep_ms(IDLE_SLEEP_MS);
      continue;
    }
    uint32_t ms = reader_step();
    if (ms > 0) sleep_ms(ms);
  }
  return NULL;
}

void close_port_locked(close_reason_t reason) {
  serial_handle_t* port = s_port.exchange(nullptr);
  if (port == NULL) return;
  s_port_generation++;
  serial_close(port);
  serial_communicator_clear_recv();
  serial_communicator_clear_queue();
  // The loss is told before the group it cut short.
  if (reason == close_reason_t::LOST) post_event(0, NULL, 0, serial_cmd_dispatch_port_lost);
  cut_wait_group();
}

}  // namespace

void serial_communicator_init(void) {
  if (s_send_queue != NULL) return;
  s_parsers = slist_create(NULL, NULL);
  s_send_queue = slist_create(send_queue_destroy_cmd, send_queue_compare_id);
}

uint8_t serial_communicator_reply_channel_count(uint8_t fallback) {
  return t_reply_channel_count >= 0 ? (uint8_t)t_reply_channel_count : fallback;
}

ret_t serial_communicator_parse_reply(const serial_cmd_t* cmd, cmd_reply_parse_func_t parse,
                                      int32_t id, void** data, int32_t* length) {
  return_value_if_fail(parse != NULL, RET_BAD_PARAMS);
  reply_scope scope(cmd);
  return parse(id, data, length);
}

void serial_communicator_add_reply_parser(cmd_reply_parse_func_t parser) {
  return_if_fail(s_parsers != NULL && parser != NULL);
  slist_append(s_parsers, (void*)parser);
}

ret_t serial_communicator_start_reader(void) {
  if (s_running.load()) return RET_OK;
  if (s_port_lock == NULL) s_port_lock = ve_mutex_create();
  if (s_queue_lock == NULL) s_queue_lock = ve_mutex_create();
  if (s_batch_lock == NULL) s_batch_lock = ve_mutex_create();
  if (s_queue_changed == NULL) s_queue_changed = ve_cond_create();
  if (s_scanner == NULL) s_scanner = reply_data_parser_create();
  return_value_if_fail(s_port_lock && s_queue_lock && s_batch_lock && s_queue_changed && s_scanner,
                       RET_FAIL);
  batch_buffer_clear();
  s_running = true;
  if (s_reader == NULL) s_reader = ve_thread_create(serial_communicator_reader, NULL);
  if (s_reader == NULL || ve_thread_start(s_reader) != RET_OK) {
    s_running = false;
    return RET_FAIL;
  }
  return RET_OK;
}

serial_handle_t* serial_communicator_open_port(const char* port_name, int32_t baud_rate) {
  return_value_if_fail(port_name != NULL, NULL);
  scoped_lock lock(s_port_lock);
  close_port_locked();
  serial_handle_t* port = serial_open(port_name);
  if (port == NULL) return NULL;
  s_port = port;
  ret_t ret = serial_config(port, baud_rate, 8, SERIAL_STOPBITS_ONE, SERIAL_FLOW_NONE,
                            SERIAL_PARITY_NONE);
  if (ret != RET_OK) {
    close_port_locked();
    return NULL;
  }
  return port;
}

void serial_communicator_set_clock(serial_clock_t now) {
  s_clock.store(now != NULL ? now : time_now_ms);
}

void serial_communicator_close_port(void) {
  scoped_lock lock(s_port_lock);
  close_port_locked();
}

void serial_communicator_close_port_flushing(uint32_t timeout_ms) {
  uint64_t end = 0;
  {
    scoped_lock lock(s_port_lock);
    if (s_port.load() == NULL || s_send_queue == NULL) return;
    scoped_lock queue(s_queue_lock);
    slist_remove_ex(s_send_queue, NULL, send_queue_compare_not_once, 0);
    // Written here, not by the reader thread: no periodic read can come between them and the
    // close, however late that thread runs.
    for (slist_node_t* n = s_send_queue->first; n != NULL; n = n->next) {
      serial_cmd_t* cmd = (serial_cmd_t*)n->data;
      if (cmd->state != SERIAL_CMD_STATE_WAIT) continue;
      serial_communicator_write(cmd->frame, (uint16_t)cmd->frame_len);
      // The reader times the reply out by its own clock.
      cmd->time = clock_ms();
      cmd->state = SERIAL_CMD_STATE_SENT;
      if (s_current == NULL) {
        s_current = cmd;
        s_last_sent = cmd;
      }
    }
    end = clock_ms() + timeout_ms;
  }
  wait_for_once_cmds(end, time_now_ms() + timeout_ms + SERIAL_FLUSH_BACKSTOP_MS);
  serial_communicator_close_port();
}

void serial_communicator_hold_reader(bool held) {
  s_reader_held = held;
}

bool serial_communicator_is_open(void) {
  return s_port.load() != NULL;
}

void serial_communicator_send(const serial_cmd_t* cmd) {
  return_if_fail(cmd != NULL && cmd->frame != NULL && cmd->frame_len > 0);
  if (!serial_communicator_is_open() || s_send_queue == NULL) return;
  serial_cmd_t* copy = VE_ALLOC(serial_cmd_t);
  uint8_t* frame = (uint8_t*)VE_MEM_ALLOC(cmd->frame_len);
  if (copy == NULL || frame == NULL) {
    VE_FREE(copy);
    VE_FREE(frame);
    return;
  }
  *copy = *cmd;
  memcpy(frame, cmd->frame, cmd->frame_len);
  copy->frame = frame;
  serial_cmd_arm(copy);
  scoped_lock queue(s_queue_lock);
  if (slist_append(s_send_queue, copy) != RET_OK) serial_cmd_destroy(copy);
}

void serial_communicator_add_wait_cmds(int32_t n) {
  scoped_lock queue(s_queue_lock);
  s_wait_count += n;
  if (s_wait_timer_id != 0) timer_remove(s_wait_timer_id);
  s_wait_timer_id = timer_add(serial_communicator_on_wait_timer, NULL, SERIAL_WAIT_ALL_TIMEOUT_MS);
}

void serial_communicator_drop_wait_cmds(void) {
  return_if_fail(s_send_queue != NULL);
  scoped_lock queue(s_queue_lock);
  slist_remove_ex(s_send_queue, NULL, send_queue_compare_wait_all, 0);
}

void serial_communicator_clear(void) {
  scoped_lock lock(s_port_lock);
  serial_communicator_clear_recv();
  serial_communicator_clear_queue();
}

void serial_communicator_clear_cmds(void) {
  serial_communicator_clear_queue();
}

void serial_communicator_handle_frame(const uint8_t* frame, uint32_t length) {
  return_if_fail(frame != NULL);
  // Shorter than the smallest reply: there is no status byte to route by.
  if (length < FRAME_MIN_LENGTH) return;
  uint8_t type = frame[5];
  uint8_t code = frame[6];
  uint8_t status = frame[7];
  const uint8_t* payload = frame + FRAME_PAYLOAD_OFFSET;
  uint16_t payload_length = payload_length_of(length);
  int32_t id = serial_cmd_route(type, code);

  scoped_lock queue(s_queue_lock);
  switch (status) {
    case STATUS_REPLY:
      handle_reply_frame(id, payload, payload_length);
      break;
    case STATUS_STREAMED:
      handle_streamed_frame(id, payload, payload_length);
      break;
    case STATUS_IGNORED:
      break;
    case STATUS_ERROR:
    default:
      handleCmdErr(id, payload, payload_length);
      break;
  }
}

namespace {

// One step of the head command, under the queue lock.
void process_queue_head(uint64_t now) {
  serial_cmd_t* cmd = send_queue_head();
  if (cmd == NULL) return;

  switch (cmd->state) {
    case SERIAL_CMD_STATE_WAIT:
      if (now - cmd->time < cmd->period) {
        send_queue_rotate(s_send_queue);
        return;
      }
      if (cmd->streamed) {
        if (batch_buffer_get_count() > 0) {
          deliver_batch(cmd->id);
        } else {
          batch_buffer_clear();
        }
      }
      serial_communicator_write(cmd->frame, (uint16_t)cmd->frame_len);
      s_current = cmd;
      s_last_sent = cmd;
      cmd->time = now;
      cmd->state = SERIAL_CMD_STATE_SENT;
      break;
    case SERIAL_CMD_STATE_SENT:
      if (now - cmd->time > cmd->reply_timeout) {
        // A stream that stopped short: its partial batch is the answer, not a time-out.
        if (cmd->streamed && batch_buffer_get_count() > 0) {
          deliver_batch(cmd->id);
        } else {
          cmd->state = SERIAL_CMD_STATE_TIMEOUT;
          handleCmdTimeout(cmd->id, cmd->frame, (uint16_t)cmd->frame_len);
        }
      }
      break;
    case SERIAL_CMD_STATE_REPLIED:
    case SERIAL_CMD_STATE_ERROR:
      s_current = NULL;
      s_last_sent = NULL;
      break;
    default:
      break;
  }

  bool finished = cmd->state == SERIAL_CMD_STATE_TIMEOUT ||
                  cmd->state == SERIAL_CMD_STATE_REPLIED || cmd->state == SERIAL_CMD_STATE_ERROR;
  if (!finished) return;
  if (cmd->send_times > 0) {
    cmd->send_times--;
    if (cmd->send_times == 0) send_queue_remove_head();
  } else if (cmd->send_times < 0 && now - cmd->time > cmd->reply_timeout) {
    cmd->state = SERIAL_CMD_STATE_WAIT;
    send_queue_rotate(s_send_queue);
  }
}

}  // namespace

void serial_communicator_process_queue(void) {
  if (!serial_communicator_is_open()) return;
  scoped_lock queue(s_queue_lock);
  process_queue_head(clock_ms());
  queue_changed();
}

void handleCmdReply(int32_t id, const void* data, uint16_t length) {
  scoped_lock queue(s_queue_lock);
  // A module streams on after a batch has answered its read: the batches that complete before
  // the read is written again belong to it as long as it is queued.
  bool streamed_on = data == &s_batch && answered_cmd(id) != NULL;
  if (s_current == NULL && !streamed_on) return;
  serial_communicator_count_wait_reply();
  serial_communicator_set_cmd_state(id, SERIAL_CMD_STATE_REPLIED);

  parse_ctx_t p = {id, (void*)data, length, false};
  {
    reply_scope scope(answered_cmd(id));
    slist_foreach(s_parsers, visit_parser, &p);
  }
  if (!p.done) return;
  uint32_t record_length = p.data != NULL && p.length > 0 ? (uint32_t)p.length : 0;
  // A parser that accepts the data in place cannot make it longer than it is (a batch arrives
  // with its marker length, not its size).
  uint32_t available = data == &s_batch ? (uint32_t)sizeof(s_batch) : length;
  if (p.data == data && record_length > available) record_length = available;
  post_event(id, p.data, record_length, serial_cmd_dispatch_reply,
             data == &s_batch ? batch_samples() : 1);
  // A record made for this reply is released; a batch conversion lives in its parser's pool.
  if (p.data != data && !is_streamed_id(id)) VE_FREE(p.data);
}

void handleCmdErr(int32_t id, const void* payload, uint16_t length) {
  scoped_lock queue(s_queue_lock);
  if (s_current == NULL) return;
  serial_communicator_set_cmd_state(id, SERIAL_CMD_STATE_ERROR);
  post_event(id, payload, length, serial_cmd_dispatch_err);
}

void handleCmdTimeout(int32_t id, const void* frame, uint16_t length) {
  scoped_lock queue(s_queue_lock);
  if (s_current == NULL) return;
  post_event(id, frame, length, serial_cmd_dispatch_timeout);
}

void handleAllWaitCmdRecv(void) {
  scoped_lock queue(s_queue_lock);
  if (s_current == NULL) return;
  uint32_t timer_id = s_wait_timer_done_id;
  post_event(0, &timer_id, sizeof(timer_id), dispatch_all_received);
}

void handleWaitCmdRecvTimeout(void) {
  post_event(0, NULL, 0, serial_cmd_dispatch_wait_recv_timeout);
}

void serial_communicator_set_cmd_state(int32_t id, int16_t state) {
  scoped_lock queue(s_queue_lock);
  if (s_current != NULL && s_current->id == id) s_current->state = state;
}

void serial_communicator_count_wait_reply(void) {
  scoped_lock queue(s_queue_lock);
  if (s_current == NULL || !s_current->wait_all) return;
  s_wait_count--;
  if (s_wait_count != 0) return;
  // The reader thread may not touch the timer manager: the watchdog's id travels with the
  // event, and the UI thread removes the timer before it delivers the news.
  s_wait_timer_done_id = s_wait_timer_id;
  s_wait_timer_id = 0;
  handleAllWaitCmdRecv();
}

void batch_buffer_append(const uint8_t* payload, uint32_t length) {
  scoped_lock batch(s_batch_lock);
  if (s_batch.count >= SERIAL_BATCH_RECORDS) return;
  uint32_t n = std::min<uint32_t>(length, SERIAL_BATCH_RECORD_SIZE);
  if (payload != NULL && n > 0) memcpy(s_batch.records[s_batch.count], payload, n);
  s_batch.count++;
}

void batch_buffer_clear(void) {
  scoped_lock batch(s_batch_lock);
  memset(&s_batch, 0, sizeof(s_batch));
}

uint32_t batch_buffer_get_count(void) {
  scoped_lock batch(s_batch_lock);
  return s_batch.count;
}

ret_t serial_communicator_write(const uint8_t* frame, uint16_t length) {
  serial_write(s_port.load(), frame, length);
  return RET_OK;
}

int32_t serial_communicator_read(uint8_t* buffer, int32_t size) {
  return_value_if_fail(buffer != NULL && size > 0, 0);
  return serial_read(s_port.load(), buffer, (uint32_t)size);
}

ret_t serial_communicator_dump_read(const uint8_t* bytes, uint32_t length, const char* file_name) {
  return_value_if_fail(bytes != NULL && length > 0 && file_name != NULL, RET_BAD_PARAMS);
  date_time_t* dt = date_time_create();
  fs_file_t* file = fs_open_file(os_fs(), file_name, "ab+");
  if (file == NULL) {
    date_time_destroy(dt);
    return RET_FAIL;
  }
  if (fs_file_size(file) > SERIAL_TRACE_MAX_SIZE) fs_file_truncate(file, 0);
  date_time_t now = {};
  if (dt != NULL) now = *dt;
  date_time_destroy(dt);
  fs_file_printf(file, "datetime %d%02d%02d_%02d:%02d:%02d[]) = {", now.year, now.month, now.day,
                 now.hour, now.minute, now.second);
  char text[1024];
  uint32_t used = 0;
  for (uint32_t i = 0; i < length; i++) {
    used += (uint32_t)snprintf(text + used, sizeof(text) - used, "%02x,", bytes[i]);
    if (used + 4 > sizeof(text)) {
      fs_file_write(file, text, used);
      used = 0;
    }
  }
  fs_file_write(file, text, used);
  fs_file_printf(file, "};/*%u*/\n", length);
  fs_file_close(file);
  return RET_OK;
}

void serial_communicator_clear_recv(void) {
  scoped_lock lock(s_port_lock);
  s_recv_length = 0;
  memset(s_recv_buffer, 0, sizeof(s_recv_buffer));
  reply_data_parser_reset(s_scanner);
  batch_buffer_clear();
}

void serial_communicator_clear_queue(void) {
  scoped_lock queue(s_queue_lock);
  s_current = NULL;
  s_last_sent = NULL;
  s_wait_count = 0;
  if (s_send_queue != NULL) slist_remove_all(s_send_queue);
  queue_changed();
}

void serial_cmd_arm(serial_cmd_t* cmd) {
  return_if_fail(cmd != NULL);
  if (cmd->mode == SERIAL_CMD_MODE_ONCE || cmd->mode == SERIAL_CMD_MODE_WAIT_ALL) {
    cmd->time = clock_ms();
    cmd->state = SERIAL_CMD_STATE_WAIT;
    cmd->period = 0;
    cmd->send_times = 1;
    cmd->wait_all = cmd->mode == SERIAL_CMD_MODE_WAIT_ALL;
  } else if (cmd->mode == SERIAL_CMD_MODE_PERIODIC) {
    cmd->time = clock_ms();
    cmd->state = SERIAL_CMD_STATE_WAIT;
    cmd->send_times = -1;
    cmd->wait_all = 0;
  }
}

ret_t serial_cmd_destroy(serial_cmd_t* cmd) {
  return_value_if_fail(cmd != NULL, RET_BAD_PARAMS);
  VE_FREE(cmd->frame);
  VE_FREE(cmd);
  return RET_OK;
}

int serial_cmd_compare_id(const serial_cmd_t* cmd, const int32_t* id) {
  return cmd != NULL && id != NULL && cmd->id == *id ? 0 : -1;
}
