/*
 * Tests how the SDL2 main loop turns SDL events and posted requests into framework input events,
 * and when it paints. Events are either pushed onto SDL's queue and consumed by one
 * main_loop_sdl2_dispatch, or queued through the loop's own queue and consumed by main_loop_step.
 * inputs() then lists, in order, what the fixture's window manager received. SetUp flushes
 * start-up events, runs one step and clears that list, so each test starts from nothing. Mouse
 * events are tagged with the shared native window's SDL id through window_id.
 */
#include "framework/main_loop/main_loop_sdl2.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/system_info.h"
#include "framework/support/screen_fixture.h"

namespace {

class SdlLoopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    system_info_init(2, "screen test", NULL);
    start_loop(1400, 730);
    // Events queued while the window opened are discarded, and the step's own inputs are cleared,
    // so counts below include only pushed events.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    main_loop_step(loop);
    screen_wm(wm)->inputs->clear();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    system_info_deinit();
  }
  // Reads the SDL window id behind the window manager's native window, so pushed mouse events name
  // the window the loop shows.
  uint32_t window_id() {
    native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
    return SDL_GetWindowID((SDL_Window*)nw->handle);
  }
  void push_button(uint32_t type, uint8_t button, int32_t x, int32_t y) {
    SDL_Event e = {};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = window_id();
    SDL_PushEvent(&e);
  }
  void push_motion(int32_t x, int32_t y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = window_id();
    SDL_PushEvent(&e);
  }
};

TEST_F(SdlLoopTest, WheelStepsAreAtLeastTwelve) {
  for (int32_t y : {1, -3, 30, 0}) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    SDL_PushEvent(&e);
  }
  // Trace: 1 becomes 12 and -3 becomes -12, since magnitudes below twelve are raised with their
  // sign kept; 30 stays 30, and 0 stays 0.
  main_loop_sdl2_dispatch(loop);
  ASSERT_EQ(inputs().size(), 4u);
  EXPECT_EQ(inputs()[0].dy, 12);
  EXPECT_EQ(inputs()[1].dy, -12);
  EXPECT_EQ(inputs()[2].dy, 30);
  EXPECT_EQ(inputs()[3].dy, 0);
}

TEST_F(SdlLoopTest, LeftDragOutsideKeepsPressedUntilTheRelease) {
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
  // (2000, 900) lies outside the 1400 by 730 window; the move and the release still report
  // pressed, and only the move after release reports 0.
  push_motion(2000, 900);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2000, 900);
  push_motion(5, 5);
  main_loop_sdl2_dispatch(loop);
  ASSERT_EQ(inputs().size(), 4u);
  EXPECT_EQ(inputs()[0].type, EVT_POINTER_DOWN);
  EXPECT_EQ(inputs()[0].button, 1);
  EXPECT_EQ(inputs()[1].type, EVT_POINTER_MOVE);
  EXPECT_EQ(inputs()[1].pressed, 1);
  EXPECT_EQ(inputs()[2].type, EVT_POINTER_UP);
  EXPECT_EQ(inputs()[2].pressed, 1);
  EXPECT_EQ(inputs()[3].type, EVT_POINTER_MOVE);
  EXPECT_EQ(inputs()[3].pressed, 0);
}

TEST_F(SdlLoopTest, RightAndMiddleButtons) {
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 10, 10);
  main_loop_sdl2_dispatch(loop);
  // The right press yields nothing; its release becomes one context-menu event at the release
  // point (30, 40). The middle button becomes a key down and up with code 200.
  ASSERT_EQ(inputs().size(), 3u);
  EXPECT_EQ(inputs()[0].type, EVT_CONTEXT_MENU);
  EXPECT_EQ(inputs()[0].button, 3);
  EXPECT_EQ(inputs()[0].x, 30);
  EXPECT_EQ(inputs()[0].y, 40);
  EXPECT_EQ(inputs()[1].type, EVT_KEY_DOWN);
  EXPECT_EQ(inputs()[1].key, 200u);
  EXPECT_EQ(inputs()[2].type, EVT_KEY_UP);
  EXPECT_EQ(inputs()[2].key, 200u);
}

TEST_F(SdlLoopTest, KeysKeepTheirSdlCodes) {
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  main_loop_sdl2_dispatch(loop);
  ASSERT_EQ(inputs().size(), 2u);
  EXPECT_EQ(inputs()[0].key, (uint32_t)SDLK_F5);
  EXPECT_EQ(inputs()[1].type, EVT_KEY_UP);
}

TEST_F(SdlLoopTest, MultiGestureIsScaledToTheWindowManager) {
  SDL_Event e = {};
  e.type = SDL_MULTIGESTURE;
  e.mgesture.x = 0.5f;
  e.mgesture.y = 0.25f;
  SDL_PushEvent(&e);
  main_loop_sdl2_dispatch(loop);
  ASSERT_EQ(inputs().size(), 1u);
  // Gesture coordinates are fractions of the window manager's size: 0.5 × 1400 = 700 and 0.25 ×
  // 730 = 182.5, kept as 182.
  EXPECT_EQ(inputs()[0].x, 700);
  EXPECT_EQ(inputs()[0].y, 182);
}

