/*
 * Tests the vgcanvas front end over a recording back end that logs each table call as text, so
 * each test compares the log to see what the front end forwarded, normalised or kept to itself.
 * SetUp makes sure global system info exists, since font sizes are scaled through it, and creates
 * one recording canvas; TearDown destroys it and resets the global font scale to 1 so no test
 * leaks its scale. bare() builds a canvas over an empty table to check the answers given for
 * missing slots. The last test instead installs a recording factory for the in-memory display.
 */
#include "graphics/vgcanvas.h"

#include <gtest/gtest.h>

#include "core/system_info.h"
#include "graphics/gradient.h"
#include "pixels/lcd_mem.h"
#include "tests/graphics/support/recording_vgcanvas.h"

namespace {

using Log = std::vector<std::string>;

class VgcanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system_info_get_global() == nullptr) system_info_init(2, "test", nullptr);
    vg = recording_vgcanvas_create(&log);
  }
  void TearDown() override {
    if (vg != nullptr) vgcanvas_destroy(vg);
    system_info_set_font_scale(system_info_get_global(), 1.0f);
  }
  // A canvas over the recording table with every slot but the ones kept cleared.
  vgcanvas_t* bare(vgcanvas_vtable_t* table) {
    *table = vgcanvas_vtable_t{};
    return recording_vgcanvas_create(&log, table);
  }
  Log log;
  vgcanvas_t* vg = nullptr;
};

TEST_F(VgcanvasTest, OnlyTheOutermostFrameReachesTheBackEnd) {
  // Only the step from depth 0 to 1 and back to 0 reaches the back end; an end at depth 0 answers
  // RET_BAD_PARAMS.
  for (int i = 0; i < 3; i++) EXPECT_EQ(vgcanvas_begin_frame(vg, nullptr), RET_OK);
  EXPECT_EQ(log, Log({"begin_frame"}));
  EXPECT_EQ(vgcanvas_end_frame(vg), RET_OK);
  EXPECT_EQ(vgcanvas_end_frame(vg), RET_OK);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(vgcanvas_end_frame(vg), RET_OK);
  EXPECT_EQ(log, Log({"begin_frame", "end_frame"}));
  EXPECT_EQ(vgcanvas_end_frame(vg), RET_BAD_PARAMS);
}

TEST_F(VgcanvasTest, AFailedOutermostBeginOrEndLeavesTheDepth) {
  ((recording_vgcanvas_t*)vg)->answer = RET_FAIL;
  EXPECT_EQ(vgcanvas_begin_frame(vg, nullptr), RET_FAIL);
  EXPECT_EQ(vg->frame_depth, 0u);
  ((recording_vgcanvas_t*)vg)->answer = RET_OK;
  vgcanvas_begin_frame(vg, nullptr);
  ((recording_vgcanvas_t*)vg)->answer = RET_FAIL;
  EXPECT_EQ(vgcanvas_end_frame(vg), RET_FAIL);
  EXPECT_EQ(vg->frame_depth, 1u);
  ((recording_vgcanvas_t*)vg)->answer = RET_OK;
}

TEST_F(VgcanvasTest, RectanglesWithNegativeSizesCoverTheGivenEdge) {
  // A negative size moves the edge: x 10 + (−5) + 1 = 6, y 20 + (−4) + 1 = 17, size 5 × 4; clear
  // and clip give −10 + 1 = −9, the intersect 5 + (−2) + 1 = 4, and ellipse radii pass unchanged.
  EXPECT_EQ(vgcanvas_rect(vg, 10, 20, -5, -4), RET_OK);
  EXPECT_EQ(log, Log({"begin_path", "rounded_rect(6,17,5,4,0)"}));
  log.clear();
  vgcanvas_clear_rect(vg, 0, 0, -10, 5, color_init(1, 2, 3, 4));
  vgcanvas_clip_rect(vg, 0, 0, -10, 5);
  vgcanvas_intersect_clip_rect(vg, 5, 5, 2, -2);
  vgcanvas_ellipse(vg, 1, 2, -3, -4);
  EXPECT_EQ(log, Log({"clear_rect(-9,0,10,5,#04030201)", "clip_rect(-9,0,10,5)",
                      "intersect_clip_rect(5,4,2,2)", "begin_path", "ellipse(1,2,-3,-4)"}));
}

TEST_F(VgcanvasTest, ReinitOfTheSameTargetDoesNothing) {
  uint8_t a[16], b[16];
  EXPECT_EQ(vgcanvas_reinit(vg, 2, 2, 8, BITMAP_FMT_BGRA8888, a), RET_OK);
  log.clear();
  // Same pixel pointer: nothing is forwarded even though stride and format differ; a new pointer
  // is forwarded, a null one refused.
  EXPECT_EQ(vgcanvas_reinit(vg, 2, 2, 16, BITMAP_FMT_RGB565, a), RET_OK);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(vgcanvas_reinit(vg, 2, 2, 8, BITMAP_FMT_BGRA8888, b), RET_OK);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(vgcanvas_reinit(vg, 2, 2, 8, BITMAP_FMT_BGRA8888, nullptr), RET_BAD_PARAMS);
}

