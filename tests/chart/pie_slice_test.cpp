#include "chart/pie_slice.h"

#include "framework/events/events.h"
#include "graphics/vgcanvas.h"
#include "paint_harness.h"

namespace {

class PieSliceTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    pie = widget_create(win, widget_base_vt(), 0, 0, W, H);
  }
  void TearDown() override {
    PaintTest::TearDown();
    vgcanvas_install_for_lcd_mem(nullptr);
  }
  widget_t* slice(int32_t start, float value) {
    widget_t* s = pie_slice_create(pie, 0, 0, W, H);
    pie_slice_set_max(s, 360);
    pie_slice_set_start_angle(s, start);
    pie_slice_set_value(s, value);
    return s;
  }
  pie_slice_t* of(widget_t* w) { return (pie_slice_t*)w; }
  widget_t* pie = NULL;
};

ret_t stop(void*, event_t*) { return RET_STOP; }

TEST_F(PieSliceTest, DefaultsPropertiesAndOwnedUnit) {
  widget_t* s = pie_slice_create(pie, 0, 0, 10, 10);
  EXPECT_EQ(widget_get_prop_int(s, "max", 0), 100);
  EXPECT_EQ(widget_get_prop_int(s, "inner_radius", 0), 8);
  EXPECT_EQ(of(s)->explode_distance, 25u);
  widget_set_prop_str(s, "unit", "%");
  widget_set_prop_str(s, "unit", "V");  // the first copy is freed, the slice's last one too
  EXPECT_STREQ(widget_get_prop_str(s, "unit", NULL), "V");
  widget_set_prop_bool(s, "is_exploded", true);
  EXPECT_TRUE(widget_get_prop_bool(s, "is_exploded", false));
  EXPECT_EQ(of(s)->explode_dx, 0);  // stored without a move
  value_t v;
  EXPECT_EQ(widget_get_vtable(s)->get_prop(s, "nothing", &v), RET_NOT_FOUND);
  EXPECT_EQ(pie_slice_cast(pie), nullptr);
  EXPECT_EQ(pie_slice_set_unit(pie, "x"), RET_BAD_PARAMS);
}

TEST_F(PieSliceTest, ValueChangeCanBeStoppedAndAnnouncesBothValues) {
  widget_t* s = pie_slice_create(pie, 0, 0, 10, 10);
  event_log_t log;
  widget_on(s, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  widget_on(s, EVT_VALUE_CHANGED, event_log_handler, &log);
  EXPECT_EQ(pie_slice_set_value(s, 0), RET_OK);  // unchanged: nothing sent
  EXPECT_TRUE(log.types.empty());
  widget_set_prop_float(s, "value", 30);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED}));
  uint32_t id = widget_on(s, EVT_VALUE_WILL_CHANGE, stop, NULL);
  pie_slice_set_value(s, 40);
  EXPECT_EQ(widget_get_prop_float(s, "value", 0), 30);
  widget_off(s, id);
}

// Angles run clockwise on screen from the positive x direction.
TEST_F(PieSliceTest, FindsTheSliceUnderAPointByItsAngle) {
  widget_t* a = slice(0, 90);
  widget_t* b = slice(90, 90);
  struct Case {
    int32_t dx, dy;
    widget_t* expected;
  } cases[] = {
      {10, 10, a}, {-10, 10, b}, {10, 0, a}, {0, 10, a}, {-10, -10, NULL}, {10, -1, NULL},
  };
  for (const Case& c : cases) {
    int32_t dx = c.dx, dy = c.dy;
    EXPECT_EQ(pie_slice_find_at(a, 50, &dx, &dy), c.expected) << c.dx << "," << c.dy;
  }
  // An exploded slice looks from where it was moved to.
  of(a)->is_exploded = 1;
  of(a)->explode_dx = -30;
  int32_t dx = 10, dy = 10;
  EXPECT_EQ(pie_slice_find_at(a, 50, &dx, &dy), b);
  EXPECT_EQ(dx, -20);
}

// The middle of a 0..90 slice is 45 degrees: 25 * cos 45 = 17.68, truncated to 17.
TEST_F(PieSliceTest, ExplodeOnlyPullsOneSliceOutAlongItsMiddle) {
  widget_t* a = slice(0, 90);
  widget_t* b = slice(90, 90);
  widget_t* c = slice(180, 180);
  of(b)->is_exploded = 1;
  ASSERT_EQ(pie_slice_explode_only(c), RET_OK);
  EXPECT_FALSE(of(a)->is_exploded || of(b)->is_exploded);
  EXPECT_TRUE(of(c)->is_exploded);
  EXPECT_EQ(of(c)->explode_dx, 0);   // middle 270: straight up
  EXPECT_EQ(of(c)->explode_dy, -25);
  ASSERT_EQ(pie_slice_explode_only(a), RET_OK);
  EXPECT_EQ(of(a)->explode_dx, 17);
  EXPECT_EQ(of(a)->explode_dy, 17);
  EXPECT_EQ(of(c)->explode_dx, 0);
  EXPECT_FALSE(of(c)->is_exploded);
}

