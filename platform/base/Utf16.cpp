/*
 * Converts between UTF-8 and UTF-16 one code point at a time, and measures and slices UTF-8 text
 * in UTF-16 units. All reading of UTF-8 goes through decodeUtf8 and all writing through
 * appendUtf8, so malformed input is treated alike everywhere. Substring and indexing convert the
 * whole text on each call, so their cost grows with its length.
 */
#include "platform/base/Utf16.h"

#include <algorithm>

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// The caller must ensure i < text.size(): the lead byte is read unchecked.
char32_t decodeUtf8(std::string_view text, std::size_t& i, Surrogates surrogates) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The last continuation byte lies at i + extra, so a three-byte lead at index 5 needs a size of
  // at least 8.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      // Only the lead is consumed, so the byte that failed is decoded afresh: E2 41 42 gives
      // U+FFFD, then "AB".
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (surrogate && surrogates == Surrogates::Replace)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200, give DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t before = i;
    char32_t cp = decodeUtf8(text, i);
    // A genuine U+FFFD in the text is three bytes long; a replacement for bad
    // input consumes exactly one.
    if (cp == kReplacement && i - before == 1) return false;
  }
  return true;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: four bytes make at most two units, and a bad byte makes one.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) appendUtf16(out, decodeUtf8(text, i));
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes per unit is the upper bound, as a surrogate pair takes four bytes for its two
  // units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  // Only a first estimate: each bad byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) appendUtf8(out, decodeUtf8(text, i));
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) n += decodeUtf8(text, i) >= 0x10000 ? 2 : 1;
  return n;
}

std::string utf16Substring(std::string_view text, std::size_t start, std::size_t length) {
  std::u16string units = utf8ToUtf16(text);
  if (start >= units.size()) return {};
  // Comparing with what remains avoids computing start + length, which could overflow for a huge
  // length.
  length = std::min(length, units.size() - start);
  return utf16ToUtf8(std::u16string_view(units).substr(start, length));
}

char16_t utf16At(std::string_view text, std::size_t index) {
  std::u16string units = utf8ToUtf16(text);
  // A 0 can also be a real NUL in the text, so it does not prove the index was past the end.
  return index < units.size() ? units[index] : 0;
}

}  // namespace base
