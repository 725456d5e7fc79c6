/*
 * Draws BSVG data built with bsvg_writer_t onto a recording canvas that logs each canvas call as
 * text, then compares the log. Every drawing is logged as save, a scale, the shape calls and
 * restore. The helpers strip that frame (inner) and also the style settings, fill and stroke
 * (path_calls), so each test compares only what it is about.
 */
#include "graphics/svg/bsvg_draw.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/graphics/support/bsvg_writer.h"
#include "tests/graphics/support/recording_vgcanvas.h"

namespace {

using Log = std::vector<std::string>;

const color_t RED = color_init(255, 0, 0, 255);
const color_t BLUE = color_init(0, 0, 255, 255);

class BsvgDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { vg = recording_vgcanvas_create(&log); }
  void TearDown() override { vgcanvas_destroy(vg); }
  // Clears the log first, so each call's log holds only that drawing.
  ret_t draw(const bsvg_writer_t& w) {
    log.clear();
    bsvg_t bsvg;
    EXPECT_NE(bsvg_init(&bsvg, w.data.data(), (uint32_t)w.data.size()), nullptr);
    return bsvg_draw(&bsvg, vg);
  }
  // The calls between the scale and the restore.
  Log inner() {
    EXPECT_GE(log.size(), 3u);
    return Log(log.begin() + 2, log.end() - 1);
  }
  // The calls from the first begin_path, with fill and stroke and their settings left out.
  Log path_calls() {
    Log out;
    for (const std::string& s : inner()) {
      if (s.rfind("set_", 0) != 0 && s != "fill" && s != "stroke") out.push_back(s);
    }
    return out;
  }
  Log log;
  vgcanvas_t* vg;
  bsvg_shape_circle_t circle;
  bsvg_cmd_move_t move;
  bsvg_cmd_line_t line;
};

// A size of 48 over a viewport of 24 gives scale 2. A zero viewport width falls back to scale 1.
TEST_F(BsvgDrawTest, TheDrawingIsScaledFromItsViewportAndBracketedBySaveAndRestore) {
  bsvg_writer_t w(48, 48, 24, 24);
  w.add(*bsvg_shape_circle_init(&circle, 5, 6, 4));
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(Log({log[0], log[1], log.back()}), Log({"save", "scale(2,2)", "restore"}));
  w.header()->viewport_w = 0;
  draw(w);
  EXPECT_EQ(log[1], "scale(1,1)");
}

// Values set on the shape replace the header's: cap, join and stroke colour come from the rect.
// Width 3 and the red fill come from the header because the rect leaves them unset.
TEST_F(BsvgDrawTest, AShapeTakesItsOwnStyleBeforeTheHeaders) {
  bsvg_writer_t w;
  w.header()->line_cap = 'r';
  w.header()->line_join = 'b';
  w.header()->stroke_width = 3;
  w.header()->fill = RED;
  w.header()->stroke = BLUE;
  bsvg_shape_rect_t rect;
  bsvg_shape_rect_init(&rect, 1, 2, 30, 40, 5);
  rect.shape.line_cap = 's';
  rect.shape.line_join = 'x';
  rect.shape.stroke = RED;
  w.add(rect);
  ASSERT_EQ(draw(w), RET_OK);
  // Rectangles and ellipses begin a path of their own as well.
  EXPECT_EQ(inner(), Log({"begin_path", "begin_path", "rounded_rect(1,2,30,40,5)", "set_line_cap(square)",
                          "set_line_join(miter)", "set_line_width(3)",
                          "set_fill_color(#ff0000ff)", "fill", "set_stroke_color(#ff0000ff)",
                          "stroke"}));
}

// no_stroke leaves only the fill and no_fill leaves only the stroke. With no width in the header,
// the width is 1, and unset cap and join produce no calls at all.
TEST_F(BsvgDrawTest, UnsetStylesLeaveTheCanvasSettingsAndTheWidthIsOne) {
  bsvg_writer_t w;
  bsvg_shape_ellipse_t ellipse;
  bsvg_shape_ellipse_init(&ellipse, 10, 11, 4, 3);
  ellipse.shape.no_stroke = 1;
  w.add(ellipse);
  bsvg_shape_line_t l;
  bsvg_shape_line_init(&l, 1, 2, 3, 4);
  l.shape.no_fill = 1;
  w.add(l);
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(inner(), Log({"begin_path", "begin_path", "ellipse(10,11,4,3)", "set_line_width(1)", "fill",
                          "begin_path", "move_to(1,2)", "line_to(3,4)", "set_line_width(1)",
                          "stroke"}));
}

