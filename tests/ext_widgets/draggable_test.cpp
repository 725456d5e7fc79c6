/*
 * Tests the draggable widget, a zero-sized child that moves its parent, an ancestor or its window
 * when pointer events reach the parent before its children. The fixture nests a 100 x 20 title in
 * a 100 x 40 panel at (10, 10), with the draggable inside the title. drag_by sends a press, a move
 * and a release to the title. Limits, direction locks, the abort on a real drag, disabling,
 * properties and detaching are each checked. A last test paints a canvas widget through an
 * EVT_PAINT handler.
 */
#include "ext_widgets/draggable.h"

#include "core/value.h"
#include "ext_widgets/canvas_widget.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

class DraggableTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    panel = widget_create(win, fake_plain_vt(), 10, 10, 100, 40);
    title = widget_create(panel, fake_plain_vt(), 0, 0, 100, 20);
    drag = draggable_create(title, 0, 0, 0, 0);
  }
  // Builds a pointer event at the given coordinates and dispatches it to the target.
  void pointer(widget_t* target, int32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, target, x, y);
    widget_dispatch(target, &e.e);
  }
  // A press at (50, 5), a move by (dx, dy), and the release there.
  void drag_by(int32_t dx, int32_t dy) {
    pointer(title, EVT_POINTER_DOWN_BEFORE_CHILDREN, 50, 5);
    pointer(title, EVT_POINTER_MOVE_BEFORE_CHILDREN, 50 + dx, 5 + dy);
    pointer(title, EVT_POINTER_UP_BEFORE_CHILDREN, 50 + dx, 5 + dy);
  }
  widget_t* panel = NULL;
  widget_t* title = NULL;
  widget_t* drag = NULL;
};

// By default the draggable moves its own parent, the title, by (7, 3). With drag_parent 1 it moves
// the panel by (5, 4), to (15, 14).
TEST_F(DraggableTest, MovesItsParentOrAnAncestorBelowTheWindow) {
  drag_by(7, 3);
  EXPECT_EQ(title->x, 7);
  EXPECT_EQ(title->y, 3);
  EXPECT_EQ(panel->x, 10);

  draggable_set_drag_parent(drag, 1);
  drag_by(5, 4);
  EXPECT_EQ(panel->x, 15);
  EXPECT_EQ(panel->y, 14);

  // Climbing stops at the first window reached: the window itself is dragged.
  widget_move(win, 0, 0);
  // Asking for nine levels up reaches the window first, so the window moves by 3. drag_window then
  // moves the window by another 20, to 23.
  draggable_set_drag_parent(drag, 9);
  drag_by(3, 0);
  EXPECT_EQ(panel->x, 15);
  EXPECT_EQ(win->x, 3);
  draggable_set_drag_parent(drag, 0);
  draggable_set_drag_window(drag, true);
  drag_by(20, 0);
  EXPECT_EQ(title->x, 7);
  EXPECT_EQ(win->x, 23) << "the window holding the draggable moves";
}

// With left 0 and right 300, the 100-wide panel's x stays within 0 to 200. So the drag of +400
// stops at 200 and the drag of -400 stops at 0.
TEST_F(DraggableTest, LimitsClampOnlyWhenThereIsRoom) {
  draggable_set_drag_parent(drag, 1);
  draggable_set_left(drag, 0);
  draggable_set_right(drag, 300);  // panel 100 wide: x within 0..200 whatever the window's width
  drag_by(400, 0);
  EXPECT_EQ(panel->x, 200);
  drag_by(-400, 0);
  EXPECT_EQ(panel->x, 0);

  // With right unset, a widget as wide as its parent is not clamped horizontally.
  draggable_set_left(drag, DRAGGABLE_UNSPECIFIED_NUM);
  draggable_set_right(drag, DRAGGABLE_UNSPECIFIED_NUM);
  panel->w = win->w;
  drag_by(-30, 0);
  EXPECT_EQ(panel->x, -30);

  // A vertical-only drag ignores the 25 in x. The 10 in y moves the panel from 10 to 20.
  draggable_set_vertical_only(drag, true);
  drag_by(25, 10);
  EXPECT_EQ(panel->x, -30);
  EXPECT_EQ(panel->y, 20);
}

