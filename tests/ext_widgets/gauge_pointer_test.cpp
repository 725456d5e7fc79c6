/*
 * Tests gauge_pointer, a needle that turns by an angle about an anchor point. It is drawn as a
 * default line and hub, as a binary SVG coloured by the style, or as a bitmap. The painting tests
 * sample pixels after paint. A recorder parent collects the rectangles its child invalidates, so
 * the rotated bounds can be checked, while count_event and veto watch value changes and refuse
 * them.
 */
#include "ext_widgets/gauge_pointer.h"

#include <vector>

#include "ext_widgets/support/image_assets.h"

namespace {

const uint32_t RED = 0xFF0000FF;
const uint32_t GREEN = 0xFF00FF00;

// Filled by record_invalidate and cleared by the test that reads it.
std::vector<rect_t> s_reported;

ret_t record_invalidate(widget_t*, const rect_t* r) {
  s_reported.push_back(*r);
  return RET_OK;
}

// A parent that keeps the repaint areas its children report.
const widget_vtable_t s_recorder_vtable = {
    .size = sizeof(widget_t),
    .type = "recorder",
    .parent = widget_base_vt(),
    .invalidate = record_invalidate,
};

// Appends each event's type to the vector passed as ctx.
ret_t count_event(void* ctx, event_t* e) {
  ((std::vector<int32_t>*)ctx)->push_back((int32_t)e->type);
  return RET_OK;
}

// Returning RET_STOP from EVT_VALUE_WILL_CHANGE refuses the change.
ret_t veto(void*, event_t*) { return RET_STOP; }

class GaugePointerTest : public AssetPaintTest {
 protected:
  uint32_t rgba(int32_t x, int32_t y) { return pixel(x, y).color; }
};

TEST_F(GaugePointerTest, TheDefaultNeedleIsALineAndAHub) {
  widget_t* p = gauge_pointer_create(win, 0, 0, 20, 100);
  // bg_color paints the line and fg_color paints the hub.
  test_style_put_color(style_of(p), "normal", "bg_color", RED);
  test_style_put_color(style_of(p), "normal", "fg_color", GREEN);
  paint();
  // Line from (10, 0) to (10, 70), 3 wide (x 8.5 .. 11.5); hub of radius 10 about (10, 50).
  EXPECT_TRUE(near(10, 2, RED));
  EXPECT_TRUE(near(9, 20, RED));
  EXPECT_TRUE(near(10, 20, RED));
  // The line covers x 8.5 to 11.5, so pixels 8 and 11 are half covered and blend to a partial
  // alpha.
  for (int32_t half_covered : {8, 11}) {
    EXPECT_GT(pixel(half_covered, 20).rgba.a, 64) << half_covered;
    EXPECT_LT(pixel(half_covered, 20).rgba.a, 192) << half_covered;
  }
  EXPECT_EQ(rgba(7, 20), 0u);
  EXPECT_EQ(rgba(12, 20), 0u);
  EXPECT_TRUE(near(10, 68, RED));
  EXPECT_EQ(rgba(10, 72), 0u);
  EXPECT_TRUE(near(10, 50, GREEN));
  // (3, 50) is 7 from the hub centre, inside radius 10, while (2, 42) is about 11.3 away, outside
  // it.
  EXPECT_TRUE(near(3, 50, GREEN));
  EXPECT_TRUE(near(10, 42, GREEN));
  EXPECT_EQ(rgba(2, 42), 0u);

  // A quarter turn about the middle of the bottom edge lays the needle to the right of it.
  gauge_pointer_set_anchor(p, "0.5", "1.0");
  widget_set_prop_float(p, "angle", 90);
  paint();
  // The line now runs from (40, 100) to (110, 100), the hub about (60, 100).
  EXPECT_TRUE(near(100, 100, RED));
  EXPECT_TRUE(near(45, 100, RED));
  // (60, 93) is 7 above the moved hub centre, so it is inside the hub.
  EXPECT_TRUE(near(60, 93, GREEN));
  EXPECT_EQ(rgba(10, 20), 0u);
}

TEST_F(GaugePointerTest, AnglesAndTheirEvents) {
  widget_t* p = gauge_pointer_create(win, 0, 0, 20, 100);
  std::vector<int32_t> events;
  widget_on(p, EVT_VALUE_WILL_CHANGE, count_event, &events);
  widget_on(p, EVT_VALUE_CHANGED, count_event, &events);
  // value and angle are one property: setting one reads back in the other, after a will-change and
  // a changed event.
  EXPECT_EQ(widget_set_prop_float(p, "value", 45), RET_OK);
  EXPECT_FLOAT_EQ(widget_get_prop_float(p, "angle", 0), 45.0f);
  EXPECT_EQ(events, (std::vector<int32_t>{EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED}));
  gauge_pointer_set_angle(p, 45);
  EXPECT_EQ(events.size(), 2u) << "the same angle sends nothing";
  widget_on(p, EVT_VALUE_WILL_CHANGE, veto, NULL);
  gauge_pointer_set_angle(p, 60);
  // The vetoed change leaves the angle at 45.
  EXPECT_FLOAT_EQ(widget_get_prop_float(p, "value", 0), 45.0f);

  // The anchor defaults to "0.5", and a text such as "10px" is kept as written.
  EXPECT_STREQ(widget_get_prop_str(p, "anchor_x", NULL), "0.5");
  widget_set_prop_str(p, "anchor_y", "10px");
  EXPECT_STREQ(widget_get_prop_str(p, "anchor_y", NULL), "10px");
  EXPECT_EQ(gauge_pointer_set_anchor(p, NULL, "1"), RET_BAD_PARAMS);
  EXPECT_EQ(gauge_pointer_set_image(p, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(gauge_pointer_set_angle(win, 1), RET_BAD_PARAMS);
  // A clone carries the angle and the anchor text.
  widget_t* copy = widget_clone(p, win);
  EXPECT_FLOAT_EQ(widget_get_prop_float(copy, "angle", 0), 45.0f);
  EXPECT_STREQ(widget_get_prop_str(copy, "anchor_y", NULL), "10px");
}

TEST_F(GaugePointerTest, ReportsTheRotatedBoundingBoxToItsParent) {
  widget_t* parent = widget_create(win, &s_recorder_vtable, 0, 0, 200, 200);
  widget_t* p = gauge_pointer_create(parent, 30, 40, 20, 100);
  s_reported.clear();
  // The first report is the box before turning and the last is the box after it.
  gauge_pointer_set_angle(p, 90);
  ASSERT_FALSE(s_reported.empty());
  // Needle box 20 × 72 turned a quarter about (10, 50), at (30, 40): corners (90, 80),
  // (90, 100), (18, 80), (18, 100).
  rect_t r = s_reported.back();
  EXPECT_EQ(r.x, 18);
  EXPECT_EQ(r.y, 80);
  EXPECT_EQ(r.w, 72);
  EXPECT_EQ(r.h, 20);
  rect_t before = s_reported.front();
  EXPECT_EQ(before.x, 30) << "the upright needle first";
  EXPECT_EQ(before.y, 40);
  EXPECT_EQ(before.w, 20);
  EXPECT_EQ(before.h, 72);
}

TEST_F(GaugePointerTest, ABinarySvgNeedleIsHeldAndColouredByTheStyle) {
  ASSERT_EQ(add_image_asset(am, "needle", ASSET_TYPE_IMAGE_BSVG, bsvg_one_rect(20, 10, 0, 0, 20, 10)),
            RET_OK);
  // Outside a window the asset is looked up on the first paint.
  widget_t* loose = gauge_pointer_create(NULL, 0, 0, 20, 100);
  gauge_pointer_set_image(loose, "needle");
  // Without a window the name is only stored, and the SVG is resolved at EVT_BEFORE_PAINT.
  EXPECT_EQ(((gauge_pointer_t*)loose)->svg, nullptr);
  widget_dispatch_simple_event(loose, EVT_BEFORE_PAINT);
  EXPECT_NE(((gauge_pointer_t*)loose)->svg, nullptr);
  widget_destroy_sync(loose);

  widget_t* p = gauge_pointer_create(win, 0, 0, 20, 100);
  test_style_put_color(style_of(p), "normal", "bg_color", RED);
  gauge_pointer_set_image(p, "needle");
  EXPECT_NE(((gauge_pointer_t*)p)->svg, nullptr) << "inside a window at once";
  paint();
  // The 20 × 10 rectangle takes bg_color, and nothing is drawn below y 10.
  EXPECT_TRUE(near(5, 5, RED));
  EXPECT_EQ(rgba(5, 15), 0u);

  // A bitmap needle is drawn at its natural size, the SVG let go.
  gauge_pointer_set_image(p, "blue");
  // Switching to a bitmap releases the SVG.
  EXPECT_EQ(((gauge_pointer_t*)p)->svg, nullptr);
  paint();
  EXPECT_EQ(pixel(15, 15).rgba.b, 255);
  EXPECT_EQ(rgba(17, 5), 0u);
}

}  // namespace
