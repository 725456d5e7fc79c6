// The pinyin engine over the build's dictionary: the expected candidates come from the decoder
// library asked directly, the 255-byte limit and the dictionary's sources are worked by hand.
#include <gtest/gtest.h>
#include <pinyinime.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/mem.h"
#include "core/utf8.h"
#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "io/fs.h"
#include "io/resources/assets_manager.h"

namespace {

// The build's dictionary file, read directly so it can be handed to the assets manager as
// in-memory data.
const std::string DICT_FILE = std::string(VE_RES_ROOT) + "/assets/default/raw/data/gpinyin.dat";

// Splits n NUL-terminated strings laid end to end, as candidate events carry them: "a\0bc" with n
// 2 gives "a" and "bc".
std::vector<std::string> split(const char* texts, uint32_t n) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < n; i++) {
    out.push_back(texts);
    texts += out.back().size() + 1;
  }
  return out;
}

// The decoder's own candidates for keys, as UTF-8.
std::vector<std::string> decoder_candidates(const char* keys) {
  // The decoder's search state is reset first so an earlier search does not shape this one.
  ime_pinyin::im_reset_search();
  size_t n = ime_pinyin::im_search(keys, strlen(keys));
  std::vector<std::string> out;
  for (size_t i = 0; i < n; i++) {
    ime_pinyin::char16 units[32];
    // A candidate the decoder fails to return is skipped; the rest are converted into a zeroed
    // 129-byte UTF-8 buffer.
    if (ime_pinyin::im_get_candidate(i, units, 32) == NULL) continue;
    char text[129] = {0};
    ve_utf8_from_utf16((const wchar16_t*)units, text, sizeof(text));
    out.push_back(text);
  }
  return out;
}

class PinyinEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh temporary folder as XDG_DATA_HOME, which is where the engine writes
    // its user dictionary.
    char tmp[] = "/tmp/pinyin_XXXXXX";
    ASSERT_NE(mkdtemp(tmp), nullptr);
    scratch = tmp;
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    system_info_init(0, "test", VE_RES_ROOT);
    system_info_set_device_pixel_ratio(system_info_get_global(), 1);
    am = assets_manager_create(10);
    assets_manager_set(am);
    // A null input method receives the candidates events, which on_candidates splits into shown
    // and counts.
    im = input_method_null_create();
    input_method_on(im, EVT_IM_SHOW_CANDIDATES, on_candidates, this);
    engine = input_engine_create(im);
    ASSERT_NE(engine, nullptr);
    input_engine_init(engine);
  }
  void TearDown() override {
    input_engine_deinit(engine);
    input_engine_destroy(engine);
    input_method_destroy(im);
    assets_manager_set(NULL);
    assets_manager_destroy(am);
    unsetenv("XDG_DATA_HOME");
    fs_remove_dir_r(os_fs(), scratch.c_str());
    system_info_deinit();
  }
  static ret_t on_candidates(void* ctx, event_t* e) {
    auto* self = (PinyinEngineTest*)ctx;
    auto* evt = (im_candidates_event_t*)e;
    self->shown = split(evt->candidates, evt->candidates_nr);
    self->events++;
    return RET_OK;
  }
  // Feeds the keys one at a time and stops at the first result that is not RET_OK, returning that
  // result.
  ret_t type(const char* keys) {
    ret_t ret = RET_OK;
    for (const char* k = keys; *k != '\0' && ret == RET_OK; k++) {
      ret = input_engine_input(engine, (uint32_t)*k);
    }
    return ret;
  }

  std::string scratch;
  assets_manager_t* am = NULL;
  input_method_t* im = NULL;
  input_engine_t* engine = NULL;
  std::vector<std::string> shown;
  int events = 0;
};

TEST_F(PinyinEngineTest, LettersComeFirstThenTheDecodersCandidatesUpTo255Bytes) {
  assets_manager_set_res_root(am, VE_RES_ROOT);
  ASSERT_EQ(type("shi"), RET_OK);
  EXPECT_STREQ(input_engine_get_lang(engine), "zh_cn");
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "shi");
  EXPECT_EQ(shown[1], "是");
  std::vector<std::string> direct = decoder_candidates("shi");
  ASSERT_GT(direct.size(), shown.size());  // "shi" has far more than fit
  // used starts at 4 (the 3 letters of "shi" plus a separator), and each shown candidate adds its
  // bytes plus one. The list stays within 255, and the next decoder candidate would have passed
  // it.
  uint32_t used = 4;
  for (size_t i = 1; i < shown.size(); i++) {
    EXPECT_EQ(shown[i], direct[i - 1]);
    used += (uint32_t)shown[i].size() + 1;
  }
  EXPECT_LE(used, 255u);
  EXPECT_GT(used + direct[shown.size() - 1].size() + 2, 255u);  // the next would not fit
}

