#include "framework/window_manager/window_manager_default.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/idle.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/window/window_base.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t W = 320;
const int32_t H = 240;

// A native window over an in-memory RGBA8888 display.
typedef struct _mem_window_t {
  native_window_t native_window;
  canvas_t canvas;
  lcd_t* lcd;
  uint32_t* fb;
  int32_t set_cursor_answer;
} mem_window_t;

canvas_t* mem_get_canvas(native_window_t* nw) { return &((mem_window_t*)nw)->canvas; }

ret_t mem_set_cursor(native_window_t* nw, const char*, bitmap_t*) {
  return (ret_t)((mem_window_t*)nw)->set_cursor_answer;
}

ret_t mem_on_destroy(ve_object_t* obj) {
  mem_window_t* m = (mem_window_t*)obj;
  canvas_deinit(&m->canvas);
  lcd_destroy(m->lcd);
  delete[] m->fb;
  return RET_OK;
}

const native_window_vtable_t s_mem_ops = {.type = "native_window_mem",
                                          .move = NULL,
                                          .resize = NULL,
                                          .get_info = NULL,
                                          .get_canvas = mem_get_canvas,
                                          .preprocess_event = NULL,
                                          .center = NULL,
                                          .restore = NULL,
                                          .minimize = NULL,
                                          .maximize = NULL,
                                          .show_border = NULL,
                                          .set_fullscreen = NULL,
                                          .set_cursor = mem_set_cursor,
                                          .set_orientation = NULL};

const object_vtable_t s_mem_object = {.type = "native_window_mem",
                                      .desc = "native_window_mem",
                                      .size = sizeof(mem_window_t),
                                      .on_destroy = mem_on_destroy,
                                      .compare = NULL,
                                      .get_prop = NULL,
                                      .set_prop = NULL,
                                      .remove_prop = NULL,
                                      .foreach_prop = NULL,
                                      .can_exec = NULL,
                                      .exec = NULL,
                                      .clone = NULL};

mem_window_t* mem_window_create(void) {
  mem_window_t* m = (mem_window_t*)ve_object_create(&s_mem_object);
  m->fb = new uint32_t[W * H]();
  m->lcd = lcd_mem_rgba8888_create_single_fb(W, H, (uint8_t*)m->fb);
  canvas_init(&m->canvas, m->lcd, font_manager());
  m->native_window.vt = &s_mem_ops;
  m->native_window.rect = rect_init(0, 0, W, H);
  dirty_rects_init(&m->native_window.dirty_rects);
  return m;
}

struct event_log_t {
  std::vector<std::string> seen;
};

ret_t log_window_event(void* ctx, event_t* e) {
  window_event_t* we = (window_event_t*)e;
  const char* name = we->window->name != NULL ? we->window->name : "?";
  ((event_log_t*)ctx)->seen.push_back(std::string(name) + ":" + std::to_string(e->type));
  return RET_OK;
}

class WindowManagerDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_set_level(LOG_LEVEL_INFO);
    idle_manager_set(idle_manager_create());
    timer_prepare(time_now_ms);
    font_manager_set(font_manager_create(NULL));
    wm = window_manager_create();
    ASSERT_NE(wm, nullptr);
    window_manager_set(wm);
    mem = mem_window_create();
    window_manager_default_set_native_window(wm, &mem->native_window);
    ve_object_unref(VE_OBJECT(mem));  // the window manager holds it now
    widget_move_resize(wm, 0, 0, W, H);
    for (uint32_t type : {EVT_WINDOW_WILL_OPEN, EVT_WINDOW_OPEN, EVT_WINDOW_TO_BACKGROUND,
                          EVT_WINDOW_TO_FOREGROUND, EVT_WINDOW_CLOSE}) {
      widget_on(wm, type, log_window_event, &log);
    }
  }
  void TearDown() override {
    idle_dispatch();
    window_manager_close_all(wm);
    idle_dispatch();
    window_manager_destroy(wm);
    window_manager_set(NULL);
    idle_dispatch();
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    idle_manager_destroy(idle_manager());
    idle_manager_set(NULL);
    font_manager_destroy(font_manager());
    font_manager_set(NULL);
  }
  widget_t* open(const char* name, int32_t w = W, int32_t h = H) {
    widget_t* win = window_create(NULL, 0, 0, w, h);
    widget_set_name(win, name);
    return win;
  }
  window_manager_default_t* d() { return WINDOW_MANAGER_DEFAULT(wm); }
  uint32_t pixel(int32_t x, int32_t y) { return mem->fb[y * W + x]; }

  widget_t* wm = NULL;
  mem_window_t* mem = NULL;
  event_log_t log;
};

