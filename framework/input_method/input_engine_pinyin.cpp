// The pinyin engine: the typed letters go to the system's pinyin decoder and its Chinese
// candidates, after the letters themselves, fill the candidate buffer. The decoder is one
// instance per process; its system dictionary is the data asset "gpinyin.dat".
#include <fcntl.h>
#include <pinyinime.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/asset_info.h"
#include "core/mem.h"
#include "core/utf8.h"
#include "framework/input_method/input_engine.h"
#include "io/fs.h"
#include "io/resources/assets_manager.h"

namespace {

const char* const DICT_ASSET = "gpinyin.dat";
const char* const LANG = "zh_cn";
const char* const USER_DICT_FOLDER = "corvana";
const char* const USER_DICT_FILE = "pinyin_user.dat";
const uint32_t KEYS_CAPACITY = 16;
// The decoder reads at most this many letters of the typed keys.
const uint32_t SEARCH_MAX_KEYS = 14;
const size_t DECODER_MAX_LETTERS = 32;
const size_t DECODER_MAX_HANZI = 16;
const size_t CANDIDATE_UNITS = 32;
const uint32_t CANDIDATE_MAX_BYTES = 128;
// The decoder takes no user dictionary from a name it cannot open.
const char* const NO_USER_DICT = "";

// Creates folder (mode 0700) when missing; true when it is a folder we may write into.
bool private_folder(const char* folder) {
  if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && access(folder, W_OK | X_OK) == 0;
}

// The learned words live in the user's data folder; without a writable folder there is none.
void user_dict_path(char* path, uint32_t size) {
  path[0] = '\0';
  char home[FS_PATH_SIZE];
  char folder[FS_PATH_SIZE];
  if (fs_get_user_storage_path(os_fs(), home) != RET_OK || !private_folder(home)) return;
  int n = snprintf(folder, sizeof(folder), "%s/%s", home, USER_DICT_FOLDER);
  if (n < 0 || (uint32_t)n >= sizeof(folder) || !private_folder(folder)) return;
  n = snprintf(path, size, "%s/%s", folder, USER_DICT_FILE);
  if (n < 0 || (uint32_t)n >= size) path[0] = '\0';
}

// An asset only in memory reaches the decoder, which reads descriptors, through a memfd.
bool open_decoder_from_memory(const asset_info_t* asset, const char* user_dict) {
  int fd = memfd_create(DICT_ASSET, MFD_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (uint32_t done = 0; ok && done < asset->size;) {
    ssize_t n = write(fd, asset->data + done, asset->size - done);
    ok = n > 0;
    if (ok) done += (uint32_t)n;
  }
  ok = ok && ime_pinyin::im_open_decoder_fd(fd, 0, (long)asset->size, user_dict);
  close(fd);
  return ok;
}

bool open_decoder(assets_manager_t* am, const asset_info_t* asset) {
  char user_dict[FS_PATH_SIZE];
  user_dict_path(user_dict, sizeof(user_dict));
  const char* user = user_dict[0] != '\0' ? user_dict : NO_USER_DICT;
  char path[FS_PATH_SIZE];
  if (assets_manager_get_asset_path(am, ASSET_TYPE_DATA, DICT_ASSET, path, sizeof(path)) ==
          RET_OK &&
      ime_pinyin::im_open_decoder(path, user)) {
    return true;
  }
  return open_decoder_from_memory(asset, user);
}

// Once per engine; later searches find the dictionary held.
ret_t load_dict(input_engine_t* engine) {
  if (engine->dict_asset != NULL) return RET_OK;
  assets_manager_t* am = assets_manager();
  asset_info_t* asset = am != NULL ? assets_manager_ref(am, ASSET_TYPE_DATA, DICT_ASSET) : NULL;
  if (asset == NULL) return RET_FAIL;
  engine->dict_asset = asset;
  // A dictionary the decoder refuses only leaves the typed letters as the one candidate.
  open_decoder(am, asset);
  ime_pinyin::im_set_max_lens(DECODER_MAX_LETTERS, DECODER_MAX_HANZI);
  return RET_OK;
}

void add_decoder_candidates(input_engine_t* engine, size_t n) {
  for (size_t i = 0; i < n; i++) {
    ime_pinyin::char16 units[CANDIDATE_UNITS];
    if (ime_pinyin::im_get_candidate(i, units, CANDIDATE_UNITS) == NULL) continue;
    units[CANDIDATE_UNITS - 1] = 0;
    char text[CANDIDATE_MAX_BYTES + 1] = {0};
    ve_utf8_from_utf16((const wchar16_t*)units, text, sizeof(text));
    if (input_engine_add_candidate(engine, text) != RET_OK) break;
  }
}

ret_t pinyin_search(input_engine_t* engine, const char* keys) {
  if (load_dict(engine) != RET_OK) return RET_FAIL;
  size_t len = strlen(keys);
  size_t n = ime_pinyin::im_search(keys, len < SEARCH_MAX_KEYS ? len : SEARCH_MAX_KEYS);
  wbuffer_rewind(&engine->candidates);
  engine->candidates_nr = 0;
  if (*keys == '\0') {
    input_engine_reset_input(engine);
    input_engine_dispatch_candidates(engine, 0);
    return RET_OK;
  }
  input_engine_add_candidate(engine, keys);
  add_decoder_candidates(engine, n);
  input_engine_dispatch_candidates(engine, 0);
  return RET_OK;
}

const char* pinyin_get_lang(input_engine_t*) { return LANG; }

ret_t pinyin_reset_input(input_engine_t*) {
  ime_pinyin::im_reset_search();
  return RET_OK;
}

}  // namespace

input_engine_t* input_engine_create(input_method_t* im) {
  input_engine_t* engine = VE_ZALLOC(input_engine_t);
  if (engine == NULL) return NULL;
  str_init(&engine->keys, KEYS_CAPACITY);
  engine->search = pinyin_search;
  engine->get_lang = pinyin_get_lang;
  engine->reset_input = pinyin_reset_input;
  engine->im = im;
  return engine;
}

ret_t input_engine_destroy(input_engine_t* engine) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  if (engine->dict_asset != NULL) assets_manager_unref(assets_manager(), engine->dict_asset);
  str_reset(&engine->keys);
  ime_pinyin::im_close_decoder();
  ve_mem_free(engine);
  return RET_OK;
}
