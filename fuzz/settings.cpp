// Feeds arbitrary bytes to the settings-file reader as the content of a settings file, then
// reads and rewrites every entry it produced.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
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

config_data_t* s_store = NULL;

}  // namespace

// The store makes its "config" folder in the working folder, so it is created in a scratch
// folder; the working folder is restored at once, because libFuzzer reads and writes the
// corpus and artifact paths of its command line relative to it while it runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char cwd[4096];
  char dir[] = "/tmp/fuzz_settings_XXXXXX";
  check(getcwd(cwd, sizeof(cwd)) != NULL && mkdtemp(dir) != NULL && chdir(dir) == 0);
  s_store = config_init_data("never_written");
  check(s_store != NULL && chdir(cwd) == 0);
  std::string config = std::string(dir) + "/config";
  rmdir(config.c_str());
  rmdir(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  check(config_data_parse(s_store, bytes.data(), (uint32_t)size) == RET_OK);
  slist_foreach(&s_store->items, visit_item, s_store);
  config_set_key_val_int(s_store, "fuzz_key", 1);
  check(config_get_key_val_int(s_store, "fuzz_key", 0) == 1);
  slist_remove_all(&s_store->items);
  return 0;
}
