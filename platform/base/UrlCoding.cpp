/*
 * Converts between raw bytes and percent escapes, with one encoder and two decoders. percentDecode
 * passes malformed escapes through, while percentDecodeUtf8 gives up at the first one and checks
 * the finished bytes as UTF-8.
 */
#include "platform/base/UrlCoding.h"

#include <array>

#include "platform/base/Utf16.h"

namespace base {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string percentEncodeRfc3986(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  static const auto kKeep = [] {
    std::array<bool, 256> keep{};
    for (int c = 0; c < 256; ++c) keep[c] = isUnreserved(static_cast<unsigned char>(c));
    return keep;
  }();
  // Sized for the worst case of three characters a byte, then cut to what was written: the bytes
  // C3 A9 become "%C3%A9".
  std::string out(text.size() * 3, '\0');
  char* p = out.data();
  for (char ch : text) {
    // Unsigned, since a negative char would index before the table.
    auto c = static_cast<unsigned char>(ch);
    if (kKeep[c]) {
      *p++ = ch;
    } else {
      *p++ = '%';
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 0xF];
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>((hi << 4) | lo));
        i += 2;
        continue;
      }
    }
    // A malformed '%' is copied alone and the next characters are read afresh, so "%%41" gives
    // "%A". An escaped plus, %2B, never reaches this line and stays '+'.
    out.push_back(plusAsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::optional<std::string> percentDecodeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>((hi << 4) | lo));
    i += 2;
  }
  // Checked on the whole result, because one character may span several escapes: "%C3" is a
  // well-formed escape but not valid UTF-8 by itself.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace base
