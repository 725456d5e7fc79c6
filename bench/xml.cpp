// XML parsing into start, end and text events, against expat on the same 10 MB document.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "bench/support/bench_xml.h"
#include "core/log.h"

namespace {

// A UI-description-like document: nested widgets with several attributes, texts and comments.
const std::string& document() {
  // The static makes the 10 MB build happen once and be shared by both benchmarks. A non-empty
  // string means it is already built.
  static std::string text;
  if (!text.empty()) return text;
  text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<window name=\"main\" w=\"1400\" h=\"730\">\n";
  // Rows are appended until the text reaches 10 * 1024 * 1024 = 10,485,760 bytes. The last row may
  // overshoot slightly before the closing tag is added.
  for (int i = 0; text.size() < 10 * 1024 * 1024; i++) {
    text += "  <!-- row " + std::to_string(i) + " -->\n";
    text += "  <view name=\"row" + std::to_string(i) +
            "\" x=\"0\" y=\"" + std::to_string(i * 30) + "\" w=\"100%\" h=\"30\" children_layout=\"default(r=1,c=3)\">\n";
    // The label text carries non-ASCII UTF-8 characters, which agrees with the encoding the prolog
    // declares.
    text += "    <label name=\"title\" style=\"big\" text=\"温度通道 " + std::to_string(i % 8) + "\"/>\n";
    text += "    <edit name=\"value\" input_type=\"float\" min=\"-40\" max=\"125\">23.5</edit>\n";
    text += "    <button name=\"apply\" on:click=\"apply()\">Apply &amp; save</button>\n";
    text += "  </view>\n";
  }
  text += "</window>\n";
  return text;
}

// builder must stay the first member: each callback receives a builder pointer and casts it back
// to Counter*.
struct Counter {
  xml_builder_t builder;
  uint64_t events;
};

// Starts, ends and texts are counted; comments and processing instructions are not. These are the
// same three kinds the expat handlers below count.
const xml_builder_t s_counter = {
    .on_start = [](xml_builder_t* b, const char*, const char**) { ((Counter*)b)->events++; },
    .on_end = [](xml_builder_t* b, const char*) { ((Counter*)b)->events++; },
    .on_text = [](xml_builder_t* b, const char*, uint32_t) { ((Counter*)b)->events++; },
    .on_comment = NULL,
    .on_pi = NULL,
    .on_error = NULL,
    .destroy = NULL,
};

void BM_XmlParse(benchmark::State& state) {
  // Raised so that any log output the parser produces is kept out of the timing.
  log_set_level(LOG_LEVEL_ERROR);
  const std::string& text = document();
  Counter counter{s_counter, 0};
  bench_xml_parse(state, text, &counter.builder);
  benchmark::DoNotOptimize(counter.events);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XmlParse)->Unit(benchmark::kMillisecond);

void BM_XmlParse_expat(benchmark::State& state) {
  const std::string& text = document();
  uint64_t events = 0;
  for (auto _ : state) {
    // The parser is created and freed on each iteration, so expat's setup cost is timed. The
    // document goes in one call marked final.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &events);
    XML_SetElementHandler(
        parser, [](void* ctx, const XML_Char*, const XML_Char**) { (*(uint64_t*)ctx)++; },
        [](void* ctx, const XML_Char*) { (*(uint64_t*)ctx)++; });
    XML_SetCharacterDataHandler(parser,
                                [](void* ctx, const XML_Char*, int) { (*(uint64_t*)ctx)++; });
    XML_Parse(parser, text.data(), (int)text.size(), 1);
    XML_ParserFree(parser);
  }
  benchmark::DoNotOptimize(events);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XmlParse_expat)->Unit(benchmark::kMillisecond);

}  // namespace
