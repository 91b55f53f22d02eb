#pragma once

// Text helpers: user text with mentions and face codes as rich-text segments,
// and simple tests of e-mail addresses and Chinese text.
//
// Segments are dictionaries {"c": content, "t": type}: type 1 plain text (also
// the "@" before each mention), 2 a mention {"uid": 64-bit id, "name": name},
// 6 a face code "(#name)". A mention is written "@" id "(#" name "#)".

#include <string>
#include <string_view>

#include "platform/base/Value.h"

class ZEStringExtend {
 public:
  static std::string stringWithUTF8String(const char* text, std::string_view defaultValue);
  // U+4E00 up to, not including, U+A000.
  static bool isChineseCharacter(char16_t unit);
  // Every UTF-16 unit is a Chinese character (true for the empty text).
  static bool isChineseString(std::string_view text);
  // Some part of the text looks like an e-mail address.
  static bool isValidateEmail(std::string_view text);
  // The text split into plain, mention and face segments, in order; joining the
  // texts gives back the text. Empty text gives an empty array.
  static base::ArrayRef richTextContent(std::string_view text);

 private:
  static void richTextUserContent(std::string_view mention, const base::ArrayRef& output);
  static void richTextEmoticonOrPlanTextContent(std::string_view text, const base::ArrayRef& output);
  static void removeTempSpace(const base::ArrayRef& output, std::size_t index);
};
