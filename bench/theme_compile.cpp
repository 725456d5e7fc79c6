// Compiling the default theme's XML into style data, against the XML parser alone on the same
// text (the compiler's floor), and finding a style in the compiled data.
#include <benchmark/benchmark.h>

#include "bench/support/bench_xml.h"
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "core/mem.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"

namespace {

// The theme is read once and kept in a static string. If the file is missing or empty, it is read
// again on each call, and the benchmarks run on empty text.
const std::string& default_theme() {
  static std::string text;
  if (text.empty()) {
    std::ifstream in(VE_SOURCE_DIR "/res/assets/default/raw/styles/default.xml");
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  return text;
}

void BM_ThemeCompileDefault(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  const std::string& text = default_theme();
  for (auto _ : state) {
    uint32_t size = 0;
    // The compiled size comes back through size. The data is freed every round so memory does not
    // grow across iterations.
    uint8_t* data = theme_xml_compile("default", text.data(), (uint32_t)text.size(), &size);
    benchmark::DoNotOptimize(data);
    ve_mem_free(data);
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ThemeCompileDefault)->Unit(benchmark::kMillisecond);

void BM_XmlParseDefaultThemeBaseline(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  const std::string& text = default_theme();
  // The same text goes through the parser with a builder that does nothing, the least the compiler
  // must do.
  bench_xml_parse_only(state, text);
  state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XmlParseDefaultThemeBaseline)->Unit(benchmark::kMillisecond);

void BM_ThemeFindStyle(benchmark::State& state) {
  const std::string& text = default_theme();
  // The theme is loaded once, outside the loop, so only the lookup is timed.
  theme_t* t = theme_load_from_data("default.xml", (const uint8_t*)text.data(),
                                    (uint32_t)text.size());
  for (auto _ : state) {
    // The same three strings are looked up every round.
    benchmark::DoNotOptimize(theme_find_style(t, "label", "center", "normal"));
  }
  theme_destroy(t);
}
BENCHMARK(BM_ThemeFindStyle);

}  // namespace
