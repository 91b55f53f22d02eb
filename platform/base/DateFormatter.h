#pragma once

// Writes and reads dates with Unicode date-format patterns ("yyyy-MM-dd HH:mm",
// "MM月dd日"), over ICU. Letters are pattern fields; text in single quotes and
// every other character stand as they are.

#include <unicode/uversion.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Date.h"
#include "platform/base/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace base {

class DateFormatter {
 public:
  // The device's zone by default. The locale only matters for names of months
  // and weekdays; digits are always ASCII.
  explicit DateFormatter(std::string_view pattern, const TimeZone& zone = TimeZone::device(),
                         std::string_view locale = "zh_CN");
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  // False when ICU refused the pattern; such a formatter writes "" and reads nothing.
  bool isValid() const { return format_ != nullptr; }
  const std::string& pattern() const { return pattern_; }

  std::string format(const Date& date) const;
  // The date the whole text stands for, strictly by the pattern; nothing when
  // the text does not match it completely.
  std::optional<Date> parse(std::string_view text) const;

 private:
  std::string pattern_;
  std::unique_ptr<icu::SimpleDateFormat> format_;
  mutable std::mutex mutex_;  // ICU formatters keep a working calendar inside
};

}  // namespace base
