// The date_time module over the core's "object_date_time" and the platform's clocks.
#include "script/ext/vscript_date_time.h"

#include "core/object_date_time.h"
#include "core/time_now.h"

namespace {

// Gives the date_time held by an object value, or NULL when the cast finds none, so each caller
// below answers BAD_PARAMS for a wrong first argument instead of reading through a NULL date.
date_time_t* date_of(const value_t* v) {
  object_date_time_t* o = object_date_time_cast(value_object(v));
  return o != NULL ? o->dt : NULL;
}

// Without a time source there is no current time to hold: the result stays as it was.
ret_t func_date_time_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  ve_object_t* obj = object_date_time_create();
  if (obj == NULL) return RET_OK;
  value_set_object(result, obj);
  // The new object goes to the result marked as its payload owner; on a failed create nothing is
  // written and the call still answers RET_OK.
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_date_time_to_time(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_date_time_to_time");
  date_time_t* dt = date_of(args->args);
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  // The core's seconds since the epoch reach the script as an unsigned 64-bit number.
  value_set_uint64(result, (uint64_t)date_time_to_time(dt));
  return RET_OK;
}

// Seconds the calendar cannot hold leave the date as it was and answer false, not true.
ret_t func_date_time_from_time(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_date_time_from_time");
  date_time_t* dt = date_of(args->args);
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  // The script's number is read as uint64 and handed on as int64 seconds; only the outcome comes
  // back, RET_OK as true and any other code as false.
  value_set_bool(result, date_time_from_time(dt, (int64_t)value_uint64(args->args + 1)) == RET_OK);
  return RET_OK;
}

// Needs the privilege to set the clock; without it the answer is false.
ret_t func_date_time_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_date_time_set");
  date_time_t* dt = date_of(args->args);
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  // The date object itself is not changed here; the script learns only whether the clock was set.
  value_set_bool(result, date_time_set(dt) == RET_OK);
  return RET_OK;
}

ret_t func_time_now_us(vscript_t*, vscript_args_t*, value_t* result) {
  // None of the time_now forms checks its arguments, so extra arguments are ignored.
  value_set_uint64(result, time_now_us());
  return RET_OK;
}

ret_t func_time_now_ms(vscript_t*, vscript_args_t*, value_t* result) {
  value_set_uint64(result, time_now_ms());
  return RET_OK;
}

// The table also registers this function as "time_now", so both names give whole seconds.
ret_t func_time_now_s(vscript_t*, vscript_args_t*, value_t* result) {
  value_set_uint64(result, time_now_s());
  return RET_OK;
}

ret_t func_year_is_leap(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_year_is_leap");
  // The script's int is cast straight to uint32 with no range check before the leap test.
  value_set_bool(result, date_time_is_leap((uint32_t)value_int(args->args)));
  return RET_OK;
}

ret_t func_get_days_of_month(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_get_days_of_month");
  uint32_t year = (uint32_t)value_int(args->args);
  uint32_t month = (uint32_t)value_int(args->args + 1);
  value_set_uint32(result, date_time_get_days(year, month));
  return RET_OK;
}

ret_t func_date_time_set_prop(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_date_time_set_prop");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  const char* name = value_str(args->args + 1);
  // Any object is accepted, not only a date_time, because the value is not cast; the answer is
  // whether ve_object_set_prop took the property.
  value_set_bool(result, ve_object_set_prop(obj, name, args->args + 2) == RET_OK);
  return RET_OK;
}

// A property that cannot be read gives the default (borrowed), or no value without one.
ret_t func_date_time_get_prop(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_date_time_get_prop");
  ve_object_t* obj = value_object(args->args);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  const char* name = value_str(args->args + 1);
  // On success the object writes the property straight into the result and the default is never
  // looked at.
  if (ve_object_get_prop(obj, name, result) == RET_OK) return RET_OK;
  if (args->size > 2) {
    value_copy(result, args->args + 2);
  } else {
    value_reset(result);
  }
  return RET_OK;
}

// The NULL pair ends the table; "time_now" and "time_now_s" share one function.
const vscript_func_table_item_t s_date_time_funcs[] = {
    {"date_time_create", func_date_time_create},
    {"date_time_to_time", func_date_time_to_time},
    {"date_time_from_time", func_date_time_from_time},
    {"date_time_set", func_date_time_set},
    {"time_now_us", func_time_now_us},
    {"time_now_ms", func_time_now_ms},
    {"time_now_s", func_time_now_s},
    {"time_now", func_time_now_s},
    {"is_leap_year", func_year_is_leap},
    {"get_days_of_month", func_get_days_of_month},
    {"date_time_set_prop", func_date_time_set_prop},
    {"date_time_get_prop", func_date_time_get_prop},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_date_time_register(void) { return vscript_register_funcs(s_date_time_funcs); }
