// Arbitrary bytes as the settings file of every module model: each model's loader fills its
// record from them, its saver writes the record back, and the loader reads what was saved.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "io/fs.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

struct model_t {
  const char* file;
  ret_t (*load)(void);
  ret_t (*save)(void);
};

const model_t MODELS[] = {
    {"config/qel5ka_config", qel5ka_config_load, qel5ka_config_save},
    {"config/qel7mb_config", qel7mb_config_load, qel7mb_config_save},
    {"config/vor1313_config", vor1313_config_load, vor1313_config_save},
    {"config/vor2323_config", vor2323_config_load, vor2323_config_save},
    {"config/vor3535_config", vor3535_config_load, vor3535_config_save},
    {"config/vor3737_config", vor3737_config_load, vor3737_config_save},
    {"config/vor3939_config", vor3939_config_load, vor3939_config_save},
};

std::string g_root;

void remove_root() { fs_remove_dir_r(os_fs(), g_root.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the system offers it: each input writes and renames seven files, which on
  // a disk shared with builds would hold the target to a few inputs a second.
  char shm[] = "/dev/shm/fuzz_model_settings_XXXXXX";
  char tmp[] = "/tmp/fuzz_model_settings_XXXXXX";
  const char* root = mkdtemp(shm) != nullptr ? shm : mkdtemp(tmp);
  check(root != nullptr);
  g_root = root;
  atexit(remove_root);
  log_set_level(LOG_LEVEL_ERROR + 1);
  return 0;
}

// The stores live in the folder "config" of the working folder, so each input runs in the
// scratch folder; the working folder is restored before libFuzzer, which reads and writes the
// paths of its command line relative to it, goes on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char cwd[4096];
  check(getcwd(cwd, sizeof(cwd)) != NULL && chdir(g_root.c_str()) == 0);
  fs_create_dir_r(os_fs(), "config");
  for (const model_t& m : MODELS) {
    check(file_write(m.file, data, (uint32_t)size) == RET_OK);
    check(m.load() == RET_OK);
    m.save();
    check(m.load() == RET_OK);
  }
  // Every input ends with the stores of empty files, so that it frees what it allocated and
  // libFuzzer has no leak to look for between inputs.
  for (const model_t& m : MODELS) {
    check(file_write(m.file, "", 0) == RET_OK);
    check(m.load() == RET_OK);
  }
  check(chdir(cwd) == 0);
  return 0;
}