TEST_F(VgcanvasTest, SettersStoreTheValueEvenWhenTheBackEndFails) {
  ((recording_vgcanvas_t*)vg)->answer = RET_FAIL;
  EXPECT_EQ(vgcanvas_set_line_width(vg, 2.5f), RET_FAIL);
  EXPECT_EQ(vgcanvas_set_fill_color(vg, color_init(9, 8, 7, 6)), RET_FAIL);
  EXPECT_EQ(vgcanvas_set_line_cap(vg, "round"), RET_FAIL);
  EXPECT_EQ(vgcanvas_set_global_alpha(vg, 0.5f), RET_FAIL);
  ((recording_vgcanvas_t*)vg)->answer = RET_OK;
  EXPECT_FLOAT_EQ(vg->line_width, 2.5f);
  EXPECT_EQ(vg->fill_color.color, color_init(9, 8, 7, 6).color);
  EXPECT_STREQ(vg->line_cap, "round");
  EXPECT_FLOAT_EQ(vg->global_alpha, 0.5f);
}

TEST_F(VgcanvasTest, TextSettingsAreCopiedScaledAndDefaulted) {
  EXPECT_EQ(vgcanvas_set_text_align(vg, "center"), RET_OK);
  EXPECT_EQ(vgcanvas_set_text_align(vg, nullptr), RET_BAD_PARAMS);
  EXPECT_STREQ(vg->text_align, "center");
  // A null font becomes "default"; the size is multiplied by the font scale, 18 × 1.5 = 27, before
  // it is stored and forwarded.
  EXPECT_EQ(vgcanvas_set_font(vg, nullptr), RET_OK);
  EXPECT_STREQ(vg->font, "default");
  system_info_set_font_scale(system_info_get_global(), 1.5f);
  EXPECT_EQ(vgcanvas_set_font_size(vg, 18), RET_OK);
  EXPECT_FLOAT_EQ(vg->font_size, 27.0f);
  EXPECT_EQ(log, Log({"set_text_align(center)", "set_font(default)", "set_font_size(27)"}));
}

TEST_F(VgcanvasTest, MeasuringAnswersAWidthNeverAResultCode) {
  ((recording_vgcanvas_t*)vg)->measured_width = 42;
  EXPECT_FLOAT_EQ(vgcanvas_measure_text(vg, "abc"), 42.0f);
  // A null text, a null canvas or an empty measure slot all give 0.
  EXPECT_FLOAT_EQ(vgcanvas_measure_text(vg, nullptr), 0.0f);
  EXPECT_FLOAT_EQ(vgcanvas_measure_text(nullptr, "abc"), 0.0f);
  vgcanvas_vtable_t table;
  vgcanvas_t* empty = bare(&table);
  EXPECT_FLOAT_EQ(vgcanvas_measure_text(empty, "abc"), 0.0f);
  recording_vgcanvas_free(empty);
}

TEST_F(VgcanvasTest, GradientsArePassedOnAsTwoColours) {
  vg_gradient_t g = {};
  g.gradient.type = GRADIENT_LINEAR;
  g.gradient.nr = 3;
  g.gradient.stops[0] = {color_init(255, 0, 0, 255), 0};
  g.gradient.stops[1] = {color_init(0, 255, 0, 255), 0.5f};
  g.gradient.stops[2] = {color_init(0, 0, 255, 255), 1};
  g.info.linear = {1, 2, 3, 4};
  // Only the first and last stops are forwarded; with one stop it serves as both colours, and of
  // the six radial values the log shows the first three and the last.
  EXPECT_EQ(vgcanvas_set_fill_gradient(vg, &g), RET_OK);
  g.gradient.type = GRADIENT_RADIAL;
  g.gradient.nr = 1;
  g.gradient.stops[0] = {color_init(1, 1, 1, 255), 0};
  g.info.radial = {5, 6, 7, 50, 60, 8};
  EXPECT_EQ(vgcanvas_set_stroke_gradient(vg, &g), RET_OK);
  EXPECT_EQ(log, Log({"fill_linear(1,2,3,4,#ff0000ff,#ffff0000)",
                      "stroke_radial(5,6,7,8,#ff010101,#ff010101)"}));
  log.clear();
  g.gradient.type = GRADIENT_NONE;
  // A gradient of no type answers RET_NOT_IMPL without calling the back end.
  EXPECT_EQ(vgcanvas_set_fill_gradient(vg, &g), RET_NOT_IMPL);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(vgcanvas_set_fill_gradient(vg, nullptr), RET_BAD_PARAMS);
}

