#pragma once

// The real measurer: text is shaped with HarfBuzz from the font files of the font
// table (Chinese falling back to WenQuanYi Micro Hei) and drawn with the same glyphs
// through FreeType faces in Cairo. Shaping is done once per text and font entry in
// font units and scaled to the size asked for, so the same text measured at several
// sizes is shaped once. Text is shaped in segments (words, spaces, single CJK
// characters, runs of one face) that are cached, so measuring a text again as it
// grows, as line breaking does, shapes only its last segment. The advances of short texts
// (names, link titles, topics), which come again and again in a list, are kept whole.
// Safe to call from any thread.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  void advancesByByte(const Font& font, std::string_view utf8, std::vector<double>& atByte) override;

  // The glyphs of a text for drawing; nothing when the font files cannot be read.
  DrawRuns drawRuns(const Font& font, std::string_view utf8);
  // True when the font's main file could be read.
  bool canLoad(const Font& font);

 private:
  struct Face;
  struct ShapedGlyph {
    std::uint32_t index;
    std::uint32_t cluster;             // byte offset within the segment
    double advance, xOffset, yOffset;  // in em (font size 1)
  };
  struct Shaped {
    std::vector<ShapedGlyph> glyphs;
    double width = 0;  // in em
  };
  // A piece of text shaped on its own in one face: a word, a space, one CJK character.
  struct Segment {
    std::size_t start, end;
    Face* face;
  };
  // Cache keys: an owner (a face, a font table entry) and a text, found without
  // copying the text.
  template <typename Owner>
  struct Key {
    const Owner* owner;
    std::string text;
  };
  template <typename Owner>
  struct KeyView {
    const Owner* owner;
    std::string_view text;
  };
  template <typename Owner>
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const KeyView<Owner>& k) const noexcept {
      return std::hash<std::string_view>()(k.text) ^ (std::hash<const void*>()(k.owner) * 31);
    }
    std::size_t operator()(const Key<Owner>& k) const noexcept {
      return (*this)(KeyView<Owner>{k.owner, k.text});
    }
  };
  template <typename Owner>
  struct KeyEqual {
    using is_transparent = void;
    static KeyView<Owner> view(const Key<Owner>& k) { return {k.owner, k.text}; }
    static KeyView<Owner> view(const KeyView<Owner>& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const noexcept {
      return view(a).owner == view(b).owner && view(a).text == view(b).text;
    }
  };
  using SegmentKey = Key<Face>;
  using SegmentKeyView = KeyView<Face>;
  using WidthKey = Key<FontTableEntry>;
  using WidthKeyView = KeyView<FontTableEntry>;

  Face* face(const FontFile& file, bool synthesizeBold);
  std::pair<Face*, Face*> facesFor(const FontTableEntry& entry);
  void segment(const FontTableEntry& entry, std::string_view text, std::vector<Segment>& out);
  std::shared_ptr<const Shaped> shapeSegment(Face& face, std::string_view text);
  cairo_font_face_t* cairoFace(Face& face);

  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::unordered_map<const FontTableEntry*, std::pair<Face*, Face*>> entryFaces_;
  std::unordered_map<SegmentKey, std::shared_ptr<const Shaped>, KeyHash<Face>, KeyEqual<Face>> segments_;
  // Whole texts measured before, in em.
  std::unordered_map<WidthKey, double, KeyHash<FontTableEntry>, KeyEqual<FontTableEntry>> widths_;
  // Short texts' advances by byte, with the size they were measured at.
  struct Advances {
    double size = 0;
    std::vector<double> atByte;
  };
  std::unordered_map<WidthKey, Advances, KeyHash<FontTableEntry>, KeyEqual<FontTableEntry>> advances_;
};

}  // namespace gfx
