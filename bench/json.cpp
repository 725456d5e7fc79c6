// JSON into the document tree and back out, against cJSON on the same 10 MB text; UBJSON
// writing and reading of the same document.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <string>

#include "core/buffer.h"
#include "core/log.h"
#include "io/conf_json.h"
#include "io/conf_ubjson.h"

namespace {

// A settings-like document: an array of records with short and long keys, numbers, texts,
// flags and small nested arrays, about 10 MB in all.
const std::string& document() {
  // The text is built on the first call and kept in a static for the rest of the process, so every
  // benchmark and every run works on the same bytes.
  static std::string text;
  if (!text.empty()) return text;
  text = "{\"version\":3,\"records\":[";
  // The loop stops once the text has reached 10 MiB (10 * 1024 * 1024 bytes), so the last record
  // can push it slightly past that size.
  for (int i = 0; text.size() < 10 * 1024 * 1024; i++) {
    if (i > 0) text += ",";
    // Because C++ keeps the sign of the dividend, "-i % 17" is zero or negative. For example, i =
    // 20 gives -3, so the samples include negative integers.
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"channel " + std::to_string(i % 97) +
            "\",\"enabled\":" + (i % 3 ? "true" : "false") + ",\"gain\":" +
            std::to_string(1.0 + (i % 1000) / 1000.0) + ",\"threshold_high\":" +
            std::to_string(i * 7 % 100000) + ",\"description\":\"温度通道 sampling at 10 Hz\"," +
            "\"samples\":[" + std::to_string(i % 13) + "," + std::to_string(-i % 17) + ",2.5]}";
  }
  text += "]}";
  return text;
}

conf_doc_t* load_document() {
  const std::string& text = document();
  return conf_doc_load_json(text.data(), (int32_t)text.size());
}

void BM_JsonParse(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  const std::string& text = document();
  for (auto _ : state) {
    conf_doc_t* doc = conf_doc_load_json(text.data(), (int32_t)text.size());
    // DoNotOptimize keeps the parsed tree from being optimized away, since nothing else reads it.
    benchmark::DoNotOptimize(doc);
    conf_doc_destroy(doc);
  }
  // Throughput here is counted in input bytes: the number of iterations times the text size.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonParse_cJSON(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    cJSON* json = cJSON_ParseWithLength(text.data(), text.size());
    benchmark::DoNotOptimize(json);
    cJSON_Delete(json);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_JsonParse_cJSON)->Unit(benchmark::kMillisecond);

void BM_JsonSave(benchmark::State& state) {
  conf_doc_t* doc = load_document();
  // For saving, the size of the output is measured, so the byte count is summed from each run's
  // actual output.
  int64_t bytes = 0;
  for (auto _ : state) {
    str_t s;
    str_init(&s, 1024);
    conf_doc_save_json(doc, &s);
    bytes += s.size;
    str_reset(&s);
  }
  conf_doc_destroy(doc);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonSave)->Unit(benchmark::kMillisecond);

void BM_JsonSave_cJSON(benchmark::State& state) {
  const std::string& text = document();
  // The cJSON tree is parsed once, before timing starts, so only cJSON_Print is measured.
  // cJSON_Print writes formatted text, so its byte count differs from the compact input.
  cJSON* json = cJSON_ParseWithLength(text.data(), text.size());
  int64_t bytes = 0;
  for (auto _ : state) {
    char* out = cJSON_Print(json);
    bytes += (int64_t)strlen(out);
    cJSON_free(out);
  }
  cJSON_Delete(json);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_JsonSave_cJSON)->Unit(benchmark::kMillisecond);

// This adapts the writer callback to a wbuffer. ctx is the buffer handed to ubjson_writer_init.
ret_t wbuffer_write(void* ctx, const void* data, uint32_t len) {
  return wbuffer_write_binary((wbuffer_t*)ctx, data, len);
}

// The buffer is initialized as extendable so that it can grow to hold the whole document. The
// caller must call wbuffer_deinit on it.
void encode_ubjson(conf_doc_t* doc, wbuffer_t* wb) {
  wbuffer_init_extendable(wb);
  ubjson_writer_t writer;
  ubjson_writer_init(&writer, wbuffer_write, wb);
  conf_doc_save_ubjson(doc, &writer);
}

void BM_UbjsonWrite(benchmark::State& state) {
  conf_doc_t* doc = load_document();
  int64_t bytes = 0;
  for (auto _ : state) {
    wbuffer_t wb;
    encode_ubjson(doc, &wb);
    bytes += wb.cursor;
    wbuffer_deinit(&wb);
  }
  conf_doc_destroy(doc);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_UbjsonWrite)->Unit(benchmark::kMillisecond);

void BM_UbjsonRead(benchmark::State& state) {
  // The document is encoded once and its tree destroyed before timing, so each run times only
  // decoding from wb.
  conf_doc_t* doc = load_document();
  wbuffer_t wb;
  encode_ubjson(doc, &wb);
  conf_doc_destroy(doc);
  for (auto _ : state) {
    conf_doc_t* back = conf_doc_load_ubjson(wb.data, wb.cursor);
    benchmark::DoNotOptimize(back);
    conf_doc_destroy(back);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * wb.cursor);
  // wb is freed only after the loop, because every run decodes from its data.
  wbuffer_deinit(&wb);
}
BENCHMARK(BM_UbjsonRead)->Unit(benchmark::kMillisecond);

}  // namespace
