/*
 * Tests the registry that keeps, for each registered canvas, back-end records for bitmaps and
 * named fonts, and hands each record back to a destroy callback when it is dropped. SetUp
 * registers two static canvases with logging callbacks, so most tests check the log to see which
 * records were released, through which callback, and in what order. Bitmaps come either from the
 * global image manager through cached() or are owned by the test; unloading or destroying a bitmap
 * reaches the registry through the bitmap's hook and drops its records. TearDown destroys the
 * image manager before the registry.
 */
#include "graphics/vgcanvas_asset_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/image/image_manager.h"
#include "graphics/vgcanvas.h"

namespace {

using Log = std::vector<std::string>;

// Each callback appends one line, and tests compare the whole log, so the order of releases is
// checked too.
Log s_log;
// Only their addresses are used, as keys; vg_name maps them back to "a" or "b" for the log.
vgcanvas_t s_vg_a, s_vg_b;

// "null" is what the callbacks receive when the registry itself is destroyed.
std::string vg_name(vgcanvas_t* vg) {
  return vg == &s_vg_a ? "a" : (vg == &s_vg_b ? "b" : (vg == nullptr ? "null" : "?"));
}

// record is always REC_A or REC_B in these tests, so it logs as "ra" or "rb".
ret_t destroy_image(vgcanvas_t* vg, void* record) {
  s_log.push_back("image " + vg_name(vg) + " " + (const char*)record);
  return RET_OK;
}

// Tests pass small integers cast to pointers as ids, so (void*)3 for "sans" on canvas a logs "font
// a sans 3".
ret_t destroy_font(vgcanvas_t* vg, const char* name, void* id) {
  s_log.push_back("font " + vg_name(vg) + " " + name + " " + std::to_string((intptr_t)id));
  return RET_OK;
}

// Differs from destroy_image only in its prefix, so the log shows which callback a record was
// added with.
ret_t other_destroy_image(vgcanvas_t* vg, void* record) {
  s_log.push_back("other " + vg_name(vg) + " " + (const char*)record);
  return RET_OK;
}

// Arrays give writable, distinct addresses to use as records.
char REC_A[] = "ra", REC_B[] = "rb";

class VgcanvasAssetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_log.clear();
    am = vgcanvas_asset_manager_create();
    ASSERT_NE(am, nullptr);
    ASSERT_EQ(vgcanvas_asset_manager_add_vg(am, &s_vg_a, destroy_image, destroy_font), RET_OK);
    ASSERT_EQ(vgcanvas_asset_manager_add_vg(am, &s_vg_b, destroy_image, destroy_font), RET_OK);
    im = image_manager_create();
    image_manager_set(im);
  }
  void TearDown() override {
    // The image manager goes first, as at shut-down: its bitmaps' hooks reach the manager.
    image_manager_set(nullptr);
    image_manager_destroy(im);
    // A test that destroys the registry itself leaves am null.
    if (am != nullptr) vgcanvas_asset_manager_destroy(am);
  }
  // A copy of a bitmap cached in the global image manager under name.
  bitmap_t cached(const char* name) {
    // The owner's pixels pass to the image manager; the lookup returns a bitmap_t for that cached
    // image, and a second lookup gives another struct for the same image.
    bitmap_t owner;
    EXPECT_EQ(bitmap_init(&owner, 2, 2, BITMAP_FMT_BGRA8888, nullptr), RET_OK);
    EXPECT_EQ(image_manager_add(im, name, &owner), RET_OK);  // takes the pixels over
    bitmap_t copy;
    EXPECT_EQ(image_manager_lookup(im, name, &copy), RET_OK);
    return copy;
  }
  vgcanvas_asset_manager_t* am;
  image_manager_t* im;
};

TEST_F(VgcanvasAssetManagerTest, TwoCanvasesShareOneEntryUntilTheBitmapIsUnloaded) {
  bitmap_t first = cached("icon");
  bitmap_t second;
  ASSERT_EQ(image_manager_lookup(im, "icon", &second), RET_OK);
  ASSERT_EQ(vgcanvas_asset_manager_add_image(am, &s_vg_a, &first, REC_A), RET_OK);
  ASSERT_EQ(vgcanvas_asset_manager_add_image(am, &s_vg_b, &second, REC_B), RET_OK);
  // Two bitmap_t structs for one cached image share a single entry, so canvas b's record is found
  // through first as well.
  EXPECT_EQ(am->images.size, 1u);
  ret_t ret;
  EXPECT_EQ(vgcanvas_asset_manager_get_image(am, &s_vg_b, &first, &ret), REC_B);
  EXPECT_EQ(ret, RET_OK);

  // Unloading the image releases both canvases' records, a before b, and empties the registry.
  ASSERT_EQ(image_manager_unload_bitmap(im, &first), RET_OK);
  EXPECT_EQ(s_log, Log({"image a ra", "image b rb"}));
  EXPECT_EQ(am->images.size, 0u);
  EXPECT_EQ(vgcanvas_asset_manager_get_image(am, &s_vg_a, &first, &ret), nullptr);
  EXPECT_EQ(ret, RET_FAIL);
  bitmap_destroy(&first);
  bitmap_destroy(&second);
}

