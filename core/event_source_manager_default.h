#pragma once
// The default dispatch: wait until a source's descriptor is readable (never longer than any
// source allows), dispatch the readable ones, then every source without a descriptor.
#include "core/event_source_manager.h"

// A step waits on at most this many descriptors; further ones are left out of the wait.
#define EVENT_SOURCE_MANAGER_MAX_FDS 64

event_source_manager_t* event_source_manager_default_create(void);
ret_t event_source_manager_default_dispatch(event_source_manager_t* m);
// RET_TIMEOUT when nothing became readable in ms; RET_OK at once when no source has one.
ret_t event_source_manager_default_dispatch_fds(event_source_manager_t* m, uint32_t ms);
ret_t event_source_manager_default_dispatch_no_fd(event_source_manager_t* m);
ret_t event_source_manager_default_destroy(event_source_manager_t* m);
