#pragma once
// One idle callback: deferred work that runs on the UI thread once per main-loop step.
#include "core/object.h"

typedef struct _idle_info_t idle_info_t;
typedef struct _idle_manager_t idle_manager_t;

// Answers RET_REPEAT to run again in the next pass; anything else ends the idle.
typedef ret_t (*idle_func_t)(const idle_info_t* idle);

// Type tags: widgets remove all their own idles when they are destroyed.
enum {
  IDLE_INFO_NORMAL = 0,
  IDLE_INFO_WIDGET_ADD = 1,
};

struct _idle_info_t {
  ve_object_t object;
  idle_func_t on_idle;
  void* ctx;
  uint32_t id;
  void* on_destroy_ctx;
  ve_destroy_t on_destroy;  // called with the idle itself
  uint32_t dispatch_times;  // the pass that last called it, so a pass calls it once
  uint8_t busy;  // guards against a nested pass calling it again while it runs
  uint16_t type;
};

#define IDLE_INFO(obj) ((idle_info_t*)(obj))

// With a manager the idle gets id and is appended (the list holds the creation reference);
// NULL then for id 0. Without one it is returned unattached.
idle_info_t* idle_info_create(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx,
                              uint16_t type);
ret_t idle_info_on_idle(idle_info_t* idle, uint32_t pass);
bool idle_info_is_available(idle_info_t* idle, uint32_t pass);
ret_t idle_info_on_destroy(idle_info_t* idle);

int idle_info_compare_by_id(const void* a, const void* b);
int idle_info_compare_by_ctx(const void* a, const void* ctx);
int idle_info_compare_by_ctx_and_type(const void* a, const void* key);
// Zeroed search keys carrying only the compared fields.
idle_info_t* idle_info_init_dummy(idle_info_t* idle, uint32_t id);
idle_info_t* idle_info_init_dummy_with_ctx_and_type(idle_info_t* idle, uint16_t type, void* ctx);
idle_info_t* idle_info_cast(idle_info_t* idle);