// The circle becomes an arc from 0 to 2π (6.28319). Only the polygon ends with close_path.
TEST_F(BsvgDrawTest, CirclesArePathsOfAFullTurnAndPolygonsAreClosed) {
  bsvg_writer_t w;
  w.add(*bsvg_shape_circle_init(&circle, 5, 6, 4));
  w.polyline(BSVG_SHAPE_POLYLINE, {1, 2, 3, 4, 5, 6});
  w.polyline(BSVG_SHAPE_POLYGON, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(path_calls(), Log({"begin_path", "arc(5,6,4,0,6.28319,0)", "begin_path",
                               "move_to(1,2)", "line_to(3,4)", "line_to(5,6)", "begin_path",
                               "move_to(1,2)", "line_to(3,4)", "line_to(5,6)", "close_path"}));
}

// Three floats give one whole pair, so only move_to(1,2) is drawn. The first two path calls belong
// to the circle.
TEST_F(BsvgDrawTest, AnOddFloatCountDrawsTheWholePairsOnly) {
  bsvg_writer_t w;
  w.add(*bsvg_shape_circle_init(&circle, 5, 6, 4));
  w.polyline(BSVG_SHAPE_POLYLINE, {1, 2, 3});  // last in the data: a fourth float would be past it
  ASSERT_EQ(draw(w), RET_OK);
  Log calls = path_calls();
  EXPECT_EQ(Log(calls.begin() + 2, calls.end()), Log({"begin_path", "move_to(1,2)"}));
}

// T after Q reflects the control (20,0) about (30,10) to give (40,20). T after a line uses the
// current point (60,10) as its control. S after C reflects (80,0) about (90,10) to (100,20). S
// after a line, and T after S, start from the current point.
TEST_F(BsvgDrawTest, SmoothCurvesReflectOnlyTheControlOfTheirOwnKind) {
  bsvg_writer_t w;
  bsvg_cmd_quad_t q;
  bsvg_cmd_squad_t t;
  bsvg_cmd_cubic_t c;
  bsvg_cmd_scubic_t s;
  w.path();
  w.add(*bsvg_cmd_move_init(&move, 10, 10));
  w.add(*bsvg_cmd_quad_init(&q, 20, 0, 30, 10)).add(*bsvg_cmd_squad_init(&t, 50, 10));
  w.add(*bsvg_cmd_line_init(&line, 60, 10)).add(*bsvg_cmd_squad_rel_init(&t, 10, 5));
  w.add(*bsvg_cmd_cubic_init(&c, 70, 0, 80, 0, 90, 10)).add(*bsvg_cmd_scubic_init(&s, 100, 0, 110, 10));
  w.add(*bsvg_cmd_line_init(&line, 120, 10)).add(*bsvg_cmd_scubic_rel_init(&s, 5, 5, 10, 0));
  w.add(*bsvg_cmd_squad_init(&t, 140, 10)).end_path();
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(path_calls(), Log({"begin_path", "move_to(10,10)", "quad_to(20,0,30,10)",
                               "quad_to(40,20,50,10)", "line_to(60,10)", "quad_to(60,10,70,15)",
                               "bezier_to(70,0,80,0,90,10)", "bezier_to(100,20,100,0,110,10)",
                               "line_to(120,10)", "bezier_to(120,10,125,15,130,10)",
                               "quad_to(130,10,140,10)"}));
}

// The current point (0,40) left by the first path is where the second path's relative move starts,
// giving (1,41). The cubic's points are all relative to (1,41), and the quad's to (6,47).
TEST_F(BsvgDrawTest, RelativeCommandsStartFromTheCurrentPointWhichCarriesAcrossPaths) {
  bsvg_writer_t w;
  bsvg_cmd_hline_t h;
  bsvg_cmd_vline_t v;
  bsvg_cmd_cubic_t c;
  bsvg_cmd_quad_t q;
  w.path().add(*bsvg_cmd_move_init(&move, 10, 20)).add(*bsvg_cmd_line_rel_init(&line, 5, 5));
  w.add(*bsvg_cmd_hline_rel_init(&h, 10)).add(*bsvg_cmd_vline_init(&v, 50));
  w.add(*bsvg_cmd_hline_init(&h, 0)).add(*bsvg_cmd_vline_rel_init(&v, -10)).end_path();
  w.path().add(*bsvg_cmd_move_rel_init(&move, 1, 1));
  w.add(*bsvg_cmd_cubic_rel_init(&c, 1, 2, 3, 4, 5, 6)).add(*bsvg_cmd_quad_rel_init(&q, 1, 1, 2, 2));
  bsvg_cmd_t close = {BSVG_CMD_CLOSE};
  w.add(close).end_path();
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(path_calls(),
            Log({"begin_path", "move_to(10,20)", "line_to(15,25)", "line_to(25,25)",
                 "line_to(25,50)", "line_to(0,50)", "line_to(0,40)", "begin_path", "move_to(1,41)",
                 "bezier_to(2,43,4,45,6,47)", "quad_to(7,48,8,49)", "close_path"}));
}

// The six numbers of a bezier_to line.
std::vector<float> bezier_args(const std::string& s) {
  std::vector<float> v(6);
  // All six numbers must be read, otherwise the comparison below would use zeros.
  EXPECT_EQ(sscanf(s.c_str(), "bezier_to(%f,%f,%f,%f,%f,%f)", &v[0], &v[1], &v[2], &v[3], &v[4],
                   &v[5]),
            6)
      << s;
  return v;
}

TEST_F(BsvgDrawTest, AHalfCircleArcIsTwoQuarterCubics) {
  // Radius 50 from (0, 0) to (100, 0), sweeping through (50, -50); the control points lie
  // 50 * 4/3 * tan(pi/8) = 27.614 along the tangents. Radii of 10 are too small and grow to 50.
  for (float radius : {50.0f, 10.0f}) {
    bsvg_writer_t w;
    bsvg_cmd_arc_t arc;
    w.path().add(*bsvg_cmd_move_init(&move, 0, 0));
    w.add(*bsvg_cmd_arc_init(&arc, radius, radius, 0, false, true, 100, 0)).end_path();
    ASSERT_EQ(draw(w), RET_OK);
    Log calls = path_calls();
    // begin_path, move_to and the two bezier_to calls. Radius 10 must produce the same numbers as
    // 50.
    ASSERT_EQ(calls.size(), 4u) << radius;
    const float expected[2][6] = {{0, -27.614f, 22.386f, -50, 50, -50},
                                  {77.614f, -50, 100, -27.614f, 100, 0}};
    for (int seg = 0; seg < 2; seg++) {
      std::vector<float> got = bezier_args(calls[2 + seg]);
      for (int i = 0; i < 6; i++) EXPECT_NEAR(got[i], expected[seg][i], 2e-3) << radius << seg;
    }
  }
}

// An arc ending at the current point (5,5) draws nothing. A zero x radius turns the relative arc
// into a line to (25,5), and the last relative line continues from there to (26,5).
TEST_F(BsvgDrawTest, DegenerateArcsDrawNothingOrALine) {
  bsvg_writer_t w;
  bsvg_cmd_arc_t arc;
  w.path().add(*bsvg_cmd_move_init(&move, 5, 5));
  w.add(*bsvg_cmd_arc_init(&arc, 10, 10, 0, true, true, 5, 5));
  w.add(*bsvg_cmd_arc_rel_init(&arc, 0, 10, 45, false, false, 20, 0));
  w.add(*bsvg_cmd_line_rel_init(&line, 1, 0)).end_path();
  ASSERT_EQ(draw(w), RET_OK);
  EXPECT_EQ(path_calls(), Log({"begin_path", "move_to(5,5)", "line_to(25,5)", "line_to(26,5)"}));
}

// An unknown shape type stops before drawing anything and returns RET_FAIL, yet restore is still
// logged. An unknown command keeps what was drawn before it: the circle and the move.
TEST_F(BsvgDrawTest, AnUnknownRecordEndsTheDrawingWithAnError) {
  bsvg_writer_t unknown_shape;
  bsvg_shape_rect_t rect;
  bsvg_shape_rect_init(&rect, 1, 2, 3, 4, 0)->shape.type = 9;
  unknown_shape.add(rect);
  EXPECT_EQ(draw(unknown_shape), RET_FAIL);
  EXPECT_EQ(log, Log({"save", "scale(1,1)", "restore"}));

  bsvg_writer_t unknown_cmd;
  unknown_cmd.add(*bsvg_shape_circle_init(&circle, 5, 6, 4)).path();
  unknown_cmd.add(*bsvg_cmd_move_init(&move, 1, 2)).u32(99).end_path();
  EXPECT_EQ(draw(unknown_cmd), RET_FAIL);
  EXPECT_EQ(path_calls(), Log({"begin_path", "arc(5,6,4,0,6.28319,0)", "begin_path",
                               "move_to(1,2)"}));
}

TEST_F(BsvgDrawTest, APolylineCountBeyondTheDataDrawsNothingOfIt) {
  bsvg_shape_polyline_t s;
  bsvg_shape_polyline_init(&s)->size = 0x40000001u;  // 20 + 4n wraps to 24 in 32 bits
  bsvg_writer_t w;
  w.add(s).floats({1, 2}).add(*bsvg_shape_circle_init(&circle, 5, 6, 4));
  EXPECT_EQ(draw(w), RET_OK);
  // Only save, scale and restore are logged, so neither the polyline nor the circle after it is
  // drawn, and the result is still RET_OK.
  EXPECT_EQ(log, Log({"save", "scale(1,1)", "restore"}));
}

// A null canvas, a null bsvg or a null header is refused before even save is logged.
TEST_F(BsvgDrawTest, NullArgumentsAreRefused) {
  bsvg_writer_t w;
  w.add(*bsvg_shape_circle_init(&circle, 5, 6, 4));
  bsvg_t bsvg;
  bsvg_init(&bsvg, w.data.data(), (uint32_t)w.data.size());
  EXPECT_EQ(bsvg_draw(&bsvg, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(bsvg_draw(nullptr, vg), RET_BAD_PARAMS);
  bsvg.header = nullptr;
  EXPECT_EQ(bsvg_draw(&bsvg, vg), RET_BAD_PARAMS);
  EXPECT_TRUE(log.empty());
}

}  // namespace
