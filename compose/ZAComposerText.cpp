/*
 * Checks typed edits against a length limit while keeping the tokens in step with the text, and
 * inserts picked friends as mention tokens.
 */
#include "compose/ZAComposerText.h"

#include "core/ZEJson.h"
#include "platform/base/Utf16.h"
#include "platform/ui/TextView.h"

namespace composer_text {

bool fitsLimit(std::size_t currentLength, ui::TextRange range, std::string_view replacement,
               std::size_t limit) {
  const std::size_t added = base::utf16Length(replacement);
  // At length 400 and limit 400, replacing 5 units with 3 passes here, but replacing 3 with 3
  // counts as 403 and is refused.
  if (added < range.length) return true;
  return currentLength + added <= limit;
}

Edit checkEdit(EditorTokens& tokens, ui::TextView& view, ui::TextRange range, std::string_view replacement,
               std::size_t limit) {
  const std::size_t length = view.length();
  if (!fitsLimit(length, range, replacement, limit)) return Edit::kRefused;
  bool backspace = range.length == 1 && replacement.empty() && range.location < length;
  if (backspace && tokens.deleteTokenHitBy(view, range)) return Edit::kTokenRemoved;
  // Reached only for an edit the view will make itself, and called before the text changes.
  tokens.willReplace(range, replacement);
  return Edit::kAllowed;
}

void insertMentions(EditorTokens& tokens, ui::TextView& view, const base::ArrayRef& friends) {
  if (!friends) return;
  for (const auto& item : *friends) {
    // Entries that are not dictionaries are skipped.
    if (!item.isDictionary()) continue;
    ZEJson f = ZEJson::jsonWithObject(item);
    tokens.insert(view, EditorTokens::Kind::Mention,
                  EditorTokens::mentionText(f.getStringForKey("fuid"), f.getStringForKey("fname")));
  }
}

}  // namespace composer_text