TEST_F(PinyinEngineTest, BackspaceEmptiesTheListThenGoesToTheEdit) {
  assets_manager_set_res_root(am, VE_RES_ROOT);
  ASSERT_EQ(type("a"), RET_OK);
  EXPECT_EQ(shown.front(), "a");
  // The first backspace removes the one key and sends an empty candidate list.
  EXPECT_EQ(input_engine_input(engine, SDLK_BACKSPACE), RET_OK);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(engine->keys.size, 0u);
  int before = events;
  // With no keys left, backspace returns RET_FAIL and sends no event, leaving the key to the edit.
  EXPECT_EQ(input_engine_input(engine, SDLK_BACKSPACE), RET_FAIL);
  EXPECT_EQ(events, before);
}

TEST_F(PinyinEngineTest, WithoutTheDictionaryEveryKeyGoesToTheEdit) {
  // The empty scratch folder as resource root holds no dictionary, so none is loaded and each key
  // is refused.
  assets_manager_set_res_root(am, scratch.c_str());
  EXPECT_EQ(input_engine_input(engine, 'n'), RET_FAIL);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(engine->dict_asset, nullptr);
}

TEST_F(PinyinEngineTest, DictionaryOnlyInMemoryIsRead) {
  uint32_t size = 0;
  void* data = file_read(DICT_FILE.c_str(), &size);
  ASSERT_NE(data, nullptr);
  // The dictionary is only added as in-memory data under its asset name; this test sets no
  // resource root.
  assets_manager_add_data(am, "gpinyin.dat", ASSET_TYPE_DATA, 0, (const uint8_t*)data, size);
  ve_mem_free(data);
  ASSERT_EQ(type("zhongguo"), RET_OK);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "zhongguo");
  EXPECT_EQ(shown[1], "中国");
}

TEST_F(PinyinEngineTest, UserDictionaryLivesInAPrivateFolderOrNowhere) {
  assets_manager_set_res_root(am, VE_RES_ROOT);
  ASSERT_EQ(type("ni"), RET_OK);
  struct stat st;
  // The user dictionary is created in a subfolder of XDG_DATA_HOME made with mode 0700.
  ASSERT_EQ(stat((scratch + "/corvana").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(file_exist((scratch + "/corvana/pinyin_user.dat").c_str()));
  // The first engine goes here; a new one is made below, and TearDown destroys that one.
  input_engine_deinit(engine);
  input_engine_destroy(engine);

  // A file where the data folder should be: no user dictionary, the candidates still come.
  std::string blocked = scratch + "/blocked";
  // A plain file at the XDG_DATA_HOME path keeps the subfolder from being created.
  ASSERT_EQ(file_write(blocked.c_str(), "x", 1), RET_OK);
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  engine = input_engine_create(im);
  input_engine_init(engine);
  ASSERT_EQ(type("ni"), RET_OK);
  EXPECT_EQ(shown[1], "你");
  EXPECT_FALSE(dir_exist((blocked + "/corvana").c_str()));
}



TEST_F(PinyinEngineTest, OnlyTheDesktopKeepsThePlatformInputMethod) {
  const struct {
    int32_t app_type;
    bool native;
    const char* lang;
  } cases[] = {{2, true, NULL}, {1, false, "zh_cn"}, {0, false, "zh_cn"}};
  // app_type 2 keeps the platform input method, which reports no language; 1 and 0 get the
  // engine-backed one, reporting zh_cn.
  for (const auto& c : cases) {
    system_info_init(c.app_type, "test", VE_RES_ROOT);
    input_method_t* made = input_method_create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(input_method_is_native(made), c.native) << c.app_type;
    EXPECT_STREQ(input_method_get_lang(made), c.lang) << c.app_type;
    input_method_destroy(made);
  }
}

}  // namespace
