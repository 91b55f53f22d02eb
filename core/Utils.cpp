/*
 * Small stateless helpers for text coding, resource lookup and time. Where input can't be used,
 * they give an empty or missing result.
 */
#include "core/Utils.h"

#include <cmath>
#include <system_error>

#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Paths.h"
#include "platform/base/UrlCoding.h"

std::string Utils::urlEncodeString(const base::Value& value) {
  return value.isString() ? base::percentEncodeRfc3986(value.stringValue()) : std::string();
}

std::string Utils::urlEncodeString(std::string_view text) { return base::percentEncodeRfc3986(text); }

std::optional<std::string> Utils::urlDecodeValue(std::string_view text) {
  return base::percentDecodeUtf8(text);
}

base::DictionaryRef Utils::parseURLKeyValues(std::string_view text) {
  if (text.empty()) return nullptr;
  auto result = base::Dictionary::make();
  std::size_t start = 0;
  // The <= lets a trailing '&' end in one last empty piece, which has no '=' and is skipped.
  while (start <= text.size()) {
    std::size_t amp = text.find('&', start);
    std::string_view piece =
        text.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      std::string_view key = piece.substr(0, eq);
      std::string_view value = piece.substr(eq + 1);
      // Only the part up to a second '=' counts as the value.
      value = value.substr(0, value.find('='));
      // The key is stored as written, without decoding. A value that does not decode leaves an
      // earlier value of the same key in place.
      if (auto decoded = urlDecodeValue(value)) result->set(key, std::move(*decoded));
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return result;
}

std::optional<std::filesystem::path> Utils::getFilePath(std::string_view name) {
  // "logo.png" passes; "logo" and "logo.big.png" do not.
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || name.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  auto path = base::Paths::child(base::Paths::resourcesDir(), name);
  std::error_code ec;
  // With the error code overload a file system error counts as not found instead of throwing.
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

std::string Utils::formatDate(const base::Date& date, std::string_view pattern) {
  return base::DateFormatter(pattern, base::TimeZone::device()).format(date);
}

// Whole seconds and the fraction are converted apart: 12.3456 s gives 12000 plus 345600 / 1000 =
// 345, so 12345. Because floor rounds down, the fraction is not negative even before 1970: -0.5 s
// gives -1000 + 500 = -500.
std::int64_t Utils::getMillisecondsSince1970() {
  double seconds = base::Clock::wallSeconds();
  double whole = std::floor(seconds);
  return static_cast<std::int64_t>(whole) * 1000 +
         static_cast<std::int64_t>(std::floor((seconds - whole) * 1e6)) / 1000;
}
