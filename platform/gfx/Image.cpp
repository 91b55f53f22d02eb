/*
 * Creates, decodes, transforms and writes pictures. Decoding picks a codec by the bytes and, when
 * asked, brings the result down to a pixel limit. Operations that change pixels fill a new vector
 * and end in fromPixels, which checks it against the sides, while the setters for scale,
 * orientation and caps copy the Image and share its pixels. Orientation is only a tag until
 * orientedUp rewrites the pixels, and rotated works by setting that tag and calling orientedUp.
 * Failed pixel operations give a null image; decoding and writing give an error.
 */
#include "platform/gfx/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/base/FileUtil.h"
#include "platform/gfx/GifDecoder.h"
#include "platform/gfx/ImageCodec.h"

namespace gfx {

base::Error imageError(Image::ErrorCode code, std::string message) {
  return base::Error{Image::kErrorDomain, code, std::move(message), nullptr};
}

Image Image::create(int w, int h, double scale) {
  // Held to the default pixel limit, whatever options a caller decodes with. The product is taken
  // in 64 bits so that large sides cannot wrap.
  if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > ImageDecodeOptions{}.maxPixels) return {};
  return fromPixels(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0), scale);
}

Image Image::fromPixels(int w, int h, std::vector<std::uint32_t> px, double scale) {
  // Code that indexes the pixels relies on this match between the vector and the sides. The vector
  // is const from here on because copies of the image share it.
  if (w <= 0 || h <= 0 || px.size() != std::size_t(w) * std::size_t(h)) return {};
  return Image(w, h, std::make_shared<const std::vector<std::uint32_t>>(std::move(px)),
               scale > 0 ? scale : 1);
}

int Image::fitFactor(std::uint64_t w, std::uint64_t h, std::uint64_t fit) {
  if (fit == 0 || w * h <= fit) return 1;
  // Sides round up, so the square root below is only a first guess, corrected in either direction
  // by the two loops.
  auto fits = [&](std::uint64_t k) { return ((w + k - 1) / k) * ((h + k - 1) / k) <= fit; };
  // 1000 x 500 with a limit of 100,000 starts at 2, the root of 5 cut off. That gives 500 x 250,
  // still 125,000 pixels, so the factor goes up to 3: 334 x 167, or 55,778.
  auto k = static_cast<std::uint64_t>(std::sqrt(double(w) * double(h) / double(fit)));
  k = std::max<std::uint64_t>(k, 1);
  while (k > 1 && fits(k - 1)) --k;
  while (!fits(k)) ++k;
  return static_cast<int>(std::min<std::uint64_t>(k, std::max(w, h)));
}

Image Image::fittedTo(const ImageDecodeOptions& options) const {
  if (isNull()) return *this;
  int k = fitFactor(width_, height_, options.fitPixels);
  if (k == 1) return *this;
  int w = (width_ + k - 1) / k, h = (height_ + k - 1) / k;
  Image out = scaled(w, h);
  // The scale shrinks with the width: 1000 pixels at scale 1 become 334 at scale 0.334, still 1000
  // points. When scaling fails the picture comes back whole.
  return out.isNull() ? *this : out.withScale(scale_ * double(w) / width_);
}

base::Result<Image> Image::decode(std::span<const std::uint8_t> data, const ImageDecodeOptions& options) {
  // The choice rests on the content, so a picture with the wrong file extension still decodes.
  switch (ImageCodec::sniff(data)) {
    case ImageCodec::Format::Png:
      return ImageCodec::decodePng(data, options);
    case ImageCodec::Format::Jpeg:
      return ImageCodec::decodeJpeg(data, options);
    case ImageCodec::Format::Bmp:
      return TAVELO_TRY(ImageCodec::decodeBmp(data, options)).fittedTo(options);
    case ImageCodec::Format::Gif: {
      auto decoder = TAVELO_TRY(GifDecoder::open(data, options));
      auto frame = TAVELO_TRY(decoder->next());
      if (!frame) return imageError(kCorrupt, "GIF has no frames");
      return frame->image.fittedTo(options);
    }
    case ImageCodec::Format::Unknown:
      break;
  }
  return imageError(kUnknownFormat, "not a PNG, JPEG, GIF or BMP picture");
}

