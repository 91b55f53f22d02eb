#pragma once

// Snapshots of views.

#include <functional>
#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace gfx {
class Canvas;
}
class UIImageCacheView;

class UIView_ZEUIView {
 public:
  // The view drawn at the screen's scale.
  static gfx::Image getUIViewImage(ui::View& view);
  // An image the view's own drawing operation makes, at the screen's scale.
  static gfx::Image getCacheImage(ui::View& view, const std::function<void(ui::View&, gfx::Canvas&)>& draw);
  static std::shared_ptr<UIImageCacheView> getCacheObject(const ui::View& view);
  static void captureViewWithImage(ui::View& view, UIImageCacheView& cache);
};
