#pragma once
// Dates and times as display text by letter patterns ("YY-MM-DD hh:mm:ss"): each run of one
// letter is replaced by a field, its length choosing the form; three M, a W or a T stand for
// the month, weekday and AM/PM names, translated through the current locale.
#include "core/date_time.h"
#include "core/wstr.h"

// Empties out, then writes the formatted text; an invalid UTF-8 pattern leaves out empty.
ret_t date_time_format(wstr_t* out, const char* format, const date_time_t* dt);
ret_t date_time_format_timestamp(wstr_t* out, const char* format, uint64_t seconds);

// The translated name as UTF-16 in buf (at most size units, terminator included); NULL, buf
// untouched, for a month outside 1..12 or a weekday outside 0..6.
wchar16_t* date_time_month_name(wchar16_t* buf, uint32_t size, int32_t month);
wchar16_t* date_time_wday_name(wchar16_t* buf, uint32_t size, int32_t wday);
// "AM" for the hours before 12, "PM" after.
wchar16_t* date_time_ampm_name(wchar16_t* buf, uint32_t size, int32_t hour);

// How many ch stand at the start of text.
int32_t date_time_count_run(const wchar16_t* text, wchar16_t ch);
