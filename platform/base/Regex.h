#pragma once

// Regular expressions over ICU (the syntax the application's patterns are
// written in). Text is UTF-8; ranges are given both in UTF-16 units, as the
// text layer counts, and in bytes. Invalid UTF-8 is read with U+FFFD in place of
// each bad sequence, and ranges then refer to that repaired text.

#include <unicode/uversion.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace base {

struct RegexGroup {
  bool matched = false;      // an optional group that took no part is not matched
  std::size_t location = 0;  // UTF-16 units
  std::size_t length = 0;    // UTF-16 units
  std::size_t byteOffset = 0;
  std::size_t byteLength = 0;
  std::string text;
};

struct RegexMatch {
  std::vector<RegexGroup> groups;  // [0] the whole match, then each capture group
  const RegexGroup& whole() const { return groups.front(); }
  const std::string& text() const { return groups.front().text; }
};

class Regex {
 public:
  enum Option : unsigned {
    None = 0,
    CaseInsensitive = 1,
    Multiline = 2,  // ^ and $ at line ends
    DotAll = 4,     // . matches line ends
  };

  // An error for a pattern ICU refuses (domain "RegexErrorDomain", code the ICU
  // error, message with the offset).
  static Result<Regex> compile(std::string_view pattern, unsigned options = None);

  const std::string& pattern() const { return pattern_; }

  // The whole text matches.
  bool matches(std::string_view text) const;
  // Some part of the text matches.
  bool contains(std::string_view text) const;
  std::optional<RegexMatch> firstMatch(std::string_view text) const;
  std::vector<RegexMatch> findAll(std::string_view text) const;
  // The pieces between matches, in order, with the text of every capture group
  // of each match placed between its neighbours (so a pattern in parentheses
  // keeps its separators). Empty pieces are kept; a text without a match gives
  // one piece, the empty text gives none.
  std::vector<std::string> split(std::string_view text) const;
  // Every match replaced by `replacement`, where $n stands for group n and \$ for
  // a dollar sign; an error for a bad replacement.
  Result<std::string> replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled);

  std::string pattern_;
  std::shared_ptr<const icu::RegexPattern> compiled_;
};

}  // namespace base
