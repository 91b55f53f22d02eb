#pragma once

// A measurer with stated metrics, for layout tests whose expectations are worked out
// by hand. Every character has an advance by its class, as a percentage of the font
// size; with the defaults a 10-point font gives:
//   CJK and other wide characters (Han, kana, Hangul, CJK and full-width punctuation,
//   characters beyond U+FFFF such as emoji)        10 (100 %)
//   Latin letters A-Z a-z, digits 0-9 and others      5 ( 50 %)
//   space U+0020 and ASCII punctuation              2.5 ( 25 %)
//   line feed, carriage return and combining marks    0
// ascender 10 (100 %), descender 2 (20 %), line height 12 (their sum).
// Widths are summed in whole percents before scaling, so they come out exact.

#include "platform/gfx/TextMeasurer.h"

namespace gfx {

class FixedMetricsTextMeasurer : public TextMeasurer {
 public:
  struct Percentages {
    int wide = 100;
    int letter = 50;
    int digit = 50;
    int space = 25;
    int punctuation = 25;
    int other = 50;
    int ascender = 100;
    int descender = 20;
  };
  enum class CharClass { Wide, Letter, Digit, Space, Punctuation, Other, Zero };

  FixedMetricsTextMeasurer() = default;
  explicit FixedMetricsTextMeasurer(Percentages p) : p_(p) {}

  static CharClass classify(char32_t c);
  int percentOf(char32_t c) const;

  using TextMeasurer::width;
  FontMetrics metrics(const Font& font) override;
  double width(const Font& font, std::string_view utf8) override;
  std::vector<TextCluster> clusters(const Font& font, std::string_view utf8) override;

 private:
  Percentages p_;
};

}  // namespace gfx
