#pragma once

// The editor form of composer texts and what is sent. A face is held as
// "[#(#name)#]" and a mention as "[@@uid(#name#)@]"; one backspace on either
// character of a token's closing mark removes the whole token. Lengths are in
// UTF-16 units, as the text views count them.

#include <string>
#include <string_view>

#include "platform/ui/TextField.h"

namespace ui {
class TextView;
}

namespace composer_text {

std::string faceToken(const std::string& faceName);
std::string mentionToken(const std::string& uid, const std::string& name);

// The record's sent form: "[#", "#]" and "[@" removed, then every "@]" made one blank.
std::string recordWireText(std::string_view editorText);
// The diary's sent form: all four marks removed.
std::string diaryWireText(std::string_view editorText);

// Whether a typed change fits the limit: a change that inserts at least as much
// as it replaces is refused when the current length plus the new text's length
// passes `limit` (the replaced range is not subtracted); deleting always fits.
bool fitsLimit(std::size_t currentLength, ui::TextRange range, std::string_view replacement,
               std::size_t limit);

// Removes the token whose closing mark the deletion at `range` hits (the mark
// pair `startFlag` / `endFlag`), putting the caret where the token began; true
// when it acted. Without `isDelete` the caret only moves behind the closing mark.
bool removeTextArea(ui::TextView& textView, ui::TextRange range, std::u16string_view startFlag,
                    std::u16string_view endFlag, bool isDelete);

// Puts `token` into the text view at its caret (the whole text when it is empty).
void insertToken(ui::TextView& textView, const std::string& token);

}  // namespace composer_text
