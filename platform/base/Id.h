#pragma once

// An id the service hands out (users, items, photos, albums, groups, topics,
// comments): a signed 64-bit number, whatever width a request format or a screen
// would read it in. Answers send ids as JSON numbers or as numeric text, and some
// send negative ones; an id read here keeps every bit, so ids past 2^31 are
// compared, stored, sent and printed as the server gave them.

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class Value;

class Id {
 public:
  constexpr Id() = default;
  constexpr explicit Id(std::int64_t value) : value_(value) {}

  // An integer; a double that is a whole number within range; or text that is an
  // optional sign and decimal digits within range. Nothing for anything else:
  // absent, null, booleans, fractions, "", " 12", "12abc", "9223372036854775808".
  static std::optional<Id> read(const Value& value);
  static std::optional<Id> parse(std::string_view text);
  // The id, or 0 when the value is none.
  static Id of(const Value& value) { return read(value).value_or(Id()); }
  // The id's decimal text, or "" when the value is none (for arguments and entry
  // data that hold ids as text).
  static std::string textOf(const Value& value);

  constexpr std::int64_t value() const { return value_; }
  constexpr bool isZero() const { return value_ == 0; }
  // Decimal, with a "-" for negative ids ("%lld").
  std::string text() const;

  friend constexpr bool operator==(Id, Id) = default;
  friend constexpr auto operator<=>(Id, Id) = default;

 private:
  std::int64_t value_ = 0;
};

std::ostream& operator<<(std::ostream& out, Id id);

}  // namespace base

template <>
struct std::hash<base::Id> {
  std::size_t operator()(base::Id id) const noexcept { return std::hash<std::int64_t>()(id.value()); }
};
