#pragma once

// Forgiving text-to-number readers for values that arrive as text (JSON strings,
// property-list strings, form fields): leading white space is skipped, then an
// optional sign and the longest run of decimal digits are read. Text without
// digits reads as 0; a value beyond the type's range reads as the type's limit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

std::int32_t toInt32(std::string_view text);
std::int64_t toInt64(std::string_view text);
// The strict form, for identifiers, counts and stored numbers: the whole text must be
// an optional sign and decimal digits within range (no blanks), else nothing.
std::optional<std::int64_t> parseInt64(std::string_view text);
// Also reads a fraction and an exponent (".5", "1e3", "-2.5E-2"); no hex, inf or nan.
double toDouble(std::string_view text);
float toFloat(std::string_view text);
// True when the first character after white space, a sign and leading zeros is
// Y, y, T, t or a digit 1 to 9.
bool toBool(std::string_view text);

// Decimal text of a double: integral values without a fraction ("3", not "3.0"),
// others in the shortest form that reads back to the same double.
std::string numberText(double value);
// The same into a buffer of at least 32 bytes, NUL-terminated; its length.
std::size_t numberTextInto(double value, char* out);

}  // namespace base
