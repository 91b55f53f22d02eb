/*
 * Turns drawing calls in points into Cairo calls on one surface and one context, both held from
 * construction to destruction. The constructors put the pixel scale into the context's matrix
 * first, so later coordinates pass through it. Path calls gather a current path that fill, stroke
 * and clip use up, and the rectangle helpers start a new path, dropping one being built. Images
 * and text are drawn inside a save and restore pair, so their clips, transforms and fonts do not
 * leak to the caller. makeImage copies the pixels out, and writePng goes through it.
 */
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace gfx {
namespace {

// A Cairo surface over an image's pixels; the pixels stay alive as long as the surface.
cairo_surface_t* surfaceFor(const Image& image) {
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels())), CAIRO_FORMAT_ARGB32,
      image.pixelWidth(), image.pixelHeight(), image.stride());
  static cairo_user_data_key_t key;
  // The heap copy of the Image is what holds the pixels. Cairo runs the deleter when the last
  // reference to the surface goes, which may be later than the caller's own destroy, as a source
  // pattern holds a reference too.
  auto* keep = new Image(image);
  if (cairo_surface_set_user_data(s, &key, keep, [](void* p) { delete static_cast<Image*>(p); }) !=
      CAIRO_STATUS_SUCCESS)
    delete keep;
  return s;
}

// Offsets are clamped into 0...1, so a stop at 1.2 lands on the end of the gradient.
void addStops(cairo_pattern_t* p, std::span<const Canvas::GradientStop> stops) {
  for (const auto& s : stops)
    cairo_pattern_add_color_stop_rgba(p, std::clamp(s.offset, 0.0, 1.0), s.color.r, s.color.g, s.color.b,
                                      s.color.a);
}

}  // namespace

Canvas::Canvas(Size size, double scale) : size_(size), scale_(scale > 0 ? scale : 1) {
  auto pixels = [&](double points) {
    // The small subtraction absorbs floating point noise before rounding up: 100 points at scale
    // 1.1 multiply to slightly more than 110, which would otherwise become 111 pixels. A real
    // fraction still rounds up, so 10.5 gives 11.
    double p = std::ceil(std::max(0.0, points) * scale_ - 1e-9);
    // 32767 is the longest side a Cairo image surface accepts.
    return p > 32767 ? 32767 : static_cast<int>(p);
  };
  pixelWidth_ = pixels(size.width);
  pixelHeight_ = pixels(size.height);
  if (std::uint64_t(pixelWidth_) * std::uint64_t(pixelHeight_) > ImageDecodeOptions{}.maxPixels)
    pixelWidth_ = pixelHeight_ = 0;  // refuse absurd sizes: an empty canvas draws nothing
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale_, scale_);
}

// The extra reference balances the destroy in the destructor, so the caller's own reference is
// untouched. For a surface that is not an image the pixel counts stay 0, and makeImage then
// answers a null image.
Canvas::Canvas(cairo_surface_t* target, Size size, double scale)
    : size_(size), scale_(scale > 0 ? scale : 1), surface_(cairo_surface_reference(target)) {
  if (cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE) {
    pixelWidth_ = cairo_image_surface_get_width(surface_);
    pixelHeight_ = cairo_image_surface_get_height(surface_);
  }
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale_, scale_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }
void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void Canvas::scaleBy(double sx, double sy) {
  if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);  // a singular matrix would put Cairo in an error state
}
void Canvas::rotate(double radians) { cairo_rotate(cr_, radians); }

void Canvas::concat(const Matrix& m) {
  if (m.a * m.d - m.b * m.c == 0) return;
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
  // cairo_transform puts m in front of the current matrix, so m acts on coordinates first and the
  // earlier transform after it.
  cairo_transform(cr_, &cm);
}

// Cairo's matrix includes the pixel scale, so it is divided out: at scale 2, translate(10, 0)
// leaves x0 = 20 in Cairo and 10 here.
Canvas::Matrix Canvas::transform() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return {m.xx / scale_, m.yx / scale_, m.xy / scale_, m.yy / scale_, m.x0 / scale_, m.y0 / scale_};
}

