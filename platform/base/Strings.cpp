/*
 * Trims and replaces text and tests whether it is a web address or a plain run of digits. Trimming
 * works on decoded characters, not bytes, and the address test leaves the parsing to Url.
 */
#include "platform/base/Strings.h"

#include "platform/base/Url.h"
#include "platform/base/Utf16.h"

namespace base {

namespace {

bool isBlank(char32_t c) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isBlank(decodeUtf8(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Steps back over continuation bytes to the start of the last character: U+3000 is E3 80 80,
    // so `start` moves back two more bytes.
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 && isContinuation(text[start])) --start;
    std::size_t next = start;
    char32_t c = decodeUtf8(text, next);
    // A sequence that does not end exactly at `end` is kept, not trimmed.
    if (next != end || !isBlank(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // Searching resumes after the inserted text, so replacing "a" by "aa" ends, and removing "ab"
  // from "aabb" leaves "ab".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool isWebAddress(std::string_view text) {
  auto url = Url::parse(text);
  return url && (url->scheme == "http" || url->scheme == "https") && !url->host.empty() && !url->hasUserInfo;
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace base
