/*
 * Keeps an editor's picker tokens as a table of UTF-16 ranges beside its text. The table is
 * ordered by start and free of overlaps, and the code that walks it leans on both. insert() and
 * deleteTokenHitBy() change view and table together, while willReplace() has to hear of other
 * edits before they happen. Since a position alone proves nothing, the text there is checked for
 * the marks of its kind before it is sent as a token, deleted whole or restored from a draft.
 */
#include "layout/EditorTokens.h"

#include <algorithm>

#include "platform/base/Utf16.h"
#include "platform/ui/TextView.h"

namespace {

constexpr const char* kZeroWidthSpace = "\u200B";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The wire form of a token's text: its marks removed, a mention's end a blank or nothing.
std::string tokenWire(std::string text, EditorTokens::Kind kind, EditorTokens::Wire wire) {
  auto strip = [&](std::string_view head, std::string_view tail, std::string_view tailAs) {
    if (text.starts_with(head)) text.erase(0, head.size());
    if (text.ends_with(tail)) text.replace(text.size() - tail.size(), tail.size(), tailAs);
  };
  // A mention "[@@12(#Bo#)@]" becomes "@12(#Bo#)" plus a blank or nothing, and a face "[#(#ok)#]"
  // becomes "(#ok)".
  switch (kind) {
    case EditorTokens::Kind::Mention:
      strip("[@", "@]", wire == EditorTokens::Wire::MentionEndsWithBlank ? " " : "");
      break;
    case EditorTokens::Kind::Face:
      strip("[#", "#]", "");
      break;
    case EditorTokens::Kind::Topic:
      break;
  }
  return text;
}

// Typed text as sent: an "@" followed by a digit would start a mention code
// ("@" uid "(#" name "#)") at the server; a zero-width space after it keeps it text.
std::string inertText(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  // Going byte by byte is enough in UTF-8, where "@" and digits never occur inside a longer
  // character. An "@" at the end of the run needs no guard, as a token behind it starts with "@",
  // "(" or "#" on the wire.
  for (std::size_t i = 0; i < typed.size(); ++i) {
    out += typed[i];
    if (typed[i] == '@' && i + 1 < typed.size() && isDigit(typed[i + 1])) out += kZeroWidthSpace;
  }
  return out;
}

// Whether `text` is a token of the kind as the editor writes it.
bool isTokenText(std::string_view text, EditorTokens::Kind kind) {
  // The least sizes are those of the marks with nothing between them: 9 for "[@@(##)@]", 7 for
  // "[#(#)#]" and 2 for "##". They keep opening and closing marks from sharing characters, so a
  // lone "#" is no topic.
  switch (kind) {
    case EditorTokens::Kind::Mention:
      return text.size() >= 9 && text.starts_with("[@@") && text.ends_with("#)@]") &&
             text.find("(#") != text.npos;
    case EditorTokens::Kind::Face:
      return text.size() >= 7 && text.starts_with("[#(#") && text.ends_with(")#]");
    case EditorTokens::Kind::Topic:
      return text.size() >= 2 && text.front() == '#' && text.back() == '#';
  }
  return false;
}

}  // namespace

std::string EditorTokens::mentionText(std::string_view uid, std::string_view name) {
  return "[@@" + std::string(uid) + "(#" + std::string(name) + "#)@]";
}

std::string EditorTokens::faceText(std::string_view name) { return "[#(#" + std::string(name) + ")#]"; }

std::string EditorTokens::topicText(std::string_view title) { return "#" + std::string(title) + "#"; }

void EditorTokens::insert(ui::TextView& view, Kind kind, const std::string& text) {
  if (text.empty()) return;
  std::string current = view.text();
  ui::TextRange at =
      current.empty() ? ui::TextRange{0, 0} : view.selectedRange().clampedTo(base::utf16Length(current));
  // The table moves first, while its positions still match the old text, and the new token joins
  // afterwards so that this shift cannot touch it.
  willReplace(at, text);
  std::size_t caret = ui::replaceTextRange(current, at, text);
  view.setText(current);
  view.setSelectedRange({caret, 0});
  tokens_.push_back({kind, at.location, base::utf16Length(text)});
  std::sort(tokens_.begin(), tokens_.end(), [](const Token& a, const Token& b) { return a.start < b.start; });
}

