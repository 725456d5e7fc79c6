// Typed text from a real display server through SDL and the desktop input method: run under
// xvfb-run by tests/framework/support/xvfb_text_input.sh (disabled in the normal test run).
// Each committed character paints a yellow block; Escape ends the loop and the test checks
// that the served widget received exactly what was typed.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

#include "core/main_loop.h"
#include "core/system_info.h"
#include "framework/events/events.h"
#include "framework/input_method/input_method.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/support/fake_widgets.h"
#include "framework/support/screen_fixture.h"

namespace {

const int32_t BLOCK = 14;

struct typed_t {
  widget_t* wm;
  std::string text;
};

ret_t on_commit(void* ctx, event_t* e) {
  typed_t* typed = (typed_t*)ctx;
  im_commit_event_t* commit = im_commit_event_cast(e);
  if (commit == NULL) return RET_OK;
  int32_t at = (int32_t)typed->text.size();
  typed->text += commit->text;
  screen_wm(typed->wm)->colour = color_init(0xE0, 0xC0, 0x20, 0xFF);
  rect_t r = {10 + at * (BLOCK + 4), 120, BLOCK, 2 * BLOCK};
  return widget_invalidate_force(typed->wm, &r);
}

ret_t on_key(void*, event_t* e) {
  key_event_t* k = key_event_cast(e);
  return k != NULL && k->key == SDLK_ESCAPE ? main_loop_quit(main_loop()) : RET_OK;
}

class XvfbTextInput : public ScreenTest {};

TEST_F(XvfbTextInput, DISABLED_TypedTextReachesTheServedWidget) {
  system_info_init(2, "text input demo", NULL);
  loop = main_loop_init(480, 320);
  ASSERT_NE(loop, nullptr);
  input_method_t* im = input_method_create();
  input_method_set(im);
  widget_t* edit = widget_create(wm, fake_plain_vt(), 10, 120, 300, 30);
  typed_t typed = {wm, ""};
  widget_on(edit, EVT_IM_COMMIT, on_commit, &typed);
  emitter_on(WINDOW_MANAGER(wm)->global_emitter, EVT_KEY_DOWN, on_key, NULL);
  ASSERT_EQ(input_method_request(im, edit), RET_OK);
  widget_invalidate_force(wm, NULL);
  main_loop_run(loop);
  printf("committed: %s\n", typed.text.c_str());
  EXPECT_EQ(typed.text, "hello, World");
  input_method_request(im, NULL);
  input_method_set(NULL);
  input_method_destroy(im);
  system_info_deinit();
}

}  // namespace
