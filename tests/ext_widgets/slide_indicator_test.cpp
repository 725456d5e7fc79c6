#include "ext_widgets/slide_indicator.h"

#include <string>
#include <vector>

#include "core/idle.h"
#include "core/value.h"
#include "ext_widgets/support/clocked_paint_test.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"

namespace {

const uint32_t RED = 0xFF0000FF;  // r in the low byte
const uint32_t BLUE = 0xFFFF0000;
const uint32_t BLANK = 0;

// Records "284:old>new", "285:old>new" and "338" as they arrive.
ret_t record(void* ctx, event_t* e) {
  auto* seen = (std::vector<std::string>*)ctx;
  if (e->type == EVT_PAGE_CHANGED) {
    seen->push_back("338");
    return RET_OK;
  }
  auto* v = (value_change_event_t*)e;
  seen->push_back(std::to_string(e->type) + ":" + std::to_string(value_uint32(&v->old_value)) +
                  ">" + std::to_string(value_uint32(&v->new_value)));
  return RET_OK;
}

// A target 200 x 100 at the top of the window that answers pages through plain properties, and
// an indicator 200 x 20 below it, red dots and a blue current one.
class SlideIndicatorTest : public ClockedPaintTest {
 protected:
  void SetUp() override {
    ClockedPaintTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    target = widget_create(win, widget_base_vt(), 0, 0, 200, 100);
    widget_set_name(target, "pages");
    widget_set_prop_int(target, "curr_page", 1);
    widget_set_prop_int(target, "page_max_number", 5);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    ClockedPaintTest::TearDown();
  }
  widget_t* make(widget_t* (*create)(widget_t*, int32_t, int32_t, int32_t, int32_t), int32_t x,
                 int32_t y, int32_t w, int32_t h) {
    ind = create(win, x, y, w, h);
    test_style_put_color(style_of(ind), "normal", "fg_color", RED);
    test_style_put_color(style_of(ind), "normal", "selected_fg_color", BLUE);
    for (uint32_t t : {EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED, EVT_PAGE_CHANGED}) {
      widget_on(ind, t, record, &seen);
    }
    return ind;
  }
  widget_t* make_below() { return make(slide_indicator_create, 0, 100, 200, 20); }
  slide_indicator_t* si() { return (slide_indicator_t*)ind; }
  rectf_t dot(uint32_t i) { return *(rectf_t*)si()->dots.elms[i]; }
  void offset_change(float old_offset, float new_offset) {
    offset_change_event_t e;
    offset_change_event_init(&e, EVT_OFFSET_CHANGED, target, old_offset, new_offset);
    widget_dispatch(target, &e.e);
  }
  void pointer(uint32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, ind, x, y);
    widget_dispatch(ind, &e.e);
  }
  widget_animator_manager_t* manager = NULL;
  widget_t* target = NULL;
  widget_t* ind = NULL;
  std::vector<std::string> seen;
};

TEST_F(SlideIndicatorTest, DotsOnALineCentredOnTheAnchor) {
  make_below();
  slide_indicator_set_anchor(ind, "100px", "10px");
  slide_indicator_set_max(ind, 3);
  si()->value = si()->shown = 1;
  paint();
  ASSERT_EQ(si()->dots.size, 3u);
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(dot(i).x, 80 + 16 * i);
    EXPECT_FLOAT_EQ(dot(i).y, 12);  // the anchor is not above the middle: the bottom edge
    EXPECT_FLOAT_EQ(dot(i).w, 8);
  }
  EXPECT_TRUE(near(84, 116, RED));
  EXPECT_TRUE(near(100, 116, BLUE));
  EXPECT_TRUE(near(116, 116, RED));
  EXPECT_TRUE(near(92, 116, BLANK));
  EXPECT_TRUE(near(80, 112, BLANK));  // a dot is round

  slide_indicator_set_max(ind, 4);
  paint();
  ASSERT_EQ(si()->dots.size, 4u);
  for (uint32_t i = 0; i < 4; i++) EXPECT_FLOAT_EQ(dot(i).x, 72 + 16 * i);

  slide_indicator_set_max(ind, 1);
  paint();
  ASSERT_EQ(si()->dots.size, 1u);
  EXPECT_FLOAT_EQ(dot(0).x, 96);

  slide_indicator_set_max(ind, 0);
  paint();
  EXPECT_EQ(si()->dots.size, 0u);
  EXPECT_TRUE(near(100, 116, BLANK));
}