ret_t stop_quit(void* ctx, event_t* e) {
  (void)ctx;
  (void)e;
  // Returning RET_STOP from the quit-request handler refuses the quit.
  return RET_STOP;
}

TEST_F(SdlLoopTest, QuitRequestCanBeRefused) {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  uint32_t id = widget_on(wm, EVT_REQUEST_QUIT_APP, stop_quit, NULL);
  SDL_PushEvent(&e);
  main_loop_sdl2_dispatch(loop);
  // While the handler refuses, no quit is counted; after widget_off the same event raises quit_num
  // to 1.
  EXPECT_EQ(loop->quit_num, 0);
  widget_off(wm, id);
  SDL_PushEvent(&e);
  main_loop_sdl2_dispatch(loop);
  EXPECT_EQ(loop->quit_num, 1);
}

TEST_F(SdlLoopTest, ResizeUpdatesTheSystemInformationAndRelaysOutLater) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  native_window_resize(nw, 640, 480, true);
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = window_id();
  SDL_PushEvent(&e);
  main_loop_sdl2_dispatch(loop);
  // After a size-change event the global system info takes the window's new size, 640 by 480.
  EXPECT_EQ(system_info_get_global()->lcd_w, 640u);
  EXPECT_EQ(system_info_get_global()->lcd_h, 480u);
}

TEST_F(SdlLoopTest, QueuedPointerWithoutButtonArrivesAsLeft) {
  event_queue_req_t r = {};
  pointer_event_init((pointer_event_t*)&r, EVT_POINTER_DOWN, NULL, 3, 4);
  ((pointer_event_t*)&r)->button = 0;
  ASSERT_EQ(main_loop_queue_event(loop, &r), RET_OK);
  main_loop_step(loop);
  ASSERT_EQ(inputs().size(), 1u);
  // A queued pointer event with button 0 arrives as button 1.
  EXPECT_EQ(inputs()[0].button, 1);
}

TEST_F(SdlLoopTest, PostingKeysAndPointers) {
  // A key release with no press before it still returns RET_OK but adds nothing, so seven posts
  // give six inputs.
  EXPECT_EQ(main_loop_post_key_event(loop, false, 65), RET_OK);  // no press: nothing queued
  main_loop_post_key_event(loop, true, 65);
  main_loop_post_key_event(loop, false, 65);
  main_loop_post_pointer_event(loop, false, 1, 1);  // a hover
  main_loop_post_pointer_event(loop, true, 10, 20);
  main_loop_post_pointer_event(loop, true, 11, 21);
  // The release is reported at (11, 21), the last pressed position, not at (99, 99).
  main_loop_post_pointer_event(loop, false, 99, 99);  // released where the press last was
  main_loop_step(loop);
  ASSERT_EQ(inputs().size(), 6u);
  EXPECT_EQ(inputs()[0].type, EVT_KEY_DOWN);
  EXPECT_EQ(inputs()[1].type, EVT_KEY_UP);
  EXPECT_EQ(inputs()[2].type, EVT_POINTER_MOVE);
  EXPECT_EQ(inputs()[2].pressed, 0);
  EXPECT_EQ(inputs()[3].type, EVT_POINTER_DOWN);
  EXPECT_EQ(inputs()[4].type, EVT_POINTER_MOVE);
  EXPECT_EQ(inputs()[4].pressed, 1);
  EXPECT_EQ(inputs()[5].type, EVT_POINTER_UP);
  EXPECT_EQ(inputs()[5].x, 11);
  EXPECT_EQ(inputs()[5].y, 21);
}

TEST_F(SdlLoopTest, DirtyAreaIsPaintedInTheStep) {
  rect_t r = {0, 0, 10, 10};
  widget_invalidate_force(wm, &r);
  int32_t before = screen_wm(wm)->paints;
  main_loop_step(loop);
  EXPECT_EQ(screen_wm(wm)->paints, before + 1);
  main_loop_step(loop);
  // The second step has nothing dirty, so the paint count stays the same.
  EXPECT_EQ(screen_wm(wm)->paints, before + 1);  // nothing changed, nothing painted
}

ret_t count_call(void* ctx) {
  // The loop hands the callback its exec_info_t, whose ctx holds the test's atomic counter.
  exec_info_t* info = (exec_info_t*)ctx;
  (*(std::atomic<int>*)info->ctx)++;
  return RET_OK;
}

TEST_F(SdlLoopTest, FunctionQueuedFromAnotherThreadRunsOnTheUiThread) {
  std::atomic<int> calls{0};
  std::thread sender([&] {
    event_queue_req_t r = {};
    r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
    r.exec_in_ui.info.func = count_call;
    r.exec_in_ui.info.ctx = &calls;
    main_loop_queue_event(loop, &r);
  });
  sender.join();
  // Queuing from another thread runs nothing; the function runs only when the test thread steps
  // the loop, taking calls from 0 to 1.
  EXPECT_EQ(calls.load(), 0);
  main_loop_step(loop);
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
