// Looks texts up in arbitrary bytes taken as a locale's string table.
#include <cstring>

#include "core/log.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

static volatile size_t s_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  // The size is narrowed to uint32_t for the asset below, so larger inputs are skipped rather than
  // truncated.
  if (size > UINT32_MAX) return 0;
  assets_manager_t* am = assets_manager_create(2);
  assets_manager_set_res_root(am, "/nonexistent");
  assets_manager_add_data(am, "en_US", ASSET_TYPE_STRINGS, ASSET_TYPE_STRINGS, data,
                          (uint32_t)size);
  locale_info_t* info = locale_info_create_internal("en", "US", am);
  const char* ids[] = {"", "a", "ok", "\xff", "zzzzzzzz"};
  // strlen reads each returned text up to its terminator, and the volatile sink keeps these reads
  // from being optimised away.
  for (const char* id : ids) s_sink = s_sink + strlen(locale_info_tr(info, id));
  locale_info_destroy(info);
  assets_manager_destroy(am);
  return 0;
}
