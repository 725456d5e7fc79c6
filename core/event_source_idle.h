#pragma once
// A source that runs one idle pass per main-loop step.
#include "core/event_source.h"
#include "core/idle_manager.h"

typedef struct _event_source_idle_t {
  event_source_t event_source;
  idle_manager_t* idle_manager;
} event_source_idle_t;

#define EVENT_SOURCE_IDLE(obj) ((event_source_idle_t*)(obj))

event_source_t* event_source_idle_create(idle_manager_t* idle_manager);
