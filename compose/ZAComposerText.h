#pragma once

// The editor form of composer texts and what is sent. Faces and mentions are put
// in by the pickers as tokens (EditorTokens: "[#(#name)#]", "[@@uid(#name#)@]"),
// kept beside the text; one backspace on a token removes the whole token, and
// only tokens are sent as faces and mentions. Lengths are in UTF-16 units, as the
// text views count them.

#include <string>
#include <string_view>

#include "layout/EditorTokens.h"
#include "platform/ui/TextField.h"

namespace ui {
class TextView;
}

namespace composer_text {

// Whether a typed change fits the limit: a change that inserts at least as much
// as it replaces is refused when the current length plus the new text's length
// passes `limit` (the replaced range is not subtracted); deleting always fits.
bool fitsLimit(std::size_t currentLength, ui::TextRange range, std::string_view replacement,
               std::size_t limit);

// What a composer answers its text view about an edit (after its own checks).
enum class Edit {
  kAllowed,       // the view makes the edit; the tokens follow it
  kRefused,       // over the limit
  kTokenRemoved,  // a backspace on a token removed the whole token instead
};
Edit checkEdit(EditorTokens& tokens, ui::TextView& view, ui::TextRange range, std::string_view replacement,
               std::size_t limit);

// The friends the picker handed over ({"fuid", "fname"} records), in its order, as
// mention tokens at the caret.
void insertMentions(EditorTokens& tokens, ui::TextView& view, const base::ArrayRef& friends);

}  // namespace composer_text
