/*
 * Tests the vgpath context on its own by giving it a renderer whose callbacks record what they
 * receive: the flattened vertices of each path, whether it was closed, the paint, the scissor, the
 * stroke width, and every cap or join passed on. Each fill or stroke replaces the captured paths,
 * so a test sees only its last draw. The fixture creates the context and opens a 200 × 200 frame
 * at ratio 1. Tests then build paths and draw them, or count bezier commands in the context's
 * command buffer.
 */
#include "graphics/vg/vgpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float PI = 3.14159265358979323846f;

// A renderer that keeps what the context hands it.
struct Captured {
  std::vector<std::vector<vgpath_vertex_t>> paths;
  std::vector<bool> closed;
  vgpath_paint_t paint;
  vgpath_scissor_t scissor;
  float width = 0;
  int calls = 0;
  std::vector<int> caps, joins;
};

// Copies paint and scissor by value and keeps stroke or fill vertices according to the call,
// replacing what the previous call left.
void keep(Captured* c, vgpath_paint_t* paint, vgpath_scissor_t* scissor, const vgpath_path_t* paths,
          int n, bool stroke) {
  c->calls++;
  c->paint = *paint;
  c->scissor = *scissor;
  c->paths.clear();
  c->closed.clear();
  for (int i = 0; i < n; i++) {
    const vgpath_vertex_t* v = stroke ? paths[i].stroke : paths[i].fill;
    int nv = stroke ? paths[i].nstroke : paths[i].nfill;
    c->paths.emplace_back(v, v + nv);
    c->closed.push_back(paths[i].closed != 0);
  }
}

// The callbacks are captureless lambdas, so they convert to plain function pointers and reach the
// Captured only through user.
vgpath_renderer_t capturing_renderer(Captured* c) {
  vgpath_renderer_t r = {};
  r.user = c;
  r.set_line_cap = [](void* u, int cap) { ((Captured*)u)->caps.push_back(cap); };
  r.set_line_join = [](void* u, int join) { ((Captured*)u)->joins.push_back(join); };
  r.fill = [](void* u, vgpath_paint_t* p, int, vgpath_scissor_t* s, float, const float*,
              const vgpath_path_t* paths, int n) { keep((Captured*)u, p, s, paths, n, false); };
  r.stroke = [](void* u, vgpath_paint_t* p, int, vgpath_scissor_t* s, float, float w,
                const vgpath_path_t* paths, int n) {
    keep((Captured*)u, p, s, paths, n, true);
    ((Captured*)u)->width = w;
  };
  return r;
}

struct Path : ::testing::Test {
  Captured cap;
  vgpath_t* ctx = nullptr;
  void SetUp() override {
    vgpath_renderer_t r = capturing_renderer(&cap);
    ctx = vgpath_create(&r);
    ASSERT_NE(nullptr, ctx);
    vgpath_begin_frame(ctx, 200, 200, 1, 0);
  }
  void TearDown() override { vgpath_destroy(ctx); }

  // Each command is a float code followed by its operands: 6 for a bezier, 2 for codes up to
  // VGPATH_CMD_LINE, none for close and 1 otherwise; for example, move, bezier, close takes 3 + 7
  // + 1 = 11 floats.
  int beziers() {
    int n = 0, count = 0;
    const float* c = vgpath_commands(ctx, &count);
    for (int i = 0; i < count;) {
      int cmd = (int)c[i];
      n += cmd == VGPATH_CMD_BEZIER;
      i += cmd == VGPATH_CMD_BEZIER ? 7 : (cmd <= VGPATH_CMD_LINE ? 3 : (cmd == VGPATH_CMD_CLOSE ? 1 : 2));
    }
    return n;
  }
};

