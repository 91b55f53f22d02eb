/*
 * Maps font names to pairs of font files through one constant table, searched from the top without
 * regard to ASCII case. Callers get pointers and references into that table, which lasts as long
 * as the process, so a font can hold one and compare entries by address. "Arial" and "ArialMT" are
 * therefore unequal, though they use the same files.
 */
#include "platform/gfx/FontTable.h"

#include <algorithm>
#include <array>

namespace gfx {
namespace {

constexpr FontFile kSans{"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0};
constexpr FontFile kSansBold{"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", 0};
constexpr FontFile kHei{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0};

// Latin faces fall back to the Chinese one; the Chinese faces have their own Latin
// glyphs and fall back to Liberation only for what they lack.
constexpr std::array kEntries{
    FontTableEntry{"System", kSans, kHei, false},
    FontTableEntry{"System Bold", kSansBold, kHei, true},
    FontTableEntry{"Helvetica", kSans, kHei, false},
    FontTableEntry{"Helvetica-Bold", kSansBold, kHei, true},
    FontTableEntry{"HelveticaNeue", kSans, kHei, false},
    FontTableEntry{"HelveticaNeue-Bold", kSansBold, kHei, true},
    FontTableEntry{"HelveticaNeue-Medium", kSans, kHei, false},
    FontTableEntry{"HelveticaNeue-Light", kSans, kHei, false},
    FontTableEntry{"Arial", kSans, kHei, false},
    FontTableEntry{"ArialMT", kSans, kHei, false},
    FontTableEntry{"Arial-BoldMT", kSansBold, kHei, true},
    FontTableEntry{"STHeitiSC-Light", kHei, kSans, false},
    FontTableEntry{"STHeitiSC-Medium", kHei, kSans, false},
    FontTableEntry{"STHeitiTC-Light", kHei, kSans, false},
    FontTableEntry{"STHeitiTC-Medium", kHei, kSans, false},
    FontTableEntry{"Heiti SC", kHei, kSans, false},
    FontTableEntry{"Heiti TC", kHei, kSans, false},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Folds only A to Z, whatever the locale; other bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The lengths are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

const FontTableEntry* FontTable::find(std::string_view name) {
  for (const auto& e : kEntries)
    if (equalsIgnoringCase(e.name, name)) return &e;
  return nullptr;
}

// Taken by position: the regular and bold system fonts must stay the table's first two rows.
const FontTableEntry& FontTable::system() { return kEntries[0]; }
const FontTableEntry& FontTable::boldSystem() { return kEntries[1]; }

}  // namespace gfx