int32_t stage(widget_t* w) { return widget_get_prop_int(w, "stage", -1); }

TEST_F(WindowManagerDefaultTest, OpenAndCloseSendTheWindowEventsInOrder) {
  widget_t* main = open("main");
  EXPECT_TRUE(d()->ready_to_open);
  EXPECT_TRUE(log.seen.empty());  // nothing before the next step
  idle_dispatch();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"main:299", "main:300"}));
  EXPECT_FALSE(d()->ready_to_open);

  log.seen.clear();
  widget_t* page = open("page");
  idle_dispatch();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:299", "main:301", "page:300"}));
  EXPECT_EQ(stage(main), WINDOW_STAGE_BACKGROUND);
  EXPECT_EQ(window_manager_get_prev_window(wm), main);

  log.seen.clear();
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303", "main:302"}));
  EXPECT_EQ(widget_count_children(wm), 1);
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
  idle_dispatch();  // the closed window goes in the next step
}

TEST_F(WindowManagerDefaultTest, KeyboardOverAWindowSendsNoBackground) {
  widget_t* main = open("main");
  idle_dispatch();
  widget_t* kb = open("kb", W, 80);
  widget_set_prop_bool(kb, "is_keyboard", true);
  log.seen.clear();
  idle_dispatch();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"kb:299", "kb:300"}));
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
}

TEST_F(WindowManagerDefaultTest, CloseBeforeOpenIsRetriedUntilTheWindowOpened) {
  open("main");
  idle_dispatch();
  widget_t* page = open("page");
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 2);  // still waiting for its open
  for (int i = 0; i < 3; i++) idle_dispatch();
  EXPECT_EQ(widget_count_children(wm), 1);
  EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), "page:300"), log.seen.end());
  EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), "page:303"), log.seen.end());
}

TEST_F(WindowManagerDefaultTest, ForceCloseSendsNoForeground) {
  open("main");
  idle_dispatch();
  widget_t* page = open("page");
  idle_dispatch();
  log.seen.clear();
  EXPECT_EQ(window_manager_close_window_force(wm, page), RET_OK);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303"}));
  EXPECT_EQ(window_manager_close_window_force(wm, NULL), RET_BAD_PARAMS);
}

TEST_F(WindowManagerDefaultTest, CloseAllEndsWhenAWindowRefusesItsForcedClose) {
  open("main");
  widget_t* stuck = open("stuck");
  idle_dispatch();
  d()->pending_close_window = stuck;  // as when its close waits behind an animation
  EXPECT_EQ(window_manager_close_all(wm), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 2);
  d()->pending_close_window = NULL;
  EXPECT_EQ(window_manager_close_all(wm), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 0);
}

TEST_F(WindowManagerDefaultTest, DialogsArePlacedOnTheScreen) {
  widget_move_resize(wm, 0, 0, 1400, 730);
  struct {
    rect_t given;
    rect_t placed;
  } cases[] = {
      {{0, 0, 600, 900}, {400, 0, 600, 730}},    // too tall: centred, cut to the screen
      {{50, 40, 300, 200}, {50, 40, 300, 200}},  // inside: stays
      {{1300, 10, 300, 200}, {550, 265, 300, 200}},
  };
  for (auto& c : cases) {
    widget_t* dlg = dialog_create(NULL, c.given.x, c.given.y, c.given.w, c.given.h);
    EXPECT_EQ(dlg->x, c.placed.x);
    EXPECT_EQ(dlg->y, c.placed.y);
    EXPECT_EQ(dlg->w, c.placed.w);
    EXPECT_EQ(dlg->h, c.placed.h);
    idle_dispatch();
    window_manager_close_window_force(wm, dlg);
  }
}

