/*
 * Exercises the fixed-capacity glyph cache, which is keyed by code point and size, recycles its
 * least recently used entry when full, and frees glyphs through the destroy callback given at
 * init. Each test names its glyphs by storing a number in advance, records destroyed names through
 * RecordDestroy, and reads lookups back through Find. Tests write last_access directly to force a
 * recency order, then check which entries survive adds, shrinks and a long random run.
 */
#include "graphics/font/glyph_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "graphics/font/font.h"

namespace {

// Cleared in SetUp. A set counts each name once and makes comparisons ignore the order of
// destruction.
std::set<uint16_t> g_destroyed;  // advance of every glyph destroyed (it names the glyph)

ret_t RecordDestroy(glyph_t* g) {
  g_destroyed.insert(g->advance);
  return glyph_destroy(g);
}

glyph_t* NamedGlyph(uint16_t name) {
  glyph_t* g = glyph_create();
  g->advance = name;
  return g;
}

class GlyphCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed.clear(); }
  void TearDown() override { glyph_cache_deinit(&cache_); }
  uint16_t Find(uint32_t code, uint16_t size) {
    glyph_t g;
    memset(&g, 0, sizeof(g));
    // 0xffff marks a miss, so the names handed out must stay below it.
    g.advance = 0xffff;
    return glyph_cache_lookup(&cache_, code, size, &g) == RET_OK ? g.advance : 0xffff;
  }
  glyph_cache_t cache_ = {};
};

TEST_F(GlyphCacheTest, RecyclesTheLeastRecentlyUsed) {
  ASSERT_NE(glyph_cache_init(&cache_, 2, RecordDestroy), nullptr);
  glyph_cache_add(&cache_, 'A', 16, NamedGlyph(1));
  glyph_cache_add(&cache_, 'B', 16, NamedGlyph(2));
  // The pause lets the lookup of 'A' stamp a later access time than the adds, so 'B' is the oldest
  // entry when 'C' needs a slot.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(Find('A', 16), 1);
  glyph_cache_add(&cache_, 'C', 16, NamedGlyph(3));
  EXPECT_EQ(g_destroyed, std::set<uint16_t>({2}));
  EXPECT_EQ(Find('A', 16), 1);
  EXPECT_EQ(Find('C', 16), 3);
  EXPECT_EQ(Find('B', 16), 0xffff);
}

TEST_F(GlyphCacheTest, OfEqualTimesTheLowestEntryGoesAndSizesAreKeys) {
  ASSERT_NE(glyph_cache_init(&cache_, 3, RecordDestroy), nullptr);
  glyph_cache_add(&cache_, 'A', 16, NamedGlyph(1));
  glyph_cache_add(&cache_, 'A', 18, NamedGlyph(2));
  glyph_cache_add(&cache_, 'A', 20, NamedGlyph(3));
  EXPECT_EQ(Find('A', 18), 2);
  // With equal times, position breaks the tie: the entry at index 0 is recycled and the new glyph
  // takes its slot.
  for (uint32_t i = 0; i < 3; i++) cache_.items[i].last_access = 7;
  glyph_cache_add(&cache_, 'Z', 16, NamedGlyph(4));
  EXPECT_EQ(g_destroyed, std::set<uint16_t>({1}));
  EXPECT_EQ(cache_.items[0].code, (uint32_t)'Z');
  EXPECT_EQ(Find('A', 16), 0xffff);
  EXPECT_EQ(Find('A', 20), 3);
}

