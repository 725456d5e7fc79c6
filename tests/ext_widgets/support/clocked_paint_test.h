#pragma once
// The paint fixture with a vector canvas, over a clock the test moves by hand, so that
// timer-driven widgets step exactly as far as the test says.
#include "paint_harness.h"

class ClockedPaintTest : public PaintTest {
 public:
  static uint64_t now;

 protected:
  void SetUp() override;
  void TearDown() override;
  // Moves the clock on by ms in steps of step ms, running the timers due after each step.
  void advance(uint32_t ms, uint32_t step = 16);
  // Whether the pixel is the colour (r in the low byte) within 2 per channel: the vector
  // rasteriser may leave full coverage a step short of opaque.
  bool near(int32_t x, int32_t y, uint32_t rgba) const;
};
