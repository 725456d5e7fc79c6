// Copies between arbitrary "file://" addresses (and addresses without a scheme) through the
// data reader and writer factories, and reads what they name at odd offsets. The file creators
// are given only paths inside a scratch folder: an absolute path or a ".." is refused, so no
// input reaches a file outside it.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "core/mem.h"
#include "io/data_factory.h"
#include "io/data_reader_file.h"
#include "io/data_url_copy.h"
#include "io/data_writer_file.h"
#include "io/fs.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

std::string g_root;

// Inputs may leave names the toolkit's own removal cannot build a path for (a name as long as
// the system allows, in a folder): the scratch folder is emptied without it.
void remove_root() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

// The scratch path for a relative path without "..", else "".
std::string inside(const char* path) {
  if (path == NULL || path[0] == '\0' || path[0] == '/') return "";
  std::string p = "/" + std::string(path) + "/";
  if (p.find("/../") != std::string::npos) return "";
  return g_root + "/" + path;
}

data_reader_t* confined_reader(const char* path) {
  std::string p = inside(path);
  return p.empty() ? NULL : data_reader_file_create(p.c_str());
}

data_writer_t* confined_writer(const char* path) {
  std::string p = inside(path);
  return p.empty() ? NULL : data_writer_file_create(p.c_str());
}

void put(const char* rel, const char* text) {
  std::string path = g_root + "/" + rel;
  check(file_write(path.c_str(), text, (uint32_t)strlen(text)) == RET_OK);
}

// The same few files before every input: earlier inputs may have written over them.
void lay_out_files() {
  remove_root();
  check(fs_create_dir_r(os_fs(), (g_root + "/sub").c_str()) == RET_OK);
  put("a.txt", "0123456789");
  put("empty", "");
  put("sub/b.bin", "\x01\x02\x03");
}

void prepare() {
  if (!g_root.empty()) return;
  char tmpl[] = "/tmp/fuzz_file_urls_XXXXXX";
  check(mkdtemp(tmpl) != nullptr);
  g_root = tmpl;
  atexit(remove_root);
  log_set_level(LOG_LEVEL_ERROR + 1);
  data_reader_factory_t* readers = data_reader_factory_create();
  data_reader_factory_register(readers, "file", confined_reader);
  data_reader_factory_set(readers);
  data_writer_factory_t* writers = data_writer_factory_create();
  data_writer_factory_register(writers, "file", confined_writer);
  data_writer_factory_set(writers);
}

void read_around(const char* url) {
  data_reader_t* r = data_reader_factory_create_reader(data_reader_factory(), url);
  if (r == NULL) return;
  uint64_t size = data_reader_get_size(r);
  char buf[5];
  const uint64_t offsets[] = {0, 3, size, size + 1, (uint64_t)INT32_MAX + 1};
  for (uint64_t offset : offsets) {
    int32_t n = data_reader_read(r, offset, buf, sizeof(buf));
    check(n <= (int32_t)sizeof(buf));
  }
  data_reader_destroy(r);
  uint32_t all = 0;
  void* bytes = data_reader_read_all(url, &all);
  check(bytes == NULL || all <= size);
  ve_mem_free(bytes);
}

}  // namespace

// One address per line: the source, then the destination of the copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare();
  lay_out_files();
  std::string input((const char*)data, size);
  size_t nl = input.find('\n');
  std::string src = input.substr(0, nl);
  std::string dst = nl != std::string::npos ? input.substr(nl + 1) : "file://out";
  read_around(src.c_str());
  data_url_copy(dst.c_str(), src.c_str());
  read_around(dst.c_str());
  return 0;
}
