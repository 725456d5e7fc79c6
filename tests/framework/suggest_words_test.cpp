/*
 * Tests the table that, for one character, loads the words that may follow it from a binary data
 * asset. build lays the data out by hand: two little-endian u32s (a tag and the entry count), an
 * index of (character, offset) pairs, then each list as a u32 count followed by NUL-terminated
 * UTF-16LE words. suggest_words_find fills sw->words with UTF-8 strings packed end to end and sets
 * words_nr, which words_of walks. Damaged data gives RET_OK with no words, while bad arguments
 * give RET_BAD_PARAMS.
 */
#include "framework/input_method/suggest_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/asset_info.h"
#include "core/mem.h"
#include "io/fs.h"

namespace {

typedef std::vector<std::pair<uint32_t, std::vector<std::u16string>>> lists_t;

void put_u32(std::string* out, uint32_t v) {
  // Little-endian, lowest byte first.
  for (int i = 0; i < 4; i++) out->push_back((char)((v >> (8 * i)) & 0xFF));
}

// The data file, laid out by hand: header, sorted index, then the lists.
std::string build(const lists_t& lists) {
  std::string index, words;
  for (const auto& entry : lists) {
    put_u32(&index, entry.first);
    // Offsets count from the start of the word section, not of the file.
    put_u32(&index, (uint32_t)words.size());
    put_u32(&words, (uint32_t)entry.second.size());
    for (const auto& w : entry.second) {
      for (char16_t u : w) {
        words.push_back((char)(u & 0xFF));
        words.push_back((char)(u >> 8));
      }
      // A UTF-16 terminator is two zero bytes.
      words.append(2, '\0');
    }
  }
  std::string out;
  put_u32(&out, 0xABCD);
  put_u32(&out, (uint32_t)lists.size());
  return out + index + words;
}

std::vector<std::string> words_of(const suggest_words_t* sw) {
  std::vector<std::string> out;
  const char* p = sw->words;
  for (uint32_t i = 0; i < sw->words_nr; i++) {
    out.push_back(p);
    p += strlen(p) + 1;
  }
  return out;
}

class SuggestWordsTest : public ::testing::Test {
 protected:
  // sw is created only on the first load; later loads replace the asset and repoint sw at it, so
  // one sw serves several data sets within a test.
  void load(const std::string& data) {
    if (asset != NULL) asset_info_destroy(asset);
    asset = asset_info_create(ASSET_TYPE_DATA, 0, "suggest_words_zh_cn.dat", (uint32_t)data.size());
    memcpy(asset->data, data.data(), data.size());
    if (sw == NULL) sw = suggest_words_create(asset);
    sw->asset = asset;
  }
  void TearDown() override {
    suggest_words_destroy(sw);
    asset_info_destroy(asset);
  }
  asset_info_t* asset = NULL;
  suggest_words_t* sw = NULL;
};

TEST_F(SuggestWordsTest, WordsOfACharacterFromTheSortedIndex) {
  // Entries are given in character order, as the index must be: 'a', then 你, then 我 by code unit.
  load(build({{u'a', {u"x"}}, {u'你', {u"好", u"们"}}, {u'我', {u"的"}}}));
  EXPECT_EQ(suggest_words_find(sw, u'你'), RET_OK);
  EXPECT_EQ(words_of(sw), (std::vector<std::string>{"好", "们"}));
  EXPECT_EQ(suggest_words_find(sw, u'我'), RET_OK);
  EXPECT_EQ(words_of(sw), (std::vector<std::string>{"的"}));
  EXPECT_EQ(suggest_words_find(sw, u'他'), RET_OK);  // no entry: no words
  EXPECT_EQ(sw->words_nr, 0u);
  // Character 0 is refused.
  EXPECT_EQ(suggest_words_find(sw, 0), RET_BAD_PARAMS);
  EXPECT_EQ(suggest_words_find(NULL, u'你'), RET_BAD_PARAMS);
  EXPECT_EQ(suggest_words_create(NULL), nullptr);
}

TEST_F(SuggestWordsTest, LongWordsAreCutAndTheListStopsAtTheLastWordThatFits) {
  std::u16string twenty(20, u'中');  // 15 kept: 45 bytes and a terminator
  load(build({{u'a', {twenty, u"ab", twenty, twenty, u"cd"}}}));
  suggest_words_find(sw, u'a');
  ASSERT_EQ(sw->words_nr, 3u);  // 46 + 3 + 46 = 95; a third long word would need 141
  std::vector<std::string> words = words_of(sw);
  std::string fifteen;
  for (int i = 0; i < 15; i++) fifteen += "中";
  EXPECT_EQ(words, (std::vector<std::string>{fifteen, "ab", fifteen}));
}

TEST_F(SuggestWordsTest, ListsReachingPastTheDataGiveNoWords) {
  std::string good = build({{u'a', {u"one", u"two"}}});
  std::string count_past_end = good;
  count_past_end[16] = 3;  // the list claims a third word the data lacks
  // Header and index entries are 8 bytes each, so a 6-byte cut ends inside the header and a
  // 12-byte cut inside the only index entry; "two" plus terminator is 8 bytes, so removing 4
  // leaves "tw" with no terminator.
  const struct {
    std::string data;
    uint32_t words;
  } cases[] = {
      {good.substr(0, 6), 0},              // header cut
      {good.substr(0, 12), 0},             // index cut
      {good.substr(0, good.size() - 4), 0},  // the second word cut: "tw"
      {good.substr(0, good.size() - 1), 0},  // the last terminator cut
      {count_past_end, 0},
      {good, 2},
      {[] {
         std::string d;
         put_u32(&d, 0);
         put_u32(&d, 0x20000000);  // an index far larger than the data
         return d;
       }(),
       0},
  };
  for (const auto& c : cases) {
    load(c.data);
    // Each damaged case still answers RET_OK, only with no words.
    EXPECT_EQ(suggest_words_find(sw, u'a'), RET_OK);
    EXPECT_EQ(sw->words_nr, c.words);
  }
  std::string offset_past_end = good;
  // Byte 12 is the lowest byte of the entry's offset; 0xF0 is 240, past the 36 bytes of good.
  offset_past_end[12] = (char)0xF0;  // the entry's offset points beyond the data
  load(offset_past_end);
  EXPECT_EQ(suggest_words_find(sw, u'a'), RET_OK);
  EXPECT_EQ(sw->words_nr, 0u);
}

}  // namespace

namespace {

// The build makes the data from the word list in res/suggest_words/zh_cn.txt.
TEST_F(SuggestWordsTest, BuiltDataHoldsTheWordList) {
  uint32_t size = 0;
  // The data file produced by the build from the word list.
  void* data = file_read(VE_RES_ROOT "/assets/default/raw/data/suggest_words_zh_cn.dat", &size);
  ASSERT_NE(data, nullptr);
  // load copies the bytes into the asset, so the read buffer can be freed right after.
  load(std::string((const char*)data, size));
  ve_mem_free(data);
  suggest_words_find(sw, u'中');
  EXPECT_EQ(words_of(sw), (std::vector<std::string>{"国", "文", "心", "间", "午", "华", "央", "学",
                                                    "级"}));
  suggest_words_find(sw, u'汉');  // the last line
  EXPECT_EQ(words_of(sw), (std::vector<std::string>{"字", "语", "族"}));
  // A character missing from the list gives no words.
  suggest_words_find(sw, u'龙');
  EXPECT_EQ(sw->words_nr, 0u);
}

}  // namespace