TEST_F(VgcanvasAssetManagerTest, TheLastRecordOfACachedBitmapUnloadsIt) {
  bitmap_t copy = cached("icon");
  vgcanvas_asset_manager_add_image(am, &s_vg_a, &copy, REC_A);
  vgcanvas_asset_manager_add_image(am, &s_vg_b, &copy, REC_B);
  // The image stays cached while canvas b still holds a record.
  EXPECT_EQ(vgcanvas_asset_manager_remove_image(am, &s_vg_a, &copy), RET_OK);
  EXPECT_TRUE(image_manager_has_bitmap(im, &copy));
  // With a null bitmap every image record of canvas b goes; that was the last record, so the image
  // is unloaded.
  EXPECT_EQ(vgcanvas_asset_manager_remove_image(am, &s_vg_b, nullptr), RET_OK);
  EXPECT_FALSE(image_manager_has_bitmap(im, &copy));
  EXPECT_EQ(am->images.size, 0u);
  EXPECT_EQ(s_log, Log({"image a ra", "image b rb"}));
  bitmap_destroy(&copy);
}

TEST_F(VgcanvasAssetManagerTest, AnUncachedBitmapOutlivingItsEntryIsDestroyedSafely) {
  bitmap_t own;
  ASSERT_EQ(bitmap_init(&own, 2, 2, BITMAP_FMT_BGRA8888, nullptr), RET_OK);
  ASSERT_EQ(vgcanvas_asset_manager_add_image(am, &s_vg_a, &own, REC_A), RET_OK);
  // Dropping the canvas releases its record, but the bitmap's hook stays set.
  ASSERT_EQ(vgcanvas_asset_manager_remove_vg(am, &s_vg_a), RET_OK);
  EXPECT_EQ(s_log, Log({"image a ra"}));
  // Its hook still runs; the entry it pointed to is gone (AddressSanitizer watches).
  EXPECT_EQ(bitmap_destroy(&own), RET_OK);
  // The hook finds no entry and logs nothing more.
  EXPECT_EQ(s_log.size(), 1u);
}

TEST_F(VgcanvasAssetManagerTest, DestroyingAnUncachedBitmapDropsItsRecords) {
  bitmap_t own;
  ASSERT_EQ(bitmap_init(&own, 2, 2, BITMAP_FMT_BGRA8888, nullptr), RET_OK);
  vgcanvas_asset_manager_add_image(am, &s_vg_a, &own, REC_A);
  bitmap_destroy(&own);
  // Without any removal, destroying the bitmap releases its record through the hook.
  EXPECT_EQ(s_log, Log({"image a ra"}));
  EXPECT_EQ(am->images.size, 0u);
}

TEST_F(VgcanvasAssetManagerTest, FontsAreKeptPerCanvasByName) {
  ASSERT_EQ(vgcanvas_asset_manager_add_font(am, &s_vg_a, "sans", (void*)3), RET_OK);
  ASSERT_EQ(vgcanvas_asset_manager_add_font(am, &s_vg_b, "sans", (void*)5), RET_OK);
  ASSERT_EQ(vgcanvas_asset_manager_add_font(am, &s_vg_a, "mono", (void*)4), RET_OK);
  // One font entry per name, shared by canvases: "sans" for a and b is one entry, "mono" another.
  EXPECT_EQ(am->fonts.size, 2u);
  ret_t ret;
  EXPECT_EQ(vgcanvas_asset_manager_get_font(am, &s_vg_b, "sans", &ret), (void*)5);
  EXPECT_EQ(ret, RET_OK);
  EXPECT_EQ(vgcanvas_asset_manager_get_font(am, &s_vg_b, "mono", &ret), nullptr);
  EXPECT_EQ(ret, RET_FAIL);

  // A null name removes every font of canvas a; the log is sorted below because the release order
  // across names is not checked.
  EXPECT_EQ(vgcanvas_asset_manager_remove_font(am, &s_vg_a, nullptr), RET_OK);
  EXPECT_EQ(am->fonts.size, 1u);  // "mono" had no other canvas
  EXPECT_EQ(vgcanvas_asset_manager_remove_font(am, &s_vg_b, "sans"), RET_OK);
  EXPECT_EQ(am->fonts.size, 0u);
  Log expected = {"font a mono 4", "font a sans 3", "font b sans 5"};
  std::sort(s_log.begin(), s_log.end());
  EXPECT_EQ(s_log, expected);
}

