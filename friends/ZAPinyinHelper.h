#pragma once

// Chinese names in Latin letters, as the friend list and the friend picker group,
// index and search friends by them. No state: the tables are the platform's
// (base::Pinyin), made once from ICU's Han-Latin transliteration.

#include <optional>
#include <string>
#include <string_view>

class ZAPinyinHelper {
 public:
  // The index letter of a text's first character: the upper-case first letter of a
  // Chinese character of U+4E00..U+9FA5 or of a Latin letter, "#" for anything else;
  // nothing for an empty text.
  static std::optional<std::string> quickConvert(std::string_view text);
  // The whole text in pinyin: `allCharString` gets the syllables ("ZHANGSAN"),
  // `firstCharString` their first letters ("ZS"); either may be null. Characters
  // outside GB2312 contribute nothing; text that is not UTF-8 gives two empty strings.
  static void convertFromChineseToPinyin(std::string_view text, std::string* firstCharString,
                                         std::string* allCharString);
  // The full pinyin; nothing for an empty text.
  static std::optional<std::string> pinyinFromChiniseString(std::string_view text);
};
