/*
 * Tests the process-wide system_info record: its lifetime through init and deinit, defaults,
 * setters and their range checks, the read-only property view, the search for the application root
 * folder, the LCD orientation helpers that swap sizes and rotate points and rectangles, and
 * visiting comma-separated alternatives with ${...} expansion. Tests that call system_info_init
 * end with system_info_deinit, because the first test expects no record to exist. The AppRoot
 * fixture builds folder trees under a temporary folder and changes the working folder, so the root
 * search is checked from chosen starting points.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/system_info.h"
#include "core/value.h"

namespace {

// Compares each field with EXPECT_FLOAT_EQ, which allows a few units of last-place error.
void expect_rectf(rectf_t r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

TEST(SystemInfo, GlobalInstanceDefaultsAndSetters) {
  // Requires that no earlier test left the global record alive.
  ASSERT_EQ(system_info_get_global(), nullptr);
  // A NULL app name gets the default name checked below.
  ASSERT_EQ(system_info_init(2, nullptr, "../res"), RET_OK);
  system_info_t* info = system_info_get_global();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->lcd_w, 0u);
  EXPECT_EQ(info->lcd_orientation, 0);
  EXPECT_FLOAT_EQ(info->device_pixel_ratio, 1.0f);
  EXPECT_FLOAT_EQ(info->font_scale, 1.0f);
  EXPECT_EQ(info->keyboard_type, 1);
  EXPECT_EQ(info->app_type, 2);
  EXPECT_STREQ(info->app_name, "Velk Simulator");
  EXPECT_STREQ(info->default_font, "default");

  EXPECT_EQ(system_info_set_lcd_w(info, 800), RET_OK);
  EXPECT_EQ(system_info_set_lcd_h(info, 480), RET_OK);
  EXPECT_EQ(system_info_set_lcd_type(info, 2), RET_OK);
  EXPECT_EQ(system_info_set_device_pixel_ratio(info, 1.5f), RET_OK);
  EXPECT_EQ(info->lcd_w, 800u);
  EXPECT_EQ(info->lcd_h, 480u);
  EXPECT_EQ(info->lcd_type, 2u);
  EXPECT_FLOAT_EQ(info->device_pixel_ratio, 1.5f);

  EXPECT_EQ(system_info_set_font_scale(info, 0.5f), RET_OK);
  EXPECT_EQ(system_info_set_font_scale(info, 2.0f), RET_OK);
  // Font scale is accepted only from 0.5 to 2.0 inclusive; refused values leave the last accepted
  // 2.0 in place.
  EXPECT_EQ(system_info_set_font_scale(info, 0.49f), RET_BAD_PARAMS);
  EXPECT_EQ(system_info_set_font_scale(info, 2.01f), RET_BAD_PARAMS);
  EXPECT_FLOAT_EQ(info->font_scale, 2.0f);

  // An empty font name maps to the default font; other names pass through unchanged.
  EXPECT_STREQ(system_info_fix_font_name(""), "default");
  EXPECT_STREQ(system_info_fix_font_name("mono"), "mono");

  // A second init refreshes the application fields only.
  ASSERT_EQ(system_info_init(1, "app", nullptr), RET_OK);
  // The pointer is unchanged, so holders of info keep a valid record.
  EXPECT_EQ(system_info_get_global(), info);
  EXPECT_STREQ(info->app_name, "app");
  EXPECT_EQ(info->lcd_w, 800u);

  EXPECT_EQ(system_info_deinit(), RET_OK);
  EXPECT_EQ(system_info_get_global(), nullptr);
  // A second deinit finds no record and is refused.
  EXPECT_EQ(system_info_deinit(), RET_BAD_PARAMS);
}

TEST(SystemInfo, Properties) {
  ASSERT_EQ(system_info_init(2, "app", nullptr), RET_OK);
  system_info_t* info = system_info_get_global();
  ve_object_t* obj = &info->object;
  EXPECT_STREQ(ve_object_get_type(obj), "system_info");
  system_info_set_lcd_w(info, 800);
  system_info_set_lcd_h(info, 480);
  system_info_set_device_pixel_ratio(info, 1.5f);
  EXPECT_EQ(ve_object_get_prop_int(obj, "lcd_w", -1), 800);
  EXPECT_EQ(ve_object_get_prop_int(obj, "lcd_h", -1), 480);
  // The ratio 1.5 read as an integer comes back as 1.
  EXPECT_EQ(ve_object_get_prop_int(obj, "device_pixel_ratio", -1), 1);
  EXPECT_EQ(ve_object_get_prop_int(obj, "app_type", -1), 2);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "app_name"), "app");
  // The orientation text follows width, height and rotation: 800x480 is landscape, turning to 90
  // gives portrait, and with height 800 the equal sides read as landscape.
  EXPECT_STREQ(ve_object_get_prop_str(obj, "device_orientation"), "landscape");
  system_info_set_lcd_orientation(info, 90);
  EXPECT_EQ(ve_object_get_prop_int(obj, "lcd_orientation", -1), 90);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "device_orientation"), "portrait");
  system_info_set_lcd_h(info, 800);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "device_orientation"), "landscape");

  value_t v;
  // An unknown name still answers RET_FOUND, with value 0.
  EXPECT_EQ(ve_object_get_prop(obj, "no_such_fact", &v), RET_FOUND);
  EXPECT_EQ(value_int32(&v), 0);
  value_set_int32(&v, 1);
  // Writes through the object are refused; fields change only through the setters.
  EXPECT_NE(ve_object_set_prop(obj, "lcd_w", &v), RET_OK);
  EXPECT_EQ(info->lcd_w, 800u);
  system_info_deinit();
}

// Folders made for one test below a fresh temporary folder; the working folder is restored.
struct AppRoot : ::testing::Test {
  std::filesystem::path base;
  std::filesystem::path old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
    char tmpl[] = "/tmp/app_root_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base = tmpl;
  }
  void TearDown() override {
    // The working folder is restored before the tree is removed, and deinit drops the record each
    // case made.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(base);
    system_info_deinit();
  }
  void make(const std::string& rel) { std::filesystem::create_directories(base / rel); }
  std::string found_from(const std::string& cwd, const char* root) {
    // The working folder is changed before init, so the search starts from base/cwd.
    std::filesystem::current_path(base / cwd);
    EXPECT_EQ(system_info_init(2, nullptr, root), RET_OK);
    return system_info_get_global()->app_root;
  }
};

TEST_F(AppRoot, GivenRootWithAssets) {
  make("given/assets");
  std::string root = (base / "given").string();
  // A given root that holds an assets folder is taken as is.
  EXPECT_EQ(found_from("", root.c_str()), root);
}

TEST_F(AppRoot, BinFolderStandsForItsParent) {
  make("app/bin");
  make("app/assets");
  // The given root does not exist; from a folder named bin, its parent holding assets is chosen.
  EXPECT_EQ(found_from("app/bin", "no_such_root"), (base / "app").string());
}

TEST_F(AppRoot, ResSubFolder) {
  make("app/bin");
  make("app/res/assets");
  // When the parent has no assets but its res folder does, res becomes the root.
  EXPECT_EQ(found_from("app/bin", "no_such_root"), (base / "app/res").string());
}

TEST_F(AppRoot, ParentIsTriedWithoutTheBinRule) {
  make("x/bin/y");
  make("x/assets");
  // From x/bin/y the parent x/bin is tried without the bin rule, so x with assets is not reached
  // and the root is empty.
  EXPECT_EQ(found_from("x/bin/y", "/no/such/root"), "");
  make("x/bin/assets");
  // Once x/bin itself holds assets, it is chosen.
  EXPECT_EQ(found_from("x/bin/y", "/no/such/root"), (base / "x/bin").string());
}

TEST(SystemInfo, SettersRefuseNullInstance) {
  EXPECT_EQ(system_info_set_lcd_w(nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(system_info_set_lcd_h(nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(system_info_set_lcd_type(nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(system_info_set_device_pixel_ratio(nullptr, 1.0f), RET_BAD_PARAMS);
  EXPECT_EQ(system_info_set_lcd_orientation(nullptr, 90), RET_BAD_PARAMS);
}

TEST(LcdOrientation, SwapsWidthAndHeight) {
  struct Case {
    int32_t from, to;
    bool swaps;
  } cases[] = {{0, 90, true},    {0, 270, true},   {0, 180, false}, {180, 90, true},
               {90, 0, true},    {90, 180, true},  {90, 270, false}, {270, 90, false},
               {45, 0, true},    {45, 90, false}};
  // The rows show a swap only between a turn of 0 or 180 and one of 90 or 270; 45 behaves like 90
  // and 270 here.
  for (const Case& c : cases) {
    EXPECT_EQ(lcd_orientation_swaps_wh(c.from, c.to), c.swaps) << c.from << "->" << c.to;
  }
}

TEST(LcdOrientation, PointRotationTurnsBothWays) {
  for (int32_t o : {0, 90, 180, 270, 45}) {
    int32_t x = 10, y = 20;
    ASSERT_EQ(lcd_orientation_point_rotate_ccw(&x, &y, o, 480, 272), RET_OK);
    // After a quarter turn the screen sides swap, so turning back clockwise needs the swapped
    // width and height; for 0, 180 and 45 they stay.
    int32_t w = (o == 90 || o == 270) ? 272 : 480;
    int32_t h = (o == 90 || o == 270) ? 480 : 272;
    ASSERT_EQ(lcd_orientation_point_rotate_cw(&x, &y, o, w, h), RET_OK);
    EXPECT_EQ(x, 10) << o;
    EXPECT_EQ(y, 20) << o;
  }
  int32_t x = 10, y = 20;
  // Counter-clockwise at 90 on 480x272: new x is the old y 20, new y is 480 - 1 - 10 = 469.
  lcd_orientation_point_rotate_ccw(&x, &y, 90, 480, 272);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 469);
  EXPECT_EQ(lcd_orientation_point_rotate_cw(nullptr, &y, 90, 1, 1), RET_BAD_PARAMS);
}

TEST(LcdOrientation, RectRotate) {
  rectf_t r = rectf_init(10, 20, 30, 40);
  // At 90, x is the old y 20, y is 480 - 10 - 30 = 440 and the sizes swap; at 180, x is 480 - 10 -
  // 30 = 440 and y is 272 - 20 - 40 = 212; at 270, x is 272 - 20 - 40 = 212 and y is the old x 10.
  expect_rectf(lcd_orientation_rect_rotate(&r, 90, 480, 272), 20, 440, 40, 30);
  expect_rectf(lcd_orientation_rect_rotate(&r, 180, 480, 272), 440, 212, 30, 40);
  expect_rectf(lcd_orientation_rect_rotate(&r, 270, 480, 272), 212, 10, 40, 30);
  expect_rectf(lcd_orientation_rect_rotate(nullptr, 90, 480, 272), 0, 0, 0, 0);

  // Orientation 0 returns the rectangle unclipped; others clip it to the screen first.
  rectf_t out = rectf_init(-5, 260, 30, 40);
  expect_rectf(lcd_orientation_rect_rotate(&out, 0, 480, 272), -5, 260, 30, 40);
  // At 45 the rectangle is only clipped: x -5 becomes 0 with w still 30, and h is cut to 272 - 260
  // = 12.
  expect_rectf(lcd_orientation_rect_rotate(&out, 45, 480, 272), 0, 260, 30, 12);
  // The clipped (0,260,30,12) is then turned: x 260, y 480 - 0 - 30 = 450, size 12x30.
  expect_rectf(lcd_orientation_rect_rotate(&out, 90, 480, 272), 260, 450, 12, 30);

  rect_t ri = rect_init(10, 20, 30, 40);
  // The integer form gives the same numbers as the float case at 270.
  rect_t t = lcd_orientation_rect_rotate_int(&ri, 270, 480, 272);
  EXPECT_EQ(t.x, 212);
  EXPECT_EQ(t.y, 10);
  EXPECT_EQ(t.w, 40);
  EXPECT_EQ(t.h, 30);
}

}  // namespace

namespace {

struct visits_t {
  std::vector<std::string> names;
  // The 1-based visit on which the callback reports success; 99 is never reached by these tests.
  size_t ok_at = 99;
};

ret_t record_visit(void* ctx, const char* name) {
  visits_t* v = (visits_t*)ctx;
  v->names.push_back(name);
  // Other visits answer RET_NOT_FOUND, so the walk goes on to the next alternative.
  return v->names.size() == v->ok_at ? RET_OK : RET_NOT_FOUND;
}

TEST(SystemInfo, VisitAlternativesStopsAtTheFirstThatWorks) {
  ASSERT_EQ(system_info_init(2, "t", nullptr), RET_OK);
  system_info_t* info = system_info_get_global();
  system_info_set_lcd_w(info, 800);
  visits_t first;
  first.ok_at = 1;
  // Success on the first candidate ends the walk, so "b" is never visited.
  EXPECT_EQ(system_info_visit_alternatives(info, "a,b", record_visit, &first), RET_OK);
  EXPECT_EQ(first.names, (std::vector<std::string>{"a"}));
  visits_t none;
  EXPECT_EQ(system_info_visit_alternatives(info, "main_${lcd_w},file://x$y,,plain", record_visit,
                                           &none),
            RET_NOT_FOUND);
  // The core alone has no expression evaluator: ${...} expands to nothing, the URL stays whole.
  EXPECT_EQ(none.names, (std::vector<std::string>{"main_", "file://x$y", "", "plain"}));
  // NULL alternatives are refused before any visit.
  EXPECT_EQ(system_info_visit_alternatives(info, nullptr, record_visit, &none), RET_BAD_PARAMS);
  system_info_deinit();
}

}  // namespace