// Moves of up to 5 pixels on both axes do not abort the press. A move of 6 on either axis sends
// one EVT_POINTER_DOWN_ABORT. The title is moved back to (0, 0) after each case so every drag
// starts from the same place.
TEST_F(DraggableTest, AReleaseAfterARealDragAbortsThePress) {
  event_log_t aborts;
  widget_on(title, EVT_POINTER_DOWN_ABORT, event_log_handler, &aborts);
  struct {
    int32_t dx, dy;
    size_t aborts;
  } cases[] = {{0, 0, 0}, {5, 5, 0}, {-5, -5, 0}, {6, 0, 1}, {0, 6, 1}};
  size_t expected = 0;
  for (const auto& c : cases) {
    drag_by(c.dx, c.dy);
    expected += c.aborts;
    EXPECT_EQ(aborts.types.size(), expected) << c.dx << "," << c.dy;
    widget_move(title, 0, 0);
  }
}

// A disabled draggable moves nothing at all.
TEST_F(DraggableTest, ADisabledDraggableMovesNothing) {
  widget_set_enable(drag, false);
  drag_by(30, 30);
  EXPECT_EQ(title->x, 0);
  EXPECT_EQ(title->y, 0);
}

// Unset limits read back as DRAGGABLE_UNSPECIFIED_NUM, and the draggable is created insensitive.
// Properties set by name read back unchanged. An unknown name gives RET_NOT_FOUND, and a setter on
// a widget that is not a draggable gives RET_BAD_PARAMS.
TEST_F(DraggableTest, PropertiesAndKinds) {
  EXPECT_EQ(widget_get_prop_int(drag, "top", 0), DRAGGABLE_UNSPECIFIED_NUM);
  EXPECT_FALSE(drag->sensitive);
  widget_set_prop_int(drag, "bottom", 77);
  widget_set_prop_bool(drag, "horizontal_only", true);
  widget_set_prop_int(drag, "drag_parent", 2);
  EXPECT_EQ(widget_get_prop_int(drag, "bottom", 0), 77);
  EXPECT_TRUE(widget_get_prop_bool(drag, "horizontal_only", false));
  EXPECT_EQ(widget_get_prop_int(drag, "drag_parent", 0), 2);
  value_t v;
  EXPECT_EQ(widget_get_prop(drag, "no_such", &v), RET_NOT_FOUND);
  EXPECT_EQ(draggable_set_top(title, 1), RET_BAD_PARAMS);

  // Detached, it stops listening to its old parent.
  widget_remove_child(title, drag);
  drag_by(9, 0);
  EXPECT_EQ(title->x, 0);
  widget_destroy(drag);
}

// Fills a 4 x 4 red square at the canvas origin and returns the fill's result.
ret_t fill_on_paint(void* ctx, event_t* e) {
  paint_event_t* p = (paint_event_t*)e;
  (void)ctx;
  canvas_set_fill_color(p->canvas, color_init(255, 0, 0, 255));
  return canvas_fill_rect(p->canvas, 0, 0, 4, 4);
}

// The canvas sits at (150, 60), so (151, 61) falls inside the 4 x 4 square. The point (155, 65) is
// 5 pixels in on each axis and stays transparent.
TEST_F(DraggableTest, ACanvasWidgetIsPaintedByItsHandlers) {
  widget_t* cv = canvas_widget_create(win, 150, 60, 20, 20);
  ASSERT_EQ(canvas_widget_cast(cv), cv);
  EXPECT_EQ(canvas_widget_cast(title), nullptr);
  paint();
  EXPECT_EQ(pixel(151, 61).rgba.a, 0) << "no handler: nothing drawn";
  widget_on(cv, EVT_PAINT, fill_on_paint, NULL);
  paint();
  EXPECT_EQ(pixel(151, 61).rgba.r, 255);
  EXPECT_EQ(pixel(155, 65).rgba.a, 0);
}

}  // namespace