// Pushing a group also saves the Cairo state, so transform or clip changes made inside the layer
// end with it. The alpha waits on a stack, which lets layers nest.
void Canvas::beginLayer(double alpha) {
  cairo_push_group(cr_);
  layerAlpha_.push_back(std::clamp(alpha, 0.0, 1.0));
}

void Canvas::endLayer() {
  if (layerAlpha_.empty()) return;  // unbalanced: nothing to end
  // Popping restores the state from beginLayer, so the layer is painted through the clip in force
  // then. Overlapping shapes inside the layer were already merged, so they do not show through
  // each other at partial alpha.
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, layerAlpha_.back());
  layerAlpha_.pop_back();
}

void Canvas::beginPath() { cairo_new_path(cr_); }
void Canvas::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
void Canvas::lineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }
void Canvas::curveTo(Point c1, Point c2, Point e) { cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, e.x, e.y); }

// Cairo has only cubic curves. The same curve results when each cubic control lies two thirds of
// the way from an end point to the quadratic control: from (0, 0) via (3, 3) to (6, 0) the
// controls are (2, 2) and (4, 2).
void Canvas::quadTo(Point c, Point e) {
  double x0 = e.x, y0 = e.y;
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
  cairo_curve_to(cr_, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), e.x + 2.0 / 3 * (c.x - e.x),
                 e.y + 2.0 / 3 * (c.y - e.y), e.x, e.y);
}

// With a current point set, Cairo first draws a straight line from it to the start of the arc;
// call beginPath first for an arc that stands alone.
void Canvas::arc(Point c, double r, double a0, double a1, bool counterClockwise) {
  if (counterClockwise)
    cairo_arc_negative(cr_, c.x, c.y, r, a0, a1);
  else
    cairo_arc(cr_, c.x, c.y, r, a0, a1);
}

void Canvas::addRect(const Rect& r) { cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height()); }

