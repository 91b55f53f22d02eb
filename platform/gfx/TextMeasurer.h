#pragma once

// The one text measuring service of the client. All layout code asks the current
// measurer for widths and line metrics, so a test can install the fixed-metrics
// backend (FixedMetricsTextMeasurer.h) and work its expectations out by hand, while
// the program measures with the real fonts (FreeTypeTextMeasurer.h).
//
// Text goes in as UTF-8 (or UTF-16 units, as the typesetter keeps them); results are
// in points. Measurers are safe to call from any thread.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

struct FontMetrics {
  double ascender = 0;   // above the baseline
  double descender = 0;  // below the baseline, positive
  double lineHeight = 0;
  bool operator==(const FontMetrics&) const = default;
};

// A piece of text that is never split when a line is broken: one character with the
// marks that combine with it. Offsets and lengths are in bytes of the UTF-8 input.
struct TextCluster {
  std::size_t offset = 0;
  std::size_t length = 0;
  double advance = 0;
  bool operator==(const TextCluster&) const = default;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  virtual FontMetrics metrics(const Font& font) = 0;
  // Width of the text set on one line (kerning and shaping included).
  virtual double width(const Font& font, std::string_view utf8) = 0;
  // The text's clusters in order with their advances; they add up to width().
  virtual std::vector<TextCluster> clusters(const Font& font, std::string_view utf8) = 0;
  // The same advances without the list: atByte gets utf8.size() + 1 entries, each
  // cluster's advance at the byte it starts at and 0 elsewhere.
  virtual void advancesByByte(const Font& font, std::string_view utf8, std::vector<double>& atByte);

  double width(const Font& font, std::u16string_view utf16);
  // Width and line height of the text on one line (an empty text is one line high).
  Size size(const Font& font, std::string_view utf8);
  Size size(const Font& font, std::u16string_view utf16);
  // Number of bytes of the leading whole clusters that fit within maxWidth.
  std::size_t fittingLength(const Font& font, std::string_view utf8, double maxWidth);

  // The process-wide measurer (the FreeType backend unless one was installed).
  static std::shared_ptr<TextMeasurer> current();
  // Installs a measurer for the whole process; nullptr restores the default.
  static void setCurrent(std::shared_ptr<TextMeasurer> measurer);

  // Installs a measurer for the lifetime of the object, then puts the previous one back.
  class Scope {
   public:
    explicit Scope(std::shared_ptr<TextMeasurer> measurer);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::shared_ptr<TextMeasurer> previous_;
  };
};

}  // namespace gfx
