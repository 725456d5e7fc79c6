// Feeds arbitrary bytes to the settings-file reader as the content of a settings file, then
// reads and rewrites every entry it produced.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/slist.h"
#include "module_link/config_data.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

ret_t visit_item(void* ctx, const void* element) {
  config_data_t* store = (config_data_t*)ctx;
  const config_item_t* item = (const config_item_t*)element;
  check(item->key.str == NULL || strchr(item->key.str, ' ') == NULL);
  const char* key = item->key.str != NULL ? item->key.str : "";
  check(config_get_key_val_str(store, key, NULL) != NULL);
  config_get_key_val_int(store, key, 0);
  config_get_key_val_float(store, key, 0);
  return RET_OK;
}

// The store creates its "config" folder in the working folder: keep it out of the tree.
config_data_t* create_store(void) {
  char dir[] = "/tmp/fuzz_settings_XXXXXX";
  check(mkdtemp(dir) != NULL && chdir(dir) == 0);
  return config_init_data("never_written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static config_data_t* store = create_store();
  check(store != NULL);
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  check(config_data_parse(store, bytes.data(), (uint32_t)size) == RET_OK);
  slist_foreach(&store->items, visit_item, store);
  config_set_key_val_int(store, "fuzz_key", 1);
  check(config_get_key_val_int(store, "fuzz_key", 0) == 1);
  slist_remove_all(&store->items);
  return 0;
}
