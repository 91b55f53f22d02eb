/*
 * Gives buttons backgrounds from the stretchable-image cache; buttonWithFrame makes the button and
 * leaves the pictures to stretchWithNormalImage, which also works on an existing button.
 */
#include "frame/UIButton_Stretchable.h"

#include "core/ZEStretchableImageCache.h"

std::shared_ptr<ui::Button> UIButton_Stretchable::buttonWithFrame(const gfx::Rect& frame,
                                                                  const std::string& normalImage,
                                                                  const std::string& highlightImage,
                                                                  float leftCap, float topCap) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  stretchWithNormalImage(*button, normalImage, highlightImage, leftCap, topCap);
  return button;
}

void UIButton_Stretchable::stretchWithNormalImage(ui::Button& button, const std::string& normalImage,
                                                  const std::string& highlightImage, float leftCap,
                                                  float topCap) {
  auto& cache = ZEStretchableImageCache::sharedInstance();
  // Caps lose their fraction: 12.9 becomes 12.
  int left = static_cast<int>(leftCap), top = static_cast<int>(topCap);
  auto normal = cache.imageNamed(normalImage, left, top);
  // A missing picture leaves the button's earlier normal background in place.
  if (!normal.isNull()) button.setBackgroundImage(normal, ui::kStateNormal);
  // An empty name leaves the highlighted background untouched, whereas a name without a picture
  // passes the null image on.
  if (!highlightImage.empty())
    button.setBackgroundImage(cache.imageNamed(highlightImage, left, top), ui::kStateHighlighted);
}
