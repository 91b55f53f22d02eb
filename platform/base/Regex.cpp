/*
 * Runs ICU regular expressions over UTF-8 text and reports results in both UTF-16 and byte
 * positions. Regex::compile yields an object holding a shared, constant pattern, and each search
 * makes its own matcher from it, so searches share no match state. The text first becomes a
 * Subject, whose index table turns the matcher's UTF-16 positions back into slices of the repaired
 * UTF-8.
 */
#include "platform/base/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/base/Utf16.h"

namespace base {

namespace {

const char kDomain[] = "RegexErrorDomain";

// The text as ICU reads it, with a table from UTF-16 index to byte offset in
// the (repaired) UTF-8 text.
struct Subject {
  std::string utf8;
  icu::UnicodeString utf16;
  // For a text of a one-byte, a two-byte and a four-byte character, the UTF-16 length is 4 and the
  // table is 0, 1, 3, 3, 7.
  std::vector<std::size_t> byteAt;  // size utf16.length() + 1

  explicit Subject(std::string_view text) : utf8(sanitizeUtf8(text)) {
    utf16 = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    byteAt.reserve(static_cast<std::size_t>(utf16.length()) + 1);
    std::size_t byte = 0;
    for (int32_t i = 0; i < utf16.length(); ++i) {
      byteAt.push_back(byte);
      char16_t u = utf16.charAt(i);
      if (U16_IS_LEAD(u) && i + 1 < utf16.length() && U16_IS_TRAIL(utf16.charAt(i + 1))) {
        byteAt.push_back(byte);  // the middle of a pair maps to the pair's start
        byte += 4;
        ++i;
      } else {
        // Byte lengths follow from the code unit alone because utf8 is already repaired; the
        // replacement character U+FFFD takes three bytes like its neighbours.
        byte += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
      }
    }
    // The extra last entry lets an end position equal to the text's length be looked up.
    byteAt.push_back(byte);
  }

  RegexGroup group(int32_t start, int32_t end) const {
    RegexGroup g;
    // ICU reports -1 for a group that took no part, which leaves the result unmatched.
    if (start < 0 || end < start) return g;
    g.matched = true;
    g.location = static_cast<std::size_t>(start);
    g.length = static_cast<std::size_t>(end - start);
    g.byteOffset = byteAt[g.location];
    g.byteLength = byteAt[static_cast<std::size_t>(end)] - g.byteOffset;
    g.text = utf8.substr(g.byteOffset, g.byteLength);
    return g;
  }

  std::string slice(int32_t start, int32_t end) const {
    std::size_t from = byteAt[static_cast<std::size_t>(start)];
    return utf8.substr(from, byteAt[static_cast<std::size_t>(end)] - from);
  }
};

// Call it only after a successful find on m. The result has groupCount() + 1 entries even if
// reading a group fails, so whole() and text() have an entry to return.
RegexMatch currentMatch(const icu::RegexMatcher& m, const Subject& s) {
  RegexMatch match;
  UErrorCode status = U_ZERO_ERROR;
  for (int32_t g = 0; g <= m.groupCount(); ++g) {
    int32_t start = m.start(g, status);
    int32_t end = m.end(g, status);
    match.groups.push_back(U_SUCCESS(status) ? s.group(start, end) : RegexGroup{});
  }
  return match;
}

}  // namespace

Regex::Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled)
    : pattern_(std::move(pattern)), compiled_(std::move(compiled)) {}

Result<Regex> Regex::compile(std::string_view pattern, unsigned options) {
  uint32_t flags = 0;
  if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & Multiline) flags |= UREGEX_MULTILINE;
  if (options & DotAll) flags |= UREGEX_DOTALL;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::string clean = sanitizeUtf8(pattern);
  // Held by unique_ptr so that a pattern returned along with a failure status is still freed.
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(clean.data(), static_cast<int32_t>(clean.size()))), flags,
      parseError, status));
  if (U_FAILURE(status) || !compiled)
    return Error{kDomain, static_cast<long long>(status),
                 std::string("bad pattern (") + u_errorName(status) + ") at offset " +
                     std::to_string(parseError.offset),
                 nullptr};
  // Keeps the caller's pattern text as given, while ICU compiled the repaired copy. Copies of a
  // Regex share the compiled pattern.
  return Regex(std::string(pattern), std::shared_ptr<const icu::RegexPattern>(std::move(compiled)));
}

bool Regex::matches(std::string_view text) const {
  Subject s(text);
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to s.utf16 without copying it, so the Subject must outlive the matcher,
  // here and in the other searches.
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(s.utf16, status));
  if (U_FAILURE(status)) return false;
  bool result = m->matches(status);
  return U_SUCCESS(status) && result;
}

bool Regex::contains(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
  Subject s(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(s.utf16, status));
  // Status is tested again after find, since a search can fail midway, for instance when ICU runs
  // out of backtracking space.
  if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
  return currentMatch(*m, s);
}

// An error partway ends the loop and keeps the matches found so far. Empty matches do not stall
// it, as ICU moves on after each.
std::vector<RegexMatch> Regex::findAll(std::string_view text) const {
  std::vector<RegexMatch> out;
  Subject s(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(s.utf16, status));
  if (U_FAILURE(status)) return out;
  while (m->find(status) && U_SUCCESS(status)) out.push_back(currentMatch(*m, s));
  return out;
}

std::vector<std::string> Regex::split(std::string_view text) const {
  std::vector<std::string> out;
  if (text.empty()) return out;
  Subject s(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(s.utf16, status));
  if (U_FAILURE(status)) return {s.utf8};
  // End of the previous match, where the next piece starts. Splitting "a,b" by "(,)" finds 1 to 2:
  // it adds "a" and ",", sets last to 2, and the final slice adds "b".
  int32_t last = 0;
  while (m->find(status) && U_SUCCESS(status)) {
    int32_t start = m->start(status);
    int32_t end = m->end(status);
    out.push_back(s.slice(last, start));
    for (int32_t g = 1; g <= m->groupCount(); ++g) {
      int32_t gs = m->start(g, status);
      int32_t ge = m->end(g, status);
      // A group that took no part still adds an empty text, so each match contributes the same
      // number of entries.
      out.push_back(gs >= 0 ? s.slice(gs, ge) : std::string());
    }
    last = end;
  }
  // The rest after the last match: the whole text when nothing matched, or an empty piece when a
  // match ended the text.
  out.push_back(s.slice(last, s.utf16.length()));
  return out;
}

Result<std::string> Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  Subject s(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(compiled_->matcher(s.utf16, status));
  if (U_FAILURE(status)) return s.utf8;
  std::string cleanReplacement = sanitizeUtf8(replacement);
  // ICU expands the group references itself: with pattern "(a)-(b)" and replacement "$2-$1", "a-b"
  // becomes "b-a". A reference to a group the pattern lacks sets a failure status.
  icu::UnicodeString result =
      m->replaceAll(icu::UnicodeString::fromUTF8(icu::StringPiece(
                        cleanReplacement.data(), static_cast<int32_t>(cleanReplacement.size()))),
                    status);
  if (U_FAILURE(status))
    return Error{kDomain, static_cast<long long>(status),
                 std::string("bad replacement (") + u_errorName(status) + ")", nullptr};
  std::string out;
  result.toUTF8String(out);
  return out;
}

}  // namespace base
