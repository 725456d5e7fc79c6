/*
 * Tests a widget that asks a prepare callback to fill its bitmap before each paint and then draws
 * that bitmap into its own rectangle. A second callback, checked on timer ticks, decides whether
 * the widget is marked dirty. A frame buffer given to the widget receives the bitmap in place of
 * the canvas, clipped to the buffer's bounds. A bitmap set through the "value" property replaces
 * the widget's own image.
 */
#include "ext_widgets/mutable_image.h"

#include "ext_widgets/support/clocked_paint_test.h"
#include "pixels/g2d.h"

namespace {

const uint32_t GREEN = 0xFF00FF00;

// Shared with the callbacks through their context pointer: fills counts prepare calls, and redraw
// is what need_redraw reports.
struct filler_t {
  uint32_t fills = 0;
  bool redraw = true;
};

// Clears the whole bitmap to opaque green and passes on the clear's result, so a failing clear
// counts as a failed prepare.
ret_t fill_green(void* ctx, bitmap_t* image) {
  ((filler_t*)ctx)->fills++;
  rect_t r = rect_init(0, 0, image->w, image->h);
  return g2d_clear_rect(image, &r, color_init(0, 255, 0, 255));
}

// Always fails, to check that a refused prepare leaves the widget's area unpainted.
ret_t refuse(void*, bitmap_t*) { return RET_FAIL; }

bool need_redraw(void* ctx) { return ((filler_t*)ctx)->redraw; }

class MutableImageTest : public ClockedPaintTest {
 protected:
  void SetUp() override {
    ClockedPaintTest::SetUp();
    // Placed at (10, 10) and 20 by 20, so it covers pixels 10 to 29 on both axes.
    mi = mutable_image_create(win, 10, 10, 20, 20);
    mutable_image_set_prepare_image(mi, fill_green, &filler);
  }
  uint32_t rgba(int32_t x, int32_t y) { return pixel(x, y).color; }
  widget_t* mi = NULL;
  filler_t filler;
  std::vector<uint32_t> memory;  // outlives the widget that writes into it
};

TEST_F(MutableImageTest, TheFilledBitmapIsDrawnInTheWidget) {
  paint();
  EXPECT_EQ(filler.fills, 1u);
  EXPECT_EQ(rgba(10, 10), GREEN);
  EXPECT_EQ(rgba(29, 29), GREEN);
  EXPECT_EQ(rgba(9, 10), 0u);
  EXPECT_EQ(rgba(30, 29), 0u);
  // Filling the bitmap leaves it flagged as changed.
  EXPECT_TRUE(((mutable_image_t*)mi)->image->flags & BITMAP_FLAG_CHANGED);

  mutable_image_set_prepare_image(mi, refuse, NULL);
  paint();
  EXPECT_EQ(rgba(15, 15), 0u) << "a refused fill paints nothing";
  // A NULL prepare callback is rejected.
  EXPECT_EQ(mutable_image_set_prepare_image(mi, NULL, NULL), RET_BAD_PARAMS);
}

TEST_F(MutableImageTest, TheTimerRepaintsOnlyWhenARedrawIsNeeded) {
  mutable_image_set_need_redraw(mi, need_redraw, &filler);
  mi->dirty = 0;
  // With redraw still true, one 16 ms tick is enough to mark the widget dirty.
  advance(16);
  EXPECT_TRUE(mi->dirty);
  mi->dirty = 0;
  filler.redraw = false;
  advance(160);
  EXPECT_FALSE(mi->dirty);
}

TEST_F(MutableImageTest, AFramebufferGetsTheBitmapOnlyInsideItself) {
  const uint32_t side = 40;
  // Room around the frame buffer shows any write outside it.
  memory.assign(side * (side + 2), 0xDEADBEEF);
  // One guard row of 40 pixels lies before the buffer and one after it: 40 × 42 words in all.
  uint32_t* fb_pixels = memory.data() + side;
  mutable_image_set_framebuffer(mi, side, side, BITMAP_FMT_RGBA8888, (uint8_t*)fb_pixels);
  // Each position leaves a 10 by 10 corner of the widget inside the 40 by 40 buffer: at (30, 30)
  // columns and rows 30 to 39, at (-10, -10) columns and rows 0 to 9.
  for (auto at : {std::pair<int32_t, int32_t>{30, 30}, {-10, -10}, {30, -10}, {-10, 30}}) {
    std::fill(fb_pixels, fb_pixels + side * side, 0u);
    widget_move(mi, at.first, at.second);
    paint();
    EXPECT_EQ(pixel(35, 35).color, 0u) << "the canvas is left alone";
    uint32_t expected_inside = 0;
    for (int32_t y = 0; y < (int32_t)side; y++) {
      for (int32_t x = 0; x < (int32_t)side; x++) {
        bool inside = x >= at.first && x < at.first + 20 && y >= at.second && y < at.second + 20;
        expected_inside += inside;
        EXPECT_EQ(fb_pixels[y * side + x], inside ? GREEN : 0u) << x << "," << y;
      }
    }
    EXPECT_EQ(expected_inside, 100u);
  }
  // Neither guard row was touched, so no write landed outside the buffer.
  for (uint32_t i = 0; i < side; i++) EXPECT_EQ(memory[i], 0xDEADBEEF);
  for (uint32_t i = side * (side + 1); i < memory.size(); i++) EXPECT_EQ(memory[i], 0xDEADBEEF);
  EXPECT_EQ(mutable_image_set_framebuffer(mi, 4, 4, BITMAP_FMT_RGBA8888, NULL), RET_BAD_PARAMS);
}

TEST_F(MutableImageTest, AGivenBitmapReplacesTheWidgetsOwn) {
  paint();
  bitmap_t* own = bitmap_create_ex(4, 4, 0, BITMAP_FMT_RGBA8888);
  rect_t r = rect_init(0, 0, 4, 4);
  g2d_clear_rect(own, &r, color_init(255, 0, 0, 255));
  value_t v;
  value_set_bitmap(&v, own);
  EXPECT_EQ(widget_set_prop(mi, "value", &v), RET_OK);
  // Setting a bitmap drops the widget's own image.
  EXPECT_EQ(((mutable_image_t*)mi)->image, nullptr);
  paint();
  EXPECT_EQ(pixel(12, 12).rgba.r, 255) << "stretched over the widget";
  EXPECT_EQ(pixel(29, 29).rgba.r, 255);
  value_set_int(&v, 3);
  EXPECT_EQ(widget_set_prop(mi, "image", &v), RET_BAD_PARAMS);
  bitmap_destroy(own);
}

}  // namespace