TEST_F(VgcanvasTest, EmptySlotsGiveTheirDefinedAnswers) {
  vgcanvas_vtable_t table;
  vgcanvas_t* e = bare(&table);
  uint8_t data[4];
  bitmap_t img = {};
  vgcanvas_offscreen_t target = {};
  // Empty slots: reinit, state reset and offscreen copy give RET_NOT_IMPL, drawing calls
  // RET_BAD_PARAMS, queries false; width, height and assets manager come from fields alone.
  EXPECT_EQ(vgcanvas_reinit(e, 1, 1, 4, BITMAP_FMT_BGRA8888, data), RET_NOT_IMPL);
  EXPECT_EQ(vgcanvas_reset_curr_state(e), RET_NOT_IMPL);
  EXPECT_EQ(vgcanvas_offscreen_to_bitmap(e, &target, &img, nullptr), RET_NOT_IMPL);
  EXPECT_EQ(vgcanvas_begin_path(e), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_rect(e, 0, 0, 1, 1), RET_BAD_PARAMS);
  EXPECT_EQ(vgcanvas_draw_image(e, &img, 0, 0, 1, 1, 0, 0, 1, 1), RET_BAD_PARAMS);
  EXPECT_FALSE(vgcanvas_is_point_in_path(e, 0, 0));
  EXPECT_FALSE(vgcanvas_is_rectf_in_clip_rect(e, 0, 0, 1, 1));
  EXPECT_EQ(vgcanvas_set_assets_manager(e, (assets_manager_t*)data), RET_OK);
  EXPECT_EQ(e->assets_manager, (assets_manager_t*)data);
  e->w = 7;
  e->h = 9;
  EXPECT_EQ(vgcanvas_get_width(e), 7u);
  EXPECT_EQ(vgcanvas_get_height(e), 9u);
  EXPECT_EQ(vgcanvas_get_width(nullptr), 0u);
  // Without a clip slot the clip is still recorded, normalised.
  table.clip_rect = recording_vgcanvas_vtable()->clip_rect;
  vgcanvas_clip_rect(e, 0, 0, -10, 5);
  const rectf_t* clip = vgcanvas_get_clip_rect(e);
  EXPECT_EQ((std::vector<float>{clip->x, clip->y, clip->w, clip->h}),
            (std::vector<float>{-9, 0, 10, 5}));
  // Without a destroy slot nothing is freed: the texts stay for the caller.
  vgcanvas_set_line_cap(e, "round");
  // With no destroy slot the canvas and its texts are left, so recording_vgcanvas_free releases
  // them.
  EXPECT_EQ(vgcanvas_destroy(e), RET_BAD_PARAMS);
  recording_vgcanvas_free(e);
  EXPECT_TRUE(log.size() == 1u && log[0] == "clip_rect(-9,0,10,5)");
}

TEST_F(VgcanvasTest, IconsAreDrawnAtTheirSizeOverTheRatioCentred) {
  bitmap_t img = {};
  vg->ratio = 2.0f;
  // Ratio 2 draws 40 × 20 at 20 × 10, centred in the 60 × 60 box: x 100 + (60 − 20) / 2 = 120, y
  // 100 + (60 − 10) / 2 = 125.
  EXPECT_EQ(vgcanvas_draw_icon(vg, &img, 0, 0, 40, 20, 100, 100, 60, 60), RET_OK);
  EXPECT_EQ(log, Log({"draw_image(0,0,40,20,120,125,20,10)"}));
  EXPECT_EQ(vgcanvas_draw_icon(vg, nullptr, 0, 0, 1, 1, 0, 0, 1, 1), RET_BAD_PARAMS);
}

TEST_F(VgcanvasTest, BindingABitmapToAnOffscreenTargetMarksIt) {
  vgcanvas_offscreen_t target = {10, 10, 77};
  bitmap_t img = {};
  // The target's third field becomes the bitmap's backend image and the target itself its context.
  EXPECT_EQ(vgcanvas_offscreen_bind_bitmap(&target, &img), RET_OK);
  EXPECT_EQ((uintptr_t)img.backend_image, 77u);
  EXPECT_EQ(img.backend_image_ctx, &target);
  EXPECT_EQ(img.flags, 0x44);
  EXPECT_EQ(vgcanvas_offscreen_bind_bitmap(nullptr, &img), RET_BAD_PARAMS);
}

TEST(VgcanvasLcdTest, TheInMemoryDisplayMakesItsVectorCanvasThroughTheFrontEnd) {
  Log* log = recording_vgcanvas_lcd_log();
  log->clear();
  ASSERT_EQ(vgcanvas_install_for_lcd_mem(recording_vgcanvas_create_for_lcd), RET_OK);
  lcd_t* lcd = lcd_mem_bgra8888_create(8, 4, true);
  ASSERT_NE(lcd, nullptr);
  vgcanvas_t* vg = lcd_get_vgcanvas(lcd);
  ASSERT_NE(vg, nullptr);
  // The display creates its canvas once, with its size, 32 bits per pixel and its format, clips it
  // to the whole display and forwards frames and destroy.
  EXPECT_EQ(lcd_get_vgcanvas(lcd), vg);
  EXPECT_EQ(vg->clip_rect.w, 8.0f);
  lcd_begin_frame(lcd, nullptr, 0);
  lcd_end_frame(lcd);
  lcd_destroy(lcd);
  // Uninstalled so later displays do not get recording canvases.
  vgcanvas_install_for_lcd_mem(nullptr);
  EXPECT_EQ(*log, Log({"create(8,4,32,3)", "clip_rect(0,0,8,4)", "begin_frame", "end_frame",
                       "destroy"}));
}

}  // namespace