void Canvas::addRoundedRect(const Rect& r, double radius) {
  double x = r.minX(), y = r.minY(), w = r.maxX() - x, h = r.maxY() - y;
  // Limiting the radius to half of each side keeps opposite corners from overlapping: radius 50 on
  // a 100 by 20 rectangle becomes 10, which gives a pill shape.
  radius = std::min({radius, w / 2, h / 2});
  if (radius <= 0) return addRect({x, y, w, h});
  // A new sub-path prevents a line from the previous point to the first corner. The corners then
  // run from top right round to top left, and cairo_arc adds the straight edges between them.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

// A unit circle is drawn in a space stretched to half the width and height. The path is not part
// of Cairo's saved state, so it survives the restore while the stretch is undone and cannot
// distort a later stroke.
void Canvas::addEllipse(const Rect& r) {
  // A zero side would give a zero scale, which puts the context in an error state.
  if (r.width() == 0 || r.height() == 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, std::abs(r.width()) / 2, std::abs(r.height()) / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void Canvas::closePath() { cairo_close_path(cr_); }

void Canvas::setLineWidth(double width) { cairo_set_line_width(cr_, std::max(0.0, width)); }
void Canvas::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}
void Canvas::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}
void Canvas::setLineDash(std::span<const double> pattern, double phase) {
  // Cairo refuses a pattern of only zeros or with negatives; those mean "solid" here.
  bool valid = std::all_of(pattern.begin(), pattern.end(), [](double d) { return d >= 0; }) &&
               std::any_of(pattern.begin(), pattern.end(), [](double d) { return d > 0; });
  if (!valid) return cairo_set_dash(cr_, nullptr, 0, 0);
  cairo_set_dash(cr_, pattern.data(), static_cast<int>(pattern.size()), phase);
}

void Canvas::setColor(const Color& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

void Canvas::fill(const Color& color, FillRule rule) {
  setColor(color);
  // The rule stays in the context between calls, so it is set again here rather than inherited
  // from an earlier clip or fill.
  cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
}

void Canvas::stroke(const Color& color) {
  setColor(color);
  cairo_stroke(cr_);
}

// The new clip is intersected with the current one, so it can only shrink; restore() brings back a
// wider one.
void Canvas::clip(FillRule rule) {
  cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

void Canvas::fillRect(const Rect& r, const Color& color) {
  cairo_new_path(cr_);
  addRect(r);
  fill(color);
}

// The line is centred on the edge, so a width of 2 covers one point on either side of it. The
// saved state keeps the caller's line width.
void Canvas::strokeRect(const Rect& r, const Color& color, double lineWidth) {
  cairo_save(cr_);
  cairo_new_path(cr_);
  addRect(r);
  setLineWidth(lineWidth);
  stroke(color);
  cairo_restore(cr_);
}

void Canvas::clearRect(const Rect& r) {
  cairo_save(cr_);
  // This operator erases whatever the source colour is; the restore below is needed so that later
  // drawing paints again.
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr_);
  addRect(r);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::clipToRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  cairo_clip(cr_);
}

// Setting the source takes a reference to the pattern, so the local one can be dropped after
// painting. Use clip first to limit the area painted.
void Canvas::drawLinearGradient(Point s, Point e, std::span<const GradientStop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(s.x, s.y, e.x, e.y);
  addStops(p, stops);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_set_source(cr_, p);
  cairo_paint(cr_);
  cairo_pattern_destroy(p);
}

void Canvas::drawRadialGradient(Point c0, double r0, Point c1, double r1,
                                std::span<const GradientStop> stops) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(c0.x, c0.y, std::max(0.0, r0), c1.x, c1.y, std::max(0.0, r1));
  addStops(p, stops);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_set_source(cr_, p);
  cairo_paint(cr_);
  cairo_pattern_destroy(p);
}

void Canvas::drawImage(const Image& original, const Rect& dest, double alpha) {
  if (original.isNull() || dest.width() <= 0 || dest.height() <= 0 || alpha <= 0) return;
  // Turning the image upright comes first because the sizes and caps below are read from the
  // turned image.
  Image image = original.orientation() == ImageOrientation::Up ? original : original.orientedUp();
  cairo_surface_t* src = surfaceFor(image);
  const double s = image.scale();
  const double imgW = image.pixelWidth() / s, imgH = image.pixelHeight() / s;

  // Slices along one axis: (source start, source length) in points -> (dest start, dest length).
  struct Slice {
    double src, srcLen, dst, dstLen;
  };
  // Splits an axis into a leading cap, one stretched point and the remainder. A cap of 10 in 21
  // points drawn 100 wide gives 10, 80 and 10. Drawn 10 wide, shrink is 10 / 20 = 0.5, so the ends
  // take 5 each and the middle gets 0 and is skipped.
  auto slices = [](double cap, double total, double dstTotal) {
    std::vector<Slice> out;
    // Without a cap, or with no whole point left after it to stretch, the axis is one slice scaled
    // as a whole.
    if (cap <= 0 || cap + 1 > total) {
      out.push_back({0, total, 0, dstTotal});
      return out;
    }
    double end = total - cap - 1;
    double shrink = cap + end > dstTotal ? dstTotal / (cap + end) : 1;  // caps larger than the room
    double c0 = cap * shrink, c1 = end * shrink;
    out.push_back({0, cap, 0, c0});
    out.push_back({cap, 1, c0, dstTotal - c0 - c1});
    if (end > 0) out.push_back({cap + 1, end, dstTotal - c1, c1});
    return out;
  };
  auto xs = slices(image.leftCapWidth(), imgW, dest.width());
  auto ys = slices(image.topCapHeight(), imgH, dest.height());

  for (const Slice& sx : xs)
    for (const Slice& sy : ys) {
      if (sx.dstLen <= 0 || sy.dstLen <= 0) continue;
      // Slices are in points but the source surface is in pixels, hence the factor s. Cutting out
      // a part of its own keeps smoothing from blending in pixels of the neighbouring slice.
      cairo_surface_t* part =
          cairo_surface_create_for_rectangle(src, sx.src * s, sy.src * s, sx.srcLen * s, sy.srcLen * s);
      cairo_save(cr_);
      cairo_new_path(cr_);
      cairo_rectangle(cr_, dest.x() + sx.dst, dest.y() + sy.dst, sx.dstLen, sy.dstLen);
      cairo_clip(cr_);
      cairo_translate(cr_, dest.x() + sx.dst, dest.y() + sy.dst);
      // Maps source pixels to the slice's room: 10 points at image scale 2 are 20 pixels, so
      // drawing them 10 points wide needs a factor of 0.5.
      cairo_scale(cr_, sx.dstLen / (sx.srcLen * s), sy.dstLen / (sy.srcLen * s));
      cairo_set_source_surface(cr_, part, 0, 0);
      // Padding repeats the border pixels where filtering reads past the slice, so no faint seams
      // appear between slices.
      cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
      cairo_paint_with_alpha(cr_, std::min(alpha, 1.0));
      cairo_restore(cr_);
      cairo_surface_destroy(part);
    }
  cairo_surface_destroy(src);
}

void Canvas::drawTiledImage(const Image& original, const Rect& r) {
  if (original.isNull() || r.width() <= 0 || r.height() <= 0) return;
  Image image = original.orientation() == ImageOrientation::Up ? original : original.orientedUp();
  cairo_surface_t* src = surfaceFor(image);
  cairo_save(cr_);
  cairo_new_path(cr_);
  addRect(r);
  cairo_clip(cr_);
  // Moving the origin to the corner starts the first tile there; the clip cuts off the tiles that
  // overrun the far edges.
  cairo_translate(cr_, r.minX(), r.minY());
  cairo_scale(cr_, 1 / image.scale(), 1 / image.scale());
  cairo_set_source_surface(cr_, src, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_REPEAT);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(src);
}

// Uses the colour already set as the source and leaves its font settings in the context, so
// drawText wraps it in save and restore. Glyph positions are offsets from x and the baseline.
void Canvas::drawTextRuns(std::string_view utf8, double x, double baseline, const Font& font) {
  auto runs = FreeTypeTextMeasurer::shared()->drawRuns(font, utf8);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // keep measured advances
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  std::vector<cairo_glyph_t> glyphs;
  for (const auto& run : runs.runs) {
    glyphs.clear();
    for (const auto& g : run.glyphs) glyphs.push_back({g.index, x + g.x, baseline + g.y});
    cairo_set_font_face(cr_, run.face);
    cairo_set_font_size(cr_, run.size);
    cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  }
}

double Canvas::drawText(std::string_view utf8, Point topLeft, const Font& font, const Color& color,
                        const TextShadow* shadow) {
  auto measurer = FreeTypeTextMeasurer::shared();
  double baseline = topLeft.y + measurer->metrics(font).ascender;
  cairo_save(cr_);
  // The shadow is the same text drawn earlier at an offset, without blur, so that the text itself
  // lies on top. It does not count in the returned width.
  if (shadow && shadow->color.a > 0) {
    setColor(shadow->color);
    drawTextRuns(utf8, topLeft.x + shadow->offset.width, baseline + shadow->offset.height, font);
  }
  setColor(color);
  drawTextRuns(utf8, topLeft.x, baseline, font);
  cairo_restore(cr_);
  return measurer->width(font, utf8);
}

Image Canvas::makeImage() {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || pixelWidth_ <= 0 || pixelHeight_ <= 0 ||
      cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE)
    return {};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::vector<std::uint32_t> px(std::size_t(pixelWidth_) * pixelHeight_);
  // Rows are copied one at a time because the surface's stride may be longer than the packed row
  // the image receives.
  for (int y = 0; y < pixelHeight_; ++y)
    std::memcpy(&px[std::size_t(y) * pixelWidth_], data + std::size_t(y) * stride,
                std::size_t(pixelWidth_) * 4);
  return Image::fromPixels(pixelWidth_, pixelHeight_, std::move(px), scale_);
}

base::Result<> Canvas::writePng(const std::filesystem::path& path) {
  Image image = makeImage();
  if (image.isNull()) return imageError(Image::kEncodeFailed, "nothing to write: the canvas has no pixels");
  return image.writePng(path);
}

}  // namespace gfx
