/*
 * Tests the allocator stack, the log helpers and the ret-code name table. Most tests wrap a
 * private std allocator in an oom allocator and read the std counters: live blocks, live bytes and
 * their peaks. An out-of-memory callback records each retry, and the std counters show that failed
 * or refused sizes leave nothing counted. The global shorthands and ve_mem_calloc are checked for
 * 64-bit size overflow and for zeroing reused heap blocks. A pool test shows size classes,
 * fallback to the heap, and moving a block between pools on realloc.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/mem.h"

namespace {

// Arguments of each out-of-memory callback, in call order.
struct OomCalls {
  std::vector<uint32_t> tries;
  std::vector<uint32_t> sizes;
};

ret_t record_oom(void* ctx, uint32_t tries, uint32_t size) {
  OomCalls* calls = (OomCalls*)ctx;
  calls->tries.push_back(tries);
  calls->sizes.push_back(size);
  // Returning RET_OK still ends in a null result after five tries, as the tests below expect.
  return RET_OK;
}

// A private std + oom pair, so that other tests' allocations do not disturb the counts.
struct MemFixture : ::testing::Test {
  mem_allocator_std_t std_alloc;
  mem_allocator_oom_t oom_alloc;
  mem_allocator_t* a = nullptr;
  // Calls go through the oom layer into std_alloc, so the std counters see every block this
  // fixture allocates.
  void SetUp() override { a = mem_allocator_oom_init(&oom_alloc, mem_allocator_std_init(&std_alloc)); }
  // The handler is global and points at a stack object, so it is cleared before that object goes
  // out of scope.
  void TearDown() override { ve_mem_set_on_out_of_memory(nullptr, nullptr); }
};

TEST_F(MemFixture, CountsLiveBlocksAndKeepsPeaks) {
  void* p1 = mem_allocator_alloc(a, 1, __func__, __LINE__);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(std_alloc.used_nr, 1u);
  // The byte count is at least 8 for a one-byte request, so it tracks more than the requested
  // size.
  EXPECT_GE(std_alloc.used_size, 8u);
  // Realloc of null acts as a plain allocation and adds a second live block.
  void* p2 = mem_allocator_realloc(a, nullptr, 100, __func__, __LINE__);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(std_alloc.used_nr, 2u);
  uint32_t peak = std_alloc.used_size;
  mem_allocator_free(a, p1);
  mem_allocator_free(a, p2);
  // Freeing null leaves the counters unchanged.
  mem_allocator_free(a, nullptr);
  EXPECT_EQ(std_alloc.used_nr, 0u);
  EXPECT_EQ(std_alloc.used_size, 0u);
  // Peaks survive the frees: two blocks at most, and the byte peak read while both were live.
  EXPECT_EQ(std_alloc.max_used_nr, 2u);
  EXPECT_EQ(std_alloc.max_used_size, peak);
}

TEST_F(MemFixture, ReallocAdjustsSizeAndKeepsContents) {
  char* p = (char*)mem_allocator_alloc(a, 8, __func__, __LINE__);
  memcpy(p, "abcdefg", 8);
  p = (char*)mem_allocator_realloc(a, p, 4000, __func__, __LINE__);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abcdefg");
  EXPECT_EQ(std_alloc.used_nr, 1u);
  // After a resize the byte count matches the usable size of the new block.
  EXPECT_EQ(std_alloc.used_size, (uint32_t)malloc_usable_size(p));
  // Realloc to size 0 frees the block and returns null.
  EXPECT_EQ(mem_allocator_realloc(a, p, 0, __func__, __LINE__), nullptr);
  EXPECT_EQ(std_alloc.used_nr, 0u);
}

TEST_F(MemFixture, ImpossibleSizeReportsFiveTriesThenNull) {
  OomCalls calls;
  ve_mem_set_on_out_of_memory(record_oom, &calls);
  EXPECT_EQ(mem_allocator_alloc(a, 0xFFFFFFFF, __func__, __LINE__), nullptr);
  // The callback sees tries numbered 1 to 5 and the full requested size each time.
  EXPECT_EQ(calls.tries, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(calls.sizes, std::vector<uint32_t>(5, 0xFFFFFFFF));
  EXPECT_EQ(std_alloc.used_nr, 0u);
}

TEST_F(MemFixture, OversizedRoundingAndCallocOverflowNeverGiveShortBlocks) {
  OomCalls calls;
  ve_mem_set_on_out_of_memory(record_oom, &calls);
  // A size this close to 2^32 fails like an impossible one instead of wrapping when rounded up.
  EXPECT_EQ(mem_allocator_alloc(a, 0xFFFFFFFA, __func__, __LINE__), nullptr);
  EXPECT_EQ(calls.tries.size(), 5u);
  // 0x10000 * 0x10001 = 0x100010000 does not fit 32 bits; the global allocator reports five more
  // tries and returns null.
  EXPECT_EQ(ve_mem_calloc(0x10000, 0x10001, __func__, __LINE__), nullptr);
  EXPECT_EQ(calls.tries.size(), 10u);
}

// The shorthands count in 64 bits: sizes past 32 bits or negative fail, never a short block.
TEST(Mem, ShorthandsRefuseSizesBeyondThirtyTwoBits) {
  ve_mem_set_on_out_of_memory(nullptr, nullptr);
  // Cut to 32 bits this would be a request for 16 bytes.
  EXPECT_EQ(VE_MEM_ALLOC((uint64_t)1 << 32 | 16), nullptr);
  EXPECT_EQ(VE_MEM_ALLOC(-1), nullptr);
  // 4 bytes * 2^30 items = 2^32 bytes.
  EXPECT_EQ(VE_ZALLOCN(uint32_t, 1u << 30), nullptr);  // 2^32 bytes
  EXPECT_EQ(VE_ZALLOCN(uint8_t, (uint64_t)1 << 32 | 1), nullptr);
  EXPECT_EQ(VE_ZALLOCN(uint8_t, -2), nullptr);
  uint64_t* p = VE_ZALLOCN(uint64_t, 2);
  ASSERT_NE(p, nullptr);
  p[1] = 7;
  // A refused resize leaves the block as it was.
  EXPECT_EQ(VE_REALLOCT(uint64_t, p, 0x20000001u), nullptr);  // 2^32 + 8 bytes
  EXPECT_EQ(VE_MEM_REALLOC(p, (uint64_t)1 << 33), nullptr);
  EXPECT_EQ(p[1], 7u);
  // Shrinking from 2 to 4 items, here growing, keeps the item that was stored.
  p = VE_REALLOCT(uint64_t, p, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[1], 7u);
  VE_FREE(p);
}

TEST(Mem, CallocZeroesAndDefaultAllocatorIsStable) {
  mem_allocator_t* first = ve_mem_get_allocator();
  EXPECT_EQ(first, ve_mem_get_allocator());
  uint8_t* p = (uint8_t*)ve_mem_calloc(16, 4, __func__, __LINE__);
  ASSERT_NE(p, nullptr);
  // 16 items * 4 bytes = 64 bytes, all zero.
  for (int i = 0; i < 64; i++) EXPECT_EQ(p[i], 0);
  ve_mem_free(p);
  ve_mem_free(nullptr);
  EXPECT_EQ(ve_mem_init(), RET_OK);
  EXPECT_FALSE(ve_mem_is_valid_addr((void*)0x10000));
  EXPECT_TRUE(ve_mem_is_valid_addr((void*)0x10001));
}

// The heap hands back blocks it used before, small and large: each must come out of
// ve_mem_calloc all zeros, and a plain allocation right after must not be taken for zeroed.
TEST(Mem, CallocZeroesBlocksTheHeapUsedBefore) {
  // The sizes run from a small block to 4 MiB, and each is repeated so that freed blocks come
  // back.
  for (uint32_t size : {24u, 4096u, 300000u, 4u << 20}) {
    for (int round = 0; round < 3; round++) {
      uint8_t* dirty = (uint8_t*)ve_mem_alloc(size, __func__, __LINE__);
      ASSERT_NE(dirty, nullptr);
      memset(dirty, 0xAB, size);
      ve_mem_free(dirty);
      uint8_t* p = (uint8_t*)ve_mem_calloc(1, size, __func__, __LINE__);
      ASSERT_NE(p, nullptr);
      std::vector<uint8_t> zeros(size, 0);
      EXPECT_EQ(memcmp(p, zeros.data(), size), 0) << size;
      // The block is left dirty on free, so the next round's calloc may meet it again.
      memset(p, 0xCD, size);
      ve_mem_free(p);
    }
  }
}

TEST(Mem, DispatchOnMissingSlots) {
  // Every slot is null: dispatch returns RET_BAD_PARAMS or null, or does nothing.
  static const mem_allocator_vtable_t empty = {};
  mem_allocator_t bare = {&empty};
  EXPECT_EQ(mem_allocator_dump(&bare), RET_BAD_PARAMS);
  EXPECT_EQ(mem_allocator_destroy(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(mem_allocator_alloc(&bare, 8, __func__, __LINE__), nullptr);
  mem_allocator_free(&bare, (void*)&bare);  // no slot: nothing happens
  EXPECT_EQ(mem_allocator_std_init(nullptr), nullptr);
  EXPECT_EQ(mem_allocator_oom_init(nullptr, nullptr), nullptr);
}

TEST(MemPool, ServesFromFirstMatchingPoolAndFallsBack) {
  mem_allocator_std_t std_alloc;
  mem_allocator_pool_t pool;
  // Pool 0 holds 33 blocks of 16 bytes for sizes from 1; pool 1 holds 2 blocks of 32 bytes for
  // sizes from 17; the rest are unused.
  const uint8_t sizes[MEM_POOL_NR] = {16, 32, 0, 0, 0};
  const uint16_t mins[MEM_POOL_NR] = {1, 17, 0, 0, 0};
  const uint16_t counts[MEM_POOL_NR] = {33, 2, 0, 0, 0};
  mem_allocator_t* a = mem_allocator_pool_init(&pool, mem_allocator_std_init(&std_alloc), sizes, mins, counts);
  ASSERT_NE(a, nullptr);
  std::vector<void*> small;
  for (int i = 0; i < 33; i++) small.push_back(mem_allocator_alloc(a, 10, __func__, __LINE__));
  EXPECT_EQ(pool.pools[0]->used, 33);
  // Pool blocks sit next to each other, so block 32 starts 32 * 16 bytes after the pool start.
  EXPECT_EQ(small[32], pool.pools[0]->start + 32 * 16);
  uint32_t heap_blocks = std_alloc.used_nr;
  void* spill = mem_allocator_alloc(a, 10, __func__, __LINE__);  // pool 0 full: heap, not pool 1
  EXPECT_EQ(pool.pools[1]->used, 0);
  EXPECT_EQ(std_alloc.used_nr, heap_blocks + 1);
  // 20 bytes passes pool 1's minimum of 17, so the block moves to pool 1's first slot and frees
  // its pool 0 slot.
  void* grown = mem_allocator_realloc(a, small[0], 20, __func__, __LINE__);
  EXPECT_EQ(grown, pool.pools[1]->start);
  EXPECT_EQ(pool.pools[0]->used, 32);
  // 12 bytes still fits the 16-byte block, so the pointer stays the same.
  EXPECT_EQ(mem_allocator_realloc(a, small[1], 12, __func__, __LINE__), small[1]);
  mem_allocator_free(a, spill);
  mem_allocator_free(a, grown);
  for (int i = 1; i < 33; i++) mem_allocator_free(a, small[i]);
  EXPECT_EQ(pool.pools[0]->used, 0);
  // Destroying the pool returns its storage to std_alloc, so no block stays counted.
  EXPECT_EQ(mem_allocator_destroy(a), RET_OK);
  EXPECT_EQ(std_alloc.used_nr, 0u);
}

TEST(Log, PrintsAtOrAboveLevelWithoutDecoration) {
  int32_t old = log_get_level();
  log_set_level(LOG_LEVEL_INFO);
  testing::internal::CaptureStdout();
  log_debug("hidden %d\n", 1);
  log_info("info %d", 2);
  log_warn("|warn");
  log_error("|error\n");
  // The debug line is dropped below INFO, and nothing is added around the messages: no prefix and
  // no newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info 2|warn|error\n");
  EXPECT_EQ(log_dummy("x %d", 3), 0);
  log_set_level(old);
}

TEST(RetNames, TableInValueOrder) {
  int n = 0;
  // The table ends at a null name, and each entry's value equals its index.
  for (const ret_name_t* r = ret_names; r->name != nullptr; r++, n++) EXPECT_EQ(r->value, n);
  EXPECT_EQ(n, 22);
  EXPECT_STREQ(ret_code_to_name(RET_NOT_MODIFIED), "NOT_MODIFIED");
  EXPECT_STREQ(ret_code_to_name(RET_BAD_PARAMS), "BAD_PARAMS");
}

}  // namespace
