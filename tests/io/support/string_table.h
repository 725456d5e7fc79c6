// A string table as the resource compiler writes it, for tests: the entry count at byte 2, then
// (id offset, text offset) pairs in the order given (callers sort them by id), then the
// zero-terminated texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string make_string_table(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string head(4 + 8 * entries.size(), '\0');
  head[2] = (char)entries.size();
  std::string texts;
  const uint32_t at = (uint32_t)head.size();
  auto put = [&](size_t pos, uint32_t v) {
    for (int i = 0; i < 4; i++) head[pos + i] = (char)(v >> (8 * i));
  };
  for (size_t i = 0; i < entries.size(); i++) {
    put(4 + 8 * i, at + (uint32_t)texts.size());
    texts += entries[i].first + '\0';
    put(8 + 8 * i, at + (uint32_t)texts.size());
    texts += entries[i].second + '\0';
  }
  return head + texts;
}
