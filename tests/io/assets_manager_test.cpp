#include "io/resources/assets_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/path.h"
#include "io/resources/locale_info.h"
#include "tests/io/support/scratch_dir.h"

namespace {

// A resource folder under a scratch root, with the system information pointing at it.
class AssetsManagerTest : public ::testing::Test, protected ScratchDir {
 protected:
  void SetUp() override {
    MakeScratch("assets_");
    // The manager takes the pixel ratio from this global info, so every test starts at ratio 1 and
    // image tests change it through info_.
    system_info_init(2, "test", root_.c_str());
    info_ = system_info_get_global();
    system_info_set_device_pixel_ratio(info_, 1);
    am_ = assets_manager_create(30);
    ASSERT_NE(am_, nullptr);
    assets_manager_set_res_root(am_, root_.c_str());
    // All three event kinds are recorded so tests can compare the exact sequence.
    emitter_on(&am_->emitter, EVT_ASSET_LOADED, Record, this);
    emitter_on(&am_->emitter, EVT_ASSET_REMOVED, Record, this);
    emitter_on(&am_->emitter, EVT_ASSET_CACHE_CLEARED, Record, this);
  }
  void TearDown() override {
    assets_manager_destroy(am_);
    fs_remove_dir_r(os_fs(), root_.c_str());
  }
  void Put(const std::string& theme, const std::string& rel, const std::string& text) {
    // For example, Put("default", "fonts/default.ttf", ...) writes
    // root/assets/default/raw/fonts/default.ttf.
    std::string path = P("assets/" + theme + "/raw/" + rel);
    char dir[PATH_BUF_SIZE];
    path_dirname(path.c_str(), dir, sizeof(dir));
    ASSERT_EQ(fs_create_dir_r(os_fs(), dir), RET_OK);
    ASSERT_EQ(file_write(path.c_str(), text.data(), (uint32_t)text.size()), RET_OK);
  }
  static ret_t Record(void* ctx, event_t* e) {
    AssetsManagerTest* self = (AssetsManagerTest*)ctx;
    assets_event_t* evt = (assets_event_t*)e;
    // Cache-cleared events carry no asset, so they are recorded with an empty name.
    std::string name = evt->asset_info != NULL ? evt->asset_info->name : "";
    self->events_.push_back(std::to_string(e->type) + ":" + std::to_string(evt->asset_type) +
                            ":" + name);
    return RET_OK;
  }
  static std::string Text(const asset_info_t* info) {
    // A failed lookup reads as "<null>", so text comparisons fail readably instead of
    // dereferencing NULL.
    return info != NULL ? std::string((const char*)info->data, info->size) : "<null>";
  }

