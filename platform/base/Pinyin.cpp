/*
 * Turns text into Latin letters by two separate routes. quickLetter() takes the first UTF-16 unit
 * and looks it up by code point. convert() re-encodes the whole text as GB18030, walks its bytes
 * and asks syllable() for each two-byte character in the GB2312 range. The lookup tables are
 * constant data from the included file.
 */
#include "platform/base/Pinyin.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

#include "platform/base/Utf16.h"

namespace base {

namespace {

struct SyllableRange {
  short first, last, syllable;
};
struct SyllableEntry {
  short number, syllable;
};

#include "platform/base/PinyinTables.inc"

constexpr char32_t kFirstCode = 0x4E00, kLastCode = 0x9FA5;
// The table needs 0x9FA5 - 0x4E00 + 1 = 20902 letters, one per code point; with fewer,
// firstLetter() could read past its end.
static_assert(sizeof(kFirstLetters) - 1 == kLastCode - kFirstCode + 1);

struct ConverterDeleter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// The text in GB18030, or nothing when it is not valid UTF-8.
std::optional<std::string> gb18030(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterDeleter> to(ucnv_open("GB18030", &status));
  if (U_FAILURE(status)) return std::nullopt;
  std::u16string text = utf8ToUtf16(utf8);
  // A GB18030 character takes at most four bytes, so four per UTF-16 unit always suffice; the
  // resize below cuts off the unused rest.
  std::string out(text.size() * 4 + 4, '\0');
  int n = ucnv_fromUChars(to.get(), out.data(), static_cast<int32_t>(out.size()),
                          reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                          &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

char Pinyin::firstLetter(char32_t c) {
  if (c < kFirstCode || c > kLastCode) return 0;
  return kFirstLetters[c - kFirstCode];
}

std::string_view Pinyin::syllable(int number) {
  if (number >= 5601 && number <= 8794) {
    // The search needs kLevel2 sorted by number, and only an exact match counts.
    auto it = std::lower_bound(std::begin(kLevel2), std::end(kLevel2), number,
                               [](const SyllableEntry& e, int n) { return e.number < n; });
    return it != std::end(kLevel2) && it->number == number ? kSyllables[it->syllable] : std::string_view();
  }
  // Finds the first range that ends at or after the number. If that range starts later, the number
  // lies in a gap and has no syllable.
  auto it = std::lower_bound(std::begin(kLevel1), std::end(kLevel1), number,
                             [](const SyllableRange& r, int n) { return r.last < n; });
  return it != std::end(kLevel1) && it->first <= number ? kSyllables[it->syllable] : std::string_view();
}

std::optional<char> Pinyin::quickLetter(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  char16_t c = utf16At(utf8, 0);
  // A character above U+FFFF arrives here as its high surrogate, which is outside the table, and
  // so ends as '#'.
  if (char letter = firstLetter(c)) return static_cast<char>(letter - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return '#';
}

Pinyin::Conversion Pinyin::convert(std::string_view utf8) {
  Conversion out;
  auto bytes = gb18030(utf8);
  if (!bytes) return out;
  const std::string& b = *bytes;
  for (std::size_t i = 0; i < b.size();) {
    auto lead = static_cast<unsigned char>(b[i]);
    if (lead < 0x80) {
      char c = static_cast<char>(lead > 0x5F ? lead - 0x20 : lead);
      out.full += c;
      out.initials += c;
      ++i;
      continue;
    }
    // A four-byte sequence has a digit second; everything else here is two bytes.
    bool four = i + 1 < b.size() && b[i + 1] >= 0x30 && b[i + 1] <= 0x39;
    // All four bytes are skipped together, since the digits inside the sequence would otherwise be
    // copied as ASCII.
    if (four) {
      i += 4;
      continue;
    }
    if (i + 1 >= b.size()) break;
    auto trail = static_cast<unsigned char>(b[i + 1]);
    i += 2;
    // GB2312 characters have both bytes at 0xA1 or above; other two-byte codes have no row-cell
    // number.
    if (lead < 0xA1 || trail < 0xA1) continue;
    // For 中, bytes D6 D0, this gives row 54 and cell 48, so number 5448.
    std::string_view s = syllable((lead - 0xA0) * 100 + (trail - 0xA0));
    if (s.empty()) continue;
    out.full += s;
    out.initials += s[0];
  }
  return out;
}

}  // namespace base
