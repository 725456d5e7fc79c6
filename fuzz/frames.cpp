// Feeds arbitrary bytes to the serial communicator's receive path with a command in flight and
// the seven model parsers registered: the first bytes choose the command (id, mode, whether it
// belongs to a wait-all group) and the channels of the streamed reads, the rest is cut by the
// frame scanner in two reads and every frame goes through the frame handler; the whole input
// also goes to the frame handler as one frame of any length. The sanitizers catch what goes
// wrong: overreads of short or long frames, batch overflows, parser records leaked or freed
// twice.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/platform.h"
#include "module_link/frame.h"
#include "module_link/reply_data_parser.h"
#include "module_link/qel5ka_communicator.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/vor3939_communicator.h"

namespace {

struct command_t {
  int32_t id;
  uint8_t type;
  uint8_t code;
  uint8_t streamed;
};

// Commands whose replies take every path: plain, streamed and a shared type.
const command_t COMMANDS[] = {
    {6, 0, 0x10, 0}, {25, 1, 0x10, 0}, {33, 2, 0x10, 0}, {34, 2, 0x11, 1},
    {50, 2, 0x35, 1}, {26, 4, 0x10, 0}, {19, 5, 0x10, 0}, {46, 2, 0x3A, 0},
};

const cmd_reply_parse_func_t PARSERS[] = {
    qel5ka_communicator_cmd_reply_parse,  qel7mb_communicator_cmd_reply_parse,
    vor1313_communicator_cmd_reply_parse, vor2323_communicator_cmd_reply_parse,
    vor3535_communicator_cmd_reply_parse, vor3737_communicator_cmd_reply_parse,
    vor3939_communicator_cmd_reply_parse,
};

constexpr int32_t LAST_CMD_ID = 54;

int g_master = -1;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  platform_prepare();
  // No timer manager: the delivery and wait timers are never made, so an input leaves nothing
  // allocated behind and libFuzzer has no cause for a leak scan after each.
  serial_communicator_ui_queue_init();
  serial_communicator_init();
  for (cmd_reply_parse_func_t parse : PARSERS) serial_communicator_add_reply_parser(parse);
  int slave = -1;
  char name[128];
  if (openpty(&g_master, &slave, name, NULL, NULL) != 0) abort();
  fcntl(g_master, F_SETFL, O_NONBLOCK);
  if (serial_communicator_open_port(name, 115200) == NULL) abort();
}

// The command frames written to the port are of no interest here.
void drain_port() {
  uint8_t buf[4096];
  while (read(g_master, buf, sizeof(buf)) > 0) {
  }
}

// The streamed reads' senders set the channel counts their batch conversions use.
void choose_channels(uint8_t mask) {
  uint8_t enables[9] = {0};
  for (int n = 1; n <= 8; n++) enables[n] = (mask >> (n - 1)) & 1;
  vor2323_communicator_get_channel_multi_data(enables);
  vor1313_communicator_get_channel_multi_data(enables, mask & 1);
}

// Undelivered events would pile up in the UI queue from one input to the next.
void drop_events() {
  for (int32_t id = -1; id <= LAST_CMD_ID; id++) serial_communicator_remove_events_by_id(id);
}

void put_command_in_flight(uint8_t choice, uint8_t mode) {
  const command_t& c = COMMANDS[choice % (sizeof(COMMANDS) / sizeof(COMMANDS[0]))];
  uint8_t frame[10] = {0xAA, 0x55, 0x00, 0x08, 0x00, c.type, c.code, 0x01};
  uint16_t sum = frame_check_sum(frame + 2, frame + 7);
  frame[8] = (uint8_t)(sum >> 8);
  frame[9] = (uint8_t)sum;
  serial_cmd_t cmd = {};
  cmd.id = c.id;
  cmd.mode = mode % 3;
  cmd.frame_len = sizeof(frame);
  cmd.reply_timeout = 60000;
  cmd.period = 0;
  cmd.streamed = c.streamed;
  cmd.frame = frame;
  if (cmd.mode == SERIAL_CMD_MODE_WAIT_ALL) serial_communicator_add_wait_cmds(1);
  serial_communicator_send(&cmd);
  serial_communicator_process_queue();
}

void feed(std::vector<uint8_t>& pending, const uint8_t* data, size_t n) {
  pending.insert(pending.end(), data, data + n);
  reply_data_parser_t p;
  reply_data_parser_init(&p, pending.data(), (uint32_t)pending.size());
  while (!reply_data_parser_is_end(&p)) {
    uint32_t start = 0, len = 0;
    ret_t ret = reply_data_parser_parse(&p, &start, &len);
    if (ret == RET_OK) {
      // A copy of exactly the frame, so that any read beyond it is caught.
      std::vector<uint8_t> frame(pending.begin() + start, pending.begin() + start + len);
      serial_communicator_handle_frame(frame.data(), len);
    } else if (ret != RET_SKIP) {
      break;
    }
  }
  pending.erase(pending.begin(), pending.begin() + reply_data_parser_get_cursor(&p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  set_up_once();
  choose_channels(data[3]);
  serial_communicator_clear();
  put_command_in_flight(data[0], data[1]);
  size_t cut = data[2] % (size - 3);
  data += 4;
  size -= 4;

  std::vector<uint8_t> pending;
  feed(pending, data, cut);
  feed(pending, data + cut, size - cut);
  std::vector<uint8_t> whole(data, data + size);
  serial_communicator_handle_frame(whole.data(), (uint32_t)whole.size());
  serial_communicator_process_queue();
  serial_communicator_clear();
  drop_events();
  drain_port();
  return 0;
}
