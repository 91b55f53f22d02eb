#pragma once

// A read-only text view. Lines are measured through the current
// gfx::TextMeasurer, so a test with the fixed-metrics backend can work sizes out
// by hand. Text is set vertically centred in the bounds, as on the phone.

#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/ui/View.h"

namespace ui {

enum class TextAlignment { Left, Center, Right };

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

class Label : public View {
 public:
  Label();
  explicit Label(const gfx::Rect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const gfx::Font& font() const { return font_; }
  void setFont(const gfx::Font& font);
  gfx::Color textColor() const { return textColor_; }
  void setTextColor(gfx::Color color) {
    textColor_ = color;
    setNeedsDisplay();
  }
  // Used while highlighted when set (alpha above 0).
  gfx::Color highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(gfx::Color color) {
    highlightedTextColor_ = color;
    setNeedsDisplay();
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
  }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
  }
  gfx::Color shadowColor() const { return shadowColor_; }
  void setShadowColor(gfx::Color color) {
    shadowColor_ = color;
    setNeedsDisplay();
  }
  gfx::Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(gfx::Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
  }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
  }
  // 0 means as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) {
    numberOfLines_ = lines < 0 ? 0 : lines;
    setNeedsDisplay();
  }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
  }
  // One-line labels shrink their font down to the minimum to fit the width.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    setNeedsDisplay();
  }
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size) {
    minimumFontSize_ = size;
    setNeedsDisplay();
  }

  // The lines as they are shown in a box of the given width (0 or less: no limit),
  // truncation marks included, and the font they are set in.
  struct Line {
    std::string text;
    double width = 0;
  };
  std::vector<Line> linesForWidth(double width, gfx::Font* usedFont = nullptr) const;
  // Where the lines of the whole text begin and end when it wraps at this width
  // (bytes of the text): a line keeps the blanks it ends with; a line feed belongs
  // to no line.
  struct LineRange {
    std::size_t begin = 0, end = 0;
    bool operator==(const LineRange&) const = default;
  };
  std::vector<LineRange> lineRangesForWidth(double width) const;
  // Where the text goes inside `bounds`: its lines' size, centred vertically.
  gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  std::string text_;
  gfx::Font font_ = gfx::Font::systemFont(17);
  gfx::Color textColor_ = gfx::Color::black();
  gfx::Color highlightedTextColor_ = gfx::Color::clear();
  bool highlighted_ = false;
  bool enabled_ = true;
  gfx::Color shadowColor_ = gfx::Color::clear();
  gfx::Size shadowOffset_{0, -1};
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TailTruncation;
  bool adjustsFontSize_ = false;
  double minimumFontSize_ = 0;
};

}  // namespace ui
