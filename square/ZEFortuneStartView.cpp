#include "square/ZEFortuneStartView.h"

#include <algorithm>

#include "frame/ScreenImages.h"
#include "platform/ui/ImageView.h"

ZEFortuneStartView::ZEFortuneStartView(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  for (int i = 0; i < kStars; ++i) {
    auto star = std::make_shared<ui::ImageView>(gfx::Rect(12.0 * i, 0, 12, 12));
    star->setTag(kFirstTag + i);
    addSubview(star);
  }
  setStarLevel(0);
}

void ZEFortuneStartView::setStarLevel(int n) {
  level_ = std::clamp(n, 0, kStars);
  static const gfx::Image lit = screen_images::image("luck_star_normal@2x.png");
  static const gfx::Image unlit = screen_images::image("luck_star_pressed@2x.png");
  for (int i = 0; i < kStars; ++i)
    if (auto* star = dynamic_cast<ui::ImageView*>(viewWithTag(kFirstTag + i)))
      star->setImage(i < level_ ? lit : unlit);
}

int ZEFortuneStartView::starsOfIndex(long long value) {
  if (value <= 0) return 0;
  // Rounded up without adding first, so the largest value the server can send does not overflow.
  return static_cast<int>(std::min<long long>(value / 20 + (value % 20 != 0), 1000000));
}
