#pragma once

// Drawing onto a bitmap with Cairo: paths, fills, strokes, gradients, clipping,
// a saved state stack, transforms, images (stretch caps honoured) and text set with
// the FreeType text measurer. Coordinates are points, y down; the bitmap holds
// `scale` pixels per point. Everything views draw goes through here.

#include <cairo.h>

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace gfx {

class Canvas {
 public:
  // x' = a·x + c·y + tx, y' = b·x + d·y + ty (the same fields as AffineTransform).
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
    Matrix(const AffineTransform& t) : Matrix(t.a, t.b, t.c, t.d, t.tx, t.ty) {}  // NOLINT: converts freely
    operator AffineTransform() const { return {a, b, c, d, tx, ty}; }
    bool operator==(const Matrix&) const = default;
  };
  struct GradientStop {
    double offset = 0;  // 0...1
    Color color;
  };
  struct TextShadow {
    Color color;
    Size offset;
  };
  enum class FillRule { NonZero, EvenOdd };
  enum class LineCap { Butt, Round, Square };
  enum class LineJoin { Miter, Round, Bevel };

  // A transparent canvas of the given size in points (pixels: size × scale, rounded up).
  explicit Canvas(Size size, double scale = 1);
  // Draws onto a surface the caller owns (a window's pixels, a recording); `size` is
  // the surface's extent in points. The canvas holds its own reference.
  Canvas(cairo_surface_t* target, Size size, double scale);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Size size() const { return size_; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // State: transform, clip, line settings.
  void save();
  void restore();
  void translate(double dx, double dy);
  void scaleBy(double sx, double sy);
  void rotate(double radians);  // positive turns +x towards +y
  void concat(const Matrix& m);
  // The transform from points to this canvas's points (the scale is not included).
  Matrix transform() const;
  // Everything drawn until endLayer() is composited at once with this alpha.
  void beginLayer(double alpha);
  void endLayer();

  // Paths: built, then consumed by fill(), stroke() or clip().
  void beginPath();
  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void quadTo(Point control, Point end);
  // Arc around centre from startAngle to endAngle (radians, clockwise on screen unless counterClockwise).
  void arc(Point centre, double radius, double startAngle, double endAngle, bool counterClockwise = false);
  void addRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void addEllipse(const Rect& r);
  void closePath();

  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(std::span<const double> pattern, double phase = 0);

  void fill(const Color& color, FillRule rule = FillRule::NonZero);
  void stroke(const Color& color);
  void clip(FillRule rule = FillRule::NonZero);

  void fillRect(const Rect& r, const Color& color);
  void strokeRect(const Rect& r, const Color& color, double lineWidth);
  void clearRect(const Rect& r);  // to transparent
  void clipToRect(const Rect& r);

  // Gradients paint the whole clip area, extended beyond their ends.
  void drawLinearGradient(Point start, Point end, std::span<const GradientStop> stops);
  void drawRadialGradient(Point startCentre, double startRadius, Point endCentre, double endRadius,
                          std::span<const GradientStop> stops);

  // The image shown upright in the rectangle; a stretchable image keeps its caps at
  // their size and stretches the middle column and row.
  void drawImage(const Image& image, const Rect& r, double alpha = 1);
  // The rectangle filled with copies of the image at its own size from the rectangle's corner.
  void drawTiledImage(const Image& image, const Rect& r);

  // One line of text whose line box starts at topLeft (baseline at y + ascender).
  // Line feeds and other control characters are not drawn. Answers the width drawn.
  double drawText(std::string_view utf8, Point topLeft, const Font& font, const Color& color,
                  const TextShadow* shadow = nullptr);

  // What has been drawn so far, as an image at the canvas's scale.
  Image makeImage();
  base::Result<> writePng(const std::filesystem::path& path);

  // For drawing this class does not offer.
  cairo_t* cairo() { return cr_; }

 private:
  void setColor(const Color& c);
  void drawTextRuns(std::string_view utf8, double x, double baseline, const Font& font);

  Size size_;
  double scale_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::vector<double> layerAlpha_;
};

}  // namespace gfx
