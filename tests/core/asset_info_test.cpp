/*
 * Checks asset records and read-only files over memory. An asset is created with zeroed data,
 * keeps at most the last 31 characters of its name and is reference-counted, while ROM-flagged
 * records keep their count. A ROM file reads, seeks, tells and reports end of file over a buffer
 * or an asset's data, and refuses null arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/asset_info.h"
#include "core/rom_file.h"

namespace {

TEST(AssetInfo, CreateHoldsZeroedDataAndTerminator) {
  asset_info_t* a = asset_info_create(ASSET_TYPE_DATA, 3, "cfg.json", 5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(asset_info_get_type(a), ASSET_TYPE_DATA);
  EXPECT_EQ(a->subtype, 3);
  EXPECT_EQ(a->refcount, 1u);
  EXPECT_EQ(a->is_in_rom, 0);
  EXPECT_STREQ(asset_info_get_name(a), "cfg.json");
  // The data holds size plus one bytes, all zero, so i runs to 5 to include the terminator that
  // lets the later string compare of "hello" work.
  for (uint32_t i = 0; i <= 5; i++) EXPECT_EQ(a->data[i], 0) << i;
  memcpy(a->data, "hello", 5);
  EXPECT_STREQ((const char*)a->data, "hello");
  asset_info_unref(a);
  EXPECT_EQ(asset_info_create(1, 0, nullptr, 4), nullptr);
  EXPECT_EQ(asset_info_get_name(nullptr), nullptr);
  EXPECT_EQ(asset_info_get_type(nullptr), 0);
}

TEST(AssetInfo, LongNamesKeepTheirLast31Characters) {
  std::string n31(31, 'a');
  // A name of exactly 31 characters comes back as the same pointer; a longer name returns a
  // pointer into the same string, here 40 - 31 = 9 characters on.
  EXPECT_EQ(asset_info_shorten_name(n31.c_str()), n31.c_str());
  std::string n40 = "123456789" + std::string(31, 'b');
  EXPECT_STREQ(asset_info_shorten_name(n40.c_str()), n40.c_str() + 9);
  EXPECT_EQ(asset_info_shorten_name(nullptr), nullptr);

  asset_info_t* a = asset_info_create(ASSET_TYPE_IMAGE, 0, n40.c_str(), 0);
  EXPECT_EQ(std::string(a->name), n40.substr(9));
  asset_info_destroy(a);
}

TEST(AssetInfo, ReferenceCounting) {
  asset_info_t* a = asset_info_create(ASSET_TYPE_FONT, 1, "font", 1);
  asset_info_ref(a);
  EXPECT_EQ(a->refcount, 2u);
  asset_info_unref(a);
  EXPECT_EQ(a->refcount, 1u);
  asset_info_unref(a);  // freed here: the sanitizer reports a leak otherwise
  EXPECT_EQ(asset_info_ref(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(asset_info_unref(nullptr), RET_BAD_PARAMS);

  // A zeroed block flagged as in ROM: after one ref and two unrefs its count is still 1, and
  // destroy reports success.
  alignas(asset_info_t) uint8_t rom_block[sizeof(asset_info_t) + 4] = {};
  asset_info_t* rom = (asset_info_t*)rom_block;
  rom->is_in_rom = 1;
  rom->refcount = 1;
  asset_info_ref(rom);
  asset_info_unref(rom);
  asset_info_unref(rom);
  EXPECT_EQ(asset_info_destroy(rom), RET_OK);
  EXPECT_EQ(rom->refcount, 1u);
}

TEST(RomFile, ReadSeekTellEof) {
  uint8_t data[22];
  for (uint8_t i = 0; i < 22; i++) data[i] = i;
  rom_file_t* f = rom_fopen_buff(data, sizeof(data));
  ASSERT_NE(f, nullptr);
  uint8_t out[40] = {};
  EXPECT_EQ(rom_fread(out, 4, 10, f), 5u);  // 22 bytes copied, 5 whole items
  EXPECT_EQ(out[21], 21);
  EXPECT_EQ(rom_ftell(f), 22);
  EXPECT_EQ(rom_fread(out, 4, 10, f), 0u);
  EXPECT_TRUE(rom_feof(f));

  // From the end at 22, -4 gives 18, and the later +2 from there gives 20; seeking also clears the
  // end-of-file state.
  EXPECT_EQ(rom_fseek(f, -4, SEEK_END), 0);
  EXPECT_EQ(rom_ftell(f), 18);
  EXPECT_FALSE(rom_feof(f));
  EXPECT_EQ(rom_fseek(f, 2, SEEK_CUR), 0);
  EXPECT_EQ(rom_ftell(f), 20);
  EXPECT_EQ(rom_fseek(f, 100, SEEK_SET), 0);  // accepted; reads then give nothing
  EXPECT_EQ(rom_fread(out, 1, 1, f), 0u);
  EXPECT_EQ(rom_fread(out, 0, 1, f), 0u);
  EXPECT_EQ(rom_fwrite(out, 1, 3, f), 3u);
  EXPECT_EQ(rom_ferror(f), 0);
  EXPECT_EQ(rom_fclose(f), RET_OK);

  EXPECT_EQ(rom_fseek(nullptr, 0, SEEK_SET), 1);
  EXPECT_EQ(rom_ftell(nullptr), -1);
  EXPECT_TRUE(rom_feof(nullptr));
  EXPECT_EQ(rom_fclose(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(rom_fopen_buff(nullptr, 3), nullptr);
}

TEST(RomFile, OpensAnAssetsData) {
  asset_info_t* a = asset_info_create(ASSET_TYPE_DATA, 0, "dict", 3);
  memcpy(a->data, "xyz", 3);
  EXPECT_EQ(rom_fopen(a, nullptr), nullptr);
  rom_file_t* f = rom_fopen(a, "rb");
  char out[4] = {};
  EXPECT_EQ(rom_fread(out, 1, 8, f), 3u);
  EXPECT_STREQ(out, "xyz");
  rom_fclose(f);
  asset_info_unref(a);
}

}  // namespace
