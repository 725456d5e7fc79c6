/*
 * Tests the colour component widget, which renders a hue strip when named "h" and a
 * saturation/value square when named "sv". It paints its gradient into an image and draws a marker
 * at color_x, color_y. Setting a colour converts it to HSV and moves the marker. The square marks
 * itself for re-rendering only when the hue changes, which the need_update and last_hue fields
 * track. Pointer presses and drags grab the window and report clamped positions through
 * EVT_VALUE_CHANGING. PaintTest supplies win, paint() and pixel() to read the rendered result.
 */
#include "ext_widgets/color_component.h"

#include "core/value.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

// These are the marker colours: a black line with grey pixels next to it.
const color_t BLACK = color_init(0, 0, 0, 0xff);
const color_t GREY = color_init(208, 208, 208, 0xff);

// Compares only the red, green and blue channels and ignores alpha. The label says which pixel
// failed.
void expect_rgb(color_t got, uint8_t r, uint8_t g, uint8_t b, const char* where) {
  EXPECT_EQ(got.rgba.r, r) << where;
  EXPECT_EQ(got.rgba.g, g) << where;
  EXPECT_EQ(got.rgba.b, b) << where;
}

class ColorComponentTest : public PaintTest {
 protected:
  widget_t* make(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    widget_t* widget = color_component_create(win, x, y, w, h);
    widget_set_name(widget, name);
    return widget;
  }
  // Casts to the widget's record so a test can inspect its internal marker, image and update
  // state.
  color_component_t* record(widget_t* widget) { return (color_component_t*)widget; }
};

// On a strip 100 high, hue falls from 360 at row 0 by 3.6 per row. So row 25 is 270, and blue
// (240) places the marker at row 33.
TEST_F(ColorComponentTest, HueStripRendersRowsAndMarksTheHue) {
  widget_t* strip = make("h", 0, 0, 10, 100);
  ASSERT_EQ(color_component_set_color(strip, color_init(0, 0, 255, 0xff)), RET_OK);
  EXPECT_EQ(record(strip)->color_y, 33);  // (1 - 240 / 360) * 100
  EXPECT_FLOAT_EQ(color_component_get_h(strip), 242);  // 360 - 11880 / 100
  paint();
  expect_rgb(pixel(5, 0), 255, 0, 0, "row 0 is hue 360");
  expect_rgb(pixel(5, 25), 128, 0, 255, "row 25 is hue 270");
  expect_rgb(pixel(5, 50), 0, 255, 255, "row 50 is hue 180");
  expect_rgb(pixel(9, 33), 0, 0, 0, "marker");
  // The rendered image is named after the widget.
  EXPECT_EQ(record(strip)->image->name, std::string("h"));
}

TEST_F(ColorComponentTest, SquareRendersAgainOnlyForANewHue) {
  widget_t* sv = make("sv", 0, 0, 100, 100);
  paint();  // white: hue 0
  expect_rgb(pixel(50, 50), 128, 64, 64, "hue 0, s 0.5, v 0.5");
  EXPECT_EQ(record(sv)->last_hue, 0);

  // Green has hue 120, which differs from the rendered hue 0. The square is flagged for rendering,
  // and last_hue is reset to -1 until the next paint.
  color_component_set_color(sv, color_init(0, 255, 0, 0xff));
  EXPECT_TRUE(record(sv)->need_update);
  EXPECT_EQ(record(sv)->last_hue, -1);
  paint();
  expect_rgb(pixel(50, 50), 64, 128, 64, "hue 120, s 0.5, v 0.5");
  EXPECT_EQ(record(sv)->last_hue, 120);

  // Green at 128 has the same hue as the last render, so no new rendering is requested. Only the
  // marker moves.
  color_component_set_color(sv, color_init(0, 128, 0, 0xff));  // same hue, darker
  EXPECT_FALSE(record(sv)->need_update);
  paint();
  // Marker at x = 128 / 255 * 100, y = 0, each with grey neighbours where there is room.
  EXPECT_EQ(pixel(50, 70).color, BLACK.color);
  EXPECT_EQ(pixel(49, 70).color, GREY.color);
  EXPECT_EQ(pixel(51, 70).color, GREY.color);
  EXPECT_EQ(pixel(70, 0).color, BLACK.color);
  EXPECT_EQ(pixel(70, 1).color, GREY.color);
  // In the painted square, x grows with value and y grows as saturation falls. At (70, 2), v = 0.7
  // and s = 0.98.
  expect_rgb(pixel(70, 2), 4, 179, 4, "hue 120, s 0.98, v 0.7");
}

// Before the first paint the marker is placed from the colour alone. The paint that follows draws
// its lines through those coordinates, at column 112 and row 37.
TEST_F(ColorComponentTest, ASquareNotPaintedYetPlacesItsMarkerAsASquare) {
  widget_t* sv = make("sv", 0, 0, 150, 150);
  color_component_set_color(sv, color_init(0x30, 0x80, 0xC0, 0xff));  // h 205, s 0.75, v 0.753
  EXPECT_EQ(record(sv)->color_x, 112);
  EXPECT_EQ(record(sv)->color_y, 37);
  paint();
  EXPECT_EQ(pixel(112, 100).color, BLACK.color);
  EXPECT_EQ(pixel(20, 37).color, BLACK.color);
}