// One bezier per quarter turn or part of one: π/2 + 0.01 needs 2; 7π is capped at a full circle,
// 4; clockwise from 0 to −π/2 sweeps 3π/2, 3.
TEST_F(Path, ArcSegmentCount) {
  struct Case {
    float a0, a1;
    int dir;
    int segments;
  } cases[] = {
      // Sweeps a float rounding makes a hair longer than a multiple of a quarter turn.
      {-PI / 2, PI / 2, VGPATH_CW, 2},
      {0, PI, VGPATH_CW, 2},
      {PI, 0, VGPATH_CCW, 2},
      {0.1f, 0.1f + PI / 2, VGPATH_CW, 1},
      {0, PI / 2 + 0.01f, VGPATH_CW, 2},
      {0, 2 * PI, VGPATH_CW, 4},
      {0, 7 * PI, VGPATH_CW, 4},
      {0, 3 * PI / 2, VGPATH_CW, 3},
      // Clockwise from 0 to −π/2 goes the long way round.
      {0, -PI / 2, VGPATH_CW, 3},
  };
  for (const Case& c : cases) {
    vgpath_begin_path(ctx);
    vgpath_arc(ctx, 50, 50, 20, c.a0, c.a1, c.dir);
    EXPECT_EQ(c.segments, beziers()) << c.a0 << " to " << c.a1 << " dir " << c.dir;
  }
}

TEST_F(Path, CirclesFlattenWithinATolerance_InDevicePixels) {
  vgpath_begin_path(ctx);
  vgpath_circle(ctx, 100, 100, 80);
  vgpath_fill(ctx);
  ASSERT_EQ(1u, cap.paths.size());
  const std::vector<vgpath_vertex_t>& v = cap.paths[0];
  size_t unscaled = v.size();
  EXPECT_GT(unscaled, 24u);
  for (size_t i = 0; i < v.size(); i++) {
    const vgpath_vertex_t &a = v[i], &b = v[(i + 1) % v.size()];
    EXPECT_NEAR(80, std::hypot(a.x - 100, a.y - 100), 0.05);
    // The chord's middle stays within a quarter pixel of the circle.
    EXPECT_NEAR(80, std::hypot((a.x + b.x) / 2 - 100, (a.y + b.y) / 2 - 100), 0.3);
  }
  // The same circle drawn a quarter size and scaled up flattens the same way.
  vgpath_begin_path(ctx);
  vgpath_scale(ctx, 4, 4);
  vgpath_circle(ctx, 25, 25, 20);
  vgpath_fill(ctx);
  // Radius 20 × scale 4 is again 80 device pixels, so an equal vertex count shows the tolerance
  // applies after the transform.
  EXPECT_EQ(unscaled, cap.paths[0].size());
}

TEST_F(Path, FillsAndStrokesReachTheRenderer) {
  vgpath_begin_path(ctx);
  vgpath_translate(ctx, 10, 0);
  vgpath_rect(ctx, 0, 0, 20, 10);
  vgpath_fill(ctx);
  ASSERT_EQ(1u, cap.paths.size());
  ASSERT_EQ(4u, cap.paths[0].size());
  float area = 0;
  const std::vector<vgpath_vertex_t>& v = cap.paths[0];
  for (size_t i = 0; i < 4; i++) {
    // The shoelace sum gives twice the signed area, ±400 for 20 × 10; its sign shows the winding.
    area += v[i].x * v[(i + 1) % 4].y - v[(i + 1) % 4].x * v[i].y;
    EXPECT_TRUE(v[i].x == 10 || v[i].x == 30);
  }
  float solid_area = area;
  // A hole is turned the other way round.
  vgpath_begin_path(ctx);
  vgpath_rect(ctx, 0, 0, 20, 10);
  vgpath_path_winding(ctx, VGPATH_CW);
  vgpath_fill(ctx);
  area = 0;
  for (size_t i = 0; i < 4; i++) {
    area += cap.paths[0][i].x * cap.paths[0][(i + 1) % 4].y -
            cap.paths[0][(i + 1) % 4].x * cap.paths[0][i].y;
  }
  EXPECT_FLOAT_EQ(-solid_area, area);

  // Stroke centre lines: an open line as is, a closed one repeats its start; width scales.
  vgpath_begin_path(ctx);
  vgpath_scale(ctx, 2, 2);
  vgpath_stroke_width(ctx, 1.5f);
  vgpath_move_to(ctx, 0, 0);
  vgpath_line_to(ctx, 5, 0);
  vgpath_line_to(ctx, 5, 5);
  vgpath_move_to(ctx, 0, 10);
  vgpath_line_to(ctx, 5, 10);
  vgpath_line_to(ctx, 5, 15);
  vgpath_close_path(ctx);
  vgpath_stroke(ctx);
  ASSERT_EQ(2u, cap.paths.size());
  EXPECT_EQ(3u, cap.paths[0].size());
  EXPECT_FALSE(cap.closed[0]);
  ASSERT_EQ(4u, cap.paths[1].size());
  EXPECT_TRUE(cap.closed[1]);
  EXPECT_FLOAT_EQ(cap.paths[1][0].x, cap.paths[1][3].x);
  EXPECT_FLOAT_EQ(cap.paths[1][0].y, cap.paths[1][3].y);
  // The earlier translate by 10 still holds under scale 2, so x = 10 + 2 × 5 = 20; the width 1.5
  // likewise scales to 3.
  EXPECT_FLOAT_EQ(10 + 5 * 2, cap.paths[0][1].x);
  EXPECT_FLOAT_EQ(3.0f, cap.width);
}

