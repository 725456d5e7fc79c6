// Runs arbitrary scripts with the built-in functions and the modules that compute over
// caller-given data and sizes, bounded in calls, time and memory.
#include "script/ext/vscript_bits.h"
#include "script/ext/vscript_crc.h"
#include "script/ext/vscript_math.h"
#include "support/bounded_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (bounded_script::setup_once()) {
    vscript_crc_register();
    vscript_bits_register();
    vscript_math_register();
  }
  return bounded_script::run(data, size);
}
