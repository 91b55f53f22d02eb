#include "frame/ZENavigationBarBack.h"

#include "frame/ZEBundleImage.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Renderer.h"

void ZENavigationBarBack::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  canvas.fillRect(rect, gfx::Color::black());
  static const gfx::Image red = ZEBundleImage::named("globle_red_bg@2x.png");
  if (!red.isNull()) {
    ui::Renderer::drawImage(canvas, red, bounds(), ui::ContentMode::ScaleToFill);
  } else {
    // Without the picture the bar still reads as the client's red bar.
    canvas.fillRect(bounds(), gfx::Color::hex(0xC8161E));
  }
}
