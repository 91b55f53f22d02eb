/*
 * A thin layer over base::Pinyin that hands its results out as strings and optionals.
 */
#include "friends/ZAPinyinHelper.h"

#include "platform/base/Pinyin.h"

std::optional<std::string> ZAPinyinHelper::quickConvert(std::string_view text) {
  auto letter = base::Pinyin::quickLetter(text);
  if (!letter) return std::nullopt;
  return std::string(1, *letter);
}

void ZAPinyinHelper::convertFromChineseToPinyin(std::string_view text, std::string* firstCharString,
                                                std::string* allCharString) {
  // Both forms are made in one conversion; a null pointer only drops the one not wanted.
  base::Pinyin::Conversion out = base::Pinyin::convert(text);
  if (firstCharString) *firstCharString = std::move(out.initials);
  if (allCharString) *allCharString = std::move(out.full);
}

std::optional<std::string> ZAPinyinHelper::pinyinFromChiniseString(std::string_view text) {
  // Only empty input gives nullopt; a text that converts to nothing gives an empty string.
  if (text.empty()) return std::nullopt;
  std::string full;
  convertFromChineseToPinyin(text, nullptr, &full);
  return full;
}
