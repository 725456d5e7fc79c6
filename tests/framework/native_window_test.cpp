#include "framework/native_window/native_window_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/system_info.h"
#include "pixels/lcd.h"
#include "framework/support/screen_fixture.h"
#include "framework/window/window.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class NativeWindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    system_info_init(2, "screen test", NULL);
    start_loop(320, 240);
    nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
    ASSERT_NE(nw, nullptr);
  }
  void TearDown() override {
    ScreenTest::TearDown();
    system_info_deinit();
  }
  native_window_t* nw = NULL;
};

TEST_F(NativeWindowTest, StartsSdlWithoutAudioAndSharesOneWindow) {
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(nw, native_window_sdl_get_shared());
  EXPECT_TRUE(nw->shared);
  EXPECT_EQ(nw->rect.w, 320);
  EXPECT_EQ(nw->rect.h, 240);
  // The desktop application's window can be resized by the user.
  EXPECT_NE(SDL_GetWindowFlags((SDL_Window*)nw->handle) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(NativeWindowTest, InvalidateClipsToTheWindow) {
  struct {
    rect_t added;
    uint32_t count;
    rect_t first;
  } cases[] = {
      {{300, 200, 50, 50}, 1, {300, 200, 20, 40}},
      {{400, 10, 10, 10}, 0, {0, 0, 0, 0}},
      {{0, 0, 0, 5}, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    native_window_clear_dirty_rect(nw);
    native_window_invalidate(nw, &c.added);
    ASSERT_EQ(nw->dirty_rects.count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(nw->dirty_rects.rects[0].x, c.first.x);
      EXPECT_EQ(nw->dirty_rects.rects[0].y, c.first.y);
      EXPECT_EQ(nw->dirty_rects.rects[0].w, c.first.w);
      EXPECT_EQ(nw->dirty_rects.rects[0].h, c.first.h);
    }
  }
}

// A window placed near the int32 limit by a UI description or a script: its reports are moved
// into the shared window's coordinates in 64 bits and land off the screen, not wrapped onto it.
TEST_F(NativeWindowTest, ReportsOfAWindowNearTheLimitStayOffTheScreen) {
  struct {
    int32_t x, child_x;
  } cases[] = {{INT32_MAX - 5, 10}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    widget_t* win = window_create(wm, c.x, 0, 100, 100);
    widget_t* child = widget_create(win, widget_base_vt(), c.child_x, 0, 10, 10);
    native_window_clear_dirty_rect(nw);
    widget_invalidate_force(child, NULL);
    EXPECT_EQ(nw->dirty_rects.count, 0u) << c.x;
    widget_remove_child(wm, win);
    widget_destroy_sync(win);
  }

  // Whether a window above covers this one is decided on far edges past the limit.
  widget_t* low = window_create(wm, INT32_MAX - 5, 0, 100, 100);
  widget_t* child = widget_create(low, widget_base_vt(), 10, 0, 10, 10);
  widget_t* over = window_create(wm, INT32_MAX - 5, 0, 100, 100);
  native_window_clear_dirty_rect(nw);
  widget_invalidate_force(child, NULL);
  EXPECT_EQ(nw->dirty_rects.count, 0u);
  widget_remove_child(wm, over);
  widget_destroy_sync(over);
  widget_remove_child(wm, low);
  widget_destroy_sync(low);
}

TEST_F(NativeWindowTest, FrameNeedsSomethingDirtyAndEmptiesTheList) {
  native_window_clear_dirty_rect(nw);
  EXPECT_EQ(native_window_begin_frame(nw, 0), RET_FAIL);
  rect_t r = {10, 10, 20, 20};
  native_window_invalidate(nw, &r);
  EXPECT_EQ(native_window_begin_frame(nw, 0), RET_OK);
  EXPECT_EQ(native_window_end_frame(nw), RET_OK);
  EXPECT_EQ(nw->dirty_rects.count, 0u);
}

TEST_F(NativeWindowTest, SharedWindowMovesAndResizesOnlyWhenForced) {
  EXPECT_EQ(native_window_resize(nw, 200, 100, false), RET_OK);
  EXPECT_EQ(nw->rect.w, 320);
  EXPECT_EQ(native_window_resize(nw, 200, 100, true), RET_OK);
  native_window_info_t info;
  ASSERT_EQ(native_window_get_info(nw, &info), RET_OK);
  EXPECT_EQ(info.w, 200);
  EXPECT_EQ(info.h, 100);
  canvas_t* c = native_window_get_canvas(nw);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(lcd_get_width(c->lcd), 200);
  EXPECT_EQ(lcd_get_height(c->lcd), 100);
}

TEST_F(NativeWindowTest, DesktopCursorsByName) {
  EXPECT_EQ(native_window_set_cursor(nw, "cursor_hand", NULL), RET_OK);
  EXPECT_EQ(native_window_set_cursor(nw, "cursor", NULL), RET_OK);
  EXPECT_EQ(native_window_set_cursor(nw, "cursor_unknown", NULL), RET_FAIL);
}

TEST_F(NativeWindowTest, TitleSetsTheApplicationName) {
  EXPECT_EQ(native_window_set_title(nw, "Corvana"), RET_OK);
  EXPECT_STREQ(SDL_GetWindowTitle((SDL_Window*)nw->handle), "Corvana");
  EXPECT_STREQ(system_info_get_global()->app_name, "Corvana");
  value_t v;
  ASSERT_EQ(ve_object_get_prop(VE_OBJECT(nw), "size", &v), RET_OK);
  EXPECT_EQ(((rect_t*)value_pointer(&v))->w, 320);
}

TEST(NativeWindowSdlStart, FailureEndsTheProcessWithNonZeroCode) {
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
        native_window_sdl_init(true, 100, 100);
        exit(0);
      },
      ::testing::ExitedWithCode(1), "Failed to initialize SDL");
}

// Without a display SDL may quietly start its invisible off-screen driver; that is a failure too.
TEST(NativeWindowSdlStart, NoDisplayEndsTheProcessRatherThanRunningWithoutAWindow) {
  EXPECT_EXIT(
      {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // libdbus keeps a buffer from SDL's start that SDL_Quit does not free
#endif
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        setenv("DISPLAY", ":4099", 1);  // no server listens there
        native_window_sdl_init(true, 100, 100);
        exit(0);
      },
      ::testing::ExitedWithCode(1), "Failed to initialize SDL");
}

// The screen is read before the window exists: the video layer runs for the look-up alone,
// and a screen that cannot be read is a plain failure the caller can go past.
TEST(NativeWindowSdlStart, TheUsableScreenIsReadWithoutLeavingVideoRunning) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already runs in this process";
  rect_t r = rect_init(0, 0, 0, 0);
  ASSERT_EQ(native_window_sdl_screen_usable_bounds(&r), RET_OK);
  EXPECT_GT(r.w, 0);
  EXPECT_GT(r.h, 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
        rect_t none;
        exit(native_window_sdl_screen_usable_bounds(&none) == RET_FAIL ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NativeWindowFrontEnds, AnswerForMissingTableAndOperations) {
  native_window_vtable_t empty = {};
  empty.type = "empty";
  native_window_t bare = {};
  EXPECT_EQ(native_window_center(&bare), RET_BAD_PARAMS);
  bare.vt = &empty;
  EXPECT_EQ(native_window_center(&bare), RET_NOT_IMPL);
  EXPECT_EQ(native_window_set_fullscreen(&bare, true), RET_NOT_IMPL);
  EXPECT_EQ(native_window_set_orientation(&bare, 0, 90), RET_OK);
  EXPECT_EQ(native_window_move(&bare, 1, 2, true), RET_OK);
  EXPECT_EQ(native_window_get_canvas(&bare), nullptr);
  EXPECT_EQ(native_window_get_dirty_rect(NULL).w, 0);
}

}  // namespace
