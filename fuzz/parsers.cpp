// Feeds arbitrary payloads to the seven model reply parsers under every command id, as replies
// to a command of an arbitrary channel count, and arbitrary streamed batches to the two batch
// conversions. Records a parser allocates are released; batches stay in their pools.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/mem.h"
#include "module_link/qel5ka_communicator.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3939_communicator.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

const cmd_reply_parse_func_t kParsers[] = {
    qel5ka_communicator_cmd_reply_parse,  qel7mb_communicator_cmd_reply_parse,
    vor1313_communicator_cmd_reply_parse, vor2323_communicator_cmd_reply_parse,
    vor3535_communicator_cmd_reply_parse, vor3737_communicator_cmd_reply_parse,
    vor3939_communicator_cmd_reply_parse,
};

void ignore_cmd(const serial_cmd_t*) {}

// The batch pools come with the first streamed read of each model.
void prepare_pools_once() {
  static bool done = false;
  if (done) return;
  done = true;
  const uint8_t enables[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  module_cmd_set_send_func(ignore_cmd);
  vor1313_communicator_get_channel_multi_data(enables, 1);
  vor2323_communicator_get_channel_multi_data(enables);
}

void parse_payload(const serial_cmd_t* answered, int32_t id, const uint8_t* data, size_t size) {
  for (cmd_reply_parse_func_t parser : kParsers) {
    std::vector<uint8_t> payload(data, data + size);
    void* out = payload.data();
    int32_t length = (int32_t)payload.size();
    ret_t ret = serial_communicator_parse_reply(answered, parser, id, &out, &length);
    if (ret != RET_DONE) {
      check(out == payload.data() && length == (int32_t)size);
      continue;
    }
    check(length >= 0 && (length == 0) == (out == NULL));
    if (out == NULL) continue;
    check(out != payload.data());
    ve_mem_free(out);
  }
}

void parse_batch(const serial_cmd_t* answered, int32_t id, const uint8_t* data, size_t size) {
  static serial_batch_t batch;
  memset(&batch, 0, sizeof(batch));
  memcpy(&batch, data, size < sizeof(batch) ? size : sizeof(batch));
  void* out = &batch;
  int32_t length = 0xFFFF;
  cmd_reply_parse_func_t parser = id == VOR1313_CMD_GET_CHANNEL_MULTI_DATA
                                      ? vor1313_communicator_cmd_reply_parse
                                      : vor2323_communicator_cmd_reply_parse;
  if (serial_communicator_parse_reply(answered, parser, id, &out, &length) == RET_DONE) {
    check(out != &batch && length > 0);
    volatile uint8_t last = ((uint8_t*)out)[length - 1];
    (void)last;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  log_set_level(LOG_LEVEL_ERROR);
  prepare_pools_once();
  int32_t id = data[0] % 58 - 2;  // -2 to 55
  serial_cmd_t answered = {};
  answered.id = id;
  answered.channel_count = data[1];  // any count, also beyond the eight channels
  data += 2;
  size -= 2;
  if (id == VOR1313_CMD_GET_CHANNEL_MULTI_DATA || id == VOR2323_CMD_GET_CHANNEL_MULTI_DATA) {
    parse_batch(&answered, id, data, size);
  } else {
    parse_payload(&answered, id, data, size);
  }
  return 0;
}
