#pragma once

#include <string_view>

#include "platform/base/Utf16.h"
#include "platform/ui/TextField.h"

namespace ui {

// What a backspace removes from a text with this selection: the selection, else the
// character before the caret (a surrogate pair as one); an empty range at the start.
inline TextRange backspaceRange(std::string_view text, TextRange selection) {
  if (selection.length > 0 || selection.location == 0) return {selection.location, selection.length};
  std::size_t start = selection.location - 1;
  char16_t c = base::utf16At(text, start);
  if (start > 0 && c >= 0xDC00 && c <= 0xDFFF) --start;
  return {start, selection.location - start};
}

}  // namespace ui
