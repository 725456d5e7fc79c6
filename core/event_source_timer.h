#pragma once
// A source that runs one timer pass per main-loop step.
#include "core/event_source.h"
#include "core/timer_manager.h"

typedef struct _event_source_timer_t {
  event_source_t event_source;
  timer_manager_t* timer_manager;
} event_source_timer_t;

#define EVENT_SOURCE_TIMER(obj) ((event_source_timer_t*)(obj))

event_source_t* event_source_timer_create(timer_manager_t* timer_manager);
