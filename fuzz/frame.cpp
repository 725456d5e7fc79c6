// Feeds arbitrary bytes to the reply-frame scanner in two reads, the way the reader thread
// does, and checks that every frame it hands out is whole and checksum-valid, that the cursor
// stays in the buffer, and that where the bytes were cut changes nothing.
#include <cstdlib>
#include <vector>

#include "module_link/frame.h"
#include "module_link/reply_data_parser.h"

namespace {

using bytes_t = std::vector<uint8_t>;

void check(bool ok) {
  if (!ok) abort();
}

void check_frame(const uint8_t* f, uint32_t len) {
  check(len >= 10);
  check(f[0] == 0xAA && f[1] == 0x55);
  check((uint32_t)((f[2] << 8) | f[3]) + 2 == len);
  check(frame_check_sum(f + 2, f + len - 3) == ((f[len - 2] << 8) | f[len - 1]));
}

void feed(bytes_t& pending, std::vector<bytes_t>& frames, const uint8_t* data, size_t n) {
  pending.insert(pending.end(), data, data + n);
  reply_data_parser_t p;
  reply_data_parser_init(&p, pending.data(), (uint32_t)pending.size());
  while (!reply_data_parser_is_end(&p)) {
    uint32_t before = reply_data_parser_get_cursor(&p);
    uint32_t start = 0, len = 0;
    ret_t ret = reply_data_parser_parse(&p, &start, &len);
    uint32_t cursor = reply_data_parser_get_cursor(&p);
    check(cursor <= pending.size());
    if (ret == RET_OK) {
      check(start >= before && start + len == cursor);
      check_frame(pending.data() + start, len);
      frames.emplace_back(pending.begin() + start, pending.begin() + cursor);
    } else if (ret == RET_SKIP) {
      check(cursor > before);
    } else {
      check(ret == RET_FAIL);
      break;
    }
  }
  pending.erase(pending.begin(), pending.begin() + reply_data_parser_get_cursor(&p));
}

std::vector<bytes_t> scan(const uint8_t* data, size_t size, size_t cut) {
  bytes_t pending;
  std::vector<bytes_t> frames;
  feed(pending, frames, data, cut);
  feed(pending, frames, data + cut, size - cut);
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t cut = data[0] % size;
  data++;
  size--;
  check(scan(data, size, cut) == scan(data, size, 0));
  return 0;
}
