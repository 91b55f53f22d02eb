#include "platform/base/StringNumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace base {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() && isSpace(text[i])) ++i;
  return i;
}

// The one reader of integers in text: from `i`, an optional sign and the longest
// run of decimal digits, saturating at the magnitude limits of T.
template <class T>
struct IntegerRead {
  T value = 0;
  std::size_t end = 0;     // just after the last digit read
  bool digits = false;     // at least one digit
  bool saturated = false;  // beyond T's range
};

template <class T>
IntegerRead<T> readInteger(std::string_view text, std::size_t i) {
  IntegerRead<T> read;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  using U = std::make_unsigned_t<T>;
  const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
  U value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    read.digits = true;
    // Digits past the limit are still consumed, so `end` lands after the whole run.
    if (read.saturated) continue;
    U digit = U(text[i] - '0');
    // Tests value * 10 + digit > limit without computing it, since that could wrap. For int32,
    // 214748364 followed by 7 fits, as (2147483647 - 7) / 10 is 214748364; followed by 8 the
    // quotient is 214748363, so the value saturates.
    if (value > (limit - digit) / 10) {
      value = limit;
      read.saturated = true;
    } else {
      value = value * 10 + digit;
    }
  }
  read.end = i;
  // The minimum's magnitude is one above the maximum, so no positive T exists to negate and it is
  // mapped directly.
  if (negative)
    read.value = value == U(std::numeric_limits<T>::max()) + 1 ? std::numeric_limits<T>::min() : -T(value);
  else
    read.value = T(value);
  return read;
}

}  // namespace

std::int32_t toInt32(std::string_view text) {
  return readInteger<std::int32_t>(text, skipSpace(text, 0)).value;
}
std::int64_t toInt64(std::string_view text) {
  return readInteger<std::int64_t>(text, skipSpace(text, 0)).value;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
  auto read = readInteger<std::int64_t>(text, 0);
  if (!read.digits || read.saturated || read.end != text.size()) return std::nullopt;
  return read.value;
}

double toDouble(std::string_view text) {
  std::size_t i = skipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The sign stays outside the converted range because from_chars takes no '+'; it is applied at
  // the end.
  const std::size_t start = i;
  // Decimal magnitude of the first significant digit, to tell overflow from underflow.
  long magnitude = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
    if (text[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    for (; j < text.size() && isDigit(text[j]); ++j, ++digits) {
      // Zeros between the point and the first significant digit lower the magnitude: 123.4 gives
      // 3, 0.5 gives 0, 0.001 gives -2.
      if (!significant && text[j] == '0') --magnitude;
      if (text[j] != '0') significant = true;
    }
    if (digits > 0) i = j;
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    // An 'e' with no digits after it is left unread, so "1e" reads as 1.
    if (j < text.size() && isDigit(text[j])) {
      long exponent = 0;
      for (; j < text.size() && isDigit(text[j]); ++j)
        exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
      magnitude += negativeExponent ? -exponent : exponent;
      i = j;
    }
  }
  double value = 0.0;
  // Overflow and underflow give the same error code; 1e400 has magnitude 401 and becomes DBL_MAX,
  // 1e-400 has -399 and becomes 0.
  if (std::from_chars(text.data() + start, text.data() + i, value).ec == std::errc::result_out_of_range) {
    value = significant && magnitude > 0 ? DBL_MAX : 0.0;
  }
  return negative ? -value : value;
}

float toFloat(std::string_view text) {
  double d = toDouble(text);
  // Clamped before the cast, which is undefined for a double beyond float's range.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}

bool toBool(std::string_view text) {
  std::size_t i = skipSpace(text, 0);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::size_t numberTextInto(double value, char* out) {
  char* end = nullptr;
  // Whole numbers go through int64 because the shortest double form of 100000 is "1e+05"; below
  // 1e17 the cast fits.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e17) {
    end = std::to_chars(out, out + 31, static_cast<std::int64_t>(value)).ptr;
  } else {
    auto [ptr, ec] = std::to_chars(out, out + 31, value);
    end = ec == std::errc() ? ptr : (*out = '0', out + 1);
  }
  *end = '\0';
  return static_cast<std::size_t>(end - out);
}

std::string numberText(double value) {
  char buf[32];
  std::size_t n = numberTextInto(value, buf);
  return std::string(buf, n);
}

}  // namespace base
