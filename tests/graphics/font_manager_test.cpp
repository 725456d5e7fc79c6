/*
 * Tests font lookup, caching and eviction in a font manager reading real files. SetUp makes a
 * temporary resource folder, initialises system info and a global assets manager rooted there, and
 * creates a global truetype font manager that loads through it. TearDown destroys both and removes
 * the folder. AddFont links the test font file under a given name, so every name loads the same
 * font. The tests then check which font a lookup returns and how the manager's fonts list grows on
 * loads and shrinks on asset events and unloads.
 */
#include "graphics/font/font_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/path.h"
#include "graphics/font/font_stb.h"
#include "io/fs.h"
#include "tests/graphics/support/stb_reference.h"

namespace {

// A resource folder whose fonts are links to the test font, with a global assets manager.
class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = "/tmp/fonts_XXXXXX";
    // mkdtemp replaces the X characters in place, so the string holds the created folder's name
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fonts_ = root_ + "/assets/default/raw/fonts";
    ASSERT_EQ(fs_create_dir_r(os_fs(), fonts_.c_str()), RET_OK);
    system_info_init(2, "test", root_.c_str());
    am_ = assets_manager_create(30);
    assets_manager_set_res_root(am_, root_.c_str());
    assets_manager_set(am_);
    fm_ = font_manager_create(font_loader_truetype());
    font_manager_set_assets_manager(fm_, am_);
    font_manager_set(fm_);
  }
  void TearDown() override {
    font_manager_destroy(fm_);
    assets_manager_destroy(am_);
    fs_remove_dir_r(os_fs(), root_.c_str());
  }
  void AddFont(const std::string& name) {
    // symlink fails if the link exists, so each name can be added once per test.
    ASSERT_EQ(symlink(TEST_FONT_PATH, (fonts_ + "/" + name + ".ttf").c_str()), 0);
  }

  std::string root_;
  std::string fonts_;
  assets_manager_t* am_ = NULL;
  font_manager_t* fm_ = NULL;
};

TEST_F(FontManagerTest, EmptyNamesMeanTheDefaultFont) {
  AddFont("default");
  font_t* a = font_manager_get_font(fm_, NULL, 18);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "default");
  EXPECT_EQ(font_manager_get_font(fm_, "", 18), a);
  // One cached font answers every size, so the list keeps one entry.
  EXPECT_EQ(font_manager_get_font(fm_, "default", 40), a);  // one font serves every size
  EXPECT_EQ(fm_->fonts.size, 1u);
  EXPECT_EQ(font_manager_get_font(NULL, "default", 18), nullptr);
}

TEST_F(FontManagerTest, MissingNamesFallToTheDefaultFont) {
  // With no default font either, a missing name gives null; once the default exists it answers,
  // still without a second entry.
  EXPECT_EQ(font_manager_get_font(fm_, "nothing", 18), nullptr);  // no default either
  AddFont("default");
  font_t* def = font_manager_get_font(fm_, "nothing", 18);
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(def->name, "default");
  EXPECT_EQ(font_manager_get_font(fm_, "nothing", 12), def);
  EXPECT_EQ(fm_->fonts.size, 1u);
}

TEST_F(FontManagerTest, LongNamesAreLookedUpByTheirLastCharacters) {
  std::string longer = "abcdefghi0123456789012345678901234567890";  // 40 characters
  // The last 31 of the 40 characters name the file that the lookup of the full name finds.
  std::string tail = longer.substr(longer.size() - 31);
  AddFont(tail);
  font_t* font = font_manager_get_font(fm_, longer.c_str(), 18);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(font->name), tail);
}