void EditorTokens::willReplace(ui::TextRange range, std::string_view replacement) {
  const std::size_t end = range.location + range.length;
  const std::size_t added = base::utf16Length(replacement);
  std::vector<Token> kept;
  for (Token t : tokens_) {
    const std::size_t tokenEnd = t.start + t.length;
    if (tokenEnd <= range.location) {
      kept.push_back(t);  // before the edit (typing right behind it leaves it whole)
    } else if (t.start >= end) {
      // For example, replacing 1 unit at 2 by 3 units moves a token from 5 to 7.
      t.start = t.start + added - range.length;  // behind it: moves
      kept.push_back(t);
    }
    // Otherwise the edit lands inside the token: it is text from now on.
  }
  tokens_ = std::move(kept);
}

bool EditorTokens::deleteTokenHitBy(ui::TextView& view, ui::TextRange range) {
  for (const Token& t : tokens_) {
    // Only the place where the deletion begins counts. A backspace right behind a token at 5 of
    // length 9 has location 13, the token's last unit, and so hits it.
    if (range.location < t.start || range.location >= t.start + t.length) continue;
    std::string text = view.text();
    // Text set past the table (by code that did not say so) holds no token here.
    if (!isTokenText(base::utf16Substring(text, t.start, t.length), t.kind)) return false;
    // A copy, because willReplace() replaces the table that t refers to; for the same reason the
    // loop must not go on afterwards.
    ui::TextRange whole{t.start, t.length};
    willReplace(whole, "");
    ui::replaceTextRange(text, whole, "");
    view.setText(text);
    view.setSelectedRange({whole.location, 0});
    return true;
  }
  return false;
}

void EditorTokens::setText(std::string_view text, const std::vector<Token>& tokens) {
  tokens_.clear();
  std::u16string units = base::utf8ToUtf16(text);
  for (const Token& t : tokens) {
    // Written as a subtraction so that a huge stored length cannot wrap around and pass.
    if (t.length == 0 || t.start > units.size() || t.length > units.size() - t.start) continue;
    // Compares with the last kept token only, so the tokens have to come in order of start.
    if (!tokens_.empty() && t.start < tokens_.back().start + tokens_.back().length) continue;  // overlap
    if (!isTokenText(base::utf16ToUtf8(std::u16string_view(units).substr(t.start, t.length)), t.kind))
      continue;
    tokens_.push_back(t);
  }
}

std::string EditorTokens::wireText(std::string_view editorText, Wire wire) const {
  std::u16string units = base::utf8ToUtf16(editorText);
  std::string out;
  std::size_t at = 0;
  for (const Token& t : tokens_) {
    // A token passed over leaves `at` alone, so its characters go out with the next typed run and
    // get the same "@" treatment.
    if (t.start < at || t.start + t.length > units.size()) continue;  // the table no longer fits the text
    std::string token = base::utf16ToUtf8(std::u16string_view(units).substr(t.start, t.length));
    if (!isTokenText(token, t.kind)) continue;  // nor does it here: that text is typed text
    out += inertText(base::utf16ToUtf8(std::u16string_view(units).substr(at, t.start - at)));
    out += tokenWire(std::move(token), t.kind, wire);
    at = t.start + t.length;
  }
  out += inertText(base::utf16ToUtf8(std::u16string_view(units).substr(std::min(at, units.size()))));
  return out;
}

base::Value EditorTokens::toValue() const {
  auto list = base::Array::make();
  for (const Token& t : tokens_)
    list->push(base::Dictionary::make({{"kind", static_cast<long long>(t.kind)},
                                       {"start", static_cast<long long>(t.start)},
                                       {"length", static_cast<long long>(t.length)}}));
  return base::Value(list);
}

std::vector<EditorTokens::Token> EditorTokens::fromValue(const base::Value& stored, std::string_view text) {
  std::vector<Token> tokens;
  if (auto list = stored.arrayValue()) {
    for (const base::Value& entry : *list) {
      auto dict = entry.dictionaryValue();
      if (!dict) continue;
      std::int64_t kind = dict->get("kind").intValue(), start = dict->get("start").intValue(),
                   length = dict->get("length").intValue();
      // Checked while still signed, as a negative number would become a huge position. The kind is
      // stored as its number, so reordering Kind would change what saved drafts mean, and the
      // upper bound needs Topic to stay last.
      if (kind < 0 || kind > static_cast<std::int64_t>(Kind::Topic) || start < 0 || length <= 0) continue;
      tokens.push_back(
          {static_cast<Kind>(kind), static_cast<std::size_t>(start), static_cast<std::size_t>(length)});
    }
  }
  std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.start < b.start; });
  EditorTokens checked;
  checked.setText(text, tokens);
  return checked.tokens();
}
