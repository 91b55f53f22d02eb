#pragma once

// A font: one entry of the font table at a size in points. A small value; two fonts
// are equal when they name the same entry at the same size.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/gfx/FontTable.h"

namespace gfx {

class Font {
 public:
  // The 12-point system font.
  Font() : entry_(&FontTable::system()), size_(12) {}

  static Font systemFont(double size) { return Font(FontTable::system(), size); }
  static Font boldSystemFont(double size) { return Font(FontTable::boldSystem(), size); }
  // A font by name ("Arial", "HelveticaNeue-Bold", "System Bold", ...); nothing when
  // the name is unknown, as the phone answers for a font it does not have.
  static std::optional<Font> withName(std::string_view name, double size);

  std::string_view name() const { return entry_->name; }
  double pointSize() const { return size_; }
  bool isBold() const { return entry_->bold; }
  const FontTableEntry& entry() const { return *entry_; }
  Font withSize(double size) const { return Font(*entry_, size); }

  // Vertical metrics in points, from the current text measurer (TextMeasurer.h).
  double lineHeight() const;
  double ascender() const;
  double descender() const;  // positive: the distance below the baseline

  bool operator==(const Font& o) const { return entry_ == o.entry_ && size_ == o.size_; }

 private:
  Font(const FontTableEntry& entry, double size) : entry_(&entry), size_(size < 0 ? 0 : size) {}

  const FontTableEntry* entry_;
  double size_;
};

}  // namespace gfx

template <>
struct std::hash<gfx::Font> {
  std::size_t operator()(const gfx::Font& f) const noexcept {
    return std::hash<const void*>()(&f.entry()) * 31 + std::hash<double>()(f.pointSize());
  }
};