  system_info_t* info_ = NULL;
  assets_manager_t* am_ = NULL;
  std::vector<std::string> events_;
};

TEST_F(AssetsManagerTest, FontsAreCachedAndCounted) {
  Put("default", "fonts/default.ttf", "TTF");
  asset_info_t* a = assets_manager_ref(am_, ASSET_TYPE_FONT, "default");
  asset_info_t* b = assets_manager_ref(am_, ASSET_TYPE_FONT, "default");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Two references belong to the test and one to the cache, which keeps fonts after their users
  // let go.
  EXPECT_EQ(a->refcount, 3u);
  EXPECT_EQ(a->subtype, ASSET_TYPE_FONT_TTF);
  EXPECT_EQ(Text(a), "TTF");
  assets_manager_unref(am_, a);
  assets_manager_unref(am_, b);
  // The single event is the first load: the second ref was served from the cache, and the unrefs
  // left the cache's own reference.
  EXPECT_EQ(events_, std::vector<std::string>({"340:1:default"}));

  EXPECT_EQ(assets_manager_clear_asset(am_, ASSET_TYPE_FONT, "default"), RET_OK);
  EXPECT_EQ(events_.back(), "341:1:default");
  // The first clear dropped the cache entry and emitted an event, so a second clear finds nothing.
  EXPECT_EQ(assets_manager_clear_asset(am_, ASSET_TYPE_FONT, "default"), RET_NOT_FOUND);
  EXPECT_EQ(assets_manager_find_in_cache(am_, ASSET_TYPE_FONT, 0, "default"), nullptr);
}

TEST_F(AssetsManagerTest, ImagesAreLoadedEachTimeAndRemovedWithTheLastReference) {
  Put("default", "images/x2/logo.png", "PNG2");
  Put("default", "images/xx/logo.bmp", "BMPXX");
  system_info_set_device_pixel_ratio(info_, 2);
  asset_info_t* a = assets_manager_ref(am_, ASSET_TYPE_IMAGE, "logo");
  asset_info_t* b = assets_manager_ref(am_, ASSET_TYPE_IMAGE, "logo");
  ASSERT_NE(a, nullptr);
  // Images are not cached: each ref reads the file into a new record, and the last unref frees it
  // with an event.
  EXPECT_NE(a, b);
  // At ratio 2 the x2 folder is searched, so logo.png there wins over the bmp in xx.
  EXPECT_EQ(Text(a), "PNG2");
  EXPECT_EQ(a->subtype, ASSET_TYPE_IMAGE_PNG);
  assets_manager_unref(am_, a);
  assets_manager_unref(am_, b);
  EXPECT_EQ(events_.back(), "341:2:logo");

  system_info_set_device_pixel_ratio(info_, 1);  // x1 has nothing: images/xx is next
  asset_info_t* c = assets_manager_ref(am_, ASSET_TYPE_IMAGE, "logo");
  EXPECT_EQ(Text(c), "BMPXX");
  assets_manager_unref(am_, c);
}

TEST_F(AssetsManagerTest, SearchOrdersAndExtensions) {
  Put("default", "images/x1/a.png", "png");
  // The BMP subtype appends ".bmp" to the name, so asking for "a.png" as BMP reads this file while
  // the plain lookup reads a.png.
  Put("default", "images/x1/a.png.bmp", "bmp of a.png");
  Put("default", "images/x1/photo.jpeg", "jpeg");
  Put("default", "images/svg/icon.bsvg", "bsvg");
  Put("default", "images/xx/raw", "raw");
  Put("default", "styles/main.xml", "<style/>");
  Put("default", "data/blob", "blob");
  // Names leave out the extension where the file has one, and the manager tries the extensions for
  // the type and reports the match in subtype: "photo" finds photo.jpeg as JPG, "icon" finds
  // svg/icon.bsvg, and "raw" finds an extensionless file in xx as a raw file.
  struct {
    asset_type_t type;
    const char* name;
    const char* text;
    uint16_t subtype;
  } cases[] = {
      {ASSET_TYPE_IMAGE, "a.png", "png", ASSET_TYPE_IMAGE_PNG},
      {ASSET_TYPE_IMAGE, "photo", "jpeg", ASSET_TYPE_IMAGE_JPG},
      {ASSET_TYPE_IMAGE, "icon", "bsvg", ASSET_TYPE_IMAGE_BSVG},
      {ASSET_TYPE_IMAGE, "raw", "raw", ASSET_TYPE_IMAGE_RAW_FILE},
      {ASSET_TYPE_STYLE, "main", "<style/>", ASSET_TYPE_STYLE},
      {ASSET_TYPE_DATA, "blob", "blob", ASSET_TYPE_DATA},
  };
  for (const auto& c : cases) {
    asset_info_t* info = assets_manager_ref(am_, c.type, c.name);
    EXPECT_EQ(Text(info), c.text) << c.name;
    if (info != NULL) {
      EXPECT_EQ(info->subtype, c.subtype) << c.name;
    }
    // Unref is called even when a lookup failed, so it takes NULL; the refused-name loop below
    // does the same.
    assets_manager_unref(am_, info);
  }
  asset_info_t* bmp = assets_manager_ref_ex(am_, ASSET_TYPE_IMAGE, ASSET_TYPE_IMAGE_BMP, "a.png");
  EXPECT_EQ(Text(bmp), "bmp of a.png");
  assets_manager_unref(am_, bmp);
  EXPECT_EQ(assets_manager_ref(am_, ASSET_TYPE_IMAGE, "missing"), nullptr);
  EXPECT_EQ(assets_manager_ref(am_, ASSET_TYPE_IMAGE, ""), nullptr);
  EXPECT_EQ(assets_manager_ref(am_, ASSET_TYPE_IMAGE, NULL), nullptr);
}

TEST_F(AssetsManagerTest, ThemeFallsBackToDefaultAndClearsCachedTypes) {
  Put("default", "styles/only_default.bin", "default style");
  Put("dark", "fonts/f.ttf", "dark font");
  Put("default", "strings/en_US.bin", "strings");
  // Under "dark", a style only in the default theme is still found, while the font exists only in
  // dark.
  assets_manager_set_theme(am_, "dark");
  asset_info_t* style = assets_manager_ref(am_, ASSET_TYPE_STYLE, "only_default");
  asset_info_t* font = assets_manager_ref(am_, ASSET_TYPE_FONT, "f");
  asset_info_t* strings = assets_manager_ref(am_, ASSET_TYPE_STRINGS, "en_US");
  EXPECT_EQ(Text(style), "default style");
  EXPECT_EQ(Text(font), "dark font");
  assets_manager_unref(am_, style);
  assets_manager_unref(am_, font);
  assets_manager_unref(am_, strings);
  events_.clear();
  assets_manager_set_theme(am_, "default");
  // Switching the theme emits two nameless cache-cleared events and spares strings, which stay
  // cached. The dark-only font cannot be found under the default theme.
  EXPECT_EQ(events_, std::vector<std::string>({"342:3:", "342:1:"}));
  EXPECT_NE(assets_manager_find_in_cache(am_, ASSET_TYPE_STRINGS, 0, "en_US"), nullptr);
  EXPECT_EQ(assets_manager_ref(am_, ASSET_TYPE_FONT, "f"), nullptr);
}

TEST_F(AssetsManagerTest, LocaleNamesTryLanguageCountryThenLanguageThenNothing) {
  locale_info_t* locale = locale_info_create("zh", "CN");
  assets_manager_set_locale_info(am_, locale);
  Put("default", "images/x1/icon_zh.png", "zh");
  Put("default", "images/x1/icon_.png", "none");
  // "$locale$" becomes "zh_CN" first, then "zh". icon_zh wins here because icon_zh_CN does not
  // exist yet, and icon_.png, the empty substitution, loses to both.
  asset_info_t* info = assets_manager_ref(am_, ASSET_TYPE_IMAGE, "icon_$locale$");
  EXPECT_EQ(Text(info), "zh");
  assets_manager_unref(am_, info);
  Put("default", "images/x1/icon_zh_CN.png", "zh_CN");
  // Images are read afresh, so the newly written zh_CN file is picked up at once.
  info = assets_manager_ref(am_, ASSET_TYPE_IMAGE, "icon_$locale$");
  EXPECT_EQ(Text(info), "zh_CN");
  assets_manager_unref(am_, info);
  locale_info_destroy(locale);
}

TEST_F(AssetsManagerTest, FileNamesAreReadDirectlyAndDataCanBeAdded) {
  Write("direct.png", "direct");
  std::string name = "file://" + P("direct.png");
  asset_info_t* info = assets_manager_ref(am_, ASSET_TYPE_IMAGE, name.c_str());
  EXPECT_EQ(Text(info), "direct");
  EXPECT_EQ(info->subtype, ASSET_TYPE_IMAGE_PNG);
  assets_manager_unref(am_, info);

  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_EQ(assets_manager_add_data(am_, "mem", ASSET_TYPE_FONT, 1, bytes, 3), RET_OK);
  asset_info_t* added = assets_manager_ref(am_, ASSET_TYPE_FONT, "mem");
  ASSERT_NE(added, nullptr);
  // One reference is the manager's from add_data and one is this ref's.
  EXPECT_EQ(added->refcount, 2u);
  assets_manager_unref(am_, added);
}

TEST_F(AssetsManagerTest, AppletManagersAreSharedByNameAndFallBackToTheGlobalOne) {
  assets_manager_set(am_);
  // Applet managers need the global manager and an applet root. A name maps to one shared manager
  // rooted at applets/<name>.
  assets_managers_set_applets_root(P("applets").c_str());
  Put("default", "data/shared", "global data");
  assets_manager_t* a = assets_managers_ref("calc");
  assets_manager_t* b = assets_managers_ref("calc");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::string(assets_manager_get_res_root(a)), P("applets/calc"));
  asset_info_t* info = assets_manager_ref(a, ASSET_TYPE_DATA, "shared");
  // The applet folder has no such file, so the lookup falls back to the global manager's root.
  EXPECT_EQ(Text(info), "global data");
  assets_manager_unref(a, info);
  EXPECT_EQ(assets_managers_unref(a), RET_OK);
  EXPECT_EQ(assets_managers_unref(b), RET_OK);
  EXPECT_EQ(assets_managers_unref(b), RET_BAD_PARAMS);  // the list is gone with the last one
  // Both globals are reset so later tests do not see this root or a manager that TearDown
  // destroys.
  assets_managers_set_applets_root(NULL);
  assets_manager_set(NULL);
}

