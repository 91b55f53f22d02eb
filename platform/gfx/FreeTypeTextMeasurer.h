#pragma once

// The real measurer: text is shaped with HarfBuzz from the font files of the font
// table (Chinese falling back to WenQuanYi Micro Hei) and drawn with the same glyphs
// through FreeType faces in Cairo. Shaping is done once per text and font entry in
// font units and scaled to the size asked for, so the same text measured at several
// sizes is shaped once. Safe to call from any thread.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/TextMeasurer.h"

namespace gfx {

class FreeTypeTextMeasurer : public TextMeasurer {
 public:
  // One glyph to draw: its index in its face and its origin on the baseline, in
  // points from the start of the text.
  struct Glyph {
    std::uint32_t index = 0;
    double x = 0, y = 0;
  };
  // Consecutive glyphs from one face. The face belongs to the measurer.
  struct GlyphRun {
    cairo_font_face_t* face = nullptr;
    double size = 0;
    std::vector<Glyph> glyphs;
  };
  struct DrawRuns {
    std::vector<GlyphRun> runs;
    double width = 0;
  };

  FreeTypeTextMeasurer();
  ~FreeTypeTextMeasurer() override;
  FreeTypeTextMeasurer(const FreeTypeTextMeasurer&) = delete;
  FreeTypeTextMeasurer& operator=(const FreeTypeTextMeasurer&) = delete;

  // The process-wide instance (the default current measurer, and the one the canvas draws with).
  static std::shared_ptr<FreeTypeTextMeasurer> shared();

  using TextMeasurer::width;
  FontMetrics metrics(const Font& font) override;
  double width(const Font& font, std::string_view utf8) override;
  std::vector<TextCluster> clusters(const Font& font, std::string_view utf8) override;

  // The glyphs of a text for drawing; nothing when the font files cannot be read.
  DrawRuns drawRuns(const Font& font, std::string_view utf8);
  // True when the font's main file could be read.
  bool canLoad(const Font& font);

 private:
  struct Face;
  struct ShapedGlyph {
    std::uint32_t index;
    std::uint32_t cluster;
    std::uint8_t face;  // 0 the entry's main file, 1 its fallback
    double advance, xOffset, yOffset;  // in em (font size 1)
  };
  struct Shaped {
    std::vector<ShapedGlyph> glyphs;
    double width = 0;  // in em
  };

  Face* face(const FontFile& file, bool synthesizeBold);
  std::shared_ptr<const Shaped> shape(const FontTableEntry& entry, std::string_view utf8);
  Shaped shapeUncached(const FontTableEntry& entry, std::string_view utf8);
  cairo_font_face_t* cairoFace(Face& face);

  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::unordered_map<std::string, double> widthCache_;
  std::unordered_map<std::string, std::shared_ptr<const Shaped>> shapeCache_;
};

}  // namespace gfx
