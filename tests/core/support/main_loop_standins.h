#pragma once
// Records what the main loop asks of the timer, idle and event-source units. The definitions
// are weak: once those units are linked, theirs take over and these records stay empty.
#include <vector>

#include "core/main_loop.h"

struct main_loop_standins_t {
  struct add_call_t {
    void* func;
    void* ctx;
    uint32_t duration;
  };
  struct on_destroy_call_t {
    uint32_t id;
    ve_destroy_t on_destroy;
    void* ctx;
  };
  std::vector<add_call_t> idle_adds;
  std::vector<add_call_t> timer_adds;
  std::vector<on_destroy_call_t> idle_on_destroys;
  std::vector<on_destroy_call_t> timer_on_destroys;
  uint32_t next_id = 1;  // 0 makes the next add fail
  int dispatches = 0;
  int sources_added = 0;
  int managers_alive = 0;
};

extern main_loop_standins_t g_main_loop_standins;
