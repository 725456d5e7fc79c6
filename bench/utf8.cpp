// UTF-8 <-> UTF-16 conversion speed on ASCII and on Chinese text, against glibc's iconv.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/utf8.h"

namespace {

// Each test text is built to at most 1 MiB (1,048,576 bytes), so every conversion runs over a
// buffer far larger than one piece.
const size_t TEXT_BYTES = 1 << 20;

// Appends whole copies of piece only while one more still fits, so no multi-byte character is
// split and the result ends at or just under TEXT_BYTES; e.g. the 56-byte ASCII piece fits 18,724
// times, giving 1,048,544 bytes.
std::string make_text(const char* piece) {
  std::string text;
  while (text.size() + strlen(piece) <= TEXT_BYTES) text += piece;
  return text;
}

// The function-local static builds the text once, on first use, outside every timed loop, and all
// benchmarks on this text share it.
const std::string& ascii_text() {
  static const std::string text = make_text("The quick brown fox jumps over the lazy dog 0123456789. ");
  return text;
}

const std::string& chinese_text() {
  // Each character and full-width punctuation mark here takes three bytes in UTF-8 and one UTF-16
  // unit, so this text exercises multi-byte sequences where the ASCII text has only single bytes.
  static const std::string text = make_text("温度模块已连接，采样率设置为十赫兹。通道一报警阈值为八十五度。");
  return text;
}

// Sizes the buffer at one unit per input byte plus one, which is enough because no UTF-8 sequence
// gives more UTF-16 units than it has bytes (1→1, 2→1, 3→1, 4→2).
std::vector<char16_t> to_utf16(const std::string& text) {
  std::vector<char16_t> wide(text.size() + 1);
  ve_utf8_to_utf16_ex(text.data(), (uint32_t)text.size(), wide.data(), (uint32_t)wide.size());
  // The vector starts zero-filled, so the first zero ends the converted text; the +1 keeps that
  // terminator, and callers pass size() - 1 as the length.
  wide.resize(std::char_traits<char16_t>::length(wide.data()) + 1);
  return wide;
}

// The output buffer is allocated once, outside the loop, so only the conversion is timed;
// DoNotOptimize keeps the call's result live so it is not removed.
void ve_to_utf16(benchmark::State& state, const std::string& text) {
  std::vector<char16_t> out(text.size() + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ve_utf8_to_utf16_ex(text.data(), (uint32_t)text.size(), out.data(), (uint32_t)out.size()));
  }
  // E.g. 1,000 iterations over the 1,048,544-byte ASCII text count 1,048,544,000 bytes.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

void ve_from_utf16(benchmark::State& state, const std::string& text) {
  std::vector<char16_t> wide = to_utf16(text);
  std::string out(text.size() + 1, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(utf16_to_utf8(wide.data(), (int32_t)(wide.size() - 1), out.data(), (int32_t)out.size()));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

// One descriptor serves the whole run; if the pair cannot be opened, the benchmark is marked
// failed and nothing is timed. counted_bytes is separate from in_len so both directions can report
// the UTF-8 size.
void iconv_run(benchmark::State& state, const char* to, const char* from, const char* in, size_t in_len,
               char* out, size_t out_len, size_t counted_bytes) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  for (auto _ : state) {
    // A call with null buffers resets the descriptor's conversion state, so each iteration starts
    // fresh.
    iconv(cd, NULL, NULL, NULL, NULL);
    // iconv advances the pointers and lowers the remaining counts, so all four are reset from the
    // originals on every iteration; the cast drops const only to fit iconv's char** parameter.
    char* src = (char*)in;
    size_t src_left = in_len;
    char* dst = out;
    size_t dst_left = out_len;
    benchmark::DoNotOptimize(iconv(cd, &src, &src_left, &dst, &dst_left));
  }
  iconv_close(cd);
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)counted_bytes);
}

void iconv_to_utf16(benchmark::State& state, const std::string& text) {
  std::vector<char16_t> out(text.size() + 1);
  // UTF-16LE fixes the byte order, so no byte-order mark is written; the output length is in
  // bytes, two per char16_t.
  iconv_run(state, "UTF-16LE", "UTF-8", text.data(), text.size(), (char*)out.data(), out.size() * 2, text.size());
}

void iconv_from_utf16(benchmark::State& state, const std::string& text) {
  std::vector<char16_t> wide = to_utf16(text);
  std::string out(text.size() + 1, '\0');
  // The input length excludes the terminator: size() - 1 units at 2 bytes each.
  iconv_run(state, "UTF-8", "UTF-16LE", (const char*)wide.data(), (wide.size() - 1) * 2, out.data(), out.size(),
            text.size());
}

// Throughput is counted in UTF-8 bytes in both directions, so the figures compare directly.
void BM_ToUtf16_Ascii_Ve(benchmark::State& s) { ve_to_utf16(s, ascii_text()); }
void BM_ToUtf16_Ascii_Iconv(benchmark::State& s) { iconv_to_utf16(s, ascii_text()); }
void BM_ToUtf16_Chinese_Ve(benchmark::State& s) { ve_to_utf16(s, chinese_text()); }
void BM_ToUtf16_Chinese_Iconv(benchmark::State& s) { iconv_to_utf16(s, chinese_text()); }
void BM_FromUtf16_Ascii_Ve(benchmark::State& s) { ve_from_utf16(s, ascii_text()); }
void BM_FromUtf16_Ascii_Iconv(benchmark::State& s) { iconv_from_utf16(s, ascii_text()); }
void BM_FromUtf16_Chinese_Ve(benchmark::State& s) { ve_from_utf16(s, chinese_text()); }
void BM_FromUtf16_Chinese_Iconv(benchmark::State& s) { iconv_from_utf16(s, chinese_text()); }

BENCHMARK(BM_ToUtf16_Ascii_Ve);
BENCHMARK(BM_ToUtf16_Ascii_Iconv);
BENCHMARK(BM_ToUtf16_Chinese_Ve);
BENCHMARK(BM_ToUtf16_Chinese_Iconv);
BENCHMARK(BM_FromUtf16_Ascii_Ve);
BENCHMARK(BM_FromUtf16_Ascii_Iconv);
BENCHMARK(BM_FromUtf16_Chinese_Ve);
BENCHMARK(BM_FromUtf16_Chinese_Iconv);

}  // namespace
