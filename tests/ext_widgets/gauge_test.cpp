/*
 * Tests gauge, which draws its dial image in the way its draw_type selects, set either by name or
 * by number. The default, 1, centres the image at its natural size, and "scale", 3, stretches it
 * over the whole widget.
 */
#include "ext_widgets/gauge.h"

#include "paint_harness.h"

namespace {

class GaugeTest : public PaintTest {
 protected:
  bool blue(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    return c.rgba.b == 255 && c.rgba.r == 0 && c.rgba.a == 255;
  }
};

TEST_F(GaugeTest, CentresTheDialAtNaturalSizeUntilTheDrawTypeSaysOtherwise) {
  // The 16 × 16 image centred in 40 × 40 starts at (40 − 16) / 2 = 12.
  widget_t* g = gauge_create(win, 0, 0, 40, 40);
  EXPECT_EQ(widget_get_prop_int(g, "draw_type", -1), 1);
  ASSERT_EQ(widget_set_prop_str(g, "image", "blue"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(g, "image", NULL), "blue");
  paint();
  // The 16 × 16 dial sits in (12, 12) .. (27, 27).
  EXPECT_FALSE(blue(11, 12));
  EXPECT_TRUE(blue(12, 12));
  EXPECT_TRUE(blue(27, 27));
  EXPECT_FALSE(blue(28, 27));

  // With scale, the image fills the widget from (0, 0) to (39, 39).
  EXPECT_EQ(widget_set_prop_str(g, "draw_type", "scale"), RET_OK);
  EXPECT_EQ(widget_get_prop_int(g, "draw_type", -1), 3);
  paint();
  EXPECT_TRUE(blue(0, 0));
  EXPECT_TRUE(blue(39, 39));

  // An unknown name is accepted but leaves the draw type at 3, while a number is stored as given.
  EXPECT_EQ(widget_set_prop_str(g, "draw_type", "no_such_type"), RET_OK);
  EXPECT_EQ(widget_get_prop_int(g, "draw_type", -1), 3);
  EXPECT_EQ(widget_set_prop_int(g, "draw_type", 5), RET_OK);
  EXPECT_EQ(widget_get_prop_int(g, "draw_type", -1), 5);
}

TEST_F(GaugeTest, MissingImagesDrawNothingAndOtherKindsAreRefused) {
  widget_t* g = gauge_create(win, 0, 0, 40, 40);
  paint();  // no image name at all
  gauge_set_image(g, "missing");
  paint();
  EXPECT_EQ(pixel(20, 20).color, 0u);
  EXPECT_EQ(gauge_set_image(g, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(gauge_set_image(win, "blue"), RET_BAD_PARAMS);
  EXPECT_EQ(gauge_set_draw_type(win, 3), RET_BAD_PARAMS);
  value_t v;
  // gauge has no angle property.
  EXPECT_EQ(widget_get_prop(g, "angle", &v), RET_NOT_FOUND);
  widget_t* copy = widget_clone(g, win);
  // The clone keeps the image name even though no such image exists.
  EXPECT_STREQ(widget_get_prop_str(copy, "image", NULL), "missing");
}

}  // namespace
