// crc32 over 1 MiB called from a script against the core's crc32 called from C on the same
// bytes: the difference is the cost of the call through the engine.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/checksum.h"
#include "core/log.h"
#include "core/object_default.h"
#include "script/ext/vscript_crc.h"
#include "script/vscript.h"

namespace {

// 1 << 20 is 1048576 bytes; the script text below spells the same length as a literal, so the two
// must change together.
const uint32_t BLOCK_SIZE = 1u << 20;

std::vector<uint8_t> make_block() {
  std::vector<uint8_t> block(BLOCK_SIZE);
  // The low 8 bits of i * 31 + 7 fill the block: i = 1 gives 38, and i = 9 gives 286, stored as
  // 30. Both benchmarks build the same bytes this way.
  for (uint32_t i = 0; i < BLOCK_SIZE; i++) block[i] = (uint8_t)(i * 31 + 7);
  return block;
}

void BM_Crc32FromC(benchmark::State& state) {
  std::vector<uint8_t> block = make_block();
  for (auto _ : state) {
    // The start value 0xFFFFFFFF is the one the script benchmark uses for its expected result.
    // DoNotOptimize keeps the call from being dropped.
    benchmark::DoNotOptimize(ve_crc32(0xFFFFFFFF, block.data(), BLOCK_SIZE));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * BLOCK_SIZE);
}

void BM_Crc32FromScript(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  vscript_global_init();
  vscript_crc_register();
  std::vector<uint8_t> block = make_block();
  // Each script run below is compared with this C result, and any mismatch marks the benchmark as
  // failed.
  const uint32_t expected = ve_crc32(0xFFFFFFFF, block.data(), BLOCK_SIZE);
  // The block is added before a pointer to it is handed to the script's object, and it is removed
  // only after the script and object are gone.
  vscript_block_add(block.data(), BLOCK_SIZE);
  ve_object_t* obj = object_default_create();
  ve_object_set_prop_pointer(obj, "p", block.data());
  // The script is built once, outside the timed loop, so only its execution is measured.
  vscript_t* script = vscript_create(obj, "crc32(p, 1048576)");
  for (auto _ : state) {
    value_t v;
    vscript_exec(script, &v);
    if (value_uint32(&v) != expected) state.SkipWithError("wrong value");
    // Resetting the result each round keeps results from piling up across iterations.
    value_reset(&v);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * BLOCK_SIZE);
  vscript_destroy(script);
  ve_object_unref(obj);
  vscript_block_remove(block.data());
  vscript_global_deinit();
}

}  // namespace

BENCHMARK(BM_Crc32FromC)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crc32FromScript)->Unit(benchmark::kMicrosecond);
