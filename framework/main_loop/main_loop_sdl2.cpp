/*
 * Starts SDL, builds the simple loop around the window manager and turns each pending SDL event
 * into a toolkit event. main_loop_sdl2_dispatch drains SDL's queue, and dispatch_one picks a
 * handler by event type. The handlers build pointer, key, wheel, gesture or text-commit events and
 * hand them straight to the window manager, bypassing the loop's own queue. The handlers share the
 * loop's left-button pressed flag, which motion events report. A size change updates the global
 * LCD size at once and schedules on_resized_timer to relayout shortly after.
 */
#include "framework/main_loop/main_loop_sdl2.h"

#include <SDL.h>

#include "core/log.h"
#include "core/system_info.h"
#include "core/timer.h"
#include "framework/events/events.h"
#include "framework/input_method/input_method.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Smallest wheel step passed on; wheel_dy raises smaller magnitudes to it.
const int32_t WHEEL_MIN_STEP = 12;
// Key code the middle mouse button is reported as, with key down on press and key up on release.
const uint32_t MIDDLE_BUTTON_KEY = 200;
// Delay before the relayout that follows a resize.
const uint32_t RESIZE_SETTLE_MS = 100;
const int32_t BUTTON_RIGHT = 3;

main_loop_simple_t* simple_of(main_loop_t* l) { return (main_loop_simple_t*)l; }

void* window_of(uint32_t window_id) { return SDL_GetWindowFromID(window_id); }

// One notch of a fine-grained wheel still scrolls a useful amount.
int32_t wheel_dy(int32_t y) {
  // Example: y = 3 gives 12, y = -1 gives -12, y = 20 stays 20, and y = 0 stays 0.
  if (y > 0 && y < WHEEL_MIN_STEP) return WHEEL_MIN_STEP;
  if (y < 0 && y > -WHEEL_MIN_STEP) return -WHEEL_MIN_STEP;
  return y;
}

// The native window handle is looked up through sdl->button.windowID. Position, button number and
// pressed state come from the caller.
ret_t dispatch_pointer(main_loop_simple_t* loop, uint32_t type, const SDL_Event* sdl, int32_t x,
                       int32_t y, int32_t button, uint8_t pressed) {
  pointer_event_t e;
  pointer_event_init(&e, type, loop->wm, x, y);
  e.button = button;
  e.pressed = pressed;
  e.e.native_window_handle = window_of(sdl->button.windowID);
  return window_manager_dispatch_input_event(loop->wm, &e.e);
}

// `handle` is the SDL window for keyboard events and null for the middle-button keys.
ret_t dispatch_key(main_loop_simple_t* loop, uint32_t type, uint32_t key, void* handle) {
  key_event_t e;
  key_event_init(&e, type, loop->wm, key);
  e.e.native_window_handle = handle;
  return window_manager_dispatch_input_event(loop->wm, &e.e);
}

// A left press sets the pressed flag that motion events report. It also captures the mouse, so a
// drag leaving the window still sends motion and the release. The middle button becomes a key
// press. Other buttons do nothing on press.
ret_t on_button_down(main_loop_simple_t* loop, const SDL_Event* sdl) {
  const SDL_MouseButtonEvent& b = sdl->button;
  if (b.button == SDL_BUTTON_LEFT) {
    loop->pressed = 1;
    SDL_CaptureMouse(SDL_TRUE);
    return dispatch_pointer(loop, EVT_POINTER_DOWN, sdl, b.x, b.y, 1, 1);
  }
  if (b.button == SDL_BUTTON_MIDDLE) return dispatch_key(loop, EVT_KEY_DOWN, MIDDLE_BUTTON_KEY, nullptr);
  return RET_OK;
}

// A left release ends the capture and reports the pressed flag as it stood before the release,
// then clears it. The right button acts only here, as a context-menu event with button 3.
ret_t on_button_up(main_loop_simple_t* loop, const SDL_Event* sdl) {
  const SDL_MouseButtonEvent& b = sdl->button;
  if (b.button == SDL_BUTTON_LEFT) {
    SDL_CaptureMouse(SDL_FALSE);
    ret_t ret = dispatch_pointer(loop, EVT_POINTER_UP, sdl, b.x, b.y, 1, loop->pressed);
    loop->pressed = 0;
    return ret;
  }
  if (b.button == SDL_BUTTON_RIGHT) {
    return dispatch_pointer(loop, EVT_CONTEXT_MENU, sdl, b.x, b.y, BUTTON_RIGHT, 0);
  }
  if (b.button == SDL_BUTTON_MIDDLE) return dispatch_key(loop, EVT_KEY_UP, MIDDLE_BUTTON_KEY, nullptr);
  return RET_OK;
}

// Motion carries button 0 and the current left-button state, which lets handlers tell a drag from
// hover.
ret_t on_motion(main_loop_simple_t* loop, const SDL_Event* sdl) {
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_MOVE, loop->wm, sdl->motion.x, sdl->motion.y);
  e.button = 0;
  e.pressed = loop->pressed;
  e.e.native_window_handle = window_of(sdl->motion.windowID);
  return window_manager_dispatch_input_event(loop->wm, &e.e);
}

