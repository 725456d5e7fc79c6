/*
 * Tests gif_image, which plays an animated GIF frame by frame on a timer whose period follows the
 * delay of the frame shown. The fixture adds two GIF assets of solid-colour frames and a 4 × 4
 * widget. shown paints and reads one pixel back as a letter, and watch records each change while
 * the clock advances in 10 ms steps. Play, pause, stop and the loop count control playback, and
 * one-frame, still or unreadable images stop the timer.
 */
#include "ext_widgets/gif_image.h"

#include "core/timer.h"
#include "ext_widgets/support/image_assets.h"

namespace {

class GifImageTest : public AssetPaintTest {
 protected:
  void SetUp() override {
    AssetPaintTest::SetUp();
    // Frames red 100 ms, green 200 ms, blue 100 ms, white 300 ms.
    add_image_asset(am, "four", ASSET_TYPE_IMAGE_GIF,
                    gif_solid_frames({{GIF_RED, 10}, {GIF_GREEN, 20}, {GIF_BLUE, 10},
                                      {GIF_WHITE, 30}}));
    // "one" has a single frame, which needs no timer.
    add_image_asset(am, "one", ASSET_TYPE_IMAGE_GIF, gif_solid_frames({{GIF_GREEN, 10}}));
    gif = gif_image_create(win, 0, 0, 4, 4);
  }
  // The colour the widget shows after a paint: 'r', 'g', 'b', 'w', or '-' for nothing.
  char shown() {
    paint();
    color_t c = pixel(1, 1);
    if (c.rgba.a == 0) return '-';
    if (c.rgba.r == 255 && c.rgba.g == 255) return 'w';
    return c.rgba.r == 255 ? 'r' : c.rgba.g == 255 ? 'g' : c.rgba.b == 255 ? 'b' : '?';
  }
  // Paints after every 10 ms for ms, and lists each frame change.
  std::string watch(uint32_t ms) {
    // Starts with the frame shown now, so the result always begins with the current letter.
    std::string frames(1, shown());
    for (uint32_t t = 0; t < ms; t += 10) {
      advance(10, 10);
      char c = shown();
      if (c != frames.back()) frames.push_back(c);
    }
    return frames;
  }
  gif_image_t* g() { return (gif_image_t*)gif; }
  widget_t* gif = NULL;
};

TEST_F(GifImageTest, EachFrameShowsForItsOwnDelay) {
  widget_set_prop_str(gif, "image", "four");
  EXPECT_EQ(shown(), 'r');
  ASSERT_NE(g()->timer_id, 0u);
  // The first period is red's 100 ms.
  EXPECT_EQ(timer_find(g()->timer_id)->duration, 100u);
  advance(100, 10);
  EXPECT_EQ(shown(), 'g');
  EXPECT_EQ(timer_find(g()->timer_id)->duration, 200u) << "the period follows the frame shown";
  // Green lasts 200 ms: it still shows after 190 ms, and blue follows at 200.
  advance(190, 10);
  EXPECT_EQ(shown(), 'g');
  advance(10, 10);
  EXPECT_EQ(shown(), 'b');
  advance(100, 10);
  EXPECT_EQ(shown(), 'w');
  advance(300, 10);
  EXPECT_EQ(shown(), 'r') << "endless by default";
}

TEST_F(GifImageTest, LoopCountsCompletePassesThenHoldsTheLastFrame) {
  widget_set_prop_str(gif, "image", "four");
  widget_set_prop_int(gif, "loop", 2);
  // One pass takes 100 + 200 + 100 + 300 = 700 ms, so two passes end by 1400 ms. The rest of the
  // 2000 ms holds white, with loop counted down to 0.
  EXPECT_EQ(watch(2000), "rgbwrgbw");
  EXPECT_EQ(widget_get_prop_int(gif, "loop", -1), 0);
  EXPECT_EQ(shown(), 'w');

  gif_image_set_loop(gif, 0);
  // Moving the index has no effect while loop is 0.
  g()->index = 1;
  EXPECT_EQ(shown(), 'w') << "0 holds the last frame whatever the index";
  gif_image_set_loop(gif, GIF_LOOP_ENDLESS);
  // Endless play resumes from the held white: w, then r, g, b, w, r within 1400 ms.
  EXPECT_EQ(watch(1400).substr(0, 6), "wrgbwr");
  EXPECT_EQ(g()->loop, GIF_LOOP_ENDLESS);
}

TEST_F(GifImageTest, PauseHoldsTheFrameAndStopGoesBackToTheFirst) {
  widget_set_prop_str(gif, "image", "four");
  shown();
  advance(100, 10);
  EXPECT_EQ(shown(), 'g');
  gif_image_pause(gif);
  EXPECT_FALSE(widget_get_prop_bool(gif, "running", true));
  advance(1000, 10);
  EXPECT_EQ(shown(), 'g');
  EXPECT_NE(g()->timer_id, 0u) << "the timer keeps ticking while paused";
  gif_image_stop(gif);
  // stop returns to the first frame, red.
  EXPECT_EQ(shown(), 'r');
  gif_image_play(gif);
  advance(100, 10);
  EXPECT_EQ(shown(), 'g');
}

TEST_F(GifImageTest, SingleFramesStillImagesAndBadDataStopTheTimer) {
  widget_set_prop_str(gif, "image", "four");
  shown();
  widget_set_prop_str(gif, "image", "one");
  EXPECT_EQ(shown(), 'g');
  // A one-frame GIF clears the timer.
  EXPECT_EQ(g()->timer_id, 0u);

  widget_set_prop_str(gif, "image", "four");
  shown();
  widget_set_prop_str(gif, "image", "blue");  // a still image: nothing is drawn
  EXPECT_EQ(shown(), '-');
  EXPECT_EQ(g()->timer_id, 0u);

  std::vector<uint8_t> cut = gif_solid_frames({{GIF_RED, 10}, {GIF_GREEN, 10}});
  // The two-frame data is truncated to its first 20 bytes.
  cut.resize(20);
  add_image_asset(am, "cut", ASSET_TYPE_IMAGE_GIF, cut);
  std::vector<uint8_t> noise = gif_solid_frames({});
  noise.pop_back();  // the header and palette, then no block but junk
  noise.insert(noise.end(), 40, 0x5A);
  add_image_asset(am, "noise", ASSET_TYPE_IMAGE_GIF, noise);
  // A truncated file, junk after the palette and a missing asset all draw nothing.
  for (const char* name : {"cut", "noise", "missing"}) {
    widget_set_prop_str(gif, "image", name);
    EXPECT_EQ(shown(), '-') << name;
  }
  EXPECT_EQ(gif_image_play(win), RET_BAD_PARAMS);
  // The clone keeps the last name set, "missing".
  widget_t* copy = widget_clone(gif, win);
  EXPECT_STREQ(widget_get_prop_str(copy, "image", NULL), "missing");
}

}  // namespace
