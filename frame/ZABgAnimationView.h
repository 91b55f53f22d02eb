#pragma once

// The one host of the running background animation. The side-panel container
// places it in the panel it loads; the shell stops it in the background and
// applies the stored choice again in the foreground.

#include <memory>

#include "frame/ZAFlowerBgAnimationView.h"
#include "frame/ZASnowBgAnimationView.h"
#include "platform/ui/View.h"

class ZABgAnimationView : public ui::View {
 public:
  // Made on first use with (0, 0, 320, screen height).
  static std::shared_ptr<ZABgAnimationView> sharedInstance();
  explicit ZABgAnimationView(const gfx::Rect& frame);

  // Runs the stored choice: the flower or the snow view, dropping the other;
  // type 0 changes nothing.
  void updateAnimation();
  // Closes and drops both animation views.
  void stopAnimation();

  const std::shared_ptr<ZAFlowerBgAnimationView>& flowerView() const { return flowerView_; }
  const std::shared_ptr<ZASnowBgAnimationView>& snowView() const { return snowView_; }

 private:
  std::shared_ptr<ZAFlowerBgAnimationView> flowerView_;
  std::shared_ptr<ZASnowBgAnimationView> snowView_;
};
