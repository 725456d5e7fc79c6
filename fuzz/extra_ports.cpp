// The extra port list a user or a test puts in the environment: any text, split at ':' and
// checked path by path, never more than the list's limit.
#include <cstdint>
#include <string>

#include "app/serial_port_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string extra((const char*)data, size);
  std::vector<std::string> ports = serial_port_list_collect("/nonexistent", "/dev", extra.c_str());
  if (ports.size() > SERIAL_PORT_LIST_MAX) __builtin_trap();
  return 0;
}
