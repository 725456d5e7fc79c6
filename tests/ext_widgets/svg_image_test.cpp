/*
 * Tests the SVG image widget against drawings built in memory. It checks that a binary SVG is
 * centred in the widget, drawn with the style's colours and scaled about its centre. It also
 * checks loads that leave no drawing: missing, malformed and non-SVG assets, and bad arguments.
 */
#include "ext_widgets/svg_image.h"

#include "ext_widgets/support/image_assets.h"
#include "graphics/svg/bsvg.h"

namespace {

const uint32_t RED = 0xFF0000FF;
const uint32_t GREEN = 0xFF00FF00;

// Answers every asset as a PNG, whatever subtype is asked for.
asset_info_t* load_as_png(void*, uint16_t type, uint16_t, const char* name) {
  // The hook returns an 8-byte record typed as PNG for any name, so the widget meets an image
  // asset that is not a binary SVG.
  asset_info_t* info = asset_info_create(type, ASSET_TYPE_IMAGE_PNG, name, 8);
  return info;
}

class SvgImageTest : public AssetPaintTest {
 protected:
  uint32_t rgba(int32_t x, int32_t y) { return pixel(x, y).color; }
  svg_image_t* s(widget_t* w) { return (svg_image_t*)w; }
};

TEST_F(SvgImageTest, CentresTheDrawingAndColoursItByTheStyle) {
  // A rectangle from (0.5, 0.5) to (99.5, 49.5): its 1-pixel outline covers (0, 0) .. (99, 49).
  add_image_asset(am, "bar", ASSET_TYPE_IMAGE_BSVG, bsvg_one_rect(100, 50, 0.5f, 0.5f, 99, 49));
  widget_t* svg = svg_image_create(win, 0, 0, 200, 120);
  test_style_put_color(style_of(svg), "normal", "bg_color", RED);
  test_style_put_color(style_of(svg), "normal", "fg_color", GREEN);
  EXPECT_EQ(widget_set_prop_str(svg, "image", "bar"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(svg, "image", NULL), "bar");
  ASSERT_NE(s(svg)->bsvg_asset, nullptr);
  paint();
  // 100 × 50 in 200 × 120: at (50, 35). The style's background shows around it.
  EXPECT_TRUE(near(50, 60, GREEN));
  EXPECT_TRUE(near(149, 60, GREEN));
  EXPECT_TRUE(near(100, 35, GREEN));
  EXPECT_TRUE(near(100, 84, GREEN));
  EXPECT_TRUE(near(100, 60, RED)) << "the fill";
  // Two pixels outside the outline, to the left and above, only the red background shows.
  EXPECT_TRUE(near(48, 60, RED));
  EXPECT_TRUE(near(100, 33, RED));

  widget_set_prop_float(svg, "scale_x", 0.5f);  // about the centre: x 75 .. 124
  paint();
  // Halving the width about x 100 moves the left edge to 75. x 50 now shows background, while x 75
  // is mostly green outline.
  EXPECT_TRUE(near(50, 60, RED));
  EXPECT_GT(pixel(75, 60).rgba.g, 128);
}

TEST_F(SvgImageTest, OtherImagesAndBrokenDrawingsShowNothing) {
  widget_t* svg = svg_image_create(win, 0, 0, 100, 100);
  EXPECT_EQ(widget_set_prop_str(svg, "image", "missing"), RET_OK);
  EXPECT_EQ(s(svg)->bsvg_asset, nullptr);

  std::vector<uint8_t> wrong_magic = bsvg_one_rect(10, 10, 0, 0, 10, 10);
  wrong_magic[0] ^= 0xFF;
  add_image_asset(am, "wrong_magic", ASSET_TYPE_IMAGE_BSVG, wrong_magic);
  add_image_asset(am, "short", ASSET_TYPE_IMAGE_BSVG, std::vector<uint8_t>(12, 0));
  std::vector<uint8_t> bad_shape = bsvg_one_rect(10, 10, 0, 0, 10, 10);
  bad_shape[BSVG_HEADER_SIZE] = 0x77;  // no such shape type
  add_image_asset(am, "bad_shape", ASSET_TYPE_IMAGE_BSVG, bad_shape);
  for (const char* name : {"wrong_magic", "short", "bad_shape"}) {
    svg_image_set_image(svg, name);
    paint();
    // Each broken drawing leaves (5, 5) at zero in all four channels.
    EXPECT_EQ(rgba(5, 5), 0u) << name;
  }

  assets_manager_set_load_hook(am, load_as_png, NULL);
  EXPECT_EQ(svg_image_set_image(svg, "photo"), RET_OK);
  EXPECT_EQ(s(svg)->bsvg_asset, nullptr) << "a PNG is let go";
  EXPECT_EQ(svg_image_set_image(svg, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(svg_image_set_image(win, "bar"), RET_BAD_PARAMS);
}

}  // namespace
