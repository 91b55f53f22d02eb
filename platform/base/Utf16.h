#pragma once

// UTF-8 <-> UTF-16 conversions and UTF-16 indexing of UTF-8 text.
//
// The application measures text the way the phone platform did: in UTF-16 code
// units (lengths, ranges of regex matches, cursor positions). Strings are kept as
// UTF-8; these helpers translate. Invalid input never throws: each malformed
// UTF-8 sequence or lone surrogate becomes U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// What the decoder does with a surrogate written as a three-byte sequence, as some
// encoders write a lone "\ud83d": Replace reads it as malformed; Keep returns the
// surrogate itself, for callers that pair UTF-16 halves themselves.
enum class Surrogates { Replace, Keep };

// Decodes the code point at text[i] and advances i. Malformed input (bad lead
// byte, missing continuation, overlong form, surrogate unless kept, > U+10FFFF)
// gives U+FFFD and consumes one byte, so decoding always makes progress.
char32_t decodeUtf8(std::string_view text, std::size_t& i, Surrogates surrogates = Surrogates::Replace);
// Appends the UTF-8 form of cp; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

bool isValidUtf8(std::string_view text);
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// The text with every malformed sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

// Length of the text in UTF-16 code units.
std::size_t utf16Length(std::string_view text);
// The part of the text from UTF-16 unit `start`, `length` units long, clamped to
// the text. A surrogate pair cut in half leaves U+FFFD for its half.
std::string utf16Substring(std::string_view text, std::size_t start, std::size_t length);
// UTF-16 code unit at `index`, 0 past the end.
char16_t utf16At(std::string_view text, std::size_t index);

}  // namespace base