TEST_F(PieSliceTest, ALoneSliceNeverMoves) {
  widget_t* a = slice(0, 90);
  EXPECT_EQ(pie_slice_toggle_explode(a), RET_BAD_PARAMS);
  EXPECT_FALSE(of(a)->is_exploded);
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_DOWN, a, W / 2 + 20, H / 2 + 20);
  widget_dispatch(a, &e.e);
  EXPECT_FALSE(of(a)->is_exploded);
}

TEST_F(PieSliceTest, ClicksExplodeASliceOrToggleAllFromTheCentre) {
  widget_t* a = slice(0, 90);
  widget_t* b = slice(90, 270);
  pointer_event_t e;
  // R = 60 - 25 = 35; 20 px down-right of the centre is past R / 3 and inside the pie.
  pointer_event_init(&e, EVT_POINTER_DOWN, a, W / 2 + 20, H / 2 + 20);
  widget_dispatch(a, &e.e);
  EXPECT_TRUE(of(a)->is_exploded);
  EXPECT_FALSE(of(b)->is_exploded);
  // The centre: every slice toggled from the program-wide flag, first inverted to "out" and
  // so toggled back in.
  pointer_event_init(&e, EVT_POINTER_DOWN, b, W / 2 + 2, H / 2 + 2);
  widget_dispatch(b, &e.e);
  bool first = of(a)->is_exploded;
  EXPECT_EQ(of(b)->is_exploded, first);
  widget_dispatch(b, &e.e);
  EXPECT_NE(of(a)->is_exploded, first);
  EXPECT_EQ(of(b)->is_exploded, of(a)->is_exploded);
}

TEST_F(PieSliceTest, ReleaseOnTheSliceSendsAClickForItsParent) {
  widget_t* a = slice(0, 90);
  slice(90, 90);
  event_log_t log;
  widget_on(a, EVT_CLICK, event_log_handler, &log);
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_UP, a, 10, 10);
  widget_dispatch(a, &e.e);
  EXPECT_TRUE(log.types.empty());  // never pressed
  of(a)->pressed = 1;
  pointer_event_init(&e, EVT_POINTER_UP, a, W + 5, 10);
  widget_dispatch(a, &e.e);
  EXPECT_TRUE(log.types.empty());
  EXPECT_TRUE(of(a)->pressed);  // released outside: still pressed
  pointer_event_init(&e, EVT_POINTER_UP, a, 10, 10);
  widget_dispatch(a, &e.e);
  EXPECT_EQ(log.types, std::vector<int32_t>{EVT_CLICK});
  EXPECT_FALSE(of(a)->pressed);
}

TEST_F(PieSliceTest, PaintsItsWedgeAndClampsTheValue) {
  widget_t* a = slice(0, 90);  // lower right quarter
  test_style_put_color(style_of(a), "normal", "fg_color", 0xFF0000FF);
  pie_slice_set_inner_radius(a, 100);  // thicker than the radius: a wedge, not a ring
  paint();
  // Centre (100, 60), radius 60 - 25 = 35.
  EXPECT_GT(pixel(115, 75).rgba.r, 200);
  EXPECT_EQ(pixel(85, 75).rgba.r, 0);
  EXPECT_EQ(pixel(115, 45).rgba.r, 0);
  EXPECT_EQ(pixel(140, 100).rgba.r, 0);  // beyond the radius

  of(a)->value = 500;
  paint();
  EXPECT_EQ(of(a)->value, 360);  // stored as max: a full circle
  EXPECT_GT(pixel(85, 45).rgba.r, 200);

  // No sweep draws nothing; counter-clockwise the wedge runs upward from the start angle.
  of(a)->value = 0;
  paint();
  EXPECT_EQ(pixel(115, 75).rgba.r, 0);
  of(a)->value = 90;
  pie_slice_set_counter_clock_wise(a, true);
  paint();
  EXPECT_GT(pixel(115, 45).rgba.r, 200);
  EXPECT_EQ(pixel(115, 75).rgba.r, 0);
}

}  // namespace
