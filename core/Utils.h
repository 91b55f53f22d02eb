#pragma once

// Shared small helpers: percent coding for signatures, form-encoded answers,
// resource paths, date writing and a millisecond clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Date.h"
#include "platform/base/Value.h"

class Utils {
 public:
  // RFC 3986 percent-encoding of the UTF-8 bytes with upper-case hexadecimal;
  // "" for anything that is not a string.
  static std::string urlEncodeString(const base::Value& value);
  static std::string urlEncodeString(std::string_view text);
  // Percent escapes decoded as UTF-8 ('+' stays '+'); nothing when an escape is
  // malformed or the bytes are not UTF-8.
  static std::optional<std::string> urlDecodeValue(std::string_view text);
  // "k=v&k2=v2" into a dictionary of strings (values percent-decoded, later keys
  // win, pieces without "=" and values that do not decode skipped); nothing for
  // empty text.
  static base::DictionaryRef parseURLKeyValues(std::string_view text);
  // The bundle resource "name.type" when the name has exactly one dot and the
  // file exists.
  static std::optional<std::filesystem::path> getFilePath(std::string_view name);
  // The date written with the pattern in the device's zone.
  static std::string formatDate(const base::Date& date, std::string_view pattern);
  static std::int64_t getMillisecondsSince1970();
};