// set_hsv replaces r, g and b but keeps the alpha 0x40 from the earlier colour. On the 100-square
// the marker goes to x = 0.75 * 100 for value and y = (1 - 0.25) * 100 for saturation.
TEST_F(ColorComponentTest, HsvSetsTheColourKeepsAlphaAndMovesTheMarker) {
  widget_t* sv = make("sv", 0, 0, 100, 100);
  paint();
  color_component_set_color(sv, color_init(1, 2, 3, 0x40));
  ASSERT_EQ(color_component_set_hsv(sv, 200, 0.25f, 0.75f), RET_OK);
  color_t c = record(sv)->color;
  expect_rgb(c, 143, 175, 191, "hsv 200, 0.25, 0.75");
  EXPECT_EQ(c.rgba.a, 0x40);
  EXPECT_EQ(record(sv)->last_hue, 200);
  EXPECT_EQ(record(sv)->color_x, 75);
  EXPECT_EQ(record(sv)->color_y, 75);
  EXPECT_FLOAT_EQ(color_component_get_s(sv), 0.25f);
  EXPECT_FLOAT_EQ(color_component_get_v(sv), 0.75f);
}

// A name that is neither "h" nor "sv" renders no gradient, but the marker line is still drawn.
// Renaming the widget and painting again renders the gradient, so a missing image is tried again
// on each paint.
TEST_F(ColorComponentTest, UnknownNameStaysBlankAndIsTriedAgain) {
  widget_t* strip = make("other", 0, 0, 10, 100);
  color_component_set_color(strip, color_init(0, 0, 255, 0xff));
  paint();
  EXPECT_EQ(pixel(5, 50).color, 0u);
  EXPECT_EQ(pixel(5, 33).color, BLACK.color);  // the marker line alone
  widget_set_name(strip, "h");
  paint();
  expect_rgb(pixel(5, 50), 0, 255, 255, "rendered once named");
}

// The strip sits at (10, 10) and is 100 x 50. Each report packs the clamped local position as x <<
// 16 | y, with old and new values equal. The press at (-20, 30) becomes (0, 20), which reports 20.
// The move to (500, 500) clamps to (100, 50). The release at (60, 35) gives (50, 25).
TEST_F(ColorComponentTest, DraggingReportsClampedPositionsAndGrabs) {
  widget_t* strip = make("h", 10, 10, 100, 50);
  std::vector<uint32_t> reported;
  widget_on(
      strip, EVT_VALUE_CHANGING,
      [](void* ctx, event_t* e) {
        value_change_event_t* v = value_change_event_cast(e);
        EXPECT_EQ(value_uint32(&v->old_value), value_uint32(&v->new_value));
        ((std::vector<uint32_t>*)ctx)->push_back(value_uint32(&v->new_value));
        return RET_OK;
      },
      &reported);
  auto pointer = [&](int32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, strip, x, y);
    return widget_dispatch(strip, &e.e);
  };
  // A move without a press is ignored. While pressed, a move returns RET_STOP. The press grabs the
  // window and the release frees it.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 40, 40), RET_OK);  // not pressed: ignored
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, -20, 30), RET_OK);
  EXPECT_EQ(win->grab_widget, strip);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 500, 500), RET_STOP);
  EXPECT_EQ(pointer(EVT_POINTER_UP, 60, 35), RET_OK);
  EXPECT_EQ(win->grab_widget, nullptr);
  std::vector<uint32_t> expected = {20, 100u << 16 | 50, 50u << 16 | 25};
  EXPECT_EQ(reported, expected);
  EXPECT_FALSE(record(strip)->pressed);

  // Dragged below the strip: clamped to its height, then to the last row when painted.
  pointer(EVT_POINTER_DOWN, 40, 200);
  pointer(EVT_POINTER_UP, 40, 200);
  EXPECT_FLOAT_EQ(color_component_get_h(strip), 0);
  paint();
  EXPECT_EQ(record(strip)->color_y, 49);
  EXPECT_FLOAT_EQ(color_component_get_h(strip), 8);  // 360 - 49 * 360 / 50 = 360 - 352
}

// get_h reads color_y directly. At row 99 the product 35640 / 100 keeps only 356, giving 360 - 356
// = 4.
TEST_F(ColorComponentTest, StripOf100GivesHue4AtItsLastRow) {
  widget_t* strip = make("h", 0, 0, 10, 100);
  record(strip)->color_y = 0;
  EXPECT_FLOAT_EQ(color_component_get_h(strip), 360);
  record(strip)->color_y = 99;
  EXPECT_FLOAT_EQ(color_component_get_h(strip), 4);
}

// Any widget that is not a colour component, and NULL too, gives RET_BAD_PARAMS from the setters
// and 0 from the getters.
TEST_F(ColorComponentTest, OtherWidgetsAndEmptySizes) {
  EXPECT_EQ(color_component_cast(win), nullptr);
  EXPECT_EQ(color_component_set_color(win, BLACK), RET_BAD_PARAMS);
  EXPECT_EQ(color_component_set_hsv(win, 0, 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(color_component_get_h(win), 0);
  EXPECT_EQ(color_component_get_s(win), 0);
  EXPECT_EQ(color_component_get_v(win), 0);
  EXPECT_EQ(color_component_get_h(NULL), 0);

  // A strip with zero height gives hue 0 and renders no image.
  widget_t* flat = make("h", 0, 0, 10, 0);
  EXPECT_EQ(color_component_get_h(flat), 0);  // no division by a zero height
  paint();
  EXPECT_EQ(record(flat)->image, nullptr);
}

// A resize makes the next paint render an image at the new 20 x 60 size rather than reuse the 10 x
// 100 one.
TEST_F(ColorComponentTest, ANewSizeRendersANewImage) {
  widget_t* strip = make("h", 0, 0, 10, 100);
  paint();
  widget_resize(strip, 20, 60);
  paint();
  EXPECT_EQ(record(strip)->image->w, 20);
  EXPECT_EQ(record(strip)->image->h, 60);
  expect_rgb(pixel(15, 30), 0, 255, 255, "row 30 of 60 is hue 180");
}

}  // namespace
