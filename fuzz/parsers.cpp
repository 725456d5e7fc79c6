// Feeds arbitrary payloads to the seven model reply parsers under every command id, after a
// read request that chose an arbitrary channel list, and arbitrary streamed batches to the two
// batch conversions. Records a parser allocates are released; batches stay in their pools.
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

void ignore_cmd(const serial_cmd_t*) {}

const cmd_reply_parse_func_t kParsers[] = {
    qel5ka_communicator_cmd_reply_parse,  qel7mb_communicator_cmd_reply_parse,
    vor1313_communicator_cmd_reply_parse, vor2323_communicator_cmd_reply_parse,
    vor3535_communicator_cmd_reply_parse, vor3737_communicator_cmd_reply_parse,
    vor3939_communicator_cmd_reply_parse,
};

// Sets every model's channel count through its read senders.
void request_channels(uint8_t mask) {
  uint8_t enables[9] = {0};
  for (int n = 1; n <= 8; n++) enables[n] = (mask >> (n - 1)) & 1;
  qel7mb_communicator_read_channel_data(enables);
  vor1313_communicator_get_channel_multi_data(enables, mask & 1);
  vor2323_communicator_get_channel_multi_data(enables);
  vor3737_communicator_read_emf(enables);
  vor3939_communicator_read_channel_data(enables);
}

void parse_payload(int32_t id, const uint8_t* data, size_t size) {
  for (cmd_reply_parse_func_t parser : kParsers) {
    std::vector<uint8_t> payload(data, data + size);
    void* out = payload.data();
    int32_t length = (int32_t)payload.size();
    ret_t ret = parser(id, &out, &length);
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

void parse_batch(int32_t id, const uint8_t* data, size_t size) {
  static serial_batch_t batch;
  memset(&batch, 0, sizeof(batch));
  memcpy(&batch, data, size < sizeof(batch) ? size : sizeof(batch));
  void* out = &batch;
  int32_t length = 0xFFFF;
  cmd_reply_parse_func_t parser = id == VOR1313_CMD_GET_CHANNEL_MULTI_DATA
                                      ? vor1313_communicator_cmd_reply_parse
                                      : vor2323_communicator_cmd_reply_parse;
  if (parser(id, &out, &length) == RET_DONE) {
    check(out != &batch && length > 0);
    volatile uint8_t last = ((uint8_t*)out)[length - 1];
    (void)last;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  module_cmd_set_send_func(ignore_cmd);
  log_set_level(LOG_LEVEL_ERROR);
  int32_t id = data[0] % 58 - 2;  // -2 to 55
  request_channels(data[1]);
  data += 2;
  size -= 2;
  if (id == VOR1313_CMD_GET_CHANNEL_MULTI_DATA || id == VOR2323_CMD_GET_CHANNEL_MULTI_DATA) {
    parse_batch(id, data, size);
  } else {
    parse_payload(id, data, size);
  }
  return 0;
}
