// Reading a damaged settings file: random bytes, one in 16 a space, so that a 10 MB file holds
// some 300000 key and value pairs (each one appended to the store's list), at 1 MB and 10 MB.
// The baseline splits the same bytes into the same pairs of std::string, the least any reader
// does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/slist.h"
#include "module_link/config_data.h"

namespace {

std::string damaged_text(size_t size) {
  std::mt19937 rng(7);
  std::string text(size, ' ');
  for (char& c : text) {
    uint32_t r = rng();
    c = r % 16 == 0 ? ' ' : (char)(r >> 8);
  }
  return text;
}

char g_scratch[] = "/tmp/bench_settings_XXXXXX";

void remove_scratch_folder() {
  remove("config/damaged");
  rmdir("config");
  rmdir(g_scratch);
}

// The store reads config/<name> from the working folder: a scratch folder outside the tree,
// removed at exit.
void enter_scratch_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  if (mkdtemp(g_scratch) == NULL || chdir(g_scratch) != 0) abort();
  atexit(remove_scratch_folder);
}

void write_file(const char* path, const std::string& text) {
  FILE* f = fopen(path, "wb");
  if (f == NULL || fwrite(text.data(), 1, text.size(), f) != text.size()) abort();
  fclose(f);
}

void BM_SettingsReadDamaged(benchmark::State& state) {
  enter_scratch_folder();
  config_data_t* probe = config_init_data("damaged");  // makes the folder "config"
  config_deinit_data(probe);
  std::string text = damaged_text((size_t)state.range(0));
  write_file("config/damaged", text);
  uint32_t items = 0;
  for (auto _ : state) {
    config_data_t* store = config_init_data("damaged");
    if (store == NULL) abort();
    items = slist_size(&store->items);
    config_deinit_data(store);
  }
  state.counters["items"] = items;
  state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_SettingsReadDamaged)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_SettingsReadDamaged_Baseline(benchmark::State& state) {
  std::string text = damaged_text((size_t)state.range(0));
  size_t items = 0;
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Tokens end at a space or a zero byte, as in the store's reader.
    size_t pos = 0;
    auto next_token = [&]() {
      size_t end = pos;
      while (end < text.size() && text[end] != ' ' && text[end] != '\0') end++;
      std::string token(text, pos, end - pos);
      pos = end + 1;
      return token;
    };
    while (pos < text.size()) {
      std::string key = next_token();
      std::string value = pos < text.size() ? next_token() : std::string();
      pairs.emplace_back(std::move(key), std::move(value));
    }
    items = pairs.size();
    benchmark::DoNotOptimize(pairs.data());
  }
  state.counters["items"] = (double)items;
  state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_SettingsReadDamaged_Baseline)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
