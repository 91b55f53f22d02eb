#pragma once

// Chinese names in Latin letters, for sorting, indexing and searching people.
//
// Two independent tables, made once from ICU's Han-Latin transliteration by
// tools/pinyin (scripts/generate-pinyin) and kept in PinyinTables.inc:
//   - one first letter for every code point from U+4E00 to U+9FA5, read by
//     quickLetter();
//   - one toneless syllable for every GB2312 character that has a reading, keyed by
//     its row-cell number (row x 100 + cell; 啊, bytes B0 A1, is 1601), read by
//     convert() through the text's GB18030 encoding.
// A character with several readings has one in each table, and the two need not
// agree: 长 files under Z as a first letter and is written CHANG in full.

#include <optional>
#include <string>
#include <string_view>

namespace base {

class Pinyin {
 public:
  // The lower-case first letter of the reading of `c` (a to z, never i, u or v);
  // 0 outside U+4E00..U+9FA5.
  static char firstLetter(char32_t c);
  // The upper-case toneless syllable ("LUE" for 略) of a GB2312 row-cell number;
  // empty for a number without one.
  static std::string_view syllable(int gbNumber);

  // The index letter of a text, from its first UTF-16 unit: the upper-case first
  // letter of a character of the table, a Latin letter made upper case, "#" for
  // anything else; nothing for an empty text.
  static std::optional<char> quickLetter(std::string_view utf8);

  struct Conversion {
    std::string initials;  // the first letter of each syllable, other characters as in `full`
    std::string full;      // the syllables joined without separators
  };
  // The whole text in pinyin: Chinese characters as their syllables, ASCII upper-cased
  // (the lower row of punctuation moves with it: ` { | } ~ DEL become @ [ \ ] ^ _),
  // everything else (full-width forms, emoji, characters outside GB2312) dropped.
  // Text that is not UTF-8 gives two empty strings.
  static Conversion convert(std::string_view utf8);
};

}  // namespace base
