/*
 * Measures text by arithmetic alone, without reading a font file: a code point falls into a class,
 * the class has a percentage of the point size, and widths are sums of those. width and clusters
 * share percentOf, so they agree up to rounding, and the font contributes only its point size.
 */
#include "platform/gfx/FixedMetricsTextMeasurer.h"

#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

// Includes the zero-width joiner and variation selectors, so they take no width and stay with the
// preceding cluster.
bool isCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||  // Hangul Jamo
         (c >= 0x2E80 && c <= 0x303E) ||  // CJK radicals, symbols and punctuation
         (c >= 0x3041 && c <= 0x33FF) ||  // kana, bopomofo, CJK compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
         (c >= 0xA000 && c <= 0xA4CF) ||  // Yi
         (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||  // full-width signs
         c >= 0x10000;                    // emoji and supplementary ideographs
}

}  // namespace

// The order matters: the punctuation range also spans letters and digits, so those must be taken
// out before it is tested.
FixedMetricsTextMeasurer::CharClass FixedMetricsTextMeasurer::classify(char32_t c) {
  if (c == '\n' || c == '\r' || isCombiningMark(c)) return CharClass::Zero;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return CharClass::Letter;
  if (c >= '0' && c <= '9') return CharClass::Digit;
  if (c == ' ') return CharClass::Space;
  if (c > 0x20 && c < 0x7F) return CharClass::Punctuation;  // what is left of printable ASCII
  if (isWide(c)) return CharClass::Wide;
  return CharClass::Other;
}

int FixedMetricsTextMeasurer::percentOf(char32_t c) const {
  switch (classify(c)) {
    case CharClass::Wide:
      return p_.wide;
    case CharClass::Letter:
      return p_.letter;
    case CharClass::Digit:
      return p_.digit;
    case CharClass::Space:
      return p_.space;
    case CharClass::Punctuation:
      return p_.punctuation;
    case CharClass::Other:
      return p_.other;
    case CharClass::Zero:
      return 0;
  }
  return 0;
}

FontMetrics FixedMetricsTextMeasurer::metrics(const Font& font) {
  double s = font.pointSize();
  return {s * p_.ascender / 100, s * p_.descender / 100, s * (p_.ascender + p_.descender) / 100};
}

double FixedMetricsTextMeasurer::width(const Font& font, std::string_view utf8) {
  // Summing whole percentages keeps rounding errors from piling up over long text; at 50 percent a
  // letter, two letters at 16 points give 16 * 100 / 100 = 16.
  long long total = 0;
  for (std::size_t i = 0; i < utf8.size();) total += percentOf(utf::decodeUtf8(utf8, i));
  return font.pointSize() * static_cast<double>(total) / 100;
}

std::vector<TextCluster> FixedMetricsTextMeasurer::clusters(const Font& font, std::string_view utf8) {
  std::vector<TextCluster> out;
  double s = font.pointSize();
  // Decoding moves i past the code point, so i - start is its length in bytes.
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t start = i;
    char32_t c = utf::decodeUtf8(utf8, i);
    // A mark extends the previous cluster without widening it: "e" followed by the two bytes of
    // U+0301 is one cluster of length 3. A mark at the very start has nothing to join and opens a
    // cluster of width 0.
    if (isCombiningMark(c) && !out.empty()) {
      out.back().length = i - out.back().offset;
      continue;
    }
    out.push_back({start, i - start, s * percentOf(c) / 100});
  }
  return out;
}

}  // namespace gfx
