// Feeds arbitrary bytes as the word suggestion data and looks up a few characters, among them
// the first codes the index names: the data is an asset file.
#include <cstring>

#include "core/asset_info.h"
#include "framework/input_method/suggest_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX / 2) return 0;
  asset_info_t* asset = asset_info_create(ASSET_TYPE_DATA, 0, "suggest", (uint32_t)size);
  if (asset == NULL) return 0;
  memcpy(asset->data, data, size);
  suggest_words_t* sw = suggest_words_create(asset);
  const wchar16_t probes[] = {0x4F60, 'a', 0xFFFF,
                              (wchar16_t)(size >= 10 ? data[8] | (data[9] << 8) : 1),
                              (wchar16_t)(size >= 18 ? data[16] | (data[17] << 8) : 2)};
  for (wchar16_t c : probes) {
    if (c != 0) suggest_words_find(sw, c);
  }
  suggest_words_destroy(sw);
  asset_info_destroy(asset);
  return 0;
}
