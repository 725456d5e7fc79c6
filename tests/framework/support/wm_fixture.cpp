/*
 * Sets up and tears down the global managers a window manager test needs. It also offers helpers
 * to open windows, read pixels from the memory framebuffer and run animations to their end. SetUp
 * installs the idle, timer, font, animator and highlighter globals, then creates the window
 * manager and gives it the memory native window. TearDown drains idle work around closing and
 * destroying the window manager, then dismantles each global. A handler on the window manager
 * appends "name:type" to log for each listed window event.
 */
#include "wm_fixture.h"

#include <unistd.h>

#include "core/idle.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/events/events.h"
#include "framework/window/window.h"
#include "framework/window_animators/window_animator_factory.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"
#include "pixels/lcd_mem.h"

namespace {

ret_t log_window_event(void* ctx, event_t* e) {
  window_event_t* we = (window_event_t*)e;
  // A window without a name is logged as "?".
  const char* name = we->window->name != NULL ? we->window->name : "?";
  ((window_event_log_t*)ctx)->seen.push_back(std::string(name) + ":" + std::to_string(e->type));
  return RET_OK;
}

ret_t fill_on_paint(void* ctx, event_t* e) {
  paint_event_t* pe = (paint_event_t*)e;
  widget_t* w = WIDGET(e->target);
  color_t* c = (color_t*)ctx;
  canvas_set_fill_color(pe->canvas, *c);
  canvas_fill_rect(pe->canvas, 0, 0, w->w, w->h);
  return RET_OK;
}

ret_t free_colour(void* ctx, event_t*) {
  delete (color_t*)ctx;
  // Returning RET_REMOVE drops the handler after it frees the colour it shared with fill_on_paint.
  return RET_REMOVE;
}

}  // namespace

void WindowManagerFixture::SetUp() {
  log_set_level(LOG_LEVEL_INFO);
  idle_manager_set(idle_manager_create());
  timer_prepare(time_now_ms);
  font_manager_set(font_manager_create(NULL));
  window_animator_factory_set(window_animator_factory_create());
  window_animator_register_builtins();
  dialog_highlighter_factory_set(dialog_highlighter_factory_create());
  dialog_highlighter_register_builtins();
  wm = window_manager_create();
  ASSERT_NE(wm, nullptr);
  window_manager_set(wm);
  mem = mem_window_create(WM_TEST_W, WM_TEST_H);
  window_manager_default_set_native_window(wm, &mem->native_window);
  ve_object_unref(VE_OBJECT(mem));  // the window manager holds it now
  widget_move_resize(wm, 0, 0, WM_TEST_W, WM_TEST_H);
  for (uint32_t type : {EVT_WINDOW_WILL_OPEN, EVT_WINDOW_OPEN, EVT_WINDOW_TO_BACKGROUND,
                        EVT_WINDOW_TO_FOREGROUND, EVT_WINDOW_CLOSE}) {
    widget_on(wm, type, log_window_event, &log);
  }
}

void WindowManagerFixture::TearDown() {
  // Idle work queued so far runs before the windows close, and the work that closing queues runs
  // before the window manager is destroyed.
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
  window_animator_factory_destroy(window_animator_factory());
  window_animator_factory_set(NULL);
  dialog_highlighter_factory_destroy(dialog_highlighter_factory());
  dialog_highlighter_factory_set(NULL);
  font_manager_destroy(font_manager());
  font_manager_set(NULL);
}

widget_t* WindowManagerFixture::open(const char* name, int32_t w, int32_t h) {
  widget_t* win = window_create(NULL, 0, 0, w, h);
  widget_set_name(win, name);
  return win;
}

color_t WindowManagerFixture::colour_at(int32_t x, int32_t y) {
  uint32_t p = pixel(x, y);
  // Takes the pixel's four bytes in memory order as the colour's channels, so the result follows
  // the buffer's byte layout rather than the host's integer order.
  const uint8_t* b = (const uint8_t*)&p;
  return color_init(b[0], b[1], b[2], b[3]);
}

void WindowManagerFixture::finish_animation() {
  // Lifts the frame-rate cap so that each paint call can draw a frame. The loop gives up after
  // 1000 frames of about a millisecond each, and the assertion then fails.
  WINDOW_MANAGER(wm)->max_fps = 0;
  for (int i = 0; i < 1000 && d()->animator != NULL; i++) {
    window_manager_paint(wm);
    usleep(1000);
  }
  ASSERT_EQ(d()->animator, nullptr);
}

// Returns -1 when the window has no stage property.
int32_t window_stage(widget_t* w) { return widget_get_prop_int(w, "stage", -1); }

void paint_solid(widget_t* window, color_t colour) {
  color_t* c = new color_t(colour);
  widget_on(window, EVT_PAINT, fill_on_paint, c);
  widget_on(window, EVT_DESTROY, free_colour, c);
}

bool same_colour(color_t a, color_t b, int32_t tolerance) {
  // Alpha is not compared. With a tolerance of 2, channels 100 and 102 match but 100 and 103 do
  // not.
  auto near = [tolerance](uint8_t x, uint8_t y) { return abs((int)x - (int)y) <= tolerance; };
  return near(a.rgba.r, b.rgba.r) && near(a.rgba.g, b.rgba.g) && near(a.rgba.b, b.rgba.b);
}
