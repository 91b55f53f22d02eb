/*
 * Draws views into images, either in one go through the renderer or a drawing callback, or into a
 * reusable cache canvas. For the cache, getCacheObject comes first, then captureViewWithImage as
 * often as needed.
 */
#include "core/UIView_ZEUIView.h"

#include "core/UIImageCacheView.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

namespace {
// Falls back to 1, so a canvas is not made with a zero or negative scale.
double screenScale() {
  double s = ui::Screen::main().scale();
  return s > 0 ? s : 1;
}
}  // namespace

gfx::Image UIView_ZEUIView::getUIViewImage(ui::View& view) {
  double s = screenScale();
  gfx::Image image = ui::Renderer::renderToImage(view, s);
  return image.isNull() || s <= 1 ? image : image.withScale(s);
}

gfx::Image UIView_ZEUIView::getCacheImage(ui::View& view,
                                          const std::function<void(ui::View&, gfx::Canvas&)>& draw) {
  gfx::Size size = view.frame().size;
  // An empty frame gives a null image and draw is not called.
  if (size.width <= 0 || size.height <= 0) return {};
  double s = screenScale();
  gfx::Canvas canvas(size, s);
  canvas.save();
  draw(view, canvas);
  canvas.restore();
  gfx::Image image = canvas.makeImage();
  return image.isNull() || s <= 1 ? image : image.withScale(s);
}

std::shared_ptr<UIImageCacheView> UIView_ZEUIView::getCacheObject(const ui::View& view) {
  return std::make_shared<UIImageCacheView>(view);
}

// Save and restore keep transforms and clips from piling up on the canvas between captures.
void UIView_ZEUIView::captureViewWithImage(ui::View& view, UIImageCacheView& cache) {
  gfx::Canvas& canvas = cache.context();
  canvas.save();
  ui::Renderer::render(view, canvas);
  canvas.restore();
}
