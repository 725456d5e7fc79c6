// Feeding raw key, pointer and gesture input into the main loop's queue, and the framework's
// handling of the records that come out of it.
#include "core/time_now.h"
#include "framework/events/events.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Button number given to queued pointer records. The drain also gives it to pointer records that
// arrive with button 0.
const int32_t BUTTON_LEFT = 1;

main_loop_simple_t* simple_of(main_loop_t* l) { return (main_loop_simple_t*)l; }

// Copies `size` bytes of a record into a zeroed queue request and queues it, so bytes past `size`
// stay zero. `size` must not exceed event_queue_req_t.
ret_t queue_record(main_loop_t* l, const void* record, uint32_t size) {
  event_queue_req_t r;
  memset(&r, 0, sizeof(r));
  memcpy(&r, record, size);
  return main_loop_queue_event(l, &r);
}

bool is_pointer_type(int32_t type) {
  return type == EVT_POINTER_DOWN || type == EVT_POINTER_MOVE || type == EVT_POINTER_UP ||
         type == EVT_CONTEXT_MENU;
}

bool is_input_type(int32_t type) {
  return type == EVT_WHEEL || type == EVT_KEY_DOWN || type == EVT_KEY_UP ||
         type == EVT_MULTI_GESTURE;
}

// Installed as the loop's dispatch_event hook. Pointer, wheel, key and gesture records take the
// window manager's input path. Any other record goes to its own target, or to the window manager
// when it has none. With neither, it is dropped with OK.
ret_t dispatch_queued(main_loop_t* l, event_queue_req_t* r) {
  widget_t* wm = simple_of(l)->wm;
  event_t* e = &r->event;
  if (is_pointer_type(e->type)) {
    pointer_event_t* pe = (pointer_event_t*)e;
    if (pe->button == 0) pe->button = BUTTON_LEFT;
    return window_manager_dispatch_input_event(wm, e);
  }
  if (is_input_type(e->type)) return window_manager_dispatch_input_event(wm, e);
  widget_t* target = e->target != nullptr ? WIDGET(e->target) : wm;
  return target != nullptr ? widget_dispatch(target, e) : RET_OK;
}

// Installed as the paint hook. Layout runs before paint so the frame draws this step's geometry.
// With no window manager, the step does nothing.
ret_t layout_and_paint(main_loop_t* l) {
  widget_t* wm = simple_of(l)->wm;
  if (wm == nullptr) return RET_OK;
  window_manager_check_and_layout(wm);
  // In the cast below, -1 becomes the largest uint32_t value.
  window_manager_paint(wm);
  // The paint leaves the time until the next frame is due, or -1 (no bound).
  main_loop_set_curr_expected_sleep_time(l, (uint32_t)window_manager_get_curr_expected_sleep_time(wm));
  return RET_OK;
}

}  // namespace

// Binds the loop to `wm` and replaces its dispatch and paint hooks.
ret_t main_loop_install_framework_hooks(main_loop_t* l, void* wm) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  main_loop_simple_t* loop = simple_of(l);
  loop->wm = WIDGET(wm);
  loop->dispatch_event = dispatch_queued;
  loop->paint = layout_and_paint;
  return RET_OK;
}

// One flag covers every key, not each key. Example: down(A), up(A), up(A) queues two records, and
// the third call returns OK without queueing anything.
ret_t main_loop_post_key_event(main_loop_t* l, bool down, uint8_t key) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  main_loop_simple_t* loop = simple_of(l);
  loop->last_key = key;
  key_event_t e;
  key_event_init(&e, down ? EVT_KEY_DOWN : EVT_KEY_UP, nullptr, key);
  e.e.time = time_now_ms();
  if (down) {
    loop->key_pressed = 1;
    return queue_record(l, &e, sizeof(e));
  }
  // A release without its press is dropped.
  if (!loop->key_pressed) return RET_OK;
  loop->key_pressed = 0;
  return queue_record(l, &e, sizeof(e));
}

// The first pressed sample becomes DOWN, later pressed samples MOVE, and the first unpressed
// sample after a press UP. Further unpressed samples are hover MOVEs. Example: (true,5,5),
// (true,8,8), (false,9,9) queue DOWN at 5,5, MOVE at 8,8 and UP at 8,8.
ret_t main_loop_post_pointer_event(main_loop_t* l, bool pressed, int32_t x, int32_t y) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  main_loop_simple_t* loop = simple_of(l);
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_MOVE, nullptr, x, y);
  e.e.time = time_now_ms();
  e.button = BUTTON_LEFT;
  if (pressed) {
    loop->last_x = x;
    loop->last_y = y;
    e.e.type = loop->pressed ? EVT_POINTER_MOVE : EVT_POINTER_DOWN;
    loop->pressed = 1;
    e.pressed = 1;
  } else if (loop->pressed) {
    // The release lands where the press last was.
    e.e.type = EVT_POINTER_UP;
    e.pressed = 1;
    e.x = loop->last_x;
    e.y = loop->last_y;
    loop->pressed = 0;
  } else {
    loop->last_x = x;
    loop->last_y = y;
    e.pressed = 0;
  }
  return queue_record(l, &e, sizeof(e));
}

// `gesture` must point at a whole multi_gesture_event_t. Its size and time are overwritten, which
// stamps the copy at posting time.
ret_t main_loop_post_multi_gesture_event(main_loop_t* l, const void* gesture) {
  return_value_if_fail(l != nullptr && gesture != nullptr, RET_BAD_PARAMS);
  multi_gesture_event_t e;
  memcpy(&e, gesture, sizeof(e));
  e.e.size = sizeof(e);
  e.e.time = time_now_ms();
  return queue_record(l, &e, sizeof(e));
}