TEST_F(FontManagerTest, AssetEventsDropFonts) {
  AddFont("default");
  AddFont("other");
  ASSERT_NE(font_manager_get_font(fm_, "default", 18), nullptr);
  ASSERT_NE(font_manager_get_font(fm_, "other", 18), nullptr);
  EXPECT_EQ(fm_->fonts.size, 2u);
  assets_event_t e;
  assets_event_init(&e, am_, EVT_ASSET_CACHE_CLEARED, ASSET_TYPE_IMAGE, NULL);
  // A cache event for images leaves the font list untouched.
  emitter_dispatch(&am_->emitter, &e.e);  // images do not concern fonts
  EXPECT_EQ(fm_->fonts.size, 2u);

  // Clearing one font asset removes just that font from the list.
  ASSERT_EQ(assets_manager_clear_asset(am_, ASSET_TYPE_FONT, "other"), RET_OK);
  ASSERT_EQ(fm_->fonts.size, 1u);
  EXPECT_STREQ(((font_t*)fm_->fonts.elms[0])->name, "default");

  assets_manager_set_theme(am_, "default");  // clears the cached fonts
  EXPECT_EQ(fm_->fonts.size, 0u);
  // After the theme change the font is loaded from the folder again.
  EXPECT_NE(font_manager_get_font(fm_, "other", 18), nullptr);  // loads again
}

TEST_F(FontManagerTest, UnloadingAFontDropsItsAsset) {
  AddFont("default");
  ASSERT_NE(font_manager_get_font(fm_, NULL, 18), nullptr);
  EXPECT_NE(assets_manager_find_in_cache(am_, ASSET_TYPE_FONT, 0, "default"), nullptr);
  // Unloading removes the font from both the list and the asset cache; a repeat finds nothing and
  // a null manager fails.
  EXPECT_EQ(font_manager_unload_font(fm_, "default", 0), RET_OK);
  EXPECT_EQ(fm_->fonts.size, 0u);
  EXPECT_EQ(assets_manager_find_in_cache(am_, ASSET_TYPE_FONT, 0, "default"), nullptr);
  EXPECT_EQ(font_manager_unload_font(fm_, "default", 0), RET_NOT_FOUND);
  EXPECT_EQ(font_manager_unload_font(NULL, "default", 0), RET_FAIL);
}

TEST_F(FontManagerTest, AppletManagersShareByNameAndBorrowGlobalFonts) {
  // A font the global manager holds without any asset behind it.
  const std::vector<uint8_t>& data = TestFontData();
  // Built from memory and added straight to the global manager, so no asset file stands behind it.
  font_t* special = font_truetype_create("special", data.data(), (uint32_t)data.size());
  ASSERT_EQ(font_manager_add_font(fm_, special), RET_OK);
  font_manager_t* a = font_managers_ref("calc");
  ASSERT_NE(a, nullptr);
  // Refs by the same name give the same manager and raise its count to 2.
  EXPECT_EQ(font_managers_ref("calc"), a);
  EXPECT_EQ(a->refcount, 2);
  // The applet has no such asset: the global font answers and stays the global's.
  EXPECT_EQ(font_manager_get_font(a, "special", 18), special);
  EXPECT_EQ(a->fonts.size, 0u);
  EXPECT_EQ(font_managers_unref(a), RET_OK);
  EXPECT_EQ(font_managers_unref(a), RET_OK);
  font_manager_t* fresh = font_managers_ref("calc");
  ASSERT_NE(fresh, nullptr);
  // After both unrefs, a new ref by that name starts again at count 1.
  EXPECT_EQ(fresh->refcount, 1);
  EXPECT_EQ(font_managers_unref(fresh), RET_OK);
  glyph_t g;
  // The borrowed font still works from the global manager after the applet manager is released.
  EXPECT_EQ(font_get_glyph(font_manager_get_font(fm_, "special", 18), 'a', 18, &g), RET_OK);
}

TEST_F(FontManagerTest, ShrinkAndUnloadAll) {
  AddFont("default");
  font_t* font = font_manager_get_font(fm_, NULL, 18);
  glyph_t g;
  ASSERT_EQ(font_get_glyph(font, 0x4E2D, 18, &g), RET_OK);
  // Shrinking with a limit of 0 follows a cached glyph, then unloading empties the list; a null
  // manager fails both.
  EXPECT_EQ(font_manager_shrink_cache(fm_, 0), RET_OK);
  EXPECT_EQ(font_manager_unload_all(fm_), RET_OK);
  EXPECT_EQ(fm_->fonts.size, 0u);
  EXPECT_EQ(font_manager_shrink_cache(NULL, 0), RET_FAIL);
  EXPECT_EQ(font_manager_unload_all(NULL), RET_FAIL);
}

}  // namespace