base::Result<Image> Image::fromFile(const std::filesystem::path& path, const ImageDecodeOptions& options) {
  auto fail = [&](ErrorCode code, std::string message) { return imageError(code, std::move(message)); };
  const std::string name = path.filename().string();
  // Checked before anything is read: a device or a FIFO never ends, and a huge file
  // would be held whole in memory.
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is accepted.
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return fail(kUnreadable, "cannot read " + name);
  if (!std::filesystem::is_regular_file(status)) return fail(kUnreadable, name + " is not a regular file");
  auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > options.maxFileBytes)
    return fail(kTooLarge, name + " is larger than " + std::to_string(options.maxFileBytes >> 20) + " MB");
  // The limit is passed on again because the size check above lets a failed file_size through, and
  // the file may grow before it is read.
  auto bytes = base::FileUtil::readBytes(path, options.maxFileBytes);
  if (!bytes) return fail(kUnreadable, "cannot read " + name);
  Image image = TAVELO_TRY(decode(*bytes, options));
  // A picture fitted to the options already carries the factor it was scaled down by.
  return image.withScale(image.scale() * scaleForFileName(name));
}

double Image::scaleForFileName(std::string_view name) {
  auto dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  auto endsWith = [&](std::string_view s) {
    return stem.size() >= s.size() &&
           std::equal(s.begin(), s.end(), stem.end() - s.size(),
                      [](char a, char b) { return a == b || (a == 'x' && b == 'X'); });
  };
  if (endsWith("@2x")) return 2;
  if (endsWith("@3x")) return 3;
  return 1;
}

Size Image::size() const {
  double w = width_ / scale_, h = height_ / scale_;
  switch (orientation_) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
      return {h, w};
    default:
      return {w, h};
  }
}

Image Image::withScale(double scale) const {
  Image copy = *this;
  copy.scale_ = scale > 0 ? scale : 1;
  return copy;
}

Image Image::withOrientation(ImageOrientation orientation) const {
  Image copy = *this;
  copy.orientation_ = orientation;
  return copy;
}

Image Image::stretchable(double leftCapWidth, double topCapHeight) const {
  Image copy = *this;
  copy.leftCap_ = std::max(0.0, leftCapWidth);
  copy.topCap_ = std::max(0.0, topCapHeight);
  return copy;
}

std::uint32_t Image::pixel(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return (*pixels_)[std::size_t(y) * width_ + x];
}

Color Image::colorAt(int x, int y) const {
  // A position outside the image reads as 0 and so comes out as transparent black.
  Rgba8 c = unpremultiply(pixel(x, y));
  return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

// Carries over the scale but neither orientation nor caps. scaled and grayscale set the
// orientation again, since their pixels keep the stored layout.
Image Image::withPixels(int w, int h, std::vector<std::uint32_t> px) const {
  Image out = fromPixels(w, h, std::move(px), scale_);
  return out;
}

Image Image::scaled(int w, int h, Interpolation interpolation) const {
  if (isNull() || w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > ImageDecodeOptions{}.maxPixels)
    return {};
  std::vector<std::uint32_t> out(std::size_t(w) * h, 0);
  // Cairo wants a non-const pointer, but this surface is only drawn from, so pixels shared with
  // other images are not written.
  cairo_surface_t* src = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels())), CAIRO_FORMAT_ARGB32, width_,
      height_, stride());
  cairo_surface_t* dst = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(dst);
  cairo_scale(cr, double(w) / width_, double(h) / height_);
  cairo_set_source_surface(cr, src, 0, 0);
  // Smooth filtering samples past the edges; repeating the edge pixels there keeps the border from
  // fading into transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr),
                           interpolation == Interpolation::None ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo draws straight into the memory of out, so the surface must be finished before the vector
  // is moved away.
  cairo_surface_finish(dst);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
  Image result = withPixels(w, h, std::move(out));
  result.orientation_ = orientation_;
  return result;
}

Image Image::cropped(int x, int y, int w, int h) const {
  if (isNull() || w <= 0 || h <= 0) return {};
  // Wider than int, so that x + w cannot overflow. In a picture 100 wide, x -10 and w 30 keep
  // columns 0 to 19, a width of 20.
  long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
  long long x1 = std::min<long long>((long long)x + w, width_),
            y1 = std::min<long long>((long long)y + h, height_);
  if (x1 <= x0 || y1 <= y0) return {};
  int cw = int(x1 - x0), ch = int(y1 - y0);
  std::vector<std::uint32_t> out(std::size_t(cw) * ch);
  for (int row = 0; row < ch; ++row)
    std::copy_n(pixels() + (y0 + row) * width_ + x0, cw, out.begin() + std::size_t(row) * cw);
  return withPixels(cw, ch, std::move(out));
}