TEST_F(Path, PaintsCarryGlobalAlphaAndTheirEncoding) {
  // Global alpha 0.5 multiplies both gradient colours' alpha.
  vgpath_global_alpha(ctx, 0.5f);
  vgpath_fill_paint(ctx, vgpath_linear_gradient(ctx, 0, 0, 100, 0, vgpath_rgba(255, 0, 0, 255),
                                                vgpath_rgba(0, 0, 255, 255)));
  vgpath_begin_path(ctx);
  vgpath_rect(ctx, 0, 0, 100, 10);
  vgpath_fill(ctx);
  EXPECT_FLOAT_EQ(0.5f, cap.paint.inner_color.a);
  EXPECT_FLOAT_EQ(0.5f, cap.paint.outer_color.a);
  // Direction (c, d), a start that far behind, and the length in the extent.
  const float* t = cap.paint.xform;
  EXPECT_FLOAT_EQ(1, t[2]);
  EXPECT_FLOAT_EQ(0, t[3]);
  // The start is moved VGPATH_LINEAR_FAR back along direction (1, 0), and the extent's half length
  // holds FAR plus half of 100.
  EXPECT_NEAR(0, t[4] + t[2] * VGPATH_LINEAR_FAR, 1e-2);
  EXPECT_NEAR(100, (cap.paint.extent[1] - VGPATH_LINEAR_FAR) * 2, 1e-2);

  vgpath_fill_paint(ctx, vgpath_radial_gradient(ctx, 40, 30, 10, 50, vgpath_rgba(0, 0, 0, 255),
                                                vgpath_rgba(255, 255, 255, 255)));
  vgpath_fill(ctx);
  EXPECT_FLOAT_EQ(40, cap.paint.xform[4]);
  EXPECT_FLOAT_EQ(30, cap.paint.xform[5]);
  // Radius 30 and feather 40 place the inner and outer circles at 30 ∓ 20, that is 10 and 50.
  EXPECT_FLOAT_EQ(10, cap.paint.radius - cap.paint.feather / 2);
  EXPECT_FLOAT_EQ(50, cap.paint.radius + cap.paint.feather / 2);
}

TEST_F(Path, StateStackHoldsThirtyTwoStates) {
  vgpath_translate(ctx, 1, 0);
  // Only 31 saves fit above the base state, those made at x 1 to 31, so restore returns to 31, and
  // extra restores stop at the base value 1.
  for (int i = 0; i < 40; i++) {
    vgpath_save(ctx);
    vgpath_translate(ctx, 1, 0);
  }
  float t[6];
  vgpath_current_transform(ctx, t);
  EXPECT_FLOAT_EQ(41, t[4]);
  vgpath_restore(ctx);
  vgpath_current_transform(ctx, t);
  EXPECT_FLOAT_EQ(31, t[4]);
  for (int i = 0; i < 100; i++) vgpath_restore(ctx);
  vgpath_current_transform(ctx, t);
  EXPECT_FLOAT_EQ(1, t[4]);
  // A new frame starts from the default state.
  vgpath_begin_frame(ctx, 200, 200, 1, 0);
  vgpath_current_transform(ctx, t);
  EXPECT_FLOAT_EQ(0, t[4]);
}

