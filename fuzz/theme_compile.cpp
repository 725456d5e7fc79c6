// Arbitrary text through the theme compiler: whatever it produces must be well-formed style
// data that a theme accepts.
#include <vector>

#include "core/log.h"
#include "core/mem.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  std::vector<char> copy(data, data + size);
  uint32_t out_size = 0;
  uint8_t* out = theme_xml_compile("fuzz.xml", copy.data(), (uint32_t)size, &out_size);
  if (out == NULL) return 0;
  theme_t* t = theme_default_create_ex(out, out_size, true);
  if (t == NULL) __builtin_trap();
  theme_destroy(t);
  return 0;
}
