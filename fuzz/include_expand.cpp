// Expands arbitrary text against a folder that holds a plain include, a file that includes
// itself and one that includes that cycle, and checks that expansion ends, that text without a
// directive comes back unchanged, and that nothing is read or written out of bounds.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "io/fs.h"
#include "io/include_expand.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

std::string g_root;

void remove_root() {
  fs_remove_dir_r(os_fs(), g_root.c_str());
}

void write(const char* name, const char* text) {
  std::string path = g_root + "/" + name;
  file_write(path.c_str(), text, (uint32_t)strlen(text));
}

const std::string& root() {
  if (g_root.empty()) {
    char tmpl[] = "/tmp/fuzz_include_XXXXXX";
    check(mkdtemp(tmpl) != nullptr);
    g_root = tmpl;
    write("a.inc", "<a/>");
    write("self.xml", "s<?include \"self.xml\"?>");
    write("q.inc", "q<?include \"self.xml\"?>");
    atexit(remove_root);
    log_set_level(LOG_LEVEL_ERROR + 1);
  }
  return g_root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = root() + "/main.xml";
  std::string text((const char*)data, size);
  text = text.c_str();  // the expansion works on C text
  str_t out;
  str_init(&out, 0);
  ret_t ret = ve_str_expand_include(path.c_str(), &out, text.c_str());
  check(ret == RET_OK || ret == RET_FAIL);
  if (text.find("<?include") == std::string::npos) {
    check(ret == RET_OK && out.size == text.size() && memcmp(out.str, text.data(), out.size) == 0);
  }
  str_reset(&out);
  return 0;
}
