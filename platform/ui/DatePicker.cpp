/*
 * Keeps one date and shows it on three wheels whose rows are offsets from the first offered year,
 * from January and from day 1. Dates set from code and changes of bounds or zone go through
 * clamped and then showDate. A turn by the user takes the other way: didSelectRow reads the three
 * wheels, builds a date, clamps it, turns the wheels to the result and reports a change.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>

#include "platform/base/Clock.h"

namespace ui {

DatePicker::DatePicker(const gfx::Rect& frame)
    : Control(frame), zone_(base::TimeZone::device()), date_(base::Clock::wallSeconds()) {
  wheels_ = std::make_shared<PickerView>(bounds());
  wheels_->setDelegate(this);
  addSubview(wheels_);
  date_ = clamped(date_);
  showDate();
}

void DatePicker::layoutSubviews() {
  Control::layoutSubviews();
  wheels_->setFrame(bounds());
}

int DatePicker::daysInMonth(int year, int month) {
  // Day 0 of the next month is the last day of this one.
  auto last = base::Date::fromComponents(year, month + 1, 0, 12, 0, 0, base::TimeZone::utc());
  // February 2024 asks for day 0 of March and gets 29. The fallback of 31 serves when no date can
  // be made.
  return last ? last->components(base::TimeZone::utc()).day : 31;
}

int DatePicker::firstYear() const { return minimum_ ? minimum_->components(zone_).year : kFirstYear; }

int DatePicker::lastYear() const {
  // Never below the first year, so the year wheel has at least one row and std::clamp gets an
  // ordered range even when the maximum lies before the minimum.
  return std::max(firstYear(), maximum_ ? maximum_->components(zone_).year : kLastYear);
}

base::Date DatePicker::clamped(base::Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  // Outside the offered years even without bounds: keep the wheels honest.
  auto c = date.components(zone_);
  if (c.year < firstYear() || c.year > lastYear()) {
    int year = std::clamp(c.year, firstYear(), lastYear());
    // The day is cut to the new year's month: without bounds, 29 February 2104 moves to 2100,
    // which is no leap year, and becomes the 28th. If no date can be made, the date stays unmoved.
    if (auto moved = base::Date::fromComponents(year, c.month, std::min(c.day, daysInMonth(year, c.month)),
                                                c.hour, c.minute, c.second, zone_))
      date = *moved;
  }
  return date;
}

void DatePicker::setDate(base::Date date, bool) {
  date_ = clamped(date);
  showDate();
}

void DatePicker::setMinimumDate(std::optional<base::Date> date) {
  minimum_ = date;
  date_ = clamped(date_);
  // Needed even when the date stays the same: a new minimum can change the first year, and with it
  // the year each row stands for.
  showDate();
}

void DatePicker::setMaximumDate(std::optional<base::Date> date) {
  maximum_ = date;
  date_ = clamped(date_);
  showDate();
}

void DatePicker::setTimeZone(const base::TimeZone& zone) {
  zone_ = zone;
  date_ = clamped(date_);
  showDate();
}

void DatePicker::showDate() {
  auto c = date_.components(zone_);
  // Year and month go first because the day wheel's row count is worked out from their selected
  // rows. Without bounds, 29 February 2024 selects rows 124, 1 and 28.
  wheels_->selectRow(c.year - firstYear(), kYear, false);
  wheels_->selectRow(c.month - 1, kMonth, false);
  wheels_->reloadAllComponents();  // the day wheel of that month
  wheels_->selectRow(c.day - 1, kDay, false);
}

int DatePicker::numberOfRows(PickerView& wheels, int component) {
  switch (component) {
    case kYear:
      return lastYear() - firstYear() + 1;
    case kMonth:
      return 12;
    default:
      // A negative selected row is taken as the first, so the month passed on is at least 1.
      return daysInMonth(firstYear() + std::max(0, wheels.selectedRow(kYear)),
                         std::max(0, wheels.selectedRow(kMonth)) + 1);
  }
}

std::string DatePicker::titleForRow(PickerView&, int row, int component) {
  switch (component) {
    case kYear:
      return std::to_string(firstYear() + row) + "年";
    case kMonth:
      return std::to_string(row + 1) + "月";
    default:
      return std::to_string(row + 1) + "日";
  }
}

void DatePicker::didSelectRow(PickerView& wheels, int, int) {
  // A new year or month may end sooner: the day wheel shrinks and its row stays in it.
  wheels.reloadAllComponents();
  auto now = date_.components(zone_);
  int year = firstYear() + wheels.selectedRow(kYear);
  int month = wheels.selectedRow(kMonth) + 1;
  // Turning from 31 January to February 2023 gives min(31, 28), the 28th.
  int day = std::min(wheels.selectedRow(kDay) + 1, daysInMonth(year, month));
  auto picked = base::Date::fromComponents(year, month, day, now.hour, now.minute, now.second, zone_);
  if (!picked) return;
  base::Date before = date_;
  date_ = clamped(*picked);
  showDate();  // back inside the bounds when the pick went past them
  // Compared after clamping: a pick past a bound that falls back to the date already held sends
  // nothing.
  if (date_ != before) sendActionsForControlEvents(kValueChanged);
}

}  // namespace ui