TEST_F(SlideIndicatorTest, SquaresAndOutlines) {
  make_below();
  slide_indicator_set_anchor(ind, "100px", "10px");
  slide_indicator_set_max(ind, 3);
  widget_set_prop_str(ind, "default_paint", "fill_rect");
  paint();
  EXPECT_TRUE(near(80, 112, BLUE));   // dot 0 is current, a full square
  EXPECT_TRUE(near(112, 112, RED));
  widget_set_prop_str(ind, "default_paint", "stroke_rect");
  paint();
  EXPECT_TRUE(near(112, 112, RED));
  EXPECT_TRUE(near(116, 116, BLANK));  // an outline only
}

TEST_F(SlideIndicatorTest, VerticalLineOnTheSideOfTheAnchor) {
  make(slide_indicator_create, 0, 0, 20, 120);
  slide_indicator_set_anchor(ind, "10px", "60px");
  slide_indicator_set_margin(ind, 2);
  slide_indicator_set_max(ind, 3);
  paint();
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(dot(i).x, 2);
    EXPECT_FLOAT_EQ(dot(i).y, 40 + 16 * i);
  }
  slide_indicator_set_anchor(ind, "15px", "60px");  // right of the middle: the right edge
  paint();
  EXPECT_FLOAT_EQ(dot(0).x, 20 - 2 - 8);
}

TEST_F(SlideIndicatorTest, DotsOnAnArcAroundTheAnchor) {
  make(slide_indicator_arc_create, 0, 0, 100, 100);
  EXPECT_FLOAT_EQ(widget_get_prop_float(ind, "spacing", 0), 5);
  slide_indicator_set_spacing(ind, 90);
  slide_indicator_set_max(ind, 3);
  // 100 below the middle: radius 100 - 4, the middle dot straight above the anchor and the
  // others a quarter turn to either side.
  slide_indicator_set_anchor(ind, "50px", "150px");
  paint();
  ASSERT_EQ(si()->dots.size, 3u);
  float expected[][2] = {{-50, 146}, {46, 50}, {142, 146}};
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_NEAR(dot(i).x, expected[i][0], 0.01) << i;
    EXPECT_NEAR(dot(i).y, expected[i][1], 0.01) << i;
  }
  EXPECT_TRUE(near(50, 54, RED));

  // Above the middle: the arc runs below the anchor.
  slide_indicator_set_max(ind, 1);
  slide_indicator_set_anchor(ind, "50px", "-50px");
  paint();
  EXPECT_NEAR(dot(0).x, 46, 0.01);
  EXPECT_NEAR(dot(0).y, 42, 0.01);
}

