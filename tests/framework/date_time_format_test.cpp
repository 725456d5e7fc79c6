/*
 * Checks date_time_format, which turns a pattern of letter runs into text from a date_time_t into
 * a wide string. The run length picks the form: number, padded number or name. Month, weekday and
 * AM/PM names go through the current locale, and timestamps are formatted as local time. The tests
 * also cover the helpers for name lookup and run counting, bad arguments, and malformed patterns.
 */
#include "framework/base/date_time_format.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "core/platform.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "tests/io/support/string_table.h"

namespace {

std::string utf8_of(wstr_t* ws) {
  // Output longer than 255 bytes is cut to fit this buffer; these tests stay far below that.
  char buf[256] = {0};
  wstr_get_utf8(ws, buf, sizeof(buf));
  return buf;
}

class DateTimeFormat : public ::testing::Test {
 protected:
  void SetUp() override { wstr_init(&out, 0); }
  void TearDown() override { wstr_reset(&out); }
  std::string format(const char* pattern, const date_time_t& dt) {
    EXPECT_EQ(date_time_format(&out, pattern, &dt), RET_OK);
    return utf8_of(&out);
  }
  wstr_t out;
  // 2024-03-05 07:08:09, a Tuesday.
  date_time_t tuesday = {.second = 9, .minute = 8, .hour = 7, .day = 5, .wday = 2, .month = 3,
                         .year = 2024};
};

}  // namespace

TEST_F(DateTimeFormat, RunsOfLettersChooseTheForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"Y-M-D h:m:s", "2024-3-5 7:8:9"},
      {"YY-MM-DD hh:mm:ss", "24-03-05 07:08:09"},
      {"MMM D, YYYY", "Mar 5, 2024"},
      {"W w", "Tues 2"},
      {"YYY MMMM hhh HH H", "2024 3 7 07 7"},
      // Letters outside the table pass through whole, CJK text too.
      {"d y S 年-:x", "d y S 年-:x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.first, tuesday), c.second) << c.first;
}

TEST_F(DateTimeFormat, HalfDayHoursAndNames) {
  date_time_t one_pm = tuesday;
  one_pm.hour = 13;
  one_pm.minute = 0;
  // H gives the twelve-hour hour, so 13 becomes 1, and T names the half of the day.
  EXPECT_EQ(format("H T", one_pm), "1 PM");
  date_time_t half_past_midnight = tuesday;
  half_past_midnight.hour = 0;
  half_past_midnight.minute = 30;
  // HH pads the hour to two digits, and hour 0 stays 00 rather than becoming 12.
  EXPECT_EQ(format("HH:mm T", half_past_midnight), "00:30 AM");
  // hh keeps the 24-hour value even when T is also in the pattern.
  EXPECT_EQ(format("hh:mm T", one_pm), "13:00 PM");
}

TEST_F(DateTimeFormat, AMissingNameRepeatsThePreviousOne) {
  date_time_t bad = tuesday;
  bad.month = 13;
  // Month 13 has no name, so MMM adds nothing and only the dot remains.
  EXPECT_EQ(format("MMM.", bad), ".");
  // Here the missing month name repeats the weekday name written just before it.
  EXPECT_EQ(format("W MMM", bad), "Tues Tues");
  wchar16_t buf[8] = {'x', 0};
  EXPECT_EQ(date_time_month_name(buf, 8, 0), nullptr);
  EXPECT_EQ(date_time_wday_name(buf, 8, 7), nullptr);
  EXPECT_EQ(date_time_wday_name(buf, 8, -1), nullptr);
  // Lookups that fail return NULL and leave the buffer as it was.
  EXPECT_EQ(buf[0], 'x');
}

TEST_F(DateTimeFormat, BadArgumentsAndPatterns) {
  wstr_set_utf8(&out, "old");
  EXPECT_EQ(date_time_format(NULL, "Y", &tuesday), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_format(&out, NULL, &tuesday), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_format(&out, "Y", NULL), RET_BAD_PARAMS);
  EXPECT_EQ(utf8_of(&out), "old");
  // A malformed byte in the pattern leaves the output empty even though the call succeeds.
  EXPECT_EQ(format("Y\xff", tuesday), "");
  EXPECT_EQ(date_time_format_timestamp(NULL, "Y", 0), RET_BAD_PARAMS);
  const wchar16_t text[] = {'a', 'a', 'a', 'b', 0};
  // The run is counted from the start of the text only, so 'b', which appears later, counts 0.
  EXPECT_EQ(date_time_count_run(text, 'a'), 3);
  EXPECT_EQ(date_time_count_run(text, 'b'), 0);
}

TEST_F(DateTimeFormat, TimestampsAreLocalTime) {
  platform_prepare();
  const uint64_t seconds = 1709622489;  // 2024-03-05 07:08:09 UTC
  time_t t = (time_t)seconds;
  struct tm local;
  // The expected text comes from the C library's own local time, so the test holds in any time
  // zone.
  localtime_r(&t, &local);
  char expected[64];
  strftime(expected, sizeof(expected), "%y-%m-%d %H:%M:%S", &local);
  ASSERT_EQ(date_time_format_timestamp(&out, "YY-MM-DD hh:mm:ss", seconds), RET_OK);
  EXPECT_EQ(utf8_of(&out), expected);
}

TEST_F(DateTimeFormat, NamesAreTranslatedThroughTheLocale) {
  assets_manager_t* am = assets_manager_create(5);
  // The root points at a path that does not exist, so the locale's strings come from the table
  // added below.
  assets_manager_set_res_root(am, "/nonexistent");
  std::string table = make_string_table({{"AM", "上午"}, {"Mar", "三月"}, {"Tues", "星期二"}});
  ASSERT_EQ(assets_manager_add_data(am, "zh_CN", ASSET_TYPE_STRINGS, ASSET_TYPE_STRINGS,
                                    (const uint8_t*)table.data(), (uint32_t)table.size()),
            RET_OK);
  locale_info_t* zh = locale_info_create_internal("zh", "CN", am);
  locale_info_t* before = locale_info();
  locale_info_set(zh);
  EXPECT_EQ(format("YYYY年MMM D日 W T", tuesday), "2024年三月 5日 星期二 上午");
  // A name longer than the buffer is cut, still terminated.
  wchar16_t buf[3];
  ASSERT_NE(date_time_wday_name(buf, 3, 2), nullptr);
  EXPECT_EQ(buf[0], u'星');
  EXPECT_EQ(buf[1], u'期');
  EXPECT_EQ(buf[2], 0);
  // The previous locale is restored before zh is destroyed.
  locale_info_set(before);
  locale_info_destroy(zh);
  assets_manager_destroy(am);
}