TEST_F(VgcanvasAssetManagerTest, RemovingACanvasReleasesItsFontsThenItsImages) {
  bitmap_t copy = cached("icon");
  vgcanvas_asset_manager_add_image(am, &s_vg_a, &copy, REC_A);
  vgcanvas_asset_manager_add_font(am, &s_vg_a, "sans", (void*)1);
  vgcanvas_asset_manager_add_font(am, &s_vg_b, "sans", (void*)2);
  EXPECT_EQ(vgcanvas_asset_manager_remove_vg(am, &s_vg_a), RET_OK);
  // Fonts are released before images; afterwards canvas a is unknown, so removals answer
  // RET_NOT_FOUND and additions RET_BAD_PARAMS.
  EXPECT_EQ(s_log, Log({"font a sans 1", "image a ra"}));
  EXPECT_EQ(vgcanvas_asset_manager_remove_vg(am, &s_vg_a), RET_NOT_FOUND);
  EXPECT_EQ(vgcanvas_asset_manager_add_font(am, &s_vg_a, "sans", (void*)1), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_add_image(am, &s_vg_a, &copy, REC_A), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_remove_font(am, &s_vg_a, nullptr), RET_NOT_FOUND);
  EXPECT_EQ(vgcanvas_asset_manager_remove_image(am, &s_vg_a, nullptr), RET_NOT_FOUND);
  bitmap_destroy(&copy);
}

TEST_F(VgcanvasAssetManagerTest, DestroyingTheManagerHandsEveryRecordBackWithoutACanvas) {
  bitmap_t own;
  ASSERT_EQ(bitmap_init(&own, 2, 2, BITMAP_FMT_BGRA8888, nullptr), RET_OK);
  vgcanvas_asset_manager_add_image(am, &s_vg_a, &own, REC_A);
  vgcanvas_asset_manager_add_font(am, &s_vg_b, "sans", (void*)7);
  own.backend_image_destroy = nullptr;  // the bitmap outlives the manager here
  // Destroying the registry releases every record with a null canvas, fonts first.
  EXPECT_EQ(vgcanvas_asset_manager_destroy(am), RET_OK);
  am = nullptr;
  EXPECT_EQ(s_log, Log({"font null sans 7", "image null ra"}));
  bitmap_destroy(&own);
}

TEST_F(VgcanvasAssetManagerTest, RegisteringTwiceKeepsTheIdAndTakesTheNewCallbacks) {
  bitmap_t own;
  ASSERT_EQ(bitmap_init(&own, 2, 2, BITMAP_FMT_BGRA8888, nullptr), RET_OK);
  vgcanvas_asset_manager_add_image(am, &s_vg_b, &own, REC_B);
  // Registering b again keeps its id (next_id stays 2) and sets the callbacks used for later
  // records only.
  EXPECT_EQ(vgcanvas_asset_manager_add_vg(am, &s_vg_b, other_destroy_image, destroy_font),
            RET_OK);
  EXPECT_EQ(am->vgs.size, 2u);
  EXPECT_EQ(am->next_id, 2u);
  // The record keeps the callback it was added with; new records take the new one.
  EXPECT_EQ(vgcanvas_asset_manager_get_image(am, &s_vg_b, &own, nullptr), REC_B);
  vgcanvas_asset_manager_add_image(am, &s_vg_b, &own, REC_A);
  bitmap_destroy(&own);
  EXPECT_EQ(s_log, Log({"image b rb", "other b ra"}));
}

TEST_F(VgcanvasAssetManagerTest, NullArgumentsAreRefused) {
  bitmap_t own = {};
  ret_t ret = RET_OK;
  EXPECT_EQ(vgcanvas_asset_manager_add_vg(nullptr, &s_vg_a, nullptr, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_add_vg(am, nullptr, nullptr, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_remove_vg(am, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_add_image(am, &s_vg_a, nullptr, REC_A), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_add_font(am, &s_vg_a, nullptr, nullptr), RET_BAD_PARAMS);
  // A null registry sets ret to RET_FAIL as well as returning null.
  EXPECT_EQ(vgcanvas_asset_manager_get_image(nullptr, &s_vg_a, &own, &ret), nullptr);
  EXPECT_EQ(ret, RET_FAIL);
  EXPECT_EQ(vgcanvas_asset_manager_remove_image(nullptr, &s_vg_a, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_remove_font(nullptr, &s_vg_a, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_asset_manager_destroy(nullptr), RET_BAD_PARAMS);
}

}  // namespace
