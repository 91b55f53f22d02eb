/*
 * Walks a view tree depth first and paints it on a canvas. The calls that draw a whole view or
 * screen all end in renderTree, which maps each view into its parent's space, paints shadow and
 * background, then contents, own drawing and subviews inside an optional clip, and the border
 * last. The helpers draw in whatever space the canvas is in, so the view's transform must be in
 * place before they run. Canvas saves and layers nest and must be closed in reverse order on each
 * way out.
 */
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

constexpr const char* kErrorDomain = "ui.render";

// Moves the middle of the bounds to the origin, applies the view's transform there, then moves
// that point to the center, so scaling and turning happen around the middle. With bounds 100 x 50
// at (0, 0), center (60, 40) and no transform, the corner (0, 0) goes to (-50, -25) and then to
// (10, 15).
gfx::AffineTransform presentationToSuperview(const View& v) {
  gfx::Rect b = v.presentationBounds();
  gfx::Point c = v.presentationCenter();
  return gfx::AffineTransform::makeTranslation(-b.x() - b.width() / 2, -b.y() - b.height() / 2)
      .concat(v.presentationTransform())
      .concat(gfx::AffineTransform::makeTranslation(c.x, c.y));
}

// Starts a new path each time, so callers can fill, stroke or clip straight after without earlier
// shapes joining in.
void addShape(gfx::Canvas& canvas, const gfx::Rect& r, double radius) {
  canvas.beginPath();
  if (radius > 0)
    canvas.addRoundedRect(r, radius);
  else
    canvas.addRect(r);
}

// A soft shadow made of a few widening, fainter copies of the shape. Under an
// opaque rectangular body only the ring around it can show, so the body is cut
// out: a frame that changes only inside a large panel (a banner turning on the
// home screen) then fills none of the panel's shadow.
void drawShadow(gfx::Canvas& canvas, const View& v, const gfx::Rect& b, double radius, bool opaqueBody) {
  const Layer& l = v.layer();
  // Layer opacity and color alpha multiply: 0.5 and 0.5 give a shadow of 0.25.
  double opacity = std::clamp(l.shadowOpacity, 0.0, 1.0) * l.shadowColor.a;
  if (opacity <= 0) return;
  gfx::Rect shape = l.shadowPath.value_or(b);
  shape.origin.x += l.shadowOffset.width;
  shape.origin.y += l.shadowOffset.height;
  // Only an opaque body with square corners hides what is under it completely; a clear or rounded
  // one would show the hole.
  bool cut = opaqueBody && radius <= 0;
  if (cut) {
    double reach = std::max(0.0, l.shadowRadius) + 1;
    // The outer rectangle must enclose the body as well as the shadow. Even-odd filling leaves out
    // only what both rectangles cover, so a part of the body outside the outer one would be
    // painted.
    double minX = std::min(shape.minX() - reach, b.minX()), minY = std::min(shape.minY() - reach, b.minY());
    double maxX = std::max(shape.maxX() + reach, b.maxX()), maxY = std::max(shape.maxY() + reach, b.maxY());
    gfx::Rect outer(minX, minY, maxX - minX, maxY - minY);
    canvas.save();
    canvas.beginPath();
    canvas.addRect(outer);
    canvas.addRect(b);
    canvas.clip(gfx::Canvas::FillRule::EvenOdd);
  }
  // One copy per point of radius, rounded up and at least one so the division below holds: a
  // radius of 2.5 gives 3 copies, grown by 2.5, 1.67 and 0.83.
  int steps = std::max(1, static_cast<int>(std::ceil(l.shadowRadius)));
  for (int i = steps; i >= 1; --i) {
    double grow = l.shadowRadius * i / steps;
    gfx::Rect r(shape.x() - grow, shape.y() - grow, shape.width() + 2 * grow, shape.height() + 2 * grow);
    addShape(canvas, r, radius + grow);
    // The copies overlap, so the shadow darkens towards the shape: opacity 0.4 with 3 steps adds
    // 0.1 a copy.
    canvas.fill(l.shadowColor.withAlpha(opacity / (steps + 1)));
  }
  addShape(canvas, shape, radius);
  canvas.fill(l.shadowColor.withAlpha(opacity));
  if (cut) canvas.restore();
}