TEST_F(GlyphCacheTest, ShrinkKeepsTheMostRecent) {
  ASSERT_NE(glyph_cache_init(&cache_, 8, RecordDestroy), nullptr);
  for (uint16_t i = 1; i <= 4; i++) glyph_cache_add(&cache_, 'a' + i, 12, NamedGlyph(i));
  for (uint32_t i = 0; i < 4; i++) cache_.items[i].last_access = 100 + i * (i % 2 ? 10 : 1);
  // times 100, 110, 102, 130: glyph 4 then glyph 2 are the most recent
  EXPECT_EQ(glyph_cache_shrink(&cache_, 4), RET_OK);
  // Shrinking to the current count of four destroys nothing.
  EXPECT_TRUE(g_destroyed.empty());
  // Times 100 and 102 are the two oldest, so glyphs 1 and 3 are the ones destroyed.
  EXPECT_EQ(glyph_cache_shrink(&cache_, 2), RET_OK);
  EXPECT_EQ(g_destroyed, std::set<uint16_t>({1, 3}));
  EXPECT_EQ(cache_.size, 2u);
  EXPECT_EQ(Find('a' + 4, 12), 4);
  EXPECT_EQ(Find('a' + 2, 12), 2);
  EXPECT_EQ(Find('a' + 1, 12), 0xffff);
  // A limit of zero empties the cache and destroys every remaining glyph, four in all.
  EXPECT_EQ(glyph_cache_shrink(&cache_, 0), RET_OK);
  EXPECT_EQ(cache_.size, 0u);
  EXPECT_EQ(g_destroyed.size(), 4u);
  EXPECT_EQ(Find('a' + 4, 12), 0xffff);
}

TEST_F(GlyphCacheTest, BadArguments) {
  // A capacity of zero or a NULL cache makes init fail.
  EXPECT_EQ(glyph_cache_init(&cache_, 0, RecordDestroy), nullptr);
  EXPECT_EQ(glyph_cache_init(NULL, 4, RecordDestroy), nullptr);
  ASSERT_NE(glyph_cache_init(&cache_, 4, RecordDestroy), nullptr);
  glyph_t g;
  EXPECT_EQ(glyph_cache_lookup(NULL, 'a', 1, &g), RET_BAD_PARAMS);
  EXPECT_EQ(glyph_cache_lookup(&cache_, 'a', 1, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(glyph_cache_add(&cache_, 'a', 1, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(glyph_cache_shrink(NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(glyph_cache_deinit(NULL), RET_BAD_PARAMS);
}

// Whatever was added, recycled or shrunk, a lookup answers exactly what the entries hold.
TEST_F(GlyphCacheTest, LookupAgreesWithTheEntriesUnderChurn) {
  ASSERT_NE(glyph_cache_init(&cache_, 64, RecordDestroy), nullptr);
  std::mt19937 rng(7);
  uint16_t next_name = 1;
  for (int round = 0; round < 3000; round++) {
    // 300 codes times 3 sizes give 900 keys for 64 slots, so most adds recycle an entry.
    uint32_t code = 0x4e00 + rng() % 300;  // a few hundred keys: heavy recycling
    uint16_t size = (uint16_t)(12 + rng() % 3);
    if (rng() % 4 == 0) {
      // About a quarter of the rounds only look up, which refreshes recency when the key is
      // present.
      Find(code, size);
    } else {
      glyph_cache_add(&cache_, code, size, NamedGlyph(next_name++));
    }
    // Every 500 rounds the cache is shrunk to a random size below 64.
    if (round % 500 == 499) glyph_cache_shrink(&cache_, rng() % 64);
    for (uint32_t i = 0; i < cache_.size; i++) {
      cache_.items[i].last_access = rng() % 1000 + 1;  // scramble recency, keep the keys
    }
  }
  for (uint32_t code = 0x4e00; code < 0x4e00 + 300; code++) {
    for (uint16_t size = 12; size < 15; size++) {
      uint16_t expected = 0xffff;
      // The expected answer comes from scanning the entries directly, so the check holds in
      // whatever order eviction left them.
      for (uint32_t i = 0; i < cache_.size; i++) {
        if (cache_.items[i].code == code && cache_.items[i].size == size) {
          expected = cache_.items[i].glyph->advance;
          break;
        }
      }
      EXPECT_EQ(Find(code, size), expected) << code << " " << size;
    }
  }
}

}  // namespace
