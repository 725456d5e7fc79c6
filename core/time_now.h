#pragma once
// Monotonic time since the platform layer was prepared (platform_prepare).
#include "core/types_def.h"

uint64_t time_now_s(void);
uint64_t time_now_ms(void);
uint64_t time_now_us(void);
