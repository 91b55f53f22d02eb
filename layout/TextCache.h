#pragma once

// The fallback colours with which text elements without a colour of their own are
// drawn, and the fade-out mask laid over the end of a cut line.

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

class TextCache {
 public:
  // Created on first use and kept until the process ends.
  static TextCache& sharedInstance();

  // Black: text elements without "textColor".
  gfx::Color textColor() const { return gfx::Color::black(); }
  // Touchable text elements without "textColor".
  gfx::Color actionColor() const { return gfx::Color::rgba(0.3359375, 0.41796875, 0.58203125, 1); }
  // The resource "line_text_fade.png"; the null image when it cannot be read.
  const gfx::Image& ellipsis() const { return ellipsis_; }

 private:
  TextCache();
  gfx::Image ellipsis_;
};
