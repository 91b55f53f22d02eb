/*
 * Cuts user text into rich-text segments and offers a few simple text tests. richTextContent()
 * splits at mentions first, then hands the stretches between them to a second split at face codes.
 * Both levels put a space around their text before splitting and rely on removeTempSpace() to take
 * it off, which works because the padded ends are always plain text. All helpers append to the
 * same output array, so segments come out in reading order.
 */
#include "core/ZEStringExtend.h"

#include "platform/base/Regex.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Utf16.h"

namespace {

const base::Regex& mentionSplitter() {
  // The outer group captures the whole mention, so that split() returns it among the pieces
  // instead of dropping it as a separator.
  static const base::Regex re = *base::Regex::compile("(@\\d+\\(#[^#]+#\\))");
  return re;
}

const base::Regex& faceSplitter() {
  static const base::Regex re = *base::Regex::compile("(\\(#[^#]+\\))");
  return re;
}

const base::Regex& emailPattern() {
  static const base::Regex re =
      *base::Regex::compile("\\b([a-zA-Z0-9%_.+\\-]+)@([a-zA-Z0-9.\\-]+?\\.[a-zA-Z]{2,6})\\b");
  return re;
}

base::Value segment(base::Value content, int type) {
  return base::Value(base::Dictionary::make({{"c", std::move(content)}, {"t", type}}));
}

}  // namespace

std::string ZEStringExtend::stringWithUTF8String(const char* text, std::string_view defaultValue) {
  return text ? base::sanitizeUtf8(text) : std::string(defaultValue);
}

bool ZEStringExtend::isChineseCharacter(char16_t unit) { return unit >= 19968 && unit < 40960; }

bool ZEStringExtend::isChineseString(std::string_view text) {
  // A character beyond U+FFFF arrives as two surrogate units, which lie above the accepted range,
  // so a text that holds one gives false.
  for (char16_t unit : base::utf8ToUtf16(text)) {
    if (!isChineseCharacter(unit)) return false;
  }
  return true;
}

bool ZEStringExtend::isValidateEmail(std::string_view text) { return emailPattern().contains(text); }

base::ArrayRef ZEStringExtend::richTextContent(std::string_view text) {
  auto result = base::Array::make();
  if (text.empty()) return result;
  // Padding guarantees that the first and last segments are plain text, so the
  // padding can be taken off again without looking at what lies inside.
  std::string padded = " " + std::string(text) + " ";
  auto pieces = mentionSplitter().split(padded);
  if (pieces.empty()) pieces.push_back(padded);
  // Split pieces alternate: text, mention, text, mention, ..., text.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Two adjacent mentions have an empty piece between them. It is skipped by its content while i
    // still counts it, so odd positions remain mentions.
    if (pieces[i].empty()) continue;
    if (i % 2 == 1) {
      richTextUserContent(pieces[i], result);
    } else {
      richTextEmoticonOrPlanTextContent(pieces[i], result);
    }
  }
  // For "hi@5(#Bo#)" the segments are now " hi", "@", the mention and " "; this leaves "hi", "@"
  // and the mention.
  removeTempSpace(result, 0);
  return result;
}

void ZEStringExtend::richTextUserContent(std::string_view mention, const base::ArrayRef& output) {
  // "@" digits "(#" name "#)"
  std::size_t open = mention.find("(#");
  // In "@12(#Bo#)" open is 3, so the digits are the 2 characters from 1 and the name the 9 - 3 - 4
  // = 2 characters from 5. The 4 stands for "(#" and "#)".
  std::string_view digits = mention.substr(1, open - 1);
  std::string_view name = mention.substr(open + 2, mention.size() - open - 4);
  output->push(segment("@", 1));
  output->push(segment(base::Dictionary::make({{"uid", static_cast<long long>(base::toInt64(digits))},
                                               {"name", std::string(name)}}),
                       2));
}

void ZEStringExtend::richTextEmoticonOrPlanTextContent(std::string_view text, const base::ArrayRef& output) {
  // Remembers where this call's segments begin, so that the padding comes off them and not off
  // earlier ones.
  std::size_t start = output->count();
  std::string padded = " " + std::string(text) + " ";
  auto parts = faceSplitter().split(padded);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i % 2 == 1) {
      output->push(segment(parts[i], 6));
    } else if (!parts[i].empty()) {
      output->push(segment(parts[i], 1));
    }
  }
  removeTempSpace(output, start);
}

// Takes one space off the front of the segment at index and one off the end of the last segment.
// Both must be plain text that still has its padding, since the content is read as a string and
// cut unseen.
void ZEStringExtend::removeTempSpace(const base::ArrayRef& output, std::size_t index) {
  if (index >= output->count()) return;
  auto trimmed = [](const base::Value& seg, bool front) -> std::optional<std::string> {
    const std::string& c = seg.dictionaryValue()->get("c").stringValue();
    // A segment that was nothing but padding disappears, so no empty segment is stored.
    if (c == " ") return std::nullopt;
    return front ? c.substr(1) : c.substr(0, c.size() - 1);
  };
  base::Value first = output->at(index);
  output->removeAt(index);
  if (auto rest = trimmed(first, true)) output->insert(index, segment(*rest, 1));
  if (output->empty()) return;
  // Read again after the first cut, because both ends may belong to one segment: " a " becomes "a
  // " and then "a".
  base::Value last = output->at(output->count() - 1);
  output->removeAt(output->count() - 1);
  if (auto rest = trimmed(last, false)) output->push(segment(*rest, 1));
}
