// Frame scanning throughput: 1 MiB of back-to-back reply frames with garbage between them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "module_link/frame.h"
#include "module_link/reply_data_parser.h"

namespace {

// Builds one deterministic stream from seed 42 and counts the frames as it writes them.
// BM_FrameScan first scans it once untimed and skips the run unless exactly that count is found,
// then rescans the whole buffer each iteration. Each frame is 0xAA 0x55, a big-endian length, a
// zero, a type 0 to 5, 0x10 0x00, the payload and a big-endian check sum.
constexpr size_t kStreamSize = 1u << 20;

struct Stream {
  std::vector<uint8_t> bytes;
  uint32_t frames = 0;
};

void append_reply(std::vector<uint8_t>& out, std::mt19937& rng, uint32_t payload_len) {
  size_t head = out.size();
  // The length counts the 8 header bytes plus the payload: a 10-byte payload gives 18, and the two
  // check bytes are left out.
  uint16_t n = (uint16_t)(payload_len + 8);
  uint8_t type = (uint8_t)(rng() % 6);
  out.insert(out.end(), {0xAA, 0x55, (uint8_t)(n >> 8), (uint8_t)n, 0x00, type, 0x10, 0x00});
  for (uint32_t i = 0; i < payload_len; i++) out.push_back((uint8_t)rng());
  uint16_t sum = frame_check_sum(&out[head + 2], &out.back());
  out.push_back((uint8_t)(sum >> 8));
  out.push_back((uint8_t)sum);
}

// Garbage may hold 0xAA but never a marker pair, so every frame in the stream is found.
void append_garbage(std::vector<uint8_t>& out, std::mt19937& rng, uint32_t len) {
  for (uint32_t i = 0; i < len; i++) {
    uint8_t b = (uint8_t)rng();
    // A 0xAA before this byte may be the last check byte of the previous frame.
    if (b == 0x55 && !out.empty() && out.back() == 0xAA) b = 0x54;
    out.push_back(b);
  }
}

Stream make_stream() {
  Stream s;
  std::mt19937 rng(42);
  s.bytes.reserve(kStreamSize + 512);
  // A frame plus its garbage is at most 16+8+61+2 = 87 bytes, so stopping 128 short keeps the
  // final padding length non-negative and the stream exactly 1 MiB.
  while (s.bytes.size() < kStreamSize - 128) {
    append_garbage(s.bytes, rng, rng() % 17);
    append_reply(s.bytes, rng, 2 + rng() % 60);
    s.frames++;
  }
  append_garbage(s.bytes, rng, (uint32_t)(kStreamSize - s.bytes.size()));
  return s;
}

uint32_t scan_all(reply_data_parser_t* p, const Stream& s) {
  reply_data_parser_init(p, s.bytes.data(), (uint32_t)s.bytes.size());
  uint32_t frames = 0;
  while (!reply_data_parser_is_end(p)) {
    uint32_t start = 0, len = 0;
    ret_t ret = reply_data_parser_parse(p, &start, &len);
    if (ret == RET_OK) {
      frames++;
    } else if (ret != RET_SKIP) {
      break;
    }
  }
  return frames;
}

void BM_FrameScan(benchmark::State& state) {
  static const Stream stream = make_stream();
  reply_data_parser_t parser = {};
  if (scan_all(&parser, stream) != stream.frames) {
    state.SkipWithError("frames lost");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan_all(&parser, stream));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.bytes.size());
  state.counters["frames"] = stream.frames;
}

}  // namespace

BENCHMARK(BM_FrameScan);
