#pragma once
// The built-in window animator kinds: their creators for the factory and what they share.
#include "core/object.h"
#include "framework/window_animators/window_animator.h"

typedef struct _window_animator_vtranslate_t {
  window_animator_t window_animator;
  uint32_t prev_win_y_range;  // 0: the current window's height
} window_animator_vtranslate_t;

typedef struct _window_animator_slide_t {
  window_animator_t window_animator;
  uint8_t start_alpha;  // the dimming of the window below, from start to end
  uint8_t end_alpha;
} window_animator_slide_t;

window_animator_t* window_animator_htranslate_create(bool open, ve_object_t* args);
window_animator_t* window_animator_vtranslate_create(bool open, ve_object_t* args);
window_animator_t* window_animator_fade_create(bool open, ve_object_t* args);
window_animator_t* window_animator_center_scale_create(bool open, ve_object_t* args);
window_animator_t* window_animator_popdown_create(bool open, ve_object_t* args);
window_animator_t* window_animator_popup_create(bool open, ve_object_t* args);
window_animator_t* window_animator_slide_up_create(bool open, ve_object_t* args);
window_animator_t* window_animator_slide_down_create(bool open, ve_object_t* args);
window_animator_t* window_animator_slide_left_create(bool open, ve_object_t* args);
window_animator_t* window_animator_slide_right_create(bool open, ve_object_t* args);

// The translate kinds start with the new window a fifth of the way in.
ret_t window_animator_translate_percent(window_animator_t* wa);
// The current window uncovered from its bottom edge down (popdown) or its top edge up (popup).
ret_t window_animator_popdown_draw_curr_window(window_animator_t* wa);
ret_t window_animator_popup_draw_curr_window(window_animator_t* wa);