TEST_F(SlideIndicatorTest, Properties) {
  make_below();
  EXPECT_EQ(widget_get_prop_int(ind, "size", 0), 8);
  EXPECT_FLOAT_EQ(widget_get_prop_float(ind, "spacing", 0), 16);
  widget_set_prop_str(ind, "default_paint", "stroke_rect");
  EXPECT_EQ(widget_get_prop_int(ind, "default_paint", -1), 4);
  widget_set_prop_str(ind, "default_paint", "round");
  EXPECT_EQ(widget_get_prop_int(ind, "default_paint", -1), 4);
  widget_set_prop_int(ind, "default_paint", 2);
  EXPECT_EQ(widget_get_prop_int(ind, "default_paint", -1), 2);
  widget_set_prop_str(ind, "anchor_x", "50%");
  EXPECT_STREQ(widget_get_prop_str(ind, "anchor_x", NULL), "50%");
  widget_set_prop_int(ind, "curr_page", 3);
  EXPECT_EQ(widget_get_prop_int(ind, "value", -1), 3);
  value_t v;
  EXPECT_EQ(ind->vt->get_prop(ind, "no_such", &v), RET_NOT_FOUND);
  EXPECT_EQ(ind->vt->set_prop(ind, "no_such", &v), RET_NOT_FOUND);
  EXPECT_EQ(slide_indicator_set_anchor_x(ind, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(slide_indicator_set_max(target, 3), RET_BAD_PARAMS);
  EXPECT_EQ(slide_indicator_cast(target), nullptr);
}

TEST_F(SlideIndicatorTest, FollowsAndDrivesTheTarget) {
  make_below();
  widget_layout_children(ind);
  EXPECT_EQ(si()->target, target);
  EXPECT_EQ(si()->max, 5u);
  EXPECT_EQ(si()->value, 1);

  // The target turns the page.
  widget_set_prop_int(target, "curr_page", 3);
  widget_set_prop_int(target, "page_max_number", 6);
  seen.clear();
  widget_dispatch_simple_event(target, EVT_PAGE_CHANGED);
  EXPECT_EQ(si()->value, 3);
  EXPECT_EQ(si()->max, 6u);
  EXPECT_EQ(seen, (std::vector<std::string>{"284:1>3", "285:1>3", "338"}));

  // A tap on dot 2 sends the target there.
  slide_indicator_set_anchor(ind, "100px", "10px");
  paint();
  seen.clear();
  pointer(EVT_POINTER_DOWN, 100, 116);
  EXPECT_STREQ(ind->state, "pressed");
  pointer(EVT_POINTER_UP, 100, 116);  // six dots from x 56: 100 is between 88..96 and 104..112
  EXPECT_STREQ(ind->state, "normal");
  EXPECT_EQ(widget_get_prop_int(target, "curr_page", -1), 3);
  EXPECT_EQ(si()->value, 3);
  pointer(EVT_POINTER_DOWN, 90, 116);
  pointer(EVT_POINTER_UP, 90, 116);
  EXPECT_EQ(widget_get_prop_int(target, "curr_page", -1), 2);
  EXPECT_EQ(si()->value, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"284:3>2", "285:3>2", "338"}));

  // The target already shows the page asked for: nothing beyond the will-change.
  widget_set_prop_int(target, "curr_page", 4);
  seen.clear();
  EXPECT_EQ(slide_indicator_set_value(ind, 4), RET_FAIL);
  EXPECT_EQ(si()->value, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"284:2>4"}));

  slide_indicator_set_max(ind, 3);  // no longer follows
  widget_dispatch_simple_event(target, EVT_PAGE_CHANGED);
  EXPECT_EQ(si()->max, 3u);
}

TEST_F(SlideIndicatorTest, ATargetWithoutAPageShowsPageZero) {
  widget_t* plain = widget_create(win, widget_base_vt(), 0, 0, 200, 100);
  widget_set_name(plain, "plain");
  make_below();
  slide_indicator_set_value(ind, 2);
  slide_indicator_set_max(ind, 4);
  slide_indicator_set_indicated_target(ind, "plain");
  widget_layout_children(ind);
  EXPECT_EQ(si()->target, plain);
  EXPECT_EQ(si()->value, 0);
  EXPECT_EQ(si()->max, 4u);
}

TEST_F(SlideIndicatorTest, HandlersLeaveWithEitherSide) {
  make_below();
  widget_layout_children(ind);
  ASSERT_EQ(si()->target, target);
  widget_destroy(target);
  run_idles();
  EXPECT_EQ(si()->target, nullptr);

  target = widget_create(win, widget_base_vt(), 0, 0, 200, 100);
  widget_set_prop_int(target, "curr_page", 2);
  widget_set_prop_int(target, "page_max_number", 3);
  slide_indicator_set_auto_hide(ind, 100);
  widget_layout_children(ind);
  ASSERT_EQ(si()->target, target);
  slide_indicator_set_auto_hide(ind, 0);  // subscribed while it was on
  widget_destroy(ind);
  run_idles();
  // No handler of the indicator is left on the target.
  widget_dispatch_simple_event(target, EVT_PAGE_CHANGED);
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_MOVE, target, 1, 1);
  widget_dispatch(target, &e.e);
  offset_change(0, 50);
}