ret_t on_wheel(main_loop_simple_t* loop, const SDL_Event* sdl) {
  wheel_event_t e;
  wheel_event_init(&e, EVT_WHEEL, loop->wm, wheel_dy(sdl->wheel.y));
  e.e.native_window_handle = window_of(sdl->wheel.windowID);
  return window_manager_dispatch_input_event(loop->wm, &e.e);
}

// SDL gives the gesture centre in 0..1. Scaling by the window manager's size gives pixels, e.g. x
// 0.5 on an 800-wide manager gives 400.
ret_t on_gesture(main_loop_simple_t* loop, const SDL_Event* sdl) {
  multi_gesture_event_t e;
  const SDL_MultiGestureEvent& g = sdl->mgesture;
  multi_gesture_event_init(&e, loop->wm, (int32_t)(g.x * loop->wm->w), (int32_t)(g.y * loop->wm->h),
                           g.dTheta, g.dDist);
  return window_manager_dispatch_input_event(loop->wm, &e.e);
}

ret_t on_quit(main_loop_simple_t* loop) {
  event_t e = event_init(EVT_REQUEST_QUIT_APP, loop->wm);
  // A handler that answers anything but OK keeps the application running.
  if (widget_dispatch(loop->wm, &e) == RET_OK) main_loop_quit(&loop->base);
  return RET_OK;
}

// The global LCD size is refreshed before the window manager hears of the change, so its handlers
// already see the new size. If the native window or its info is unavailable, the global size is
// left as it was.
ret_t on_native_resize(main_loop_simple_t* loop, const SDL_Event* sdl) {
  event_t e = event_init(EVT_NATIVE_WINDOW_RESIZED, nullptr);
  void* handle = window_of(sdl->window.windowID);
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(loop->wm, "native_window"));
  native_window_info_t info;
  if (nw != nullptr && native_window_get_info(nw, &info) == RET_OK) {
    system_info_set_lcd_w(system_info_get_global(), (uint32_t)info.w);
    system_info_set_lcd_h(system_info_get_global(), (uint32_t)info.h);
  }
  return window_manager_dispatch_native_window_event(loop->wm, &e, handle);
}

// Each call adds its own timer, so a burst of resize events runs one relayout per event, each 100
// ms after its event.
void add_resized_timer(main_loop_simple_t* loop) {
  timer_add(on_resized_timer, loop->wm, RESIZE_SETTLE_MS);
}

// A window manager that ignores the minimum size (or no window manager at all) lets the user
// shrink the window below it: it grows back, and its own size change lays it out.
bool grow_to_min_size(const SDL_WindowEvent& w) {
  SDL_Window* window = SDL_GetWindowFromID(w.windowID);
  int min_w = 0;
  int min_h = 0;
  if (window == nullptr) return false;
  SDL_GetWindowMinimumSize(window, &min_w, &min_h);
  if (w.data1 >= min_w && w.data2 >= min_h) return false;
  // Only a dimension below its minimum grows. Example: 300x500 with minimum 400x400 is set to
  // 400x500.
  SDL_SetWindowSize(window, w.data1 > min_w ? w.data1 : min_w, w.data2 > min_h ? w.data2 : min_h);
  return true;
}

// Shown, exposed, maximized and restored windows force a full repaint. A size change refreshes
// sizes and schedules a relayout unless grow_to_min_size resized the window. RESIZED only
// schedules the relayout. The remaining cases only log.
ret_t on_window_event(main_loop_simple_t* loop, const SDL_Event* sdl) {
  const SDL_WindowEvent& w = sdl->window;
  switch (w.event) {
    case SDL_WINDOWEVENT_SHOWN:
      log_debug("Window %d shown\n", w.windowID);
      widget_invalidate_force(loop->wm, nullptr);
      break;
    case SDL_WINDOWEVENT_HIDDEN: log_debug("Window %d hidden\n", w.windowID); break;
    case SDL_WINDOWEVENT_EXPOSED:
      log_debug("Window %d exposed\n", w.windowID);
      widget_invalidate_force(loop->wm, nullptr);
      break;
    case SDL_WINDOWEVENT_MOVED:
      log_debug("Window %d moved to %d,%d\n", w.windowID, w.data1, w.data2);
      break;
    case SDL_WINDOWEVENT_RESIZED:
      log_debug("Window %d resized to %dx%d\n", w.windowID, w.data1, w.data2);
      add_resized_timer(loop);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (grow_to_min_size(w)) break;
      on_native_resize(loop, sdl);
      add_resized_timer(loop);
      break;
    case SDL_WINDOWEVENT_MINIMIZED: log_debug("Window %d minimized\n", w.windowID); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      log_debug("Window %d maximized\n", w.windowID);
      widget_invalidate_force(loop->wm, nullptr);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      log_debug("Window %d restored\n", w.windowID);
      widget_invalidate_force(loop->wm, nullptr);
      break;
    case SDL_WINDOWEVENT_ENTER: log_debug("Mouse entered window %d\n", w.windowID); break;
    case SDL_WINDOWEVENT_LEAVE: log_debug("Mouse left window %d\n", w.windowID); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      log_debug("Window %d gained keyboard focus\n", w.windowID);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A drag that leaves with the focus must not keep the mouse captured.
      SDL_CaptureMouse(SDL_FALSE);
      log_debug("Window %d lost keyboard focus\n", w.windowID);
      break;
    case SDL_WINDOWEVENT_TAKE_FOCUS: log_debug("Window %d is offered a focus\n", w.windowID); break;
    case SDL_WINDOWEVENT_HIT_TEST:
      log_debug("Window %d has a special hit test\n", w.windowID);
      break;
    default: log_debug("Window %d got unknown event %d\n", w.windowID, w.event); break;
  }
  return RET_OK;
}

