/*
 * Implements a window manager through the window-manager vtable for the screen tests. It stacks
 * windows as children with the last child on top, and sends window events from an idle once a
 * window opens. It closes at once and records each input event instead of routing it. Paints fill
 * the dirty rect in one colour. ScreenTest installs the idle, timer and font managers and this
 * window manager. start_loop brings up an SDL main loop on the dummy video driver. TearDown closes
 * windows and flushes idles before destroying the managers in reverse.
 */
#include "framework/support/screen_fixture.h"

#include <stdlib.h>

#include "core/idle.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/system_info.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/window/window_base.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"

namespace {

// The last child is the top window, or NULL when none is open.
widget_t* top_window(widget_t* wm) {
  int32_t n = widget_count_children(wm);
  return n > 0 ? widget_get_child(wm, n - 1) : NULL;
}

ret_t wm_post_init(widget_t* wm, uint32_t w, uint32_t h) {
  widget_resize(wm, (int32_t)w, (int32_t)h);
  // The native window is created only after the manager has its final size.
  native_window_create(wm);
  return RET_OK;
}

// Like the real window manager, the window is opened in the next step, after its creator
// has finished setting it up.
ret_t open_on_idle(const idle_info_t* idle) {
  // The idle context is the window passed to widget_add_idle.
  widget_t* window = WIDGET(idle->ctx);
  widget_t* wm = window->parent;
  int32_t index = widget_index_of(window);
  // The window directly below the opened one, or NULL for the first window.
  widget_t* below = index > 0 ? widget_get_child(wm, index - 1) : NULL;
  // Events go will-open, then background to the window below, then open.
  window_manager_dispatch_window_event(window, EVT_WINDOW_WILL_OPEN);
  if (below != NULL) window_manager_dispatch_window_event(below, EVT_WINDOW_TO_BACKGROUND);
  window_manager_dispatch_window_event(window, EVT_WINDOW_OPEN);
  // Removes the idle so the open events are sent only once.
  return RET_REMOVE;
}

ret_t wm_open_window(widget_t* wm, widget_t* window) {
  widget_add_child(wm, window);
  void* nw = widget_get_prop_pointer(wm, "native_window");
  // A window opened before the manager has a native window gets none.
  if (nw != NULL) widget_set_prop_pointer(window, "native_window", nw);
  widget_add_idle(window, open_on_idle);
  return RET_OK;
}

ret_t wm_close_window(widget_t* wm, widget_t* window) {
  // Closing a window that belongs to another parent is refused.
  return_value_if_fail(window->parent == wm, RET_BAD_PARAMS);
  window_manager_dispatch_window_event(window, EVT_WINDOW_CLOSE);
  // Taken before removal, since afterwards the top is the next window down.
  bool was_top = window == top_window(wm);
  widget_remove_child(wm, window);
  widget_destroy(window);
  widget_t* top = top_window(wm);
  // Only closing the top window brings the new top to the foreground.
  if (was_top && top != NULL) window_manager_dispatch_window_event(top, EVT_WINDOW_TO_FOREGROUND);
  return RET_OK;
}

ret_t wm_dispatch_input(widget_t* wm, event_t* e) {
  // Fields that the event kind does not carry stay 0.
  input_record_t r = {e->type, 0, 0, 0, 0, 0, 0};
  // Each cast yields NULL for other kinds, so only the first matching kind fills its fields.
  if (pointer_event_t* p = pointer_event_cast(e)) {
    r.x = p->x;
    r.y = p->y;
    r.button = p->button;
    r.pressed = p->pressed;
  } else if (key_event_t* k = key_event_cast(e)) {
    r.key = k->key;
  } else if (wheel_event_t* w = wheel_event_cast(e)) {
    r.dy = w->dy;
  } else if (multi_gesture_event_t* g = multi_gesture_event_cast(e)) {
    r.x = g->x;
    r.y = g->y;
  }
  screen_wm(wm)->inputs->push_back(r);
  return RET_OK;
}

ret_t wm_paint(widget_t* wm) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  // With no native window or a refused frame, nothing is painted and no paint is counted, but the
  // call still succeeds.
  if (nw == NULL || native_window_begin_frame(nw, 0) != RET_OK) return RET_OK;
  canvas_t* c = native_window_get_canvas(nw);
  // Only the dirty rect is filled, so pixels outside it keep their earlier colour.
  rect_t r = native_window_get_dirty_rect(nw);
  lcd_set_fill_color(c->lcd, screen_wm(wm)->colour);
  lcd_fill_rect(c->lcd, r.x, r.y, r.w, r.h);
  native_window_end_frame(nw);
  screen_wm(wm)->paints++;
  return RET_OK;
}

