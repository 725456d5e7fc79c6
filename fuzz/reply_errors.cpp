// An error reply's payload as the module sends it, of any length, for any command id: the
// status text is built from it without reading past the payload.
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/reply_dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int32_t id = (int32_t)(int8_t)data[0];
  // An exact-size copy, as the module link hands it over.
  std::vector<uint8_t> payload(data + 1, data + size);
  bool shown = false;
  std::u16string text =
      cmd_err_text(id, payload.empty() ? nullptr : payload.data(), (uint32_t)payload.size(), &shown);
  (void)text;
  (void)cmd_timeout_text(id);
  return 0;
}
