#pragma once

// The fonts the client knows by name, and the font files that stand in for them.
// Latin text is set in Liberation Sans, Chinese in WenQuanYi Micro Hei (both installed
// by scripts/setup); every entry names a second file that supplies the glyphs the
// first one lacks. Emoji come from the colour emoji font behind both
// (FreeTypeTextMeasurer::kEmojiFontPath).

#include <string_view>

namespace gfx {

struct FontFile {
  std::string_view path;
  int faceIndex = 0;
};

struct FontTableEntry {
  std::string_view name;  // the name the application asks for ("System", "Arial", ...)
  FontFile primary;
  FontFile fallback;
  bool bold = false;  // drawn bolder where the file itself is not bold
};

class FontTable {
 public:
  // The entry for a font name (compared without regard to ASCII case), or nullptr.
  static const FontTableEntry* find(std::string_view name);
  static const FontTableEntry& system();
  static const FontTableEntry& boldSystem();
};

}  // namespace gfx