TEST_F(AssetsManagerTest, NamesThatClimbOutOfTheRootAreRefusedFileNamesAreNot) {
  Put("default", "ui/a..b.xml", "<dots/>");
  Put("default", "ui/inner/page.xml", "<page/>");
  Write("outside.xml", "<outside/>");
  // A ".." component is refused whichever separator is used, and each refusal is logged with the
  // name; "a..b" below has dots inside one component and is allowed.
  const char* refused[] = {"../../../outside", "inner/../page", "..", "inner\\..\\page"};
  for (const char* name : refused) {
    testing::internal::CaptureStdout();
    asset_info_t* info = assets_manager_ref(am_, ASSET_TYPE_UI, name);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(info, nullptr) << name;
    EXPECT_NE(log.find(name), std::string::npos) << log;
    assets_manager_unref(am_, info);
  }
  asset_info_t* dots = assets_manager_ref(am_, ASSET_TYPE_UI, "a..b");
  EXPECT_EQ(Text(dots), "<dots/>");
  assets_manager_unref(am_, dots);
  asset_info_t* inner = assets_manager_ref(am_, ASSET_TYPE_UI, "inner/page");
  EXPECT_EQ(Text(inner), "<page/>");
  assets_manager_unref(am_, inner);
  // A file name is read from the path it gives, ".." included: opening it is its job.
  std::string file = "file://" + P("assets/../outside.xml");
  asset_info_t* outside = assets_manager_ref(am_, ASSET_TYPE_UI, file.c_str());
  EXPECT_EQ(Text(outside), "<outside/>");
  assets_manager_unref(am_, outside);
}