TEST_F(SlideIndicatorTest, PassageBetweenDotsWhileTheTargetIsDragged) {
  make_below();
  slide_indicator_set_transition(ind, true);
  slide_indicator_set_anchor(ind, "100px", "10px");
  widget_layout_children(ind);
  widget_set_prop_int(target, "curr_page", 0);
  widget_dispatch_simple_event(target, EVT_PAGE_CHANGED);
  ASSERT_EQ(si()->value, 0);

  // Dragged back from the first page without loop: dot 0 stays fully current.
  offset_change(0, -50);
  EXPECT_EQ(si()->shown, 0);
  EXPECT_EQ(si()->fraction, 0);

  // With loop (read by the drag before), one and a half pages on from the last page.
  widget_set_prop_bool(target, "loop", true);
  offset_change(0, 10);
  widget_set_prop_int(target, "curr_page", 4);
  widget_dispatch_simple_event(target, EVT_PAGE_CHANGED);
  offset_change(0, 300);
  EXPECT_EQ(si()->shown, 0);
  EXPECT_FLOAT_EQ(si()->fraction, 0.5f);
  // Five dots from x 64: dots 0 and 1 centred on 68 and 84, both half-way between the colours.
  paint();
  const uint32_t HALFWAY = 0xFF7F007F;  // red + (blue - red) * 0.5 per channel
  EXPECT_TRUE(near(68, 116, HALFWAY));
  EXPECT_TRUE(near(84, 116, HALFWAY));
  EXPECT_TRUE(near(100, 116, RED));

  // The indicator repaints with the drag even where it does not overlap the target.
  ind->dirty = 0;
  offset_change(0, 120);
  EXPECT_TRUE(ind->dirty);

  // Without transition, or while the indicator itself turns the page, there is no passage.
  si()->driving = true;
  offset_change(0, 100);
  EXPECT_EQ(si()->fraction, 0);
  si()->driving = false;
  widget_resize(target, 0, 0);  // a target of no width has nothing to pass between
  offset_change(0, 100);
  EXPECT_EQ(si()->fraction, 0);
  // Looping over no pages counts on without wrapping (and without a division by zero).
  widget_resize(target, 200, 100);
  slide_indicator_set_max(ind, 0);
  offset_change(0, 300);
  EXPECT_EQ(si()->shown, si()->value + 1);
}

TEST_F(SlideIndicatorTest, FadesOutAfterTheQuietTime) {
  make_below();
  slide_indicator_set_auto_hide(ind, 3000);
  widget_layout_children(ind);
  now = 3000;
  run_idles();
  EXPECT_EQ(si()->fade, nullptr);
  now = 3001;
  run_idles();
  ASSERT_NE(si()->fade, nullptr);
  widget_animator_manager_advance(manager, 500);
  EXPECT_TRUE(ind->visible);
  EXPECT_LT(ind->opacity, 255);
  widget_animator_manager_advance(manager, 500);
  EXPECT_FALSE(ind->visible);
  EXPECT_EQ(ind->opacity, 255);
  EXPECT_EQ(si()->fade, nullptr);

  // A pointer move on the target shows it at once; one during the fade stops the fade.
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_MOVE, target, 1, 1);
  widget_dispatch(target, &e.e);
  EXPECT_TRUE(ind->visible);
  now += 3001;
  run_idles();
  ASSERT_NE(si()->fade, nullptr);
  widget_animator_manager_advance(manager, 500);
  pointer(EVT_POINTER_MOVE, 10, 110);
  EXPECT_EQ(si()->fade, nullptr);
  EXPECT_EQ(ind->opacity, 255);
  EXPECT_TRUE(ind->visible);

  slide_indicator_set_auto_hide(ind, 0);
  EXPECT_EQ(si()->idle_id, 0u);
}

}  // namespace
