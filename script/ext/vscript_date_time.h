#pragma once
// Script dates and times: local calendar time as an object with named fields, conversions to
// and from seconds since the epoch, setting the system clock, the program's monotonic clock,
// and two calendar questions.
#include "script/vscript.h"

ret_t vscript_date_time_register(void);
