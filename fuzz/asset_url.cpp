// Opens arbitrary "asset://" addresses against a small resource tree and reads what they name:
// the reader must stay inside the asset's bytes and inside the resource root.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/system_info.h"
#include "io/data_reader_asset.h"
#include "io/fs.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

std::string g_root;

void remove_root() { fs_remove_dir_r(os_fs(), g_root.c_str()); }

void put(const std::string& rel, const char* text) {
  std::string path = g_root + "/assets/default/raw/" + rel;
  std::string dir = path.substr(0, path.rfind('/'));
  fs_create_dir_r(os_fs(), dir.c_str());
  file_write(path.c_str(), text, (uint32_t)strlen(text));
}

void prepare() {
  // The scratch tree and the assets manager are built once per process and reused by every later
  // input.
  if (!g_root.empty()) return;
  char tmpl[] = "/tmp/fuzz_asset_url_XXXXXX";
  check(mkdtemp(tmpl) != nullptr);
  g_root = tmpl;
  put("ui/main.xml", "<window/>");
  put("data/foo", "0123456789");
  put("xml/x.xml", "<x/>");
  atexit(remove_root);
  // A level above error keeps the log quiet for the many addresses that name nothing.
  log_set_level(LOG_LEVEL_ERROR + 1);
  system_info_init(2, "fuzz", g_root.c_str());
  assets_manager_t* am = assets_manager_create(30);
  assets_manager_set_res_root(am, g_root.c_str());
  assets_manager_set(am);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare();
  std::string address((const char*)data, size);
  data_reader_t* r = data_reader_asset_create(address.c_str());
  if (r == NULL) return 0;
  uint64_t total = data_reader_get_size(r);
  char buf[7];
  uint64_t offset = 0;
  // Reads in 7-byte steps until a read yields nothing: for data/foo's 10 bytes that is 7, then 3,
  // then 0, leaving offset at 10.
  for (int32_t n; (n = data_reader_read(r, offset, buf, sizeof(buf))) > 0;) offset += (uint64_t)n;
  // The bytes read must add up to exactly the size the reader reported, no more and no fewer.
  check(offset == total);
  data_reader_destroy(r);
  return 0;
}
