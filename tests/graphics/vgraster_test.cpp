#include "graphics/vg/vgraster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/vg/vgstroke.h"

namespace {

// A w × h coverage grid filled by one sweep of the rasterizer.
struct Grid {
  int w, h;
  std::vector<uint32_t> cov;
  Grid(int w_, int h_) : w(w_), h(h_), cov((size_t)w_ * h_, 0) {}
  uint32_t at(int x, int y) const { return cov[(size_t)y * w + x]; }
  double area() const {
    double s = 0;
    for (uint32_t c : cov) s += c / 255.0;
    return s;
  }
};

struct Raster : ::testing::Test {
  vgraster_t r;
  vgstroke_t s;
  void SetUp() override {
    vgraster_init(&r);
    vgstroke_init(&s);
  }
  void TearDown() override {
    vgraster_release(&r);
    vgstroke_release(&s);
  }
  void polygon(const std::vector<float>& xy) {
    vgraster_move_to(&r, xy[0], xy[1]);
    for (size_t i = 2; i < xy.size(); i += 2) vgraster_line_to(&r, xy[i], xy[i + 1]);
    vgraster_close(&r);
  }
  Grid sweep(int w, int h) {
    Grid g(w, h);
    vgraster_sweep(&r, [&](int y, const vgraster_span_t* sp, int n) {
      for (int i = 0; i < n; i++) {
        for (int x = sp[i].x; x < sp[i].x + sp[i].len; x++) {
          EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << "," << y;
          if (x >= 0 && x < w && y >= 0 && y < h) g.cov[(size_t)y * w + x] = sp[i].cover;
        }
      }
    });
    return g;
  }
  void expect_rows(const Grid& g, const std::vector<std::vector<uint32_t>>& rows) {
    for (size_t y = 0; y < rows.size(); y++) {
      for (size_t x = 0; x < rows[y].size(); x++) {
        EXPECT_NEAR((int)g.at((int)x, (int)y), (int)rows[y][x], 1) << "pixel " << x << "," << y;
      }
    }
  }
};

// Coverage worked by hand: the covered fraction of each pixel × 255 (256 for a full pixel,
// saturated to 255).
TEST_F(Raster, CoverageOfSimpleShapes) {
  vgraster_clip_box(&r, 0, 0, 8, 8);
  polygon({1, 1, 3, 1, 3, 3, 1, 3});
  expect_rows(sweep(5, 5), {{0, 0, 0, 0, 0}, {0, 255, 255, 0, 0}, {0, 255, 255, 0, 0}, {0, 0, 0, 0, 0}});

  vgraster_reset(&r);
  polygon({0.5f, 0.5f, 2.5f, 0.5f, 2.5f, 1.5f, 0.5f, 1.5f});
  expect_rows(sweep(4, 3), {{64, 128, 64, 0}, {64, 128, 64, 0}, {0, 0, 0, 0}});

  // Below the diagonal x + y = 4: the pixels it cuts are half covered.
  vgraster_reset(&r);
  polygon({0, 0, 4, 0, 0, 4});
  expect_rows(sweep(5, 5), {{255, 255, 255, 128, 0},
                            {255, 255, 128, 0, 0},
                            {255, 128, 0, 0, 0},
                            {128, 0, 0, 0, 0},
                            {0, 0, 0, 0, 0}});
}

TEST_F(Raster, NonZeroWinding) {
  vgraster_clip_box(&r, 0, 0, 8, 2);
  // Two overlapping squares drawn the same way round: the overlap stays filled.
  polygon({0, 0, 4, 0, 4, 1, 0, 1});
  polygon({2, 0, 6, 0, 6, 1, 2, 1});
  // A square drawn the other way round cuts a hole.
  polygon({0, 1, 6, 1, 6, 2, 0, 2});
  polygon({2, 1, 2, 2, 4, 2, 4, 1});
  expect_rows(sweep(7, 2), {{255, 255, 255, 255, 255, 255, 0}, {255, 255, 0, 0, 255, 255, 0}});
}

TEST_F(Raster, ClipBoxCutsGeometry) {
  // Clip x from 1.5 to 3: half of pixel 1, all of pixel 2, nothing beyond.
  vgraster_clip_box(&r, 1.5f, 0, 3, 1);
  polygon({-10, -5, 20, -5, 20, 5, -10, 5});
  expect_rows(sweep(6, 2), {{0, 128, 255, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
  // Geometry wholly left of the box still counts for the winding inside it.
  vgraster_reset(&r);
  vgraster_clip_box(&r, 2, 0, 4, 1);
  polygon({-5, 0, 0, 0, 9, 1, -5, 1});
  Grid g = sweep(6, 1);
  EXPECT_EQ(0u, g.at(1, 0));
  EXPECT_NEAR(255 - 255 * 2.5 / 9, g.at(2, 0), 2);
  EXPECT_NEAR(255 - 255 * 3.5 / 9, g.at(3, 0), 2);
}

TEST_F(Raster, ReusesItsBuffersAcrossPolygons) {
  vgraster_clip_box(&r, 0, 0, 64, 64);
  polygon({1, 1, 60, 3, 30, 62});
  sweep(64, 64);
  int cells = r.cells.capacity, sorted = r.sorted.capacity;
  for (int i = 0; i < 10; i++) {
    vgraster_reset(&r);
    polygon({1, 1, 60, 3, 30, 62});
    sweep(64, 64);
  }
  EXPECT_EQ(cells, r.cells.capacity);
  EXPECT_EQ(sorted, r.sorted.capacity);
}

struct StrokeCase {
  const char* name;
  vgstroke_cap_t cap;
  vgstroke_join_t join;
  std::vector<float> line;
  float width;
  double area;  // worked by hand
};

// Total coverage equals the stroked area: two butt rectangles of 8 × 2 around a right angle
// overlap in one unit square (31), and the outer corner adds a bevel triangle (0.5), a miter
// square (1) or a quarter disc (π/4).
TEST_F(Raster, StrokeAreas) {
  const double pi = 3.14159265358979;
  const StrokeCase cases[] = {
      {"butt", VGSTROKE_CAP_BUTT, VGSTROKE_JOIN_BEVEL, {2, 5, 12, 5}, 2, 20},
      {"square", VGSTROKE_CAP_SQUARE, VGSTROKE_JOIN_BEVEL, {2, 5, 12, 5}, 2, 24},
      {"round cap", VGSTROKE_CAP_ROUND, VGSTROKE_JOIN_BEVEL, {2, 5, 12, 5}, 2, 20 + pi},
      {"bevel", VGSTROKE_CAP_BUTT, VGSTROKE_JOIN_BEVEL, {2, 5, 10, 5, 10, 13}, 2, 31.5},
      {"miter", VGSTROKE_CAP_BUTT, VGSTROKE_JOIN_MITER, {2, 5, 10, 5, 10, 13}, 2, 32},
      {"round join", VGSTROKE_CAP_BUTT, VGSTROKE_JOIN_ROUND, {2, 5, 10, 5, 10, 13}, 2,
       31 + pi / 4},
      {"round dot", VGSTROKE_CAP_ROUND, VGSTROKE_JOIN_BEVEL, {6, 6, 6, 6}, 4, pi * 4},
      {"butt dot", VGSTROKE_CAP_BUTT, VGSTROKE_JOIN_BEVEL, {6, 6}, 4, 0},
  };
  for (const StrokeCase& c : cases) {
    vgraster_reset(&r);
    vgraster_clip_box(&r, 0, 0, 20, 20);
    s.cap = c.cap;
    s.join = c.join;
    s.width = c.width;
    vgstroke_polyline(&s, c.line.data(), (int)c.line.size() / 2, 2, false, &r);
    EXPECT_NEAR(c.area, sweep(20, 20).area(), 0.12) << c.name;
  }
}

TEST_F(Raster, StrokeCoverageOfAHorizontalLine) {
  vgraster_clip_box(&r, 0, 0, 12, 10);
  // Width 1 centred on y = 5: rows 4 and 5 each half covered; width 2 on y = 5: both full.
  float line[] = {0, 5, 10, 5};
  vgstroke_polyline(&s, line, 2, 2, false, &r);
  Grid g = sweep(12, 10);
  for (int x = 0; x < 10; x++) {
    EXPECT_EQ(128u, g.at(x, 4)) << x;
    EXPECT_EQ(128u, g.at(x, 5)) << x;
  }
  EXPECT_EQ(0u, g.at(10, 4));
  // A closed square outline leaves its inside empty.
  vgraster_reset(&r);
  s.width = 2;
  float square[] = {2, 2, 8, 2, 8, 8, 2, 8};
  vgstroke_polyline(&s, square, 4, 2, true, &r);
  g = sweep(12, 10);
  EXPECT_EQ(0u, g.at(5, 5));
  EXPECT_EQ(255u, g.at(5, 2));
  EXPECT_EQ(255u, g.at(2, 5));
  // Area: outer 8 × 8 minus inner 4 × 4, corners bevelled: 48 − 4 × 0.5.
  EXPECT_NEAR(46, g.area(), 0.12);
}

TEST_F(Raster, NoisyPolylineHasNoHoles) {
  // Segments much shorter than the width turning back and forth: with round joins every pixel
  // within the half width of a vertex stays fully covered.
  vgraster_clip_box(&r, 0, 0, 100, 100);
  s.width = 6;
  s.join = VGSTROKE_JOIN_ROUND;
  std::vector<float> line;
  for (int i = 0; i < 80; i++) {
    line.push_back(10 + i);
    line.push_back(50 + ((i * 7919) % 13) - 6);
  }
  vgstroke_polyline(&s, line.data(), 80, 2, false, &r);
  Grid g = sweep(100, 100);
  for (int i = 0; i + 1 < 80; i++) {
    int x = (int)line[i * 2], y = (int)line[i * 2 + 1];
    EXPECT_EQ(255u, g.at(x, y)) << i;
  }
}

// Distance from (px, py) to the segment a-b.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return sqrt(ex * ex + ey * ey);
}

// With round caps and joins a stroke is every point within the half width of the polyline; its
// coverage, sampled 16 × 16 times a pixel, is the reference. Sharp turns make the segments
// overlap over a long stretch near the vertex: the overlap must count once.
TEST_F(Raster, SharpTurnsCoverTheirOverlapOnce) {
  struct Case {
    const char* name;
    float width;
    std::vector<float> line;
    int worst;  // the largest pixel error allowed, of 255
  };
  // In the wide zigzag the turn at (6.5, 30.3) needs more than the 10.75 px of the segment after
  // it, so that corner still runs through the vertex and a few pixels there come out darker.
  const Case cases[] = {
      {"spike", 1, {4.3f, 36.5f, 6.1f, 3.2f, 7.9f, 36.5f}, 24},
      {"zigzag", 1, {2.5f, 20.2f, 3.5f, 5.1f, 4.5f, 33.7f, 5.5f, 8.4f, 6.5f, 30.3f, 7.5f, 19.6f,
                     8.5f, 2.2f, 9.5f, 25.8f}, 24},
      {"zigzag wide", 1.5f, {2.5f, 20.2f, 3.5f, 5.1f, 4.5f, 33.7f, 5.5f, 8.4f, 6.5f, 30.3f,
                             7.5f, 19.6f, 8.5f, 2.2f, 9.5f, 25.8f}, 64},
      {"right angle", 2, {2.5f, 5.5f, 10.5f, 5.5f, 10.5f, 13.5f}, 24},
  };
  const int W = 16, H = 40, N = 16;
  for (const Case& c : cases) {
    vgraster_reset(&r);
    vgraster_clip_box(&r, 0, 0, W, H);
    s.width = c.width;
    s.cap = VGSTROKE_CAP_ROUND;
    s.join = VGSTROKE_JOIN_ROUND;
    int n = (int)c.line.size() / 2;
    vgstroke_polyline(&s, c.line.data(), n, 2, false, &r);
    Grid g = sweep(W, H);
    double reference = 0;
    int worst = 0;
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < W; x++) {
        int inside = 0;
        for (int j = 0; j < N; j++) {
          for (int i = 0; i < N; i++) {
            double px = x + (i + 0.5) / N, py = y + (j + 0.5) / N, d = 1e9;
            for (int k = 0; k + 1 < n; k++) {
              d = std::min(d, segment_distance(px, py, c.line[k * 2], c.line[k * 2 + 1],
                                               c.line[k * 2 + 2], c.line[k * 2 + 3]));
            }
            inside += d <= c.width / 2;
          }
        }
        reference += inside / (double)(N * N);
        worst = std::max(worst, abs((int)g.at(x, y) - inside * 255 / (N * N)));
      }
    }
    EXPECT_NEAR(reference, g.area(), reference * 0.01) << c.name;
    EXPECT_LE(worst, c.worst) << c.name;
  }
}

// A long noisy line gives many cells per row, which are sorted by counting; spread over a wide
// clip box the same cells are few per column and sorted row by row. Both must agree.
TEST_F(Raster, DenseAndSparseSortsAgree) {
  std::vector<float> line;
  for (int i = 0; i < 400; i++) {
    line.push_back(0.5f + (float)i);
    line.push_back(50.0f + (float)((i * 7919) % 41) - 20.0f + 0.3f * (float)(i % 3));
  }
  s.width = 1.5f;
  vgraster_clip_box(&r, 0, 0, 401, 100);
  vgstroke_polyline(&s, line.data(), 400, 2, false, &r);
  ASSERT_GT(r.cells.size, 4 * 401);
  Grid dense = sweep(401, 100);
  vgraster_reset(&r);
  vgraster_clip_box(&r, 0, 0, 40000, 100);
  vgstroke_polyline(&s, line.data(), 400, 2, false, &r);
  ASSERT_LT(r.cells.size, 2 * 40000);
  Grid sparse(401, 100);
  vgraster_sweep(&r, [&](int y, const vgraster_span_t* sp, int n) {
    for (int i = 0; i < n; i++) {
      for (int x = sp[i].x; x < sp[i].x + sp[i].len && x < 401; x++) sparse.cov[(size_t)y * 401 + x] = sp[i].cover;
    }
  });
  EXPECT_EQ(dense.cov, sparse.cov);
  EXPECT_GT(dense.area(), 400 * 1.5);
}

}  // namespace