// Subviews are drawn in list order, so later ones cover earlier ones.
void renderTree(View& v, gfx::Canvas& canvas, bool root) {
  double alpha = v.presentationAlpha();
  if (v.isHidden() || alpha <= 0) return;
  gfx::Rect b = v.presentationBounds();
  canvas.save();
  if (root) {
    // Taking off the bounds origin puts a root scrolled to (0, 120) at the canvas's top left
    // corner.
    canvas.translate(-b.x(), -b.y());
  } else {
    gfx::AffineTransform t = presentationToSuperview(v);
    // A view squeezed to nothing (scale 0) or placed with bad numbers shows
    // nothing; handing such a matrix to the canvas would spoil the whole drawing.
    if (!t.inverted()) {
      canvas.restore();
      return;
    }
    canvas.concat({t.a, t.b, t.c, t.d, t.tx, t.ty});
  }
  bool layered = alpha < 1;
  // The layer fades the view and its subviews as one picture; fading each by itself would let
  // covered parts show through.
  if (layered) canvas.beginLayer(alpha);

  Renderer::drawLayerUnder(canvas, v, b);
  // This inner save holds only the clip. The shadow is painted before it and the border after its
  // restore, so neither is cut by it.
  canvas.save();
  if (v.clipsToBounds()) {
    Renderer::addBoundsShape(canvas, v, b);
    canvas.clip();
  }
  const Layer& layer = std::as_const(v).layer();  // read only: the view does not change
  if (!layer.contents.isNull()) Renderer::drawImage(canvas, layer.contents, b, v.contentMode());
  v.draw(canvas, b);
  // A view skipped above as hidden or clear does not get here and keeps its mark.
  v.clearNeedsDisplay();
  // Loops over a copy, so a draw that adds or removes subviews cannot upset the iteration.
  for (const ViewRef& sub : std::vector<ViewRef>(v.subviews())) renderTree(*sub, canvas, false);
  canvas.restore();

  Renderer::drawLayerBorder(canvas, v, b);
  if (layered) canvas.endLayer();
  canvas.restore();
}

}  // namespace

// A radius of 30 on a 100 x 40 view is drawn as 20. The sides must not be negative, as clamp needs
// an upper limit of at least 0.
double Renderer::cornerRadius(const View& v, const gfx::Rect& b) {
  return std::clamp(v.layer().cornerRadius, 0.0, std::min(b.width(), b.height()) / 2);
}

void Renderer::addBoundsShape(gfx::Canvas& canvas, const View& v, const gfx::Rect& b) {
  addShape(canvas, b, cornerRadius(v, b));
}

void Renderer::drawLayerUnder(gfx::Canvas& canvas, const View& v, const gfx::Rect& b) {
  double radius = cornerRadius(v, b);
  gfx::Color background = v.presentationBackgroundColor();
  drawShadow(canvas, v, b, radius, background.a >= 1);
  if (background.a > 0) {
    addShape(canvas, b, radius);
    canvas.fill(background);
  }
}

// The border lies over the content, inside the bounds.
void Renderer::drawLayerBorder(gfx::Canvas& canvas, const View& v, const gfx::Rect& b) {
  const Layer& l = v.layer();
  if (!(l.borderWidth > 0 && l.borderColor.a > 0)) return;
  double w = l.borderWidth;
  // A stroke is centered on its path, so the path moves in by half the width: a border of 2 on a
  // view 100 wide runs from 1 to 99 and covers 0 to 100. The radius shrinks by the same half to
  // keep the outer edge on the view's corner.
  gfx::Rect inner(b.x() + w / 2, b.y() + w / 2, b.width() - w, b.height() - w);
  addShape(canvas, inner, std::max(0.0, cornerRadius(v, b) - w / 2));
  canvas.setLineWidth(w);
  canvas.stroke(l.borderColor);
}

// Layout comes first because renderTree reads the geometry as it finds it.
void Renderer::render(View& view, gfx::Canvas& canvas) {
  view.layoutIfNeeded();
  renderTree(view, canvas, true);
}

gfx::Image Renderer::renderToImage(View& view, double scale) {
  gfx::Size size = view.bounds().size;
  // Written as a negated test so that a size that is not a number also counts as empty.
  if (!(size.width > 0 && size.height > 0)) return {};
  gfx::Canvas canvas(size, scale > 0 ? scale : Screen::main().scale());
  render(view, canvas);
  return canvas.makeImage();
}

