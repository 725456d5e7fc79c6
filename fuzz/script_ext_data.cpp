// Scripts calling the data modules (arrays, typed arrays, buffers, JSON) with arbitrary
// arguments, bounded in calls, time and memory; file and stream modules stay out, so an input
// touches nothing outside the process.
#include "script/ext/vscript_array.h"
#include "script/ext/vscript_crc.h"
#include "script/ext/vscript_endian.h"
#include "script/ext/vscript_json.h"
#include "script/ext/vscript_rbuffer.h"
#include "script/ext/vscript_typed_array.h"
#include "script/ext/vscript_wbuffer.h"
#include "support/bounded_script.h"

// Scripts may link containers into a cycle (array_push(a, a)), which reference counting never
// frees; leaks are the unit tests' to find, so this target looks for memory faults only.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (bounded_script::setup_once()) {
    vscript_array_register();
    vscript_typed_array_register();
    vscript_json_register();
    vscript_endian_register();
    vscript_rbuffer_register();
    vscript_wbuffer_register();
    // reads through the pointers the typed arrays hand out
    vscript_crc_register();
  }
  return bounded_script::run(data, size);
}