TEST_F(WindowManagerDefaultTest, InputWhileAnimatingPassesOnlyTheLastPointerUp) {
  widget_t* main = open("main");
  idle_dispatch();
  std::vector<int32_t> got;
  auto rec = [](void* ctx, event_t* e) {
    ((std::vector<int32_t>*)ctx)->push_back((int32_t)e->type);
    return RET_OK;
  };
  widget_on(main, EVT_POINTER_DOWN, rec, &got);
  widget_on(main, EVT_POINTER_UP, rec, &got);
  pointer_event_t down;
  pointer_event_init(&down, EVT_POINTER_DOWN, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&down);
  d()->ignore_input_while_animating = 1;
  pointer_event_t again = down;
  window_manager_dispatch_input_event(wm, (event_t*)&again);
  pointer_event_t up;
  pointer_event_init(&up, EVT_POINTER_UP, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&up);
  pointer_event_t late;
  pointer_event_init(&late, EVT_POINTER_UP, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&late);  // nothing held: dropped
  EXPECT_EQ(got, (std::vector<int32_t>{EVT_POINTER_DOWN, EVT_POINTER_UP}));
  d()->ignore_input_while_animating = 0;
  EXPECT_EQ(window_manager_get_pointer_x(wm), 10);
}

TEST_F(WindowManagerDefaultTest, CursorIsPaintedHereWhenTheNativeWindowRefuses) {
  mem->set_cursor_answer = RET_OK;
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor"), RET_OK);
  EXPECT_STREQ(d()->cursor, "cursor");
  EXPECT_EQ(d()->cursor_w, 0);
  mem->set_cursor_answer = RET_FAIL;
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor"), RET_OK);  // same name: nothing asked
  EXPECT_EQ(d()->cursor_w, 0);
}

TEST_F(WindowManagerDefaultTest, EmptyStackPaintsWhiteAndPacingWaits) {
  rect_t all = rect_init(0, 0, W, H);
  widget_invalidate(wm, &all);
  WINDOW_MANAGER(wm)->max_fps = 0;
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_EQ(pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);

  // max_fps 60: a paint that took 5 ms and ended just now waits for the rest of the period.
  WINDOW_MANAGER(wm)->max_fps = 60;
  d()->last_paint_time = time_now_ms();
  d()->last_paint_cost = 5;
  widget_invalidate(wm, &all);
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  int32_t sleep = window_manager_get_curr_expected_sleep_time(wm);
  EXPECT_GE(sleep, 1);
  EXPECT_LE(sleep, 11);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 1u);  // kept for a later step
}

TEST_F(WindowManagerDefaultTest, NothingIsPaintedWhileAWindowWaitsToOpen) {
  WINDOW_MANAGER(wm)->max_fps = 0;
  open("main");
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_GT(mem->native_window.dirty_rects.count, 0u);
  idle_dispatch();
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);
}

}  // namespace

namespace {

TEST_F(WindowManagerDefaultTest, ResizeLaysOutAndRepaintsOnlyOnChange) {
  widget_t* main = open("main");
  idle_dispatch();
  window_manager_paint(wm);
  EXPECT_EQ(window_manager_resize(wm, 200, 100), RET_OK);
  EXPECT_EQ(wm->w, 200);
  EXPECT_EQ(main->w, 200);  // the normal window follows the screen
  EXPECT_EQ(main->h, 100);
  EXPECT_GT(mem->native_window.dirty_rects.count, 0u);
  native_window_clear_dirty_rect(&mem->native_window);
  EXPECT_EQ(window_manager_resize(wm, 200, 100), RET_OK);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);
}

}  // namespace