namespace {

// Builds the upright picture for an orientation from the stored pixels.
template <typename Source>
std::vector<std::uint32_t> remap(int outW, int outH, Source src) {
  // src maps an output position back to a stored pixel, so each output pixel is written exactly
  // once, with no gaps.
  std::vector<std::uint32_t> out(std::size_t(outW) * outH);
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) out[std::size_t(y) * outW + x] = src(x, y);
  return out;
}

}  // namespace

Image Image::orientedUp() const {
  if (isNull() || orientation_ == ImageOrientation::Up) return withOrientation(ImageOrientation::Up);
  const int w = width_, h = height_;
  auto at = [&](int x, int y) { return (*pixels_)[std::size_t(y) * w + x]; };
  // size() already knows which orientations swap the sides. A square picture compares equal even
  // when turned, but there the swap changes nothing.
  bool swap = size().width != width_ / scale_;
  int ow = swap ? h : w, oh = swap ? w : h;
  std::vector<std::uint32_t> out;
  switch (orientation_) {
    case ImageOrientation::Up:
      break;
    case ImageOrientation::Down:
      out = remap(ow, oh, [&](int x, int y) { return at(w - 1 - x, h - 1 - y); });
      break;
    case ImageOrientation::Left:
      // A counter-clockwise turn: output (0, 0) takes stored (w - 1, 0), the top right corner.
      out = remap(ow, oh, [&](int x, int y) { return at(w - 1 - y, x); });
      break;
    case ImageOrientation::Right:
      // A clockwise turn: output (0, 0) takes stored (0, h - 1), the bottom left corner.
      out = remap(ow, oh, [&](int x, int y) { return at(y, h - 1 - x); });
      break;
    case ImageOrientation::UpMirrored:
      out = remap(ow, oh, [&](int x, int y) { return at(w - 1 - x, y); });
      break;
    case ImageOrientation::DownMirrored:
      out = remap(ow, oh, [&](int x, int y) { return at(x, h - 1 - y); });
      break;
    case ImageOrientation::LeftMirrored:
      // A plain transpose: the top left corner stays and rows become columns.
      out = remap(ow, oh, [&](int x, int y) { return at(y, x); });
      break;
    case ImageOrientation::RightMirrored:
      // A transpose about the other diagonal: output (0, 0) takes the stored bottom right corner.
      out = remap(ow, oh, [&](int x, int y) { return at(w - 1 - y, h - 1 - x); });
      break;
  }
  return withPixels(ow, oh, std::move(out));
}

Image Image::rotated(int quarterTurns) const {
  static constexpr ImageOrientation kTurn[] = {ImageOrientation::Up, ImageOrientation::Right,
                                               ImageOrientation::Down, ImageOrientation::Left};
  if (isNull()) return {};
  // An orientation the picture already has is worked into the pixels first, because the tag set
  // below replaces it.
  Image upright = orientedUp();
  // The double remainder brings negative turns into 0 to 3: -1 becomes (-1 + 4) % 4 = 3, which is
  // Left.
  return upright.withOrientation(kTurn[((quarterTurns % 4) + 4) % 4]).orientedUp();
}

Image Image::grayscale() const {
  if (isNull()) return {};
  std::vector<std::uint32_t> out(pixels_->size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The weights apply to straight colours, so alpha is divided out first and multiplied back
    // afterwards. Red 200, green 100 and blue 50 give 124.5, stored as 124.
    Rgba8 c = unpremultiply((*pixels_)[i]);
    auto grey = static_cast<std::uint8_t>(0.3 * c.r + 0.59 * c.g + 0.11 * c.b);
    out[i] = premultiply(grey, grey, grey, c.a);
  }
  Image result = withPixels(width_, height_, std::move(out));
  result.orientation_ = orientation_;
  return result;
}

base::Result<base::Bytes> Image::encodePng() const { return ImageCodec::encodePng(*this); }
base::Result<base::Bytes> Image::encodeJpeg(int quality) const {
  return ImageCodec::encodeJpeg(*this, quality);
}
base::Bytes Image::encodeBmp() const { return ImageCodec::encodeBmp(*this); }

base::Result<> Image::writePng(const std::filesystem::path& path) const {
  // Encoded in full before the path is touched, so a failed encoding leaves an existing file as it
  // was.
  base::Bytes bytes = TAVELO_TRY(encodePng());
  // A temporary of its own, so that two writers of one path never take each other's.
  if (!base::FileUtil::writeAtomically(path, bytes, 0644, base::FileUtil::Sync::Cached))
    return imageError(kUnreadable, "cannot write " + path.filename().string());
  return {};
}

}  // namespace gfx
