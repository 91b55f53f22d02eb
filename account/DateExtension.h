#pragma once

// Dates compared with dates written as text ("2013-12-30 10:00:00"), both read
// in the device's zone, to the second.

#include <optional>
#include <string>

#include "platform/base/Date.h"

namespace date_extension {

inline constexpr const char* kDefaultFormat = "yyyy-MM-dd HH:mm:ss";

std::optional<base::Date> fromString(const std::string& text, const std::string& format = kDefaultFormat);
// The date written with the default format in the device's zone and read back
// (fractions of a second dropped).
base::Date toLocalDate(const base::Date& date);
// Strictly later / earlier than the date the text stands for; false for a text
// that is no date in the format.
bool after(const base::Date& date, const std::string& text, const std::string& format = kDefaultFormat);
bool before(const base::Date& date, const std::string& text, const std::string& format = kDefaultFormat);

}  // namespace date_extension
