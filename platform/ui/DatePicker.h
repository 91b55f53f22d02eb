#pragma once

// A date picker on the picker view: three wheels, year, month and day (in Chinese
// order, "1990年" "3月" "5日"), in the Gregorian calendar of a time zone (the
// device's unless set). The day wheel follows the month and leap years; a day past
// the end of a newly picked month moves to its last day. A pick by the user sends
// kValueChanged; setting the date from code sends nothing. The time of day of the
// date set is kept.

#include <optional>

#include "platform/base/Date.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

namespace ui {

class DatePicker : public Control, private PickerViewDelegate {
 public:
  enum Wheel { kYear = 0, kMonth = 1, kDay = 2 };
  // Years offered when no bound is set.
  static constexpr int kFirstYear = 1900, kLastYear = 2100;

  explicit DatePicker(const gfx::Rect& frame);

  base::Date date() const { return date_; }
  // Kept within the bounds; the wheels turn to it.
  void setDate(base::Date date, bool animated = false);
  // The picked date's fields in the picker's zone.
  base::DateComponents components() const { return date_.components(zone_); }

  std::optional<base::Date> minimumDate() const { return minimum_; }
  std::optional<base::Date> maximumDate() const { return maximum_; }
  void setMinimumDate(std::optional<base::Date> date);
  void setMaximumDate(std::optional<base::Date> date);

  const base::TimeZone& timeZone() const { return zone_; }
  void setTimeZone(const base::TimeZone& zone);

  // The wheels, as a user turns them (pickRow) and as tests read them.
  PickerView& wheels() { return *wheels_; }
  // Days in a month of the Gregorian calendar (28 to 31).
  static int daysInMonth(int year, int month);

  void layoutSubviews() override;

 private:
  int numberOfComponents(PickerView&) override { return 3; }
  int numberOfRows(PickerView&, int component) override;
  std::string titleForRow(PickerView&, int row, int component) override;
  void didSelectRow(PickerView&, int row, int component) override;

  int firstYear() const;
  int lastYear() const;
  base::Date clamped(base::Date date) const;
  // Turns the wheels to date_.
  void showDate();

  std::shared_ptr<PickerView> wheels_;
  base::TimeZone zone_;
  base::Date date_;
  std::optional<base::Date> minimum_, maximum_;
};

}  // namespace ui
