// Feeds arbitrary "value" texts (numbers, colours, pairs) to the four series kinds at small
// capacities: no write may pass the capacity, and a failed write leaves the units as they were.
#include <string>
#include <vector>

#include "chart/bar_series.h"
#include "chart/line_series.h"
#include "core/log.h"

namespace {

typedef widget_t* (*create_t)(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
const create_t s_kinds[] = {line_series_create, line_series_colorful_create, bar_series_create,
                            bar_series_minmax_create};

std::vector<uint8_t> snapshot(widget_t* s, uint32_t unit_size) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < series_count(s); i++) {
    const uint8_t* u = (const uint8_t*)series_get(s, i);
    bytes.insert(bytes.end(), u, u + unit_size);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  if (size < 2) return 0;
  create_t create = s_kinds[data[0] % 4];
  // Kinds 0 and 2 (line and bar) are compared 4 bytes per unit, kinds 1 and 3 (colorful line,
  // minmax bar) 8; data[0] = 6 picks bar_series_create with 4-byte units.
  uint32_t unit_size = data[0] % 4 == 0 || data[0] % 4 == 2 ? 4 : 8;
  // Capacity runs from 1 to 32: data[1] = 40 gives 9.
  uint32_t capacity = data[1] % 32 + 1;
  std::string text((const char*)data + 2, size - 2);

  widget_t* s = create(NULL, 0, 0, 100, 100);
  if (s == NULL) return 0;
  // Value animation is set to 0 before any value is written.
  widget_set_prop_int(s, "value_animation", 0);
  if (widget_set_prop_int(s, "capacity", (int32_t)capacity) != RET_OK) __builtin_trap();
  float seed[16] = {0};
  // One unit of zeros when capacity is 1, else two, so the series is not empty when the text
  // arrives.
  series_push(s, seed, capacity < 2 ? 1 : 2);
  std::vector<uint8_t> before = snapshot(s, unit_size);
  ret_t ret = widget_set_prop_str(s, "value", text.c_str());
  if (series_count(s) > capacity) __builtin_trap();
  // A refused text must leave every unit byte for byte as it was.
  if (ret != RET_OK && snapshot(s, unit_size) != before) __builtin_trap();
  // The remaining properties take the same text; nothing but running without fault is checked for
  // them.
  widget_set_prop_str(s, "line", text.c_str());
  widget_set_prop_str(s, "symbol", text.c_str());
  widget_set_prop_str(s, "bar", text.c_str());
  widget_set_prop_str(s, "display_mode", text.c_str());
  widget_destroy_sync(s);
  return 0;
}
