#pragma once
// One timer: a callback that runs on the UI thread once its countdown has elapsed. Timers are
// objects so that a dispatch pass can hold one alive while its callback removes it.
#include "core/object.h"

typedef struct _timer_info_t timer_info_t;
typedef struct _timer_manager_t timer_manager_t;

// Answers RET_REPEAT to keep the timer; anything else ends it.
typedef ret_t (*timer_func_t)(const timer_info_t* timer);
typedef uint64_t (*timer_get_time_t)(void);

// Type tags: widgets remove all their own timers when they are destroyed.
enum {
  TIMER_INFO_NORMAL = 0,
  TIMER_INFO_WIDGET_ADD = 1,
};

struct _timer_info_t {
  ve_object_t object;
  timer_func_t on_timer;
  void* ctx;
  uint32_t id;
  uint64_t now;  // the pass that last visited this timer, so a pass visits it once
  uint64_t start;
  uint32_t duration;
  ve_destroy_t on_destroy;  // called with the timer itself
  void* on_destroy_ctx;
  uint8_t suspended;
  uint8_t busy;  // guards against a nested pass firing it again while its callback runs
  uint16_t type;
  timer_manager_t* manager;
};

#define TIMER_INFO(obj) ((timer_info_t*)(obj))

// With a manager the timer gets id, the manager's clock as start, and is appended (the list
// holds the creation reference); NULL then for id 0. Without one it is returned unattached.
timer_info_t* timer_info_create(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                void* ctx, uint32_t duration, uint16_t type);
ret_t timer_info_on_timer(timer_info_t* timer, uint64_t now);
bool timer_info_is_available(timer_info_t* timer, uint64_t now);
ret_t timer_info_on_destroy(timer_info_t* timer);

int timer_info_compare_by_id(const void* a, const void* b);
int timer_info_compare_by_ctx(const void* a, const void* ctx);
int timer_info_compare_by_ctx_and_type(const void* a, const void* key);
// Zeroed search keys carrying only the compared fields.
timer_info_t* timer_info_init_dummy(timer_info_t* timer, uint32_t id);
timer_info_t* timer_info_init_dummy_with_ctx_and_type(timer_info_t* timer, uint16_t type,
                                                      void* ctx);
timer_info_t* timer_info_cast(timer_info_t* timer);
