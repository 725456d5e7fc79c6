#pragma once
// The "clear_cache" semaphore that hands the end of a clearing back to an allocating thread;
// made at the end of start-up and destroyed last at shut-down.
#include "core/types_def.h"

ret_t ve_clear_cache_semaphore_create(void);
ret_t ve_clear_cache_semaphore_destroy(void);
