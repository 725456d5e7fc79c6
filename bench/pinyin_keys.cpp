// Pinyin candidates for "zhongguo" typed key by key: the engine (keys, decoder, candidate
// buffer, the candidates event) against the decoder library asked directly for the same
// prefixes and the same number of candidates, converted to UTF-8 as well.
#include <benchmark/benchmark.h>
#include <pinyinime.h>

#include <cstring>
#include <vector>

#include "core/system_info.h"
#include "core/utf8.h"
#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "io/resources/assets_manager.h"

namespace {

const char* const KEYS = "zhongguo";
const size_t KEY_COUNT = 8;

struct engine_fixture_t {
  engine_fixture_t() {
    system_info_init(0, "bench", VE_RES_ROOT);
    system_info_set_device_pixel_ratio(system_info_get_global(), 1);
    am = assets_manager_create(10);
    assets_manager_set_res_root(am, VE_RES_ROOT);
    assets_manager_set(am);
    im = input_method_null_create();
    engine = input_engine_create(im);
    input_engine_init(engine);
    // The number of candidates the engine keeps for each prefix: the baseline fetches as many.
    for (size_t i = 0; i < KEY_COUNT; i++) {
      input_engine_input(engine, (uint32_t)KEYS[i]);
      kept[i] = engine->candidates_nr - 1;  // the typed letters are the first
    }
    input_engine_reset_input(engine);
  }
  assets_manager_t* am;
  input_method_t* im;
  input_engine_t* engine;
  uint32_t kept[KEY_COUNT];
};

engine_fixture_t& fixture() {
  static engine_fixture_t f;
  return f;
}

void BM_EngineKeyByKey(benchmark::State& state) {
  engine_fixture_t& f = fixture();
  for (auto _ : state) {
    for (size_t i = 0; i < KEY_COUNT; i++) input_engine_input(f.engine, (uint32_t)KEYS[i]);
    benchmark::DoNotOptimize(f.engine->candidates_nr);
    input_engine_reset_input(f.engine);
  }
  state.counters["us_per_key"] = benchmark::Counter(
      (double)state.iterations() * KEY_COUNT,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_DecoderDirect(benchmark::State& state) {
  engine_fixture_t& f = fixture();
  std::vector<char> out(256);
  for (auto _ : state) {
    for (size_t i = 0; i < KEY_COUNT; i++) {
      size_t n = ime_pinyin::im_search(KEYS, i + 1);
      for (size_t k = 0; k < n && k < f.kept[i]; k++) {
        ime_pinyin::char16 units[32];
        if (ime_pinyin::im_get_candidate(k, units, 32) == NULL) continue;
        ve_utf8_from_utf16((const wchar16_t*)units, out.data(), 129);
        benchmark::DoNotOptimize(out.data());
      }
    }
    ime_pinyin::im_reset_search();
  }
  state.counters["us_per_key"] = benchmark::Counter(
      (double)state.iterations() * KEY_COUNT,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

BENCHMARK(BM_DecoderDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineKeyByKey)->Unit(benchmark::kMicrosecond);

}  // namespace
