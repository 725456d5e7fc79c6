// A real window for a person or a display server to drive: run under xvfb-run by
// tests/framework/support/xvfb_demo.sh (disabled in the normal test run). Clicks leave red
// squares, typed characters green blocks in a row, Escape ends the loop.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "core/system_info.h"
#include "framework/events/events.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/support/screen_fixture.h"

namespace {

const int32_t SQUARE = 40;
const int32_t BLOCK = 14;

struct demo_t {
  widget_t* wm;
  int32_t typed;
};

ret_t on_input(void* ctx, event_t* e) {
  demo_t* demo = (demo_t*)ctx;
  screen_wm_t* swm = screen_wm(demo->wm);
  if (pointer_event_t* p = pointer_event_cast(e)) {
    swm->colour = color_init(0xE0, 0x20, 0x20, 0xFF);
    rect_t r = {p->x - SQUARE / 2, p->y - SQUARE / 2, SQUARE, SQUARE};
    widget_invalidate_force(demo->wm, &r);
  } else if (key_event_t* k = key_event_cast(e)) {
    if (k->key == SDLK_ESCAPE) return main_loop_quit(main_loop());
    swm->colour = color_init(0x20, 0xC0, 0x40, 0xFF);
    rect_t r = {10 + demo->typed * (BLOCK + 4), 200, BLOCK, 2 * BLOCK};
    demo->typed++;
    widget_invalidate_force(demo->wm, &r);
  }
  return RET_OK;
}

class XvfbDemo : public ScreenTest {};

TEST_F(XvfbDemo, DISABLED_RunsARealWindow) {
  system_info_init(2, "screen demo", NULL);
  loop = main_loop_init(480, 320);
  ASSERT_NE(loop, nullptr);
  demo_t demo = {wm, 0};
  emitter_on(WINDOW_MANAGER(wm)->global_emitter, EVT_POINTER_DOWN, on_input, &demo);
  emitter_on(WINDOW_MANAGER(wm)->global_emitter, EVT_KEY_DOWN, on_input, &demo);
  widget_invalidate_force(wm, NULL);
  main_loop_run(loop);
  printf("demo saw %d keys\n", demo.typed);
  system_info_deinit();
}

}  // namespace
