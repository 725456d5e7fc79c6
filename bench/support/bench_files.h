#pragma once
// Files the benchmarks read: the CJK font of Debian's package, read whole.
#include <cstdint>
#include <cstdio>
#include <vector>

inline const char* const BENCH_FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

inline std::vector<uint8_t> bench_read_file(const char* path) {
  std::vector<uint8_t> data;
  FILE* f = fopen(path, "rb");
  if (f == NULL) return data;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) data.insert(data.end(), chunk, chunk + n);
  fclose(f);
  return data;
}
