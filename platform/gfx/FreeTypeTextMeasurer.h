#pragma once

// The real measurer: text is shaped with HarfBuzz from the font files of the font
// table (Chinese falling back to WenQuanYi Micro Hei, emoji to a colour emoji font
// when one is installed) and drawn with the same glyphs through FreeType faces in
// Cairo. Shaping is done once per text and face in font units and scaled to the size
// asked for, so the same text measured at several sizes is shaped once. Text is
// shaped in segments (words, spaces, single CJK characters, runs of one face):
// a segment of one character is shaped once per face and kept in that face's table
// of characters, longer ones are kept in a cache (ShapeCache.h) that forgets its
// older half at a time, so measuring a text again as it grows, as line breaking
// does, shapes only its last segment. The advances of short texts (names, link titles,
// topics), which come again and again in a list, are kept whole.
// Safe to call from any thread.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/ShapeCache.h"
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

  // The colour emoji font that every font falls back to last, where it is installed.
  static constexpr std::string_view kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  FreeTypeTextMeasurer();
  // With another emoji font file (an empty path: none).
  explicit FreeTypeTextMeasurer(std::string emojiFontPath);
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
  // True when emoji have a face of their own.
  bool hasEmojiFace();

 private:
  struct Face;
  struct ShapedGlyph {
    std::uint32_t index;
    std::uint32_t cluster;             // byte offset within the segment
    double advance, xOffset, yOffset;  // in em (font size 1)
  };
  // A piece of text shaped on its own in one face: a word, a space, one CJK character.
  struct Segment {
    std::size_t start, end;
    Face* face;
    char32_t single;  // the one character of the segment, or 0
  };
  // The glyphs of a text's segments, one run of them per segment.
  struct Resolved {
    struct Run {
      std::size_t first = 0, count = 0;
      double width = 0;  // in em
    };
    std::vector<ShapedGlyph> glyphs;
    std::vector<Run> runs;
    std::span<const ShapedGlyph> of(std::size_t segment) const {
      return {glyphs.data() + runs[segment].first, runs[segment].count};
    }
  };
  // The faces of a font table entry in the order they are asked for a character,
  // with what was learnt of which face has which character.
  using Faces = std::array<Face*, 3>;
  struct EntryFaces;

  Face* face(const FontFile& file, bool synthesizeBold);
  EntryFaces& entryFaces(const FontTableEntry& entry);
  Faces facesFor(const FontTableEntry& entry);
  void segment(const FontTableEntry& entry, std::string_view text, std::vector<Segment>& out);
  // The glyphs of every segment of the text; shapes what no table or cache holds yet.
  void resolve(std::string_view text, const std::vector<Segment>& segments, Resolved& out);
  cairo_font_face_t* cairoFace(Face& face);

  std::mutex mutex_;
  std::string emojiPath_;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::unordered_map<const FontTableEntry*, std::unique_ptr<EntryFaces>> entryFaces_;
  // Segments of more than one character by face: their glyphs and width.
  ShapeCache segments_;
  // Whole texts by font table entry: their width in em.
  ShapeCache widths_;
  // Short texts by font table entry: the size they were measured at and their advances by byte.
  ShapeCache advances_;
};

}  // namespace gfx