TEST_F(AssetsManagerTest, AMissingThemeOrUiDescriptionIsLoggedWithItsName) {
  for (asset_type_t type : {ASSET_TYPE_STYLE, ASSET_TYPE_UI}) {
    testing::internal::CaptureStdout();
    // For styles and UI files, a missing asset is logged with its name as well as returning NULL.
    EXPECT_EQ(assets_manager_ref(am_, type, "nosuch_theme"), nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("nosuch_theme"), std::string::npos) << type;
  }
}

}  // namespace

namespace {

TEST_F(AssetsManagerTest, AssetPathIsTheFileTheSearchReadsAndNoneForAssetsInMemory) {
  Put("default", "data/dict.dat", "D");
  Put("dark", "ui/main.xml", "<window/>");
  assets_manager_set_theme(am_, "dark");
  char path[300];
  // The path is the file the search would read: data falls back to the default theme, while UI
  // comes from dark with .xml added.
  ASSERT_EQ(assets_manager_get_asset_path(am_, ASSET_TYPE_DATA, "dict.dat", path, sizeof(path)),
            RET_OK);  // through the default theme
  EXPECT_EQ(std::string(path), P("assets/default/raw/data/dict.dat"));
  ASSERT_EQ(assets_manager_get_asset_path(am_, ASSET_TYPE_UI, "main", path, sizeof(path)), RET_OK);
  EXPECT_EQ(std::string(path), P("assets/dark/raw/ui/main.xml"));

  const struct {
    asset_type_t type;
    const char* name;
    uint32_t size;
  } none[] = {
      {ASSET_TYPE_DATA, "missing.dat", sizeof(path)},
      {ASSET_TYPE_DATA, "../default/raw/data/dict.dat", sizeof(path)},
      {ASSET_TYPE_DATA, "dict.dat", 8},  // no room for the path
  };
  for (const auto& c : none) {
    // Each case gives RET_NOT_FOUND: a missing file, a name climbing out of the theme folder, or a
    // buffer of 8 bytes too short for the path.
    EXPECT_EQ(assets_manager_get_asset_path(am_, c.type, c.name, path, c.size), RET_NOT_FOUND)
        << c.name;
  }
  // In-memory data under the same name is found before the file and has no path, so the lookup now
  // fails even though dict.dat still exists.
  assets_manager_add_data(am_, "dict.dat", ASSET_TYPE_DATA, 0, (const uint8_t*)"M", 1);
  EXPECT_EQ(assets_manager_get_asset_path(am_, ASSET_TYPE_DATA, "dict.dat", path, sizeof(path)),
            RET_NOT_FOUND);
}

}  // namespace