base::Result<> Renderer::renderToPNG(View& view, const std::filesystem::path& path, double scale) {
  gfx::Size size = view.bounds().size;
  if (!(size.width > 0 && size.height > 0))
    return base::Error{kErrorDomain, 1, "nothing to draw: the view's size is empty", nullptr};
  gfx::Canvas canvas(size, scale > 0 ? scale : Screen::main().scale());
  render(view, canvas);
  return canvas.writePng(path);
}

gfx::Image Renderer::renderScreen(const std::vector<Window*>& windows, double scale) {
  gfx::Rect screen = Screen::main().bounds();
  gfx::Canvas canvas(screen.size, scale > 0 ? scale : Screen::main().scale());
  canvas.fillRect(screen, gfx::Color::black());
  for (Window* window : windows) {
    if (!window || window->isHidden()) continue;
    const gfx::Size size = window->bounds().size;
    if (!(size.width > 0 && size.height > 0)) continue;
    // Drawn in a layer of its own: a window that clears part of itself shows what
    // lies below, and nothing of it reaches past its bounds.
    canvas.save();
    // The clip is set after the move and so is in the window's own coordinates. Only the frame's
    // position is used; render ignores the window's transform.
    canvas.translate(window->frame().x(), window->frame().y());
    canvas.clipToRect({0, 0, size.width, size.height});
    canvas.beginLayer(1);
    render(*window, canvas);
    canvas.endLayer();
    canvas.restore();
  }
  return canvas.makeImage();
}

gfx::Rect Renderer::imageRect(gfx::Size s, const gfx::Rect& r, ContentMode mode) {
  if (!(s.width > 0 && s.height > 0)) return r;
  double cx = r.x() + (r.width() - s.width) / 2, cy = r.y() + (r.height() - s.height) / 2;
  double right = r.maxX() - s.width, bottom = r.maxY() - s.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return r;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      double fx = r.width() / s.width, fy = r.height() / s.height;
      // A 200 x 100 image in a 100 x 100 rectangle has factors 0.5 and 1. Fit takes 0.5 and gives
      // 100 x 50, 25 down; fill takes 1 and gives 200 x 100, starting 50 left of the rectangle.
      double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
      double w = s.width * f, h = s.height * f;
      return {r.x() + (r.width() - w) / 2, r.y() + (r.height() - h) / 2, w, h};
    }
    // From here on the image keeps its own size and may reach outside the rectangle; nothing here
    // clips it.
    case ContentMode::Center:
      return {cx, cy, s.width, s.height};
    case ContentMode::Top:
      return {cx, r.y(), s.width, s.height};
    case ContentMode::Bottom:
      return {cx, bottom, s.width, s.height};
    case ContentMode::Left:
      return {r.x(), cy, s.width, s.height};
    case ContentMode::Right:
      return {right, cy, s.width, s.height};
    case ContentMode::TopLeft:
      return {r.x(), r.y(), s.width, s.height};
    case ContentMode::TopRight:
      return {right, r.y(), s.width, s.height};
    case ContentMode::BottomLeft:
      return {r.x(), bottom, s.width, s.height};
    case ContentMode::BottomRight:
      return {right, bottom, s.width, s.height};
  }
  return r;
}

void Renderer::drawImage(gfx::Canvas& canvas, const gfx::Image& image, const gfx::Rect& rect,
                         ContentMode mode) {
  if (image.isNull()) return;
  canvas.drawImage(image, imageRect(image.size(), rect, mode));
}

void Renderer::drawRoundedBox(gfx::Canvas& canvas, const gfx::Rect& rect, double radius, gfx::Color fill,
                              gfx::Color stroke, double strokeWidth) {
  double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  if (fill.a > 0) {
    addShape(canvas, rect, r);
    canvas.fill(fill);
  }
  if (stroke.a > 0 && strokeWidth > 0) {
    gfx::Rect inner(rect.x() + strokeWidth / 2, rect.y() + strokeWidth / 2, rect.width() - strokeWidth,
                    rect.height() - strokeWidth);
    addShape(canvas, inner, std::max(0.0, r - strokeWidth / 2));
    canvas.setLineWidth(strokeWidth);
    canvas.stroke(stroke);
  }
}

void Renderer::drawLine(gfx::Canvas& canvas, gfx::Point from, gfx::Point to, double width, gfx::Color color) {
  canvas.save();
  canvas.beginPath();
  canvas.moveTo(from);
  canvas.lineTo(to);
  canvas.setLineWidth(width);
  canvas.setLineCap(gfx::Canvas::LineCap::Round);
  canvas.stroke(color);
  canvas.restore();
}

}  // namespace ui
