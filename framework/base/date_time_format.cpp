/*
 * Turns a letter pattern into display text: the UTF-8 pattern is converted to UTF-16 and cut into
 * runs of one repeated character. Each run of a pattern letter is replaced by one date or time
 * field, and any other run is copied as it is. Numbers go through wstr_append_int; names are the
 * locale's translation of a month, weekday or AM/PM key, decoded into one shared name buffer.
 */
#include "framework/base/date_time_format.h"

#include "core/mem.h"
#include "io/resources/locale_info.h"

namespace {

const uint32_t NAME_BUFFER_SIZE = 32;
const int32_t HOURS_PER_HALF_DAY = 12;

wchar16_t* translated_name(wchar16_t* buf, uint32_t size, const char* name) {
  return_value_if_fail(buf != NULL && size > 0 && name != NULL, NULL);
  const char* text = locale_info_tr(locale_info(), name);
  // A translation that does not fit is cut; a broken one leaves what was decoded before it.
  ve_utf8_to_utf16(text, buf, size);
  return buf;
}

// Runs of two are zero-padded, any other length is the plain number.
void append_number(wstr_t* out, int32_t run, int32_t n) {
  // Month 7 gives "07" for MM, and "7" for M as well as for MMMM.
  wstr_append_int(out, run == 2 ? "%02d" : "%d", n);
}

// A name operation that has no name leaves buf as it was: the previous name of the same
// pattern (or nothing) is appended again, as stored patterns have always shown.
void append_run(wstr_t* out, wchar16_t ch, int32_t run, const date_time_t* dt, wchar16_t* name) {
  switch (ch) {
    case 'Y':
      // YY writes the year modulo 100, padded to two digits.
      append_number(out, run, run == 2 ? dt->year % 100 : dt->year);
      break;
    case 'M':
      if (run == 3) {
        date_time_month_name(name, NAME_BUFFER_SIZE, dt->month);
        wstr_append(out, name);
      } else {
        append_number(out, run, dt->month);
      }
      break;
    case 'D': append_number(out, run, dt->day); break;
    case 'h': append_number(out, run, dt->hour); break;
    // H counts hours modulo 12: 15 gives 3, and 12 gives 0.
    case 'H': append_number(out, run, dt->hour % HOURS_PER_HALF_DAY); break;
    case 'm': append_number(out, run, dt->minute); break;
    case 's': append_number(out, run, dt->second); break;
    // w writes the weekday number whatever the length of its run.
    case 'w': wstr_append_int(out, "%d", dt->wday); break;
    case 'W':
      date_time_wday_name(name, NAME_BUFFER_SIZE, dt->wday);
      wstr_append(out, name);
      break;
    case 'T':
      date_time_ampm_name(name, NAME_BUFFER_SIZE, dt->hour);
      wstr_append(out, name);
      break;
    default: break;
  }
}

bool is_pattern_letter(wchar16_t ch) {
  switch (ch) {
    case 'Y': case 'M': case 'D': case 'h': case 'H': case 'm': case 's': case 'w': case 'W':
    case 'T':
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t date_time_count_run(const wchar16_t* text, wchar16_t ch) {
  return_value_if_fail(text != NULL, 0);
  int32_t n = 0;
  while (text[n] != 0 && text[n] == ch) n++;
  return n;
}

wchar16_t* date_time_month_name(wchar16_t* buf, uint32_t size, int32_t month) {
  return_value_if_fail(month >= 1 && month <= 12, NULL);
  return translated_name(buf, size, date_time_get_month_name((uint32_t)month));
}

wchar16_t* date_time_wday_name(wchar16_t* buf, uint32_t size, int32_t wday) {
  return_value_if_fail(wday >= 0 && wday <= 6, NULL);
  return translated_name(buf, size, date_time_get_wday_name((uint32_t)wday));
}

wchar16_t* date_time_ampm_name(wchar16_t* buf, uint32_t size, int32_t hour) {
  return translated_name(buf, size, hour < HOURS_PER_HALF_DAY ? "AM" : "PM");
}

ret_t date_time_format(wstr_t* out, const char* format, const date_time_t* dt) {
  return_value_if_fail(out != NULL && format != NULL && dt != NULL, RET_BAD_PARAMS);
  wstr_clear(out);
  // A UTF-8 byte never becomes more than one UTF-16 unit, and a four-byte sequence becomes two, so
  // the byte count plus room for the terminator is enough.
  uint32_t capacity = (uint32_t)strlen(format) + 2;
  wchar16_t* pattern = VE_ZALLOCN(wchar16_t, capacity);
  return_value_if_fail(pattern != NULL, RET_OOM);
  wchar16_t name[NAME_BUFFER_SIZE] = {0};
  if (ve_utf8_to_utf16(format, pattern, capacity) != NULL) {
    for (const wchar16_t* p = pattern; *p != 0;) {
      // run is at least 1 because *p is not the terminator, so p always moves forward.
      int32_t run = date_time_count_run(p, *p);
      if (is_pattern_letter(*p)) {
        append_run(out, *p, run, dt, name);
      } else {
        wstr_append_with_len(out, p, (uint32_t)run);
      }
      p += run;
    }
  }
  ve_mem_free(pattern);
  // RET_OK is returned even when the pattern could not be converted.
  return RET_OK;
}

ret_t date_time_format_timestamp(wstr_t* out, const char* format, uint64_t seconds) {
  return_value_if_fail(out != NULL && format != NULL, RET_BAD_PARAMS);
  date_time_t dt;
  // dt is zeroed first, so any field not filled in reads as 0.
  memset(&dt, 0, sizeof(dt));
  date_time_from_time(&dt, (int64_t)seconds);
  return date_time_format(out, format, &dt);
}