// Typed text goes to the edit the input method serves; with none served it is dropped.
ret_t on_text_input(const SDL_Event* sdl) {
  input_method_t* im = input_method();
  if (im == nullptr || im->widget == nullptr) return RET_OK;
  im_commit_event_t e;
  im_commit_event_init(&e, sdl->text.text, false);
  return input_method_dispatch_to_widget(im, &e.e);
}

// SDL key symbols pass through unchanged as key codes. Platform window-manager messages are
// wrapped around the raw SDL event and dispatched on the window manager widget, not through its
// input path.
ret_t dispatch_one(main_loop_simple_t* loop, const SDL_Event* sdl) {
  switch (sdl->type) {
    case SDL_QUIT: return on_quit(loop);
    case SDL_WINDOWEVENT: return on_window_event(loop, sdl);
    case SDL_SYSWMEVENT: {
      system_event_t e;
      system_event_init(&e, nullptr, (void*)sdl);
      return widget_dispatch(loop->wm, &e.e);
    }
    case SDL_KEYDOWN:
      return dispatch_key(loop, EVT_KEY_DOWN, (uint32_t)sdl->key.keysym.sym,
                          window_of(sdl->key.windowID));
    case SDL_KEYUP:
      return dispatch_key(loop, EVT_KEY_UP, (uint32_t)sdl->key.keysym.sym,
                          window_of(sdl->key.windowID));
    case SDL_MOUSEMOTION: return on_motion(loop, sdl);
    case SDL_MOUSEBUTTONDOWN: return on_button_down(loop, sdl);
    case SDL_MOUSEBUTTONUP: return on_button_up(loop, sdl);
    case SDL_MOUSEWHEEL: return on_wheel(loop, sdl);
    case SDL_MULTIGESTURE: return on_gesture(loop, sdl);
    case SDL_TEXTINPUT: return on_text_input(sdl);
    default: return RET_OK;  // the platform shows its own composition: editing is ignored
  }
}

}  // namespace

// Drains every pending SDL event in one call and returns the result of the last one handled, or OK
// when there were none. Once running is 0, for example after on_quit, events still in SDL's queue
// stay there.
ret_t main_loop_sdl2_dispatch(main_loop_t* l) {
  main_loop_simple_t* loop = simple_of(l);
  return_value_if_fail(loop != nullptr && loop->wm != nullptr, RET_BAD_PARAMS);
  ret_t ret = RET_OK;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl)) {
    if (l->running == 0) break;  // the loop is going: what was polled is dropped
    ret = dispatch_one(loop, &sdl);
  }
  return ret;
}

// Clears the simple loop, unregisters it as the current loop, then drops this code's reference to
// the shared native window.
ret_t main_loop_sdl2_destroy(main_loop_t* l) {
  main_loop_simple_reset(simple_of(l));
  main_loop_set(nullptr);
  return native_window_sdl_deinit();
}

// RET_REMOVE makes the timer fire only once.
ret_t on_resized_timer(const timer_info_t* timer) {
  widget_t* wm = WIDGET(timer->ctx);
  widget_set_need_relayout_children(wm);
  widget_invalidate_force(wm, nullptr);
  log_debug("on_resized_timer\n");
  return RET_REMOVE;
}

// Starts SDL and the shared window before fetching the window manager. Installs the framework
// hooks, then sets the SDL destroy and dispatch_input hooks, which poll SDL each step.
main_loop_t* main_loop_init(uint32_t w, uint32_t h) {
  native_window_sdl_init(true, w, h);
  widget_t* wm = window_manager();
  return_value_if_fail(wm != nullptr, nullptr);
  main_loop_simple_t* loop = main_loop_simple_init(w, h, nullptr, nullptr);
  return_value_if_fail(loop != nullptr, nullptr);
  main_loop_install_framework_hooks(&loop->base, wm);
  window_manager_post_init(wm, w, h);
  loop->base.destroy = main_loop_sdl2_destroy;
  loop->dispatch_input = main_loop_sdl2_dispatch;
  return &loop->base;
}
