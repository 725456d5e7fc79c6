/*
 * Tests the color tile. `PaintTest` supplies `win`, `paint()` and `pixel()` for reading painted
 * results. The value is a packed RGBA colour, and "bg_color" is its text form. Writes to the
 * background pass through a value will-change event that a listener can stop.
 */
#include "widgets/color_tile.h"

#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "paint_harness.h"
#include "widgets/base_widgets.h"

namespace {

class ColorTileTest : public PaintTest {};

TEST_F(ColorTileTest, ColourTextsFollowTheValue) {
  widget_t* tile = color_tile_create(win, 0, 0, 20, 20);
  // A new tile has a white background and a black border.
  EXPECT_STREQ(color_tile_get_bg_color(tile), "#FFFFFF");
  EXPECT_STREQ(color_tile_get_border_color(tile), "#000000");
  const struct {
    uint32_t rgba;
    const char* text;
  } cases[] = {{color_init(255, 0, 0, 255).color, "#FF0000"},
               {color_init(255, 0, 0, 128).color, "#ff000080"}};
  for (const auto& c : cases) {
    ASSERT_EQ(color_tile_set_value(tile, c.rgba), RET_OK);
    EXPECT_STREQ(widget_get_prop_str(tile, "bg_color", NULL), c.text);
    EXPECT_EQ((uint32_t)widget_get_prop_int(tile, "value", 0), c.rgba);
  }
  event_log_t log;
  log.ret = RET_STOP;
  widget_on(tile, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  // The will-change listener answers `RET_STOP`, so the write is dropped and the previous
  // "#ff000080" remains. Exactly one will-change is logged.
  widget_set_prop_str(tile, "bg_color", "#0000ff");
  EXPECT_STREQ(color_tile_get_bg_color(tile), "#ff000080");
  EXPECT_EQ(log.types.size(), 1u);
  ASSERT_EQ(widget_set_prop_str(tile, "border_color", "#00ff00"), RET_OK);
  EXPECT_STREQ(color_tile_get_border_color(tile), "#00FF00");
  // A NULL background colour is refused with `RET_BAD_PARAMS`.
  EXPECT_EQ(color_tile_set_bg_color(tile, NULL), RET_BAD_PARAMS);
}

TEST_F(ColorTileTest, PaintsItsColourAndBorderAndNothingForTransparentWithoutStyle) {
  widget_t* tile = color_tile_create(win, 10, 10, 20, 20);
  color_tile_set_bg_color(tile, "#ff0000");
  color_tile_set_border_color(tile, "#0000ff");
  widget_t* clear = color_tile_create(win, 50, 10, 20, 20);
  color_tile_set_value(clear, 0);
  color_tile_set_border_color(clear, "#00000000");
  paint();
  // The tile spans (10, 10) to (30, 30). Its middle (20, 20) shows the red fill, and its left edge
  // (10, 20) shows the blue border.
  EXPECT_EQ(pixel(20, 20).color, color_init(255, 0, 0, 255).color);
  EXPECT_EQ(pixel(10, 20).color, color_init(0, 0, 255, 255).color);
  // A value of 0 and a fully transparent border leave the second tile's pixels untouched, with
  // alpha 0.
  EXPECT_EQ(pixel(60, 20).rgba.a, 0);
}

TEST_F(ColorTileTest, PlainContainersAreCreatedByName) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  for (const char* type :
       {"color_tile", "clip_view", "row", "column", "app_bar", "dragger", "progress_bar"}) {
    widget_t* w = widget_factory_create_widget(factory, type, win, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr) << type;
    EXPECT_STREQ(widget_get_type(w), type);
  }
  widget_factory_destroy(factory);
}

TEST_F(ColorTileTest, AClipViewCutsItsChildrenAtItsEdge) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  base_widgets_register();
  // The clip view covers (0, 0) to (20, 20). Its child is 40×40 at (10, 10), so the child reaches
  // past the clip view's edge.
  widget_t* clip = widget_factory_create_widget(factory, "clip_view", win, 0, 0, 20, 20);
  widget_t* inner = color_tile_create(clip, 10, 10, 40, 40);
  color_tile_set_bg_color(inner, "#ff0000");
  color_tile_set_border_color(inner, "#ff0000");
  paint();
  // (15, 15) lies inside both the clip view and the child, so it is painted red. (25, 25) lies
  // inside the child only and stays unpainted.
  EXPECT_EQ(pixel(15, 15).color, color_init(255, 0, 0, 255).color);
  EXPECT_EQ(pixel(25, 25).rgba.a, 0);
  widget_factory_destroy(factory);
}

}  // namespace
