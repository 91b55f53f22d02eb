// libFuzzer target: the tokens of a composer draft read back from its file (a
// property list) against the draft's text, then sent. Tokens kept must lie on the
// text, and the sent text must be valid UTF-8.
//
// Input: the property list of a draft {"content": text, "tokens": [...]}.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout/EditorTokens.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::Value draft = base::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!draft.isDictionary()) return 0;
  const base::Value& content = draft.dictionaryValue()->get("content");
  if (!content.isString() || !base::isValidUtf8(content.stringValue())) return 0;
  std::string_view text = content.stringValue();
  auto tokens = EditorTokens::fromValue(draft.dictionaryValue()->get("tokens"), text);
  const std::size_t length = base::utf16Length(text);
  std::size_t end = 0;
  for (const auto& t : tokens) {
    if (t.start < end || t.start + t.length > length) __builtin_trap();
    end = t.start + t.length;
  }
  EditorTokens table;
  table.setText(text, tokens);
  for (auto wire : {EditorTokens::Wire::MentionEndsWithBlank, EditorTokens::Wire::MarksRemoved})
    if (!base::isValidUtf8(table.wireText(text, wire))) __builtin_trap();
  return 0;
}
