/*
 * Keeps the progress, the style and two tints of a bar. The setters only store a value and ask for
 * a redraw, and draw reads what is stored at that time.
 */
#pragma once

#include "platform/ui/View.h"

namespace ui {

// A bar that fills from the left as the progress goes from 0 to 1.
class ProgressView : public View {
 public:
  // The styles differ in height: 11 points for Bar, 9 for Default.
  enum class Style { Default, Bar };

  explicit ProgressView(Style style = Style::Default);
  Style style() const { return style_; }
  // The frame keeps its height here; the new one is what sizeThatFits answers from now on.
  void setStyle(Style style) {
    style_ = style;
    setNeedsDisplay();
  }
  // Kept within 0...1.
  double progress() const { return progress_; }
  // The animated flag has no effect.
  void setProgress(double progress, bool animated = false);
  gfx::Color progressTintColor() const { return progressTint_; }
  void setProgressTintColor(gfx::Color color) {
    progressTint_ = color;
    setNeedsDisplay();
  }
  gfx::Color trackTintColor() const { return trackTint_; }
  void setTrackTintColor(gfx::Color color) {
    trackTint_ = color;
    setNeedsDisplay();
  }

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  Style style_;
  double progress_ = 0;
  gfx::Color progressTint_ = gfx::Color::rgba(0, 0.48, 1);
  gfx::Color trackTint_ = gfx::Color::rgba(0.72, 0.72, 0.72);
};

}  // namespace ui
