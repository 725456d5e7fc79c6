/*
 * Tests the reader that opens resources through the global asset manager, addressed as "type/name"
 * or as a bare name for data assets, both directly and through a factory registered for "asset".
 * The fixture builds a scratch resource tree, points the global manager at it, and removes both
 * afterwards.
 */
#include "io/data_reader_asset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/path.h"
#include "core/system_info.h"
#include "tests/io/support/scratch_dir.h"

namespace {

// A resource tree with one UI description and one data file, served by the global manager.
class DataReaderAssetTest : public ::testing::Test, protected ScratchDir {
 protected:
  void SetUp() override {
    MakeScratch("asset_reader_");
    // System info is set up with root_ before the manager is created and given the same root.
    system_info_init(2, "test", root_.c_str());
    system_info_set_device_pixel_ratio(system_info_get_global(), 1);
    Put("ui/main.xml", "<window/>");
    Put("data/foo", "0123456789");
    am_ = assets_manager_create(30);
    assets_manager_set_res_root(am_, root_.c_str());
    assets_manager_set(am_);
  }
  void TearDown() override {
    // The global is cleared before the manager is destroyed so nothing can reach a freed manager.
    assets_manager_set(NULL);
    assets_manager_destroy(am_);
    fs_remove_dir_r(os_fs(), root_.c_str());
  }
  void Put(const std::string& rel, const std::string& text) {
    // Files go under assets/default/raw in the scratch root, with their parent directories created
    // first.
    std::string path = P("assets/default/raw/" + rel);
    char dir[PATH_BUF_SIZE];
    path_dirname(path.c_str(), dir, sizeof(dir));
    ASSERT_EQ(fs_create_dir_r(os_fs(), dir), RET_OK);
    ASSERT_EQ(file_write(path.c_str(), text.data(), (uint32_t)text.size()), RET_OK);
  }
  static std::string ReadAll(data_reader_t* r) {
    char buf[64];
    int32_t n = data_reader_read(r, 0, buf, sizeof(buf));
    // Reads at most 64 bytes from offset 0; a negative count turns into "<fail>".
    return n >= 0 ? std::string(buf, (size_t)n) : "<fail>";
  }

  assets_manager_t* am_ = NULL;
};

TEST_F(DataReaderAssetTest, AddressesNameTypeAndAsset) {
  data_reader_t* ui = data_reader_asset_create("ui/main");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ReadAll(ui), "<window/>");
  EXPECT_EQ(data_reader_get_size(ui), 9u);
  data_reader_destroy(ui);

  data_reader_t* data = data_reader_asset_create("foo");  // no type: a data asset
  ASSERT_NE(data, nullptr);
  char buf[8];
  // Offset 7 of 10 bytes leaves 3; offsets at or past the end read 0.
  EXPECT_EQ(data_reader_read(data, 7, buf, sizeof(buf)), 3);  // cut at the end
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(data_reader_read(data, 10, buf, sizeof(buf)), 0);
  EXPECT_EQ(data_reader_read(data, 1000, buf, sizeof(buf)), 0);
  data_reader_destroy(data);

  // Unknown types or names, an empty string and a type with no name all give NULL.
  for (const char* missing : {"nosuch/x", "ui/nosuch", "data/nosuch", "", "ui/"}) {
    EXPECT_EQ(data_reader_asset_create(missing), nullptr) << missing;
  }
  EXPECT_EQ(data_reader_asset_create(NULL), nullptr);
  std::string long_type(40, 'u');
  // A 40-character type is refused as well.
  EXPECT_EQ(data_reader_asset_create((long_type + "/main").c_str()), nullptr);
}

TEST_F(DataReaderAssetTest, ReadsThroughTheFactoryAndNeedsAGlobalManager) {
  data_reader_factory_t* f = data_reader_factory_create();
  data_reader_factory_set(f);
  data_reader_factory_register(f, "asset", data_reader_asset_create);
  char url[DATA_URL_SIZE];
  ASSERT_STREQ(data_reader_asset_build_url("main", ASSET_TYPE_UI, url), "asset://ui/main");
  uint32_t size = 0;
  char* text = (char*)data_reader_read_all(url, &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, size), "<window/>");
  ve_mem_free(text);
  EXPECT_EQ(data_reader_asset_build_url("main", ASSET_TYPE_NONE, url), nullptr);
  EXPECT_EQ(data_reader_asset_build_url(NULL, ASSET_TYPE_UI, url), nullptr);

  assets_manager_set(NULL);
  // Without a global manager, the same name that opened before now gives NULL.
  EXPECT_EQ(data_reader_asset_create("ui/main"), nullptr);
  data_reader_factory_set(NULL);
  data_reader_factory_destroy(f);
}

}  // namespace
