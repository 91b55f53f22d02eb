/*
 * Checks that the date picker's wheels agree with the calendar, with rows picked by hand and with
 * the picker's limits. Tests set a date from code or pick a wheel row, then read back the
 * components, the row counts and titles from the wheels' delegate, and a counter of value-changed
 * events. Dates are built in the same zone the picker is set to, so the days read back are the
 * days put in.
 */
#include <gtest/gtest.h>

#include "platform/ui/DatePicker.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

base::TimeZone shanghai() { return *base::TimeZone::byId("Asia/Shanghai"); }

// The result is dereferenced unchecked, so callers must pass a real calendar day.
base::Date day(int y, int m, int d, int hour = 9) {
  return *base::Date::fromComponents(y, m, d, hour, 30, 0, shanghai());
}

std::string ymd(const DatePicker& p) {
  auto c = p.components();
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

// A picker in Shanghai time whose value changes are counted.
struct Fixture {
  std::shared_ptr<DatePicker> picker = View::make<DatePicker>(gfx::Rect(0, 0, 320, 216));
  int changes = 0;
  Fixture() {
    picker->setTimeZone(shanghai());
    picker->addTarget(
        this, [this](Control&) { ++changes; }, kValueChanged);
  }
  int rows(int wheel) { return picker->wheels().delegate()->numberOfRows(picker->wheels(), wheel); }
  std::string title(int row, int wheel) {
    return picker->wheels().delegate()->titleForRow(picker->wheels(), row, wheel);
  }
};

TEST(DatePicker, DaysFollowTheMonthAndLeapYears) {
  struct Case {
    int year, month, days;
  };
  // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is not.
  for (Case c : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{2000, 2, 29}, Case{1900, 2, 28},
                 Case{1990, 4, 30}, Case{1990, 12, 31}}) {
    EXPECT_EQ(DatePicker::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    Fixture f;
    f.picker->setDate(day(c.year, c.month, 1));
    EXPECT_EQ(f.rows(DatePicker::kDay), c.days) << c.year << "-" << c.month;
  }
}

TEST(DatePicker, PicksTurnTheWheelsLikeAUserAndKeepTheTimeOfDay) {
  Fixture f;
  f.picker->setDate(day(1990, 3, 5, 14));
  EXPECT_EQ(f.changes, 0);  // set from code: no event
  EXPECT_EQ(f.title(f.picker->wheels().selectedRow(DatePicker::kYear), DatePicker::kYear), "1990年");
  EXPECT_EQ(f.title(2, DatePicker::kMonth), "3月");
  EXPECT_EQ(f.title(4, DatePicker::kDay), "5日");

  f.picker->wheels().pickRow(30, DatePicker::kDay);  // 31 March
  EXPECT_EQ(ymd(*f.picker), "1990-3-31");
  // Rows count from zero, so row 1 is February. 31 does not exist there, and the day drops to 28,
  // which is row 27.
  f.picker->wheels().pickRow(1, DatePicker::kMonth);  // February: the day moves to its end
  EXPECT_EQ(ymd(*f.picker), "1990-2-28");
  EXPECT_EQ(f.picker->wheels().selectedRow(DatePicker::kDay), 27);
  // Year rows start at kFirstYear because no minimum date is set here. The day stays 28 although
  // the wheel now offers 29.
  f.picker->wheels().pickRow(2000 - DatePicker::kFirstYear, DatePicker::kYear);
  EXPECT_EQ(ymd(*f.picker), "2000-2-28");
  EXPECT_EQ(f.rows(DatePicker::kDay), 29);
  EXPECT_EQ(f.changes, 3);
  EXPECT_EQ(f.picker->components().hour, 14);
}

TEST(DatePicker, StaysWithinItsBounds) {
  Fixture f;
  f.picker->setMinimumDate(day(1950, 1, 1, 0));
  f.picker->setMaximumDate(day(2013, 6, 15, 23));
  EXPECT_EQ(f.rows(DatePicker::kYear), 2013 - 1950 + 1);
  f.picker->setDate(day(2020, 1, 1));
  EXPECT_EQ(ymd(*f.picker), "2013-6-15");
  f.picker->setDate(day(2013, 1, 20));
  // 20 December passes the maximum, so the whole date falls back to 15 June and the month wheel
  // returns to row 5. The pick still counts as one change; the setDate calls add none.
  f.picker->wheels().pickRow(11, DatePicker::kMonth);  // December 2013 is past the end
  EXPECT_EQ(ymd(*f.picker), "2013-6-15");
  EXPECT_EQ(f.picker->wheels().selectedRow(DatePicker::kMonth), 5);
  EXPECT_EQ(f.changes, 1);
  f.picker->setDate(day(1949, 12, 31));
  EXPECT_EQ(ymd(*f.picker), "1950-1-1");
}

}  // namespace
}  // namespace ui
