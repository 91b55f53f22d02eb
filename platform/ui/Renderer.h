#pragma once

// Draws view trees through gfx::Canvas: each view with its presentation
// geometry and alpha, background, shadow, contents image, own drawing, border
// and subviews back to front, clipped (with rounded corners) when it clips.
// Hidden and fully clear views are skipped with their subviews.

#include <filesystem>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace gfx {
class Canvas;
}

namespace ui {

class Window;

class Renderer {
 public:
  // Lays out what asks for it, then draws `view` with its own bounds at the
  // canvas's origin (its frame position and transform are not applied).
  static void render(View& view, gfx::Canvas& canvas);
  // The view's bounds size at `scale` pixels per point (0: the main screen's scale).
  static gfx::Image renderToImage(View& view, double scale = 0);
  static base::Result<> renderToPNG(View& view, const std::filesystem::path& path, double scale = 0);
  // The main screen as it shows `windows`, drawn in order each where its frame
  // stands, on black (the status bar's band above a window placed below it).
  static gfx::Image renderScreen(const std::vector<Window*>& windows, double scale = 0);

  // Drawing helpers shared by the views.
  static void drawImage(gfx::Canvas& canvas, const gfx::Image& image, const gfx::Rect& rect,
                        ContentMode mode);
  static void drawRoundedBox(gfx::Canvas& canvas, const gfx::Rect& rect, double radius, gfx::Color fill,
                             gfx::Color stroke, double strokeWidth = 1);
  static void drawLine(gfx::Canvas& canvas, gfx::Point from, gfx::Point to, double width, gfx::Color color);
  // A view's layer in its bounds space: the shadow and background that lie under
  // its content, and the border that lies over its subviews.
  static void drawLayerUnder(gfx::Canvas& canvas, const View& view, const gfx::Rect& bounds);
  static void drawLayerBorder(gfx::Canvas& canvas, const View& view, const gfx::Rect& bounds);
  // The corner radius as drawn: no more than half the shorter side.
  static double cornerRadius(const View& view, const gfx::Rect& bounds);
  // The bounds as a path, with the view's rounded corners.
  static void addBoundsShape(gfx::Canvas& canvas, const View& view, const gfx::Rect& bounds);
  // Where an image of `size` goes inside `rect` for the content mode.
  static gfx::Rect imageRect(gfx::Size size, const gfx::Rect& rect, ContentMode mode);
};

}  // namespace ui
