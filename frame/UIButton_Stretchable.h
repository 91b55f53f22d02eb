#pragma once

// Buttons with stretchable backgrounds from the shared stretchable-image cache.

#include <memory>
#include <string>

#include "platform/ui/Button.h"

class UIButton_Stretchable {
 public:
  // A custom button with the frame and the backgrounds below.
  static std::shared_ptr<ui::Button> buttonWithFrame(const gfx::Rect& frame, const std::string& normalImage,
                                                     const std::string& highlightImage, float leftCap,
                                                     float topCap);
  // The normal background is set only when the cache has the picture; with a
  // highlighted name, the highlighted one is set likewise (also to nothing).
  static void stretchWithNormalImage(ui::Button& button, const std::string& normalImage,
                                     const std::string& highlightImage, float leftCap, float topCap);
};
