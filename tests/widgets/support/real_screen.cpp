/*
 * Builds the RealScreenTest fixture: a real window manager drawing into a W x H RGBA8888 frame
 * buffer in memory, timers on a fake clock, fresh idle, font and layouter managers for each test,
 * and a main loop whose steps advance that clock by STEP_MS. SetUp installs these globals;
 * TearDown closes the windows and destroys them in reverse order, with idle dispatches in between
 * so work queued while closing runs while its managers still exist.
 */
#include "widgets/support/real_screen.h"

#include "core/idle.h"
#include "core/log.h"
#include "core/object.h"
#include "core/timer.h"
#include "framework/events/events.h"
#include "framework/layout/layouter_factory.h"
#include "framework/native_window/native_window.h"
#include "framework/window_manager/window_manager.h"
#include "framework/window_manager/window_manager_default.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"
#include "pixels/lcd_mem.h"

// The fake time in ms, read by fake_now and reset by SetUp.
uint64_t RealScreenTest::now = 0;

namespace {

// A native window backed by memory: its canvas draws through lcd into fb, which it owns.
typedef struct _mem_window_t {
  native_window_t native_window;
  canvas_t canvas;
  lcd_t* lcd;
  uint32_t* fb;
} mem_window_t;

// The cast holds because native_window is the first member of mem_window_t.
canvas_t* mem_get_canvas(native_window_t* nw) { return &((mem_window_t*)nw)->canvas; }

// Frees the canvas, then the lcd, and only then the frame buffer the lcd was writing into.
ret_t mem_on_destroy(ve_object_t* obj) {
  mem_window_t* m = (mem_window_t*)obj;
  canvas_deinit(&m->canvas);
  lcd_destroy(m->lcd);
  delete[] m->fb;
  return RET_OK;
}

// Only get_canvas is provided; every other native window operation is left NULL.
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
                                          .set_cursor = NULL,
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

mem_window_t* mem_window_create(int32_t w, int32_t h) {
  mem_window_t* m = (mem_window_t*)ve_object_create(&s_mem_object);
  // Value-initialised, so the frame starts with every pixel zero; it holds w x h pixels of four
  // bytes each.
  m->fb = new uint32_t[w * h]();
  m->lcd = lcd_mem_rgba8888_create_single_fb(w, h, (uint8_t*)m->fb);
  canvas_init(&m->canvas, m->lcd, font_manager());
  m->native_window.vt = &s_mem_ops;
  m->native_window.rect = rect_init(0, 0, w, h);
  dirty_rects_init(&m->native_window.dirty_rects);
  return m;
}

uint64_t fake_now() { return RealScreenTest::now; }

// The fixture whose on_step hook the loop step calls; set in SetUp and cleared in TearDown.
RealScreenTest* s_current = NULL;

// Each step moves the clock first, then runs timers and then idles, so idle work queued by a timer
// runs in the same step.
ret_t loop_step(main_loop_t*) {
  RealScreenTest::now += RealScreenTest::STEP_MS;
  timer_dispatch();
  idle_dispatch();
  return RET_OK;
}

// Runs a nested loop until a quit is asked for, each quit ending one running level. After
// MAX_STEPS steps it fails the test and leaves, instead of hanging.
ret_t loop_run(main_loop_t* l) {
  uint32_t taken = 0;
  while (l->running > 0) {
    if (l->quit_num > 0) {
      l->quit_num--;
      l->running--;
      break;
    }
    if (++taken > RealScreenTest::MAX_STEPS) {
      ADD_FAILURE() << "a nested main loop never ended";
      l->running--;
      break;
    }
    main_loop_step(l);
  }
  return RET_OK;
}

}  // namespace

struct RealScreenSteps {
  // After the plain step it counts the step and passes the new count to the test's on_step hook,
  // if one is set.
  static ret_t step(main_loop_t* l) {
    loop_step(l);
    if (s_current != NULL && s_current->on_step) s_current->on_step(++s_current->steps);
    return RET_OK;
  }
};

void RealScreenTest::SetUp() {
  s_current = this;
  now = 0;
  log_set_level(LOG_LEVEL_INFO);
  idle_manager_set(idle_manager_create());
  timer_prepare(fake_now);
  font_manager_set(font_manager_create(NULL));
  self_layouter_factory_set(self_layouter_factory_create());
  children_layouter_factory_set(children_layouter_factory_create());
  self_layouter_register_builtins();
  children_layouter_register_builtins();
  wm = window_manager_create();
  ASSERT_NE(wm, nullptr);
  window_manager_set(wm);
  mem_window_t* mem = mem_window_create(W, H);
  window_manager_default_set_native_window(wm, &mem->native_window);
  ve_object_unref(VE_OBJECT(mem));  // the window manager holds it now
  widget_move_resize(wm, 0, 0, W, H);
  // The loop's run and step are replaced, so nested loops advance the fake clock rather than
  // waiting in real time.
  loop.run = loop_run;
  loop.step = RealScreenSteps::step;
  main_loop_set(&loop);
}

void RealScreenTest::TearDown() {
  // The hook is cleared first, so the dispatches during teardown do not call back into the test.
  on_step = nullptr;
  idle_dispatch();
  // Idle work runs both before and after closing the windows, so what the close queues is done
  // before the window manager is destroyed.
  window_manager_close_all(wm);
  idle_dispatch();
  window_manager_destroy(wm);
  window_manager_set(NULL);
  idle_dispatch();
  main_loop_set(NULL);
  self_layouter_factory_destroy(self_layouter_factory());
  self_layouter_factory_set(NULL);
  children_layouter_factory_destroy(children_layouter_factory());
  children_layouter_factory_set(NULL);
  timer_manager_destroy(timer_manager());
  timer_manager_set(NULL);
  idle_manager_destroy(idle_manager());
  idle_manager_set(NULL);
  font_manager_destroy(font_manager());
  font_manager_set(NULL);
  s_current = NULL;
}

// Runs pending idles, then timers without moving the clock, then the idles those timers queued.
void RealScreenTest::settle() {
  idle_dispatch();
  timer_dispatch();
  idle_dispatch();
}

void RealScreenTest::advance(uint32_t ms) {
  // Like a loop step without the on_step hook, rounded up to whole steps: 25 ms with a STEP_MS of
  // 10 runs three steps.
  for (uint32_t t = 0; t < ms; t += STEP_MS) {
    now += STEP_MS;
    timer_dispatch();
    idle_dispatch();
  }
}

// Sends the event straight to the target, with the coordinates as given, and returns what its
// dispatch returns.
ret_t RealScreenTest::send_pointer(widget_t* target, uint32_t type, int32_t x, int32_t y) {
  pointer_event_t e;
  pointer_event_init(&e, type, target, x, y);
  return widget_dispatch(target, &e.e);
}
