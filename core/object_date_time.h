#pragma once
// "object_date_time": a broken-down local date and time behind the object interface. Its
// fields are properties recognised by their first letter ("y", "d", "h", "s", "w"; "mi" is the
// minute and any other "m" the month), read as uint32.
#include "core/date_time.h"
#include "core/object.h"

typedef struct _object_date_time_t {
  ve_object_t object;
  date_time_t* dt;  // NULL once destroyed
} object_date_time_t;

// Holds the current local time; NULL when that cannot be read.
ve_object_t* object_date_time_create(void);
object_date_time_t* object_date_time_cast(ve_object_t* obj);
