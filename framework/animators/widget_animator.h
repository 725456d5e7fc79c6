#pragma once
// A widget animator changes something of one widget over time: the common record with its
// timing state (delay, duration, time scale, easing, yoyo and repeat rounds, reversal), its life
// cycle and events, and its deferred destruction. A kind supplies update(animator, percent).
#include "core/easing.h"
#include "core/emitter.h"
#include "framework/widget/widget.h"

typedef struct _widget_animator_manager_t widget_animator_manager_t;

typedef ret_t (*widget_animator_update_t)(widget_animator_t* animator, float percent);
typedef ret_t (*widget_animator_destroy_t)(widget_animator_t* animator);

typedef enum _animator_state_t {
  ANIMATOR_CREATED = 0,
  ANIMATOR_RUNNING = 1,
  ANIMATOR_PAUSED = 2,
  ANIMATOR_STOPPED = 3,
  ANIMATOR_DONE = 4,
} animator_state_t;

#define ANIMATOR_FOREVER 0xFFFFFFFFu

struct _widget_animator_t {
  char* name;
  widget_t* widget;
  uint8_t reversed;
  uint32_t yoyo_times;
  uint32_t repeat_times;
  uint32_t now;
  float time_scale;
  uint32_t start_time;
  uint32_t delay;
  uint32_t duration;
  int32_t state;
  emitter_t emitter;
  uint8_t destroy_when_done;
  uint8_t forever;
  uint32_t widget_destroy_id;
  easing_func_t easing;
  widget_animator_update_t update;  // NULL marks a destroyed animator
  widget_animator_destroy_t destroy;
  uint8_t marked;
  widget_animator_t* next;
  widget_animator_manager_t* manager;
  uint32_t yoyo_times_saved;
  uint32_t repeat_times_saved;
};

ret_t widget_animator_init(widget_animator_t* animator, widget_t* widget, uint32_t duration,
                           uint32_t delay, easing_func_t easing);
ret_t widget_animator_set_name(widget_animator_t* animator, const char* name);
ret_t widget_animator_set_yoyo(widget_animator_t* animator, uint32_t times);
ret_t widget_animator_set_repeat(widget_animator_t* animator, uint32_t times);
ret_t widget_animator_set_reversed(widget_animator_t* animator, bool reversed);
ret_t widget_animator_set_time_scale(widget_animator_t* animator, float time_scale);
ret_t widget_animator_set_destroy_when_done(widget_animator_t* animator, bool value);
uint32_t widget_animator_on(widget_animator_t* animator, uint32_t type, event_handler_t handler,
                            void* ctx);
ret_t widget_animator_off(widget_animator_t* animator, uint32_t id);
ret_t widget_animator_start(widget_animator_t* animator);
ret_t widget_animator_stop(widget_animator_t* animator);
ret_t widget_animator_pause(widget_animator_t* animator);
ret_t widget_animator_advance(widget_animator_t* animator, uint32_t delta);
ret_t widget_animator_update(widget_animator_t* animator, float percent);
// Unlinks the animator at once and frees it from an idle callback.
ret_t widget_animator_destroy(widget_animator_t* animator);
