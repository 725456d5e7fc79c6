// Dates and times from scripts: calendar questions, conversions against hand-worked epoch
// seconds (in UTC), field access by name, the monotonic clock, and setting the clock, of which
// only the refused path is run: a test must never move the machine's time.
#include <stdlib.h>
#include <time.h>

#include <string>

#include "core/object_date_time.h"
#include "core/platform.h"
#include "script/ext/vscript_date_time.h"
#include "script/support/script_fixture.h"

namespace {

class DateTimeTest : public ScriptTest {
 protected:
  void SetUp() override {
    platform_prepare();
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_date_time_register(), RET_OK);
  }
};

// Local time is UTC while one lives, so that epoch seconds can be worked by hand.
class UtcZone {
 public:
  UtcZone() {
    const char* tz = getenv("TZ");
    had_ = tz != NULL;
    if (had_) old_ = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

struct Case {
  const char* code;
  const char* text;
};

}  // namespace

TEST_F(DateTimeTest, CalendarQuestions) {
  const Case cases[] = {
      {"get_days_of_month(2024, 2)", "29"}, {"get_days_of_month(1900, 2)", "28"},
      {"get_days_of_month(2000, 2)", "29"}, {"get_days_of_month(2023, 4)", "30"},
      {"get_days_of_month(2023, 13)", "4294967295"},
      {"get_days_of_month(2023, 0)", "4294967295"},
      {"is_leap_year(1900)", "false"},      {"is_leap_year(2000)", "true"},
      {"is_leap_year(2024)", "true"},       {"is_leap_year(2023)", "false"},
  };
  for (const Case& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

TEST_F(DateTimeTest, EpochSecondsBothWays) {
  UtcZone utc;
  // 365 days, 5 hours, 1 minute and 1 second after the epoch (a Thursday): Friday 1971-01-01
  const Case cases[] = {
      {"d = date_time_create(); date_time_from_time(d, 0); date_time_to_time(d)", "0"},
      {"d = date_time_create(); date_time_from_time(d, 31554061)", "true"},
      {"d = date_time_create(); date_time_from_time(d, 31554061); "
       "join('-', d.year, d.month, d.day, d.hour, d.minute, d.second, d.wday)",
       "1971-1-1-5-1-1-5"},
      {"d = date_time_create(); date_time_from_time(d, 31554061); date_time_to_time(d)",
       "31554061"},
      // fields set by name denote other seconds: 2000-03-01 00:00:00 is 951868800
      {"d = date_time_create(); date_time_from_time(d, 0); d.year = 2000; d.month = 3; "
       "date_time_to_time(d)",
       "951868800"},
  };
  for (const Case& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
  // a year no calendar field can hold is refused, and the date stays as it was
  run("d = date_time_create(); date_time_from_time(d, 0); "
      "join(',', date_time_from_time(d, 1000000000000000000), d.year)");
  EXPECT_EQ(text(), "false,1970");
}

TEST_F(DateTimeTest, FieldsByName) {
  UtcZone utc;
  const char* at = "d = date_time_create(); date_time_from_time(d, 31554061); ";
  const Case cases[] = {
      {"date_time_get_prop(d, 'minute')", "1"},
      {"date_time_get_prop(d, 'month')", "1"},
      {"date_time_get_prop(d, 'year')", "1971"},
      {"date_time_get_prop(d, 'zone', 5)", "5"},
      {"date_time_get_prop(d, 'zone')", "<invalid>"},
      // refused values keep the field; the write still answers true
      {"join(',', date_time_set_prop(d, 'hour', 25), d.hour)", "true,5"},
      {"join(',', date_time_set_prop(d, 'hour', 23), d.hour)", "true,23"},
      {"date_time_set_prop(d, 'zone', 1)", "false"},
      // any object will do
      {"o = date_time_create(); date_time_set_prop(o, 'wday', 9); date_time_get_prop(o, 'w')",
       "9"},
  };
  for (const Case& c : cases) {
    std::string code = std::string(at) + c.code;
    run(code.c_str());
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(DateTimeTest, CreateHoldsTheCurrentTime) {
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  run("date_time_create()");
  object_date_time_t* d = object_date_time_cast(value_object(&value_));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dt->year, local.tm_year + 1900);
  EXPECT_EQ(d->dt->month, local.tm_mon + 1);
}

TEST_F(DateTimeTest, MonotonicClock) {
  run("a = time_now_ms(); b = time_now_ms(); b >= a");
  EXPECT_EQ(text(), "true");
  run("time_now_us()");
  EXPECT_EQ(value_.type, (uint32_t)VALUE_TYPE_UINT64);
  run("a = time_now(); b = time_now_s(); b - a < 2");
  EXPECT_EQ(text(), "true");
  run("a = time_now_us(); b = time_now_ms(); b * 1000 + 1000 >= a");
  EXPECT_EQ(text(), "true");
}

// The kernel refuses a clock before the epoch whatever the privilege, so this cannot move
// the machine's time: the refusal reaches the script as false.
TEST_F(DateTimeTest, SettingTheClockCanBeRefused) {
  run("d = date_time_create(); d.year = 1900; date_time_set(d)");
  EXPECT_EQ(text(), "false");
  EXPECT_EQ(error_code(), 0u);
}

TEST_F(DateTimeTest, FaultsAreAnsweredWithoutTouchingAnything) {
  struct Fault {
    const char* code;
    uint32_t error;
    const char* message;
  };
  const Fault faults[] = {
      {"date_time_to_time()", RET_BAD_PARAMS, "args->size == 1 not satisfied."},
      {"date_time_from_time(date_time_create())", RET_BAD_PARAMS,
       "args->size == 2 not satisfied."},
      {"date_time_set()", RET_BAD_PARAMS, "args->size == 1 not satisfied."},
      {"is_leap_year(1, 2)", RET_BAD_PARAMS, "args->size == 1 not satisfied."},
      {"get_days_of_month(2024)", RET_BAD_PARAMS, "args->size == 2 not satisfied."},
      {"date_time_set_prop(date_time_create(), 'hour')", RET_BAD_PARAMS,
       "args->size == 3 not satisfied."},
      {"date_time_get_prop(date_time_create())", RET_BAD_PARAMS,
       "args->size >= 2 not satisfied."},
      // something that is not a date, or no object at all, is refused without a record
      {"date_time_to_time('x')", 0, ""},
      {"date_time_set(5)", 0, ""},
      {"date_time_from_time('x', 0)", 0, ""},
      {"date_time_set_prop(5, 'hour', 1)", 0, ""},
      {"date_time_get_prop(5, 'hour', 1)", 0, ""},
  };
  for (const Fault& f : faults) {
    run(f.code);
    EXPECT_EQ(error_code(), f.error) << f.code;
    EXPECT_EQ(error_message(), f.message) << f.code;
    EXPECT_EQ(text(), "0") << f.code;
  }
}
