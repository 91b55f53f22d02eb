#include "compose/ZAComposerText.h"

#include <algorithm>

#include "platform/base/Strings.h"
#include "platform/base/Utf16.h"
#include "platform/ui/TextView.h"

namespace composer_text {

namespace {
void removeAll(std::string& s, std::string_view what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
    s.erase(at, what.size());
}
}  // namespace

std::string faceToken(const std::string& faceName) { return "[#(#" + faceName + ")#]"; }

std::string mentionToken(const std::string& uid, const std::string& name) {
  return "[@@" + uid + "(#" + name + "#)@]";
}

std::string recordWireText(std::string_view editorText) {
  std::string s(editorText);
  removeAll(s, "[#");
  removeAll(s, "#]");
  removeAll(s, "[@");
  s = base::replaceAll(std::move(s), "@]", " ");
  return s;
}

std::string diaryWireText(std::string_view editorText) {
  std::string s(editorText);
  for (auto mark : {"[#", "#]", "[@", "@]"}) removeAll(s, mark);
  return s;
}

bool fitsLimit(std::size_t currentLength, ui::TextRange range, std::string_view replacement,
               std::size_t limit) {
  const std::size_t added = base::utf16Length(replacement);
  if (added < range.length) return true;
  return currentLength + added <= limit;
}

bool removeTextArea(ui::TextView& textView, ui::TextRange range, std::u16string_view startFlag,
                    std::u16string_view endFlag, bool isDelete) {
  std::u16string text = base::utf8ToUtf16(textView.text());
  if (text.empty()) return false;
  constexpr std::size_t npos = std::u16string::npos;
  const std::size_t p = range.location;
  std::size_t end = p <= text.size() ? text.find(endFlag, p) : npos;
  // The backward searches cover the text up to and including position p.
  std::u16string_view head(text.data(), std::min(text.size(), p + 1));
  const std::size_t start = head.rfind(startFlag);
  const std::size_t lastEnd = head.rfind(endFlag);
  if (lastEnd != npos && start != npos && start < lastEnd) end = lastEnd;
  if (end == npos || p < end || p >= end + endFlag.size() || start == npos) return false;
  if (isDelete) {
    text.erase(start, end + endFlag.size() - start);
    textView.setText(base::utf16ToUtf8(text));
    textView.setSelectedRange({start, 0});
  } else {
    textView.setSelectedRange({end + endFlag.size(), 0});
  }
  return true;
}

void insertToken(ui::TextView& textView, const std::string& token) {
  if (textView.text().empty()) {
    textView.setText(token);
    textView.setSelectedRange({base::utf16Length(token), 0});
    return;
  }
  std::string text = textView.text();
  ui::TextRange at = textView.selectedRange().clampedTo(base::utf16Length(text));
  std::size_t caret = ui::replaceTextRange(text, at, token);
  textView.setText(text);
  textView.setSelectedRange({caret, 0});
}

}  // namespace composer_text
