#include "platform/base/Id.h"

#include <cmath>
#include <ostream>

#include "platform/base/StringNumber.h"
#include "platform/base/Value.h"

namespace base {

std::optional<Id> Id::parse(std::string_view text) {
  if (auto value = parseInt64(text)) return Id(*value);
  return std::nullopt;
}

std::optional<Id> Id::read(const Value& value) {
  switch (value.type()) {
    case Value::Type::Int:
      return Id(value.intValue());
    case Value::Type::Double: {
      // JSON numbers past the 64-bit range arrive as doubles; only whole numbers
      // inside it are ids (2^63 itself is not).
      double d = value.doubleValue();
      if (!std::isfinite(d) || d != std::trunc(d) || d < -0x1p63 || d >= 0x1p63) return std::nullopt;
      return Id(static_cast<std::int64_t>(d));
    }
    case Value::Type::String:
      return parse(value.stringValue());
    default:
      return std::nullopt;
  }
}

std::string Id::text() const { return std::to_string(value_); }

std::string Id::textOf(const Value& value) {
  auto id = read(value);
  return id ? id->text() : std::string();
}

std::ostream& operator<<(std::ostream& out, Id id) { return out << id.value(); }

}  // namespace base
