/*
 * Runs paint tests on a vector canvas over a clock that only the test moves. SetUp installs the
 * canvas before the base setup, drops the existing timer manager and points timers at now, reset
 * to zero. advance then steps now forward and dispatches the due timers after each step.
 */
#include "ext_widgets/support/clocked_paint_test.h"

#include <cstdlib>

#include "core/timer.h"
#include "core/timer_manager.h"
#include "graphics/vgcanvas.h"

uint64_t ClockedPaintTest::now = 0;

namespace {

uint64_t fake_clock() { return ClockedPaintTest::now; }

}  // namespace

void ClockedPaintTest::SetUp() {
  vgcanvas_install_for_lcd_mem(vgcanvas_create);
  PaintTest::SetUp();
  timer_manager_destroy(timer_manager());
  timer_manager_set(NULL);
  now = 0;
  timer_prepare(fake_clock);
}

void ClockedPaintTest::TearDown() {
  PaintTest::TearDown();
  vgcanvas_install_for_lcd_mem(NULL);
}

void ClockedPaintTest::advance(uint32_t ms, uint32_t step) {
  // A step that does not divide ms overshoots: advance(20, 16) moves now by 32.
  for (uint32_t t = 0; t < ms; t += step) {
    now += step;
    timer_dispatch();
  }
}

bool ClockedPaintTest::near(int32_t x, int32_t y, uint32_t rgba) const {
  color_t c = pixel(x, y), e;
  e.color = rgba;
  return std::abs(c.rgba.r - e.rgba.r) <= 2 && std::abs(c.rgba.g - e.rgba.g) <= 2 &&
         std::abs(c.rgba.b - e.rgba.b) <= 2 && std::abs(c.rgba.a - e.rgba.a) <= 2;
}