ret_t wm_set_cursor(widget_t* wm, const char* cursor) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  return nw != NULL ? native_window_set_cursor(nw, cursor, NULL) : RET_OK;
}

ret_t wm_invalidate(widget_t* wm, const rect_t* r) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  return nw != NULL ? native_window_invalidate(nw, r) : RET_OK;
}

ret_t wm_on_destroy(widget_t* wm) {
  delete screen_wm(wm)->inputs;
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  if (nw != NULL) {
    widget_set_prop_pointer(wm, "native_window", NULL);
    ve_object_unref(VE_OBJECT(nw));
  }
  return RET_OK;
}

// Zeroing the table first leaves every slot not set here as NULL.
const window_manager_vtable_t s_screen_wm_ops = [] {
  window_manager_vtable_t vt;
  memset(&vt, 0, sizeof(vt));
  vt.paint = wm_paint;
  vt.post_init = wm_post_init;
  vt.set_cursor = wm_set_cursor;
  vt.open_window = wm_open_window;
  vt.close_window = wm_close_window;
  // A forced close takes the same path as a normal close.
  vt.close_window_force = wm_close_window;
  vt.dispatch_input_event = wm_dispatch_input;
  return vt;
}();

const widget_vtable_t s_screen_wm_vtable = {
    .size = sizeof(screen_wm_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
    .invalidate = wm_invalidate,
    .on_destroy = wm_on_destroy,
};

}  // namespace

screen_wm_t* screen_wm(widget_t* wm) { return (screen_wm_t*)wm; }

widget_t* screen_wm_create(void) {
  screen_wm_t* wm = (screen_wm_t*)widget_real_create(&s_screen_wm_vtable);
  // window_manager_init sets up the embedded window manager with both vtables.
  widget_t* widget = window_manager_init(&wm->wm, &s_screen_wm_vtable, &s_screen_wm_ops);
  // inputs lives on the heap because the widget is C-allocated; wm_on_destroy deletes it.
  wm->inputs = new std::vector<input_record_t>();
  wm->colour = color_init(0x33, 0x66, 0x99, 0xFF);
  return widget;
}

void ScreenTest::SetUp() {
  // Logs at info level, as the program runs.
  log_set_level(LOG_LEVEL_INFO);  // as the program runs
  idle_manager_set(idle_manager_create());
  timer_prepare(time_now_ms);
  font_manager_set(font_manager_create(NULL));
  wm = screen_wm_create();
  window_manager_set(wm);
}

void ScreenTest::start_loop(uint32_t w, uint32_t h) {
  // The dummy driver lets SDL start with no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  loop = main_loop_init(w, h);
  ASSERT_NE(loop, nullptr);
  // Marks the loop running so that polling is not stopped.
  loop->running = 1;  // polling stops while no run is active
}

void ScreenTest::run_idles() { idle_dispatch(); }

void ScreenTest::TearDown() {
  // Idles run before closing so pending window opens finish first, and again after each teardown
  // step to drain what it queues.
  run_idles();
  window_manager_close_all(wm);
  run_idles();
  window_manager_destroy(wm);
  window_manager_set(NULL);
  if (loop != NULL) main_loop_destroy(loop);
  run_idles();
  timer_manager_destroy(timer_manager());
  timer_manager_set(NULL);
  idle_manager_destroy(idle_manager());
  idle_manager_set(NULL);
  font_manager_destroy(font_manager());
  font_manager_set(NULL);
}