TEST_F(Path, ScissorReadsBackInTheCurrentSpace) {
  float x = 7, y = 8, w = 1, h = 1;
  // With no scissor, w and h come back 0 and x, y keep their input values 7 and 8.
  vgpath_get_scissor(ctx, &x, &y, &w, &h);
  EXPECT_EQ(7, x);
  EXPECT_EQ(8, y);
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, h);

  vgpath_translate(ctx, 5, 0);
  vgpath_scissor(ctx, 10, 10, 20, 20);
  vgpath_get_scissor(ctx, &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(10, x);
  EXPECT_FLOAT_EQ(20, w);
  // In device space it sits 5 further right.
  vgpath_begin_path(ctx);
  vgpath_rect(ctx, 0, 0, 1, 1);
  vgpath_fill(ctx);
  // The device scissor holds a centre and half extents: 5 + 10 + 10 = 25 and 20 / 2 = 10.
  EXPECT_FLOAT_EQ(25, cap.scissor.xform[4]);
  EXPECT_FLOAT_EQ(10, cap.scissor.extent[0]);
  x = 0, y = 0, w = 15, h = 15;
  vgpath_intersect_scissor(ctx, &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(10, x);
  EXPECT_FLOAT_EQ(10, y);
  EXPECT_FLOAT_EQ(5, w);
  EXPECT_FLOAT_EQ(5, h);

  // Under a quarter turn the box read back encloses the turned scissor.
  vgpath_reset_transform(ctx);
  vgpath_scissor(ctx, 0, 0, 40, 20);
  vgpath_rotate(ctx, PI / 4);
  vgpath_get_scissor(ctx, &x, &y, &w, &h);
  // A 40 × 20 box seen at 45° is enclosed by (40 + 20) / √2 ≈ 42.43 on each side.
  EXPECT_NEAR(60 / std::sqrt(2.0f), w, 1e-3);
  EXPECT_NEAR(60 / std::sqrt(2.0f), h, 1e-3);
}

TEST_F(Path, CapAndJoinReachTheRendererOnlyWhenSet) {
  // Beginning a frame must not call the cap or join callbacks; each setter calls its own callback
  // exactly once.
  vgpath_begin_frame(ctx, 10, 10, 1, 0);
  EXPECT_TRUE(cap.caps.empty());
  EXPECT_TRUE(cap.joins.empty());
  vgpath_line_cap(ctx, VGPATH_CAP_ROUND);
  vgpath_line_join(ctx, VGPATH_JOIN_BEVEL);
  EXPECT_EQ(std::vector<int>{VGPATH_CAP_ROUND}, cap.caps);
  EXPECT_EQ(std::vector<int>{VGPATH_JOIN_BEVEL}, cap.joins);
}

TEST_F(Path, FontsAreRegisteredByName) {
  const uint8_t data[4] = {1, 2, 3, 4};
  int a = vgpath_create_font_mem(ctx, "a", data, 4, 0);
  int b = vgpath_create_font_mem(ctx, "b", data, 4, 0);
  EXPECT_GE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(b, vgpath_find_font(ctx, "b"));
  vgpath_delete_font(ctx, "b");
  EXPECT_EQ(-1, vgpath_find_font(ctx, "b"));
  EXPECT_EQ(a, vgpath_find_font(ctx, "a"));
  // A null name deletes every font, so "a" goes as well, and with no fonts left the text bounds
  // come out 0.
  vgpath_delete_font(ctx, nullptr);
  EXPECT_EQ(-1, vgpath_find_font(ctx, "a"));
  float bounds[4];
  EXPECT_EQ(0, vgpath_text_bounds(ctx, 0, 0, "text", bounds));
}

}  // namespace
