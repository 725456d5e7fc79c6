// Feeds arbitrary text to the chart's sub-property list parser; every pair must reach the setter
// with a key of at most 31 bytes and a readable string value.
#include <cstring>
#include <string>

#include "chart/chart_utils.h"
#include "core/log.h"

static ret_t check_pair(void* ctx, const char* key, const value_t* value) {
  (void)ctx;
  if (key == NULL || strlen(key) > CHART_UTILS_SUB_PROP_KEY_MAX) __builtin_trap();
  const char* text = value_str(value);
  if (text == NULL) __builtin_trap();
  // What the widgets' setters do with the values.
  (void)strlen(text);
  (void)value_bool(value);
  (void)value_float(value);
  (void)value_uint32(value);
  return RET_OK;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  std::string text((const char*)data, size);
  if (chart_utils_parse_sub_props(check_pair, NULL, text.c_str()) != RET_OK) __builtin_trap();
  return 0;
}
