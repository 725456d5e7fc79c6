/*
 * Tests rounded-rectangle fills and strokes sent through the vector canvas. A recording display
 * hands out a recording vector canvas held in a file-scope pointer. Each case compares the vector
 * calls from "save" onwards with expected sequences of paints, paths and arcs. The fixture sets
 * the canvas origin to (5,7), so shapes are drawn in local coordinates between translate(5,7) and
 * translate(-5,-7), while gradient endpoints come out in display coordinates. The stroke helper
 * clears the log and strokes in red at width 2 with one radius for all four corners.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/canvas/ffr.h"
#include "graphics/font/font_manager.h"
#include "graphics/gradient.h"
#include "tests/graphics/support/recording_lcd.h"
#include "tests/graphics/support/recording_vgcanvas.h"

namespace {

using Log = std::vector<std::string>;

// File scope because the display hook is a plain function pointer; SetUp creates the canvas it
// returns and TearDown destroys and clears it.
vgcanvas_t* s_vg;
vgcanvas_t* lcd_vgcanvas(lcd_t*) { return s_vg; }

// A canvas with its origin at (5, 7) over a display whose vector canvas records its calls.
class RoundedRectVgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 200, 200, &lcd_log);
    lcd.base.get_vgcanvas = lcd_vgcanvas;
    s_vg = recording_vgcanvas_create(&log);
    canvas_init(&c, &lcd.base, &fm);
    canvas_translate(&c, 5, 7);
    canvas_set_global_alpha(&c, 255);
  }
  void TearDown() override {
    canvas_deinit(&c);
    vgcanvas_destroy(s_vg);
    s_vg = nullptr;
  }
  // The calls of the drawing itself, after canvas_get_vgcanvas prepared the vector canvas.
  Log drawing() {
    // canvas_get_vgcanvas logs its own clip and text setup first; slicing from the first "save"
    // keeps only the drawing, and an absent "save" yields an empty log.
    auto at = std::find(log.begin(), log.end(), "save");
    return Log(at, log.end());
  }
  Log stroke(const rect_t& r, uint32_t radius, uint32_t sides) {
    log.clear();
    EXPECT_EQ(ffr_vg_stroke(&c, &r, &red, radius, radius, radius, radius, 2, sides), RET_OK);
    return drawing();
  }
  Log log, lcd_log;
  recording_lcd_t lcd;
  font_manager_t fm = {};
  canvas_t c;
  const color_t red = color_init(255, 0, 0, 255);
  const color_t blue = color_init(0, 0, 255, 255);
};

TEST_F(RoundedRectVgTest, AFillJoinsTheArcsOfItsRoundedCorners) {
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_LINEAR);
  gradient_set_degree(&g, 90);
  gradient_add_stop(&g, red, 0);
  gradient_add_stop(&g, blue, 1);
  rect_t r = {0, 0, 100, 40};
  // Only the two left corners are rounded: the path starts at the square top-right corner (100,0),
  // arcs from 3π/2 to π around (10,10) and from π to π/2 around (10,30), then lines to the square
  // corner (100,40).
  ASSERT_EQ(canvas_fill_rounded_rect_gradient_ex(&c, &r, nullptr, &g, 10, 0, 10, 0), RET_OK);
  EXPECT_EQ(drawing(), Log({"save", "set_global_alpha(1)",
                            "fill_linear(0,0,0,0,#ff0000ff,#ffff0000)", "translate(5,7)",
                            "begin_path", "move_to(100,0)", "arc(10,10,10,4.71239,3.14159,1)",
                            "arc(10,30,10,3.14159,1.5708,1)", "line_to(100,40)", "close_path",
                            "fill", "translate(-5,-7)", "restore"}));
}

TEST_F(RoundedRectVgTest, AFillPlacesAVerticalGradientOnTheDisplayAndTakesTheCanvasAlpha) {
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_LINEAR);
  gradient_set_degree(&g, 180);
  gradient_add_stop(&g, red, 0);
  gradient_add_stop(&g, blue, 1);
  canvas_set_global_alpha(&c, 51);
  rect_t r = {10, 20, 40, 30};
  // The rectangle plus the origin spans x 15..55 and y 27..57, so the gradient runs down the left
  // edge from (15,27) to (15,57); alpha 51 becomes 0.2.
  ASSERT_EQ(ffr_vg_fill(&c, &r, &g, 6, 6, 6, 6), RET_OK);
  Log calls = drawing();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(Log(calls.begin(), calls.begin() + 4),
            Log({"save", "set_global_alpha(0.2)", "fill_linear(15,27,15,57,#ff0000ff,#ffff0000)",
                 "translate(5,7)"}));
  log.clear();
  gradient_init_simple(&g, blue);
  // A gradient built from one colour becomes a plain fill colour at the same place in the
  // sequence.
  ASSERT_EQ(ffr_vg_fill(&c, &r, &g, 6, 6, 6, 6), RET_OK);
  EXPECT_EQ(drawing()[2], "set_fill_color(#ffff0000)");
}

TEST_F(RoundedRectVgTest, AStrokeOfAllSidesIsClosed) {
  // The four corner arcs follow one another counterclockwise from angle 2π at the top-right
  // corner, and close_path joins the last to the first.
  EXPECT_EQ(stroke({0, 0, 100, 40}, 10, FFR_SIDES_ALL),
            Log({"save", "set_stroke_color(#ff0000ff)", "set_line_width(2)", "translate(5,7)",
                 "begin_path", "arc(90,10,10,6.28319,4.71239,1)",
                 "arc(10,10,10,4.71239,3.14159,1)", "arc(10,30,10,3.14159,1.5708,1)",
                 "arc(90,30,10,1.5708,0,1)", "close_path", "stroke", "translate(-5,-7)",
                 "restore"}));
}

TEST_F(RoundedRectVgTest, AStrokeOfOneSideRunsBetweenTheFortyFiveDegreePoints) {
  Log top = stroke({0, 0, 100, 40}, 10, FFR_SIDE_TOP);
  // The top side starts at the top-right corner's 7π/4 point, 90 + 10·cos45° = 97.0711 and 10 -
  // 7.0711 = 2.92893, and ends at the top-left corner's 5π/4 (3.92699).
  EXPECT_EQ(Log(top.begin() + 4, top.end() - 2),
            Log({"begin_path", "move_to(97.0711,2.92893)", "arc(90,10,10,5.49779,4.71239,1)",
                 "arc(10,10,10,4.71239,3.92699,1)", "stroke"}));
  Log left = stroke({0, 0, 100, 40}, 10, FFR_SIDE_LEFT);
  EXPECT_EQ(Log(left.begin() + 4, left.end() - 2),
            Log({"begin_path", "move_to(2.92893,2.92893)", "arc(10,10,10,3.92699,3.14159,1)",
                 "arc(10,30,10,3.14159,2.35619,1)", "stroke"}));
}

TEST_F(RoundedRectVgTest, AStrokeStartsJustAfterASideThatIsNotDrawn) {
  const struct {
    uint32_t sides;
    const char* first_arc;  // the start corner's centre
  } cases[] = {
      {9, "arc(10,10,"},  {11, "arc(10,10,"}, {6, "arc(90,30,"},  {7, "arc(90,30,"},
      {10, "arc(10,30,"}, {14, "arc(10,30,"}, {5, "arc(90,10,"},  {12, "arc(90,10,"},
  };
  for (const auto& k : cases) {
    // The first arc's centre names the corner where the stroke begins for each side mask.
    Log calls = stroke({0, 0, 100, 40}, 10, k.sides);
    auto arc = std::find_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.rfind("arc(", 0) == 0; });
    ASSERT_NE(arc, calls.end()) << k.sides;
    EXPECT_EQ(arc->rfind(k.first_arc, 0), 0u) << k.sides << " " << *arc;
  }
}

TEST_F(RoundedRectVgTest, ALowStrokeOfLeftAndRightMovesAcrossTheTopAndBottom) {
  // Radius 20 on a height of 10: the vertical arcs shrink to acos(0.75).
  Log calls = stroke({0, 0, 100, 10}, 20, FFR_SIDE_LEFT | FFR_SIDE_RIGHT);
  // The right side begins at its own 45-degree point (94.1421,4.14214) and sweeps a short arc; a
  // move_to then starts the left side, so both sides sit in one path but are not joined.
  EXPECT_EQ(Log(calls.begin() + 4, calls.end() - 2),
            Log({"begin_path", "move_to(94.1421,4.14214)", "arc(80,-10,20,0.785398,0.848062,1)",
                 "arc(80,20,20,5.43512,5.49779,1)", "move_to(5.85786,5.85786)",
                 "arc(20,20,20,3.92699,3.98965,1)", "arc(20,-10,20,2.29353,2.35619,1)",
                 "stroke"}));
}

TEST_F(RoundedRectVgTest, NoRadiusIsLeftToTheCaller) {
  gradient_t g;
  gradient_init_simple(&g, red);
  rect_t r = {0, 0, 40, 40};
  // Zero radii return RET_FAIL before the vector canvas is even asked for, so the log stays empty.
  EXPECT_EQ(ffr_vg_fill(&c, &r, &g, 0, 0, 0, 0), RET_FAIL);
  EXPECT_EQ(ffr_vg_stroke(&c, &r, &red, 0, 0, 0, 0, 2, FFR_SIDES_ALL), RET_FAIL);
  EXPECT_TRUE(log.empty());
}

}  // namespace
