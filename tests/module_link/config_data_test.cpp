/*
 * Exercises the key/value config store, each case in a fresh temporary directory. A store comes
 * from config_init_data with a bare name and is read with typed getters that answer their default
 * when a key is absent. It is changed with setters, written back by config_save, and must be
 * released with config_deinit_data. Saved files are compared byte for byte, and saves are
 * disturbed by a folder with the .new file's name, a refused close, or a plain file where the
 * config folder belongs.
 */
#include "module_link/config_data.h"

#include <sys/stat.h>

#include "io/support/refused_close.h"
#include "support/temp_dir.h"

namespace {

class ConfigDataTest : public TempDirTest {
 protected:
  // With content, config/name is written first so the store reads it; without content, the store
  // meets whatever is on disk. The mkdir result is ignored because the folder may already exist
  // from an earlier Load in the same case.
  config_data_t* Load(const std::string& name, const std::string* content = nullptr) {
    if (content != nullptr) {
      mkdir("config", 0755);
      WriteFile("config/" + name, *content);
    }
    return config_init_data(name.c_str());
  }
};

TEST_F(ConfigDataTest, MissingFileGivesEmptyStoreAndCreatesFolder) {
  config_data_t* s = Load("none");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(std::ifstream("config").good());
  // The path is kept even though no file exists yet, so a later save knows where to write.
  EXPECT_STREQ(s->path.str, "config/none");
  EXPECT_EQ(config_get_key_val_int(s, "a", 7), 7);
  EXPECT_STREQ(config_get_key_val_str(s, "a", "dflt"), "dflt");
  EXPECT_FLOAT_EQ(config_get_key_val_float(s, "a", 1.5f), 1.5f);
  config_deinit_data(s);
}

TEST_F(ConfigDataTest, ReadsTokensAndParsesNumbers) {
  std::string text = "a 12 b 0x1F c 0b101 d #10 e 2.5 f abc module_addr 0x48 ";
  config_data_t* s = Load("t", &text);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(config_get_key_val_int(s, "a", 0), 12);
  // 0x1F gives 31, 0b101 gives 5, and #10 is read as hex, giving 16.
  EXPECT_EQ(config_get_key_val_int(s, "b", 0), 31);
  EXPECT_EQ(config_get_key_val_int(s, "c", 0), 5);
  EXPECT_EQ(config_get_key_val_int(s, "d", 0), 16);
  EXPECT_FLOAT_EQ(config_get_key_val_float(s, "e", 0), 2.5f);
  // A value that is not a number reads as 0, not the default 9: the default answers only for an
  // absent key.
  EXPECT_EQ(config_get_key_val_int(s, "f", 9), 0);
  EXPECT_STREQ(config_get_key_val_str(s, "module_addr", ""), "0x48");
  config_deinit_data(s);
}

TEST_F(ConfigDataTest, MalformedFilesAreReadTokenByToken) {
  struct Case {
    std::string text;
    const char* key;
    const char* value;  // nullptr: key absent
  };
  // Values are fetched with a null default, so null means the key is absent while an empty string
  // is a key found with an empty token. The embedded NUL separates tokens just like a space does.
  const Case cases[] = {
      {"a  1 b 2 ", "a", ""},      // doubled space: an empty token
      {"a  1 b 2 ", "1", "b"},     // ... and the tokens after it swap roles
      {"a 1 a 2 ", "a", "1"},      // first occurrence wins
      {"a 1 last", "last", ""},    // last key without a value
      {"a 1\nb 2 ", "a", "1\nb"},  // a line break is part of a token
      {std::string("a\0b c ", 6), "a", "b"},
      {"", "a", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    config_data_t* s = Load("m", &c.text);
    ASSERT_NE(s, nullptr);
    const char* v = config_get_key_val_str(s, c.key, nullptr);
    EXPECT_STREQ(v, c.value);
    config_deinit_data(s);
  }
}

TEST_F(ConfigDataTest, SetterReplacesFirstAndAppendsNewKeysAtTheEnd) {
  std::string text = "a 1 b 2 a 3 ";
  config_data_t* s = Load("s", &text);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(config_set_key_val_int(s, "a", -5), RET_OK);
  EXPECT_EQ(config_set_key_val_str(s, "new", "x"), RET_OK);
  EXPECT_EQ(config_set_key_val_float(s, "f", 1.5f), RET_OK);
  EXPECT_EQ(config_set_key_val_u8(s, "u", 200), RET_OK);
  EXPECT_EQ(config_save(s), RET_OK);
  // Setting a replaces only its first value and keeps the later a 3. New keys follow in the order
  // they were set, floats take six decimals, and every pair ends in a space, the last one
  // included.
  EXPECT_EQ(ReadFile("config/s"), "a -5 b 2 a 3 new x f 1.500000 u 200 ");
  config_deinit_data(s);

  config_data_t* again = Load("s");
  EXPECT_EQ(config_get_key_val_int(again, "a", 0), -5);
  EXPECT_STREQ(config_get_key_val_str(again, "new", ""), "x");
  config_deinit_data(again);
}

TEST_F(ConfigDataTest, FailedSaveLeavesThePreviousFileWhole) {
  std::string text = "a 1 ";
  config_data_t* s = Load("keep", &text);
  ASSERT_NE(s, nullptr);
  config_set_key_val_str(s, "b", "2");
  // The new file cannot be written where a folder stands in its way.
  ASSERT_EQ(mkdir("config/keep.new", 0755), 0);
  EXPECT_NE(config_save(s), RET_OK);
  EXPECT_EQ(ReadFile("config/keep"), "a 1 ");
  rmdir("config/keep.new");
  // With the folder gone, the same store saves: keep gets the whole text and no .new file is left
  // behind.
  EXPECT_EQ(config_save(s), RET_OK);
  EXPECT_EQ(ReadFile("config/keep"), "a 1 b 2 ");
  EXPECT_EQ(ReadFile("config/keep.new"), "<missing>");
  config_deinit_data(s);
}

// A file system that tells a refused write only at the close (a network one): the new file may
// be cut short, so it never replaces the good one.
TEST_F(ConfigDataTest, ASaveWhoseCloseIsRefusedLeavesThePreviousFileWhole) {
  std::string text = "a 1 ";
  config_data_t* s = Load("keep", &text);
  ASSERT_NE(s, nullptr);
  config_set_key_val_str(s, "b", "2");
  ret_t saved;
  {
    // RefusedClose applies only inside this block, so only this save sees its close refused; the
    // result is kept for the checks after the block.
    RefusedClose refused;
    saved = config_save(s);
  }
  EXPECT_EQ(saved, RET_FAIL);
  EXPECT_EQ(ReadFile("config/keep"), "a 1 ");
  EXPECT_EQ(ReadFile("config/keep.new"), "<missing>");
  config_deinit_data(s);
}

TEST_F(ConfigDataTest, EmptyStoreSavesAnEmptyFile) {
  config_data_t* s = Load("empty");
  EXPECT_EQ(config_save(s), RET_OK);
  // An empty store writes nothing at all, not even a separator.
  EXPECT_EQ(ReadFile("config/empty"), "");
  config_deinit_data(s);
}

TEST_F(ConfigDataTest, FolderThatCannotBeCreatedStillGivesAStore) {
  WriteFile("config", "a file where the folder belongs");
  config_data_t* s = Load("x");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(config_get_key_val_int(s, "a", 3), 3);
  config_set_key_val_int(s, "a", 1);
  EXPECT_NE(config_save(s), RET_OK);
  config_deinit_data(s);
}

TEST(ConfigDataArgs, NullArguments) {
  EXPECT_EQ(config_init_data(nullptr), nullptr);
  EXPECT_EQ(config_get_key_val_int(nullptr, "a", 4), 4);
  EXPECT_EQ(config_set_key_val_str(nullptr, "a", "1"), RET_BAD_PARAMS);
  EXPECT_EQ(config_save(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(config_deinit_data(nullptr), RET_BAD_PARAMS);
}

}  // namespace
