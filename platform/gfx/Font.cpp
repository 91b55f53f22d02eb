/*
 * Looks names up in the font table and asks the current measurer for vertical metrics on every
 * call, keeping none in the font.
 */
#include "platform/gfx/Font.h"

#include "platform/gfx/TextMeasurer.h"

namespace gfx {

std::optional<Font> Font::withName(std::string_view name, double size) {
  // A negative size becomes 0 in the constructor.
  if (const FontTableEntry* e = FontTable::find(name)) return Font(*e, size);
  return std::nullopt;
}

double Font::lineHeight() const { return TextMeasurer::current()->metrics(*this).lineHeight; }
double Font::ascender() const { return TextMeasurer::current()->metrics(*this).ascender; }
double Font::descender() const { return TextMeasurer::current()->metrics(*this).descender; }

}  // namespace gfx
