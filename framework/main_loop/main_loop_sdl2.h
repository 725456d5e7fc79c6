#pragma once
// The UI thread's loop over SDL: starts SDL with the shared native window, builds the simple
// loop and installs the hook that turns every pending SDL event into a toolkit event and hands
// it straight to the window manager, first in every step.
#include "core/main_loop.h"

typedef struct _timer_info_t timer_info_t;

// NULL when the loop cannot be made; a failed SDL start ends the process (exit code 1).
main_loop_t* main_loop_init(uint32_t w, uint32_t h);
ret_t main_loop_sdl2_dispatch(main_loop_t* l);
ret_t main_loop_sdl2_destroy(main_loop_t* l);
// One shot, 100 ms after a resize: relayout and full repaint of the window manager (ctx).
ret_t on_resized_timer(const timer_info_t* timer);

// Queued input for code that feeds raw input through the queue (the drain hands records
// without target to the window manager).
ret_t main_loop_post_key_event(main_loop_t* l, bool down, uint8_t key);
ret_t main_loop_post_pointer_event(main_loop_t* l, bool pressed, int32_t x, int32_t y);
ret_t main_loop_post_multi_gesture_event(main_loop_t* l, const void* e);

// The framework's part of a step: queued records that are not requests go to the window
// manager (input) or their target, and after the event sources the windows are laid out and
// painted. Installed by main_loop_init; exposed for loops built without SDL.
ret_t main_loop_install_framework_hooks(main_loop_t* l, void* wm);
