#pragma once

// How a newly loaded picture appears: by type 0 none, 1 scale, 2 flip from the left,
// 3 flip from the right, 4 fade over the old picture, 5 one of 1 to 4 at random,
// 6 fade (the caller also uses it for pictures from the cache), any other none.

#include <memory>

namespace ui {
class View;
}

class ZEImageAnimation {
 public:
  enum Type { kNone = 0, kScale = 1, kFlipLeft = 2, kFlipRight = 3, kFade = 4, kRandom = 5, kFadeAlways = 6 };

  // Nothing for a null view.
  static void imageShowAnimation(ui::View* view, const std::shared_ptr<ui::View>& oldView, int type);
  // From a one-point square to 1.1, then 0.9, then its size (0.3 s, 0.1 s, 0.1 s).
  static void imageShowScaleAnimation(ui::View& view);
  // A 0.7 s flip: from the left for type 2, from the right otherwise.
  static void imageShowFlipAnimation(ui::View& view, int type);
  // The old picture laid over the view fades out over 0.7 s; nothing without one.
  static void imageShowFadeAnimation(ui::View& view, const std::shared_ptr<ui::View>& oldView);
  // The type an animation of `type` runs as: 5 becomes 1 to 4 at random.
  static int resolvedType(int type);
};
