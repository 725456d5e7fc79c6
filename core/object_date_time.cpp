/*
 * Exposes a date_time_t record as an object whose fields are its properties. get_prop, set_prop
 * and foreach_prop all map a name to a dt_field_t through field_of_name, then read or write that
 * field with field_get or field_set. The object owns the record: create fills it from
 * date_time_create, and on_destroy frees it and clears the pointer.
 */
#include "core/object_date_time.h"

#include "core/named_value.h"

namespace {

typedef enum _dt_field_t {
  FIELD_NONE,
  FIELD_YEAR,
  FIELD_MONTH,
  FIELD_MINUTE,
  FIELD_DAY,
  FIELD_HOUR,
  FIELD_SECOND,
  FIELD_WDAY,
} dt_field_t;

// Only the first letter decides, plus the second after 'm': "minute" and "mi" give the minute,
// while "month" or "m" give the month; any other first letter gives FIELD_NONE.
dt_field_t field_of_name(const char* name) {
  switch (name[0]) {
    case 'y': return FIELD_YEAR;
    case 'm': return name[1] == 'i' ? FIELD_MINUTE : FIELD_MONTH;
    case 'd': return FIELD_DAY;
    case 'h': return FIELD_HOUR;
    case 's': return FIELD_SECOND;
    case 'w': return FIELD_WDAY;
    default: return FIELD_NONE;
  }
}

// Anything unlisted, which after the callers' FIELD_NONE checks is only FIELD_WDAY, reads the
// weekday.
int32_t field_get(const date_time_t* dt, dt_field_t field) {
  switch (field) {
    case FIELD_YEAR: return dt->year;
    case FIELD_MONTH: return dt->month;
    case FIELD_MINUTE: return dt->minute;
    case FIELD_DAY: return dt->day;
    case FIELD_HOUR: return dt->hour;
    case FIELD_SECOND: return dt->second;
    default: return dt->wday;
  }
}

// Through the record's validating setters; the weekday is stored as given.
void field_set(date_time_t* dt, dt_field_t field, uint32_t x) {
  switch (field) {
    case FIELD_YEAR: date_time_set_year(dt, x); break;
    case FIELD_MONTH: date_time_set_month(dt, x); break;
    case FIELD_MINUTE: date_time_set_minute(dt, x); break;
    case FIELD_DAY: date_time_set_day(dt, x); break;
    case FIELD_HOUR: date_time_set_hour(dt, x); break;
    case FIELD_SECOND: date_time_set_second(dt, x); break;
    default: dt->wday = (int32_t)x; break;
  }
}

date_time_t* date_of(ve_object_t* obj) {
  object_date_time_t* o = object_date_time_cast(obj);
  return o != NULL ? o->dt : NULL;
}

ret_t object_date_time_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  date_time_t* dt = date_of(obj);
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  dt_field_t field = field_of_name(name);
  return_value_if_fail(field != FIELD_NONE, RET_NOT_FOUND);
  value_set_uint32(v, (uint32_t)field_get(dt, field));
  return RET_OK;
}

// The value is converted to uint32 first; RET_OK means only that the name was known, as the
// setters' own results are not passed on.
ret_t object_date_time_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  date_time_t* dt = date_of(obj);
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  dt_field_t field = field_of_name(name);
  return_value_if_fail(field != FIELD_NONE, RET_NOT_FOUND);
  field_set(dt, field, value_uint32(v));
  return RET_OK;
}

// Each name goes back through field_of_name, so this list and that mapping must agree; any visitor
// result other than RET_OK ends the walk with RET_FAIL.
ret_t object_date_time_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  date_time_t* dt = date_of(obj);
  return_value_if_fail(dt != NULL && visit != NULL, RET_BAD_PARAMS);
  static const char* const names[] = {"year", "month", "minute", "day", "hour", "second", "wday"};
  for (const char* name : names) {
    named_value_t nv;
    nv.name = (char*)name;
    value_set_uint32(&nv.value, (uint32_t)field_get(dt, field_of_name(name)));
    if (visit(ctx, &nv) != RET_OK) return RET_FAIL;
  }
  return RET_OK;
}

ret_t object_date_time_on_destroy(ve_object_t* obj) {
  object_date_time_t* o = object_date_time_cast(obj);
  return_value_if_fail(o != NULL && o->dt != NULL, RET_BAD_PARAMS);
  date_time_destroy(o->dt);
  // Later property calls then fail in date_of's callers with RET_BAD_PARAMS instead of touching
  // the freed record.
  o->dt = NULL;
  return RET_OK;
}

const object_vtable_t s_object_date_time_vtable = {
    .type = "object_date_time",
    .desc = "object_date_time",
    .size = sizeof(object_date_time_t),
    .on_destroy = object_date_time_on_destroy,
    .compare = NULL,
    .get_prop = object_date_time_get_prop,
    .set_prop = object_date_time_set_prop,
    .remove_prop = NULL,
    .foreach_prop = object_date_time_foreach_prop,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_date_time_create(void) {
  ve_object_t* obj = ve_object_create(&s_object_date_time_vtable);
  return_value_if_fail(obj != NULL, NULL);
  object_date_time_t* o = (object_date_time_t*)obj;
  o->dt = date_time_create();
  if (o->dt == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  return obj;
}

object_date_time_t* object_date_time_cast(ve_object_t* obj) {
  // Matching the vtable address admits only objects made by object_date_time_create.
  return_value_if_fail(obj != NULL && obj->vt == &s_object_date_time_vtable, NULL);
  return (object_date_time_t*)obj;
}
