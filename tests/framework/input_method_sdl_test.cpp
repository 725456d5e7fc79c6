// The desktop input method over a real SDL loop (dummy video driver): text input follows the
// served edit, and SDL's typed text arrives at that edit as commits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_info.h"
#include "framework/input_method/input_method.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/support/fake_widgets.h"
#include "framework/support/screen_fixture.h"

namespace {

ret_t record_commit(void* ctx, event_t* e) {
  auto* texts = (std::vector<std::string>*)ctx;
  im_commit_event_t* c = im_commit_event_cast(e);
  texts->push_back(c != NULL ? c->text : "not a commit record");
  return RET_OK;
}

class SdlInputMethodTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    system_info_init(2, "input method test", NULL);
    start_loop(320, 240);
    im = input_method_create();
    input_method_set(im);
    edit = widget_create(wm, fake_plain_vt(), 10, 20, 100, 30);
    widget_on(edit, EVT_IM_COMMIT, record_commit, &commits);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    input_method_set(NULL);
    input_method_destroy(im);
    ScreenTest::TearDown();
    system_info_deinit();
  }
  void type(const char* text) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof(e.text.text), "%s", text);
    SDL_PushEvent(&e);
    main_loop_sdl2_dispatch(loop);
  }

  input_method_t* im = NULL;
  widget_t* edit = NULL;
  std::vector<std::string> commits;
};

TEST_F(SdlInputMethodTest, DesktopGetsTheNativeImplementation) {
  EXPECT_TRUE(input_method_is_native(im));
}

TEST_F(SdlInputMethodTest, TextInputRunsWhileAnEditIsServed) {
  ASSERT_EQ(input_method_request(im, edit), RET_OK);
  EXPECT_TRUE(SDL_IsTextInputActive());
  ASSERT_EQ(input_method_request(im, NULL), RET_OK);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlInputMethodTest, TypedTextReachesTheServedEditOnly) {
  type("dropped");  // nothing served yet
  input_method_request(im, edit);
  type("a");
  type("中文");
  input_method_request(im, NULL);
  type("late");
  EXPECT_EQ(commits, (std::vector<std::string>{"a", "中文"}));
}

}  // namespace
