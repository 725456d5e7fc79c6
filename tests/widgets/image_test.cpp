/*
 * Tests the image widget and its image base: the picture name, detection of a transform, icon and
 * scale drawing, the rotation anchor, pointer handling for clickable and selectable images,
 * draw_type parsing, factory creation and cloning. The fixture installs the vector canvas creator
 * for the memory LCD before the harness setup and removes it after the teardown. make creates an
 * image showing the "blue" picture, send dispatches a pointer event one pixel inside the widget's
 * top-left corner, and blue tests a pixel for strong blue.
 */
#include "widgets/image.h"

#include <cmath>

#include "core/value.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "graphics/vgcanvas.h"
#include "paint_harness.h"
#include "widgets/base_widgets.h"

namespace {

class ImageTest : public PaintTest {
 protected:
  // Transformed pictures are drawn on the vector canvas.
  void SetUp() override {
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    PaintTest::SetUp();
  }
  void TearDown() override {
    PaintTest::TearDown();
    vgcanvas_install_for_lcd_mem(NULL);
  }
  widget_t* make(int32_t x, int32_t y, int32_t w, int32_t h, const char* name = "blue") {
    widget_t* image = image_create(win, x, y, w, h);
    image_base_set_image(image, name);
    return image;
  }
  ret_t send(widget_t* w, uint32_t type) {
    pointer_event_t e;
    pointer_event_init(&e, type, w, w->x + 1, w->y + 1);
    return widget_dispatch(w, &e.e);
  }
  bool blue(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    // Loose thresholds, so that pixels which are not exactly pure blue still count.
    return c.rgba.b > 200 && c.rgba.r < 50 && c.rgba.a > 200;
  }
  image_base_t* base(widget_t* w) { return (image_base_t*)w; }
};

// Setting the same name again keeps the stored pointer and leaves dirty clear. A non-string value,
// a NULL name or a widget that is not an image is refused.
TEST_F(ImageTest, TheSameNameAgainNeitherCopiesNorRepaints) {
  widget_t* image = make(0, 0, 40, 40);
  const char* stored = base(image)->image;
  // dirty is cleared first so that any repaint request would show.
  image->dirty = 0;
  ASSERT_EQ(image_base_set_image(image, "blue"), RET_OK);
  EXPECT_EQ(base(image)->image, stored);
  EXPECT_FALSE(image->dirty);
  ASSERT_EQ(widget_set_prop_str(image, "image", "blue"), RET_OK);
  EXPECT_EQ(base(image)->image, stored);
  value_t v;
  EXPECT_EQ(widget_set_prop(image, "image", value_set_int(&v, 3)), RET_BAD_PARAMS);
  EXPECT_EQ(image_base_set_image(image, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(image_base_set_image(win, "blue"), RET_BAD_PARAMS);
}

// A scale just off 1 counts as no transform, while a rotation of 0.001 or a scale of 1.5 needs
// one. The last case goes back to identity, and a NULL widget never needs a transform.
TEST_F(ImageTest, TransformIsNeededBeyondTheTolerance) {
  widget_t* image = make(0, 0, 40, 40);
  const struct {
    float scale_x, scale_y, rotation;
    bool expected;
  } cases[] = {
      {1.00000005f, 1, 0, false}, {1, 1, 0.001f, true}, {1, 1.5f, 0, true}, {1, 1, 0, false}};
  for (const auto& c : cases) {
    image_base_set_scale(image, c.scale_x, c.scale_y);
    image_base_set_rotation(image, c.rotation);
    EXPECT_EQ(image_base_need_transform(image), c.expected) << c.scale_y << " " << c.rotation;
  }
  EXPECT_FALSE(image_base_need_transform(NULL));
}

// The icon draws its 16-pixel picture centred in 40 pixels, from 12 to 28, so (20,20) is blue. The
// scaled image covers its whole 100 to 140 box.
TEST_F(ImageTest, IconIsCentredAtItsSizeAndScaleFillsTheWidget) {
  widget_t* icon = make(0, 0, 40, 40);
  widget_t* scaled = make(100, 0, 40, 40);
  ASSERT_EQ(widget_set_prop_str(scaled, "draw_type", "scale"), RET_OK);
  // Rotation asks for a transform that only icon and center draw: the picture is drawn
  // untransformed, scaled to the widget.
  image_base_set_rotation(scaled, 0.5f);
  paint();
  EXPECT_TRUE(blue(20, 20));
  EXPECT_FALSE(blue(5, 5));  // the 16-pixel square starts at 12
  EXPECT_TRUE(blue(101, 1));
  EXPECT_TRUE(blue(138, 38));
  (void)icon;
}

TEST_F(ImageTest, TheAnchorIsTheCentreOfRotation) {
  // Half a turn about the top-left corner carries the centred square up and left, out of the
  // widget; about the centre it stays where it was.
  widget_t* corner = make(20, 20, 40, 40);
  image_base_set_anchor(corner, 0, 0);
  image_base_set_rotation(corner, (float)M_PI);
  widget_t* centre = make(100, 20, 40, 40);
  image_base_set_rotation(centre, (float)M_PI);
  paint();
  // The centred square spans 32 to 48 in the window. Half a turn about (20,20) carries it to -8 to
  // 8, so only pixels near the origin stay blue.
  EXPECT_FALSE(blue(40, 40));
  EXPECT_TRUE(blue(0, 0) || blue(2, 2));
  EXPECT_TRUE(blue(120, 40));
}

// A plain image grabs the pointer on press without showing "pressed", and on release it drops the
// grab and fires no click. Once clickable, it shows "pressed" and clicks.
TEST_F(ImageTest, PressWithoutClickOrSelectGrabsButNeverShowsPressed) {
  widget_t* image = make(10, 10, 40, 40);
  event_log_t log;
  widget_on(image, EVT_CLICK, event_log_handler, &log);
  send(image, EVT_POINTER_DOWN);
  EXPECT_EQ(win->grab_widget, image);
  EXPECT_STRNE(image->state, "pressed");
  send(image, EVT_POINTER_UP);
  EXPECT_STREQ(image->state, "normal");
  EXPECT_EQ(win->grab_widget, nullptr);
  EXPECT_TRUE(log.types.empty());

  image_base_set_clickable(image, true);
  send(image, EVT_POINTER_DOWN);
  EXPECT_STREQ(image->state, "pressed");
  send(image, EVT_POINTER_UP);
  EXPECT_EQ(log.types, std::vector<int32_t>{EVT_CLICK});
  EXPECT_STREQ(image->state, "normal");
}

// Records the target's "selected" value at the moment the click handler runs.
ret_t read_selected(void* ctx, event_t* e) {
  *(bool*)ctx = widget_get_prop_bool(WIDGET(e->target), "selected", false);
  return RET_OK;
}

// An abort after a press keeps "selected" and releases the grab. A further full press and release
// toggles the selection off.
TEST_F(ImageTest, SelectableTogglesOnReleaseAndAnAbortKeepsTheSelectionState) {
  widget_t* image = make(10, 10, 40, 40);
  widget_set_prop_bool(image, "selectable", true);
  bool seen = false;
  widget_on(image, EVT_CLICK, read_selected, &seen);
  send(image, EVT_POINTER_DOWN);
  EXPECT_STRNE(image->state, "pressed");
  send(image, EVT_POINTER_UP);
  EXPECT_TRUE(seen) << "click handlers see the selection toggled";
  EXPECT_STREQ(image->state, "selected");
  send(image, EVT_POINTER_DOWN);
  send(image, EVT_POINTER_DOWN_ABORT);
  EXPECT_STREQ(image->state, "selected");
  EXPECT_EQ(win->grab_widget, nullptr);
  send(image, EVT_POINTER_DOWN);
  send(image, EVT_POINTER_UP);
  EXPECT_STREQ(image->state, "normal");
  EXPECT_FALSE(widget_get_prop_bool(image, "selected", true));
}

// Names map to stored numbers, and "auto" and an unknown name both give the same value as
// "scale_auto". A number set directly, such as 13, is stored as given, and an unknown property
// returns RET_NOT_FOUND.
TEST_F(ImageTest, DrawTypeByNameOrNumber) {
  widget_t* image = make(0, 0, 40, 40);
  EXPECT_EQ(widget_get_prop_int(image, "draw_type", -1), IMAGE_DRAW_ICON);
  const struct {
    const char* name;
    int32_t expected;
  } cases[] = {{"scale_auto", 4}, {"center", 1}, {"auto", 4}, {"no_such_type", 4}, {"patch9", 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(widget_set_prop_str(image, "draw_type", c.name), RET_OK) << c.name;
    EXPECT_EQ(widget_get_prop_int(image, "draw_type", -1), c.expected) << c.name;
  }
  widget_set_prop_int(image, "draw_type", 13);
  EXPECT_EQ(widget_get_prop_int(image, "draw_type", -1), 13);
  value_t v;
  EXPECT_EQ(image_get_widget_vtable()->get_prop(image, "nothing", &v), RET_NOT_FOUND);
}

// Both names are created through the factory. The clone holds its own copy of the name string and
// keeps anchor_y, selectable and the scale draw type.
TEST_F(ImageTest, IconsAndImagesByNameAndAClonedImageKeepsItsProperties) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  widget_t* icon = widget_factory_create_widget(factory, "icon", win, 0, 0, 10, 10);
  widget_t* image = widget_factory_create_widget(factory, "image", win, 0, 0, 10, 10);
  EXPECT_STREQ(widget_get_type(icon), "icon");
  EXPECT_STREQ(widget_get_type(image), "image");
  EXPECT_NE(image_base_cast(icon), nullptr);
  EXPECT_EQ(image_base_cast(win), nullptr);
  // The icon's create slot makes an image.
  widget_t* from_icon = icon_get_widget_vtable()->create(win, 0, 0, 10, 10);
  EXPECT_STREQ(widget_get_type(from_icon), "image");
  image_base_set_image(image, "blue");
  image_base_set_anchor(image, 0.25f, 0.75f);
  image_base_set_selectable(image, true);
  widget_set_prop_str(image, "draw_type", "scale");
  widget_t* clone = widget_clone(image, win);
  ASSERT_NE(image_cast(clone), nullptr);
  EXPECT_STREQ(widget_get_prop_str(clone, "image", NULL), "blue");
  EXPECT_NE(((image_base_t*)clone)->image, ((image_base_t*)image)->image) << "an own copy";
  EXPECT_FLOAT_EQ(widget_get_prop_float(clone, "anchor_y", 0), 0.75f);
  EXPECT_TRUE(widget_get_prop_bool(clone, "selectable", false));
  EXPECT_EQ(widget_get_prop_int(clone, "draw_type", -1), IMAGE_DRAW_SCALE);
  widget_factory_destroy(factory);
}

}  // namespace
