#pragma once
// A source that calls back when its socket descriptor becomes readable. It never closes the
// descriptor: that stays with whoever opened it.
#include "core/event_source.h"

typedef ret_t (*event_source_on_event_t)(event_source_t* source);

typedef struct _event_source_fd_t {
  event_source_t event_source;
  int32_t fd;
  void* ctx;
  event_source_on_event_t on_event;
} event_source_fd_t;

#define EVENT_SOURCE_FD(obj) ((event_source_fd_t*)(obj))

// NULL for a negative descriptor or no callback.
event_source_t* event_source_fd_create(int32_t fd, event_source_on_event_t on_event, void* ctx);
