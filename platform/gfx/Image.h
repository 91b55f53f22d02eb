#pragma once

// A bitmap image: premultiplied ARGB32 pixels (one native-endian 32-bit word per
// pixel, 0xAARRGGBB, as Cairo keeps them), a scale (pixels per point, 2 for "@2x"
// files), stretch caps and an orientation. Pixels are shared between copies, so an
// Image is cheap to copy; every operation returns a new image.
//
// Decoding takes untrusted bytes: corrupt, truncated or oversized input gives no
// image and an error, never a crash or an unbounded allocation.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

// The orientation a picture was taken in (EXIF order), i.e. how its stored pixels
// must be turned to show it upright.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

struct ImageDecodeOptions {
  // Largest number of pixels (width × height) accepted; larger pictures are refused
  // before any pixel memory is taken.
  std::uint64_t maxPixels = 40'000'000;
  // Pictures with more pixels come out scaled down to at most this many, keeping their
  // size in points (fewer pixels a point: the scale shrinks by the factor). JPEGs are decoded scaled by the
  // codec and non-interlaced PNGs row by row, so neither ever takes its full size in
  // memory; other pictures are scaled after decoding. 0 keeps every picture whole.
  std::uint64_t fitPixels = 0;
  // Largest file that Image::fromFile reads (the download cap of pictures).
  std::uint64_t maxFileBytes = std::uint64_t(32) << 20;
  // What reading an animated GIF may cost, in pixels touched: each frame's own
  // rectangle as it is decoded, and the whole canvas for each frame handed out. Past
  // it the decoder stops as at damage, the frames read so far kept: a large canvas
  // gives few frames, a small one many.
  std::uint64_t maxGifWork = 400'000'000;
};

class Image {
 public:
  static constexpr const char* kErrorDomain = "gfx.image";
  enum ErrorCode { kUnknownFormat = 1, kCorrupt = 2, kTooLarge = 3, kUnreadable = 4, kEncodeFailed = 5 };

  Image() = default;  // the null image
  // A transparent image of the given pixel size (null when a side is not positive
  // or the size is beyond the default pixel limit).
  static Image create(int pixelWidth, int pixelHeight, double scale = 1);
  // An image of the given premultiplied ARGB32 pixels, row after row (size must match).
  static Image fromPixels(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> pixels,
                          double scale = 1);

  // PNG, JPEG (EXIF orientation read, not applied), GIF (first frame) or BMP.
  static base::Result<Image> decode(std::span<const std::uint8_t> data,
                                    const ImageDecodeOptions& options = {});
  // Decodes a file; its scale comes from the file name ("name@2x.png" is 2). Anything
  // but a regular file, and files over options.maxFileBytes, are refused unread.
  static base::Result<Image> fromFile(const std::filesystem::path& path,
                                      const ImageDecodeOptions& options = {});
  // The smallest whole factor that brings width x height to at most fitPixels (sides
  // rounded up); 1 when it fits already or no limit is set.
  static int fitFactor(std::uint64_t width, std::uint64_t height, std::uint64_t fitPixels);
  // The image scaled down to fit the options' fitPixels (see there), or itself.
  Image fittedTo(const ImageDecodeOptions& options) const;
  // 2 for "x@2x.png", 3 for "x@3x.png", else 1.
  static double scaleForFileName(std::string_view fileName);

  bool isNull() const { return !pixels_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  // Size in points, as shown: pixels divided by the scale, sides swapped for the
  // left and right orientations.
  Size size() const;
  ImageOrientation orientation() const { return orientation_; }
  double leftCapWidth() const { return leftCap_; }
  double topCapHeight() const { return topCap_; }
  bool hasCaps() const { return leftCap_ > 0 || topCap_ > 0; }

  Image withScale(double scale) const;
  Image withOrientation(ImageOrientation orientation) const;
  // A stretchable image: the left cap and top cap (in points) stay as they are and
  // the one-point column and row after them stretch (the right and bottom caps
  // mirror them: width − left − 1, height − top − 1).
  Image stretchable(double leftCapWidth, double topCapHeight) const;

  // Premultiplied pixel at (x, y) in stored pixels; 0 outside the image.
  std::uint32_t pixel(int x, int y) const;
  Color colorAt(int x, int y) const;  // unpremultiplied
  const std::uint32_t* pixels() const { return pixels_ ? pixels_->data() : nullptr; }
  int stride() const { return width_ * 4; }  // bytes per row

  enum class Interpolation { Smooth, None };
  // Drawn stretched to exactly that pixel size (null for a non-positive size);
  // without interpolation every pixel is a copy of the nearest source pixel.
  Image scaled(int pixelWidth, int pixelHeight, Interpolation interpolation = Interpolation::Smooth) const;
  // The stored pixels inside the rectangle (pixels), clipped to the image; null when
  // nothing of it lies inside.
  Image cropped(int x, int y, int width, int height) const;
  // Turned clockwise by quarter turns (negative turns counter-clockwise).
  Image rotated(int quarterTurns) const;
  // Pixels turned upright for the orientation; the result's orientation is Up.
  Image orientedUp() const;
  // Grey copy: each colour channel becomes 0.3 R + 0.59 G + 0.11 B (truncated), alpha kept.
  Image grayscale() const;

  base::Result<base::Bytes> encodePng() const;
  // quality 1...100; transparent parts come out black.
  base::Result<base::Bytes> encodeJpeg(int quality) const;
  // A 54-byte header and top-down rows of 32-bit premultiplied blue, green, red, alpha.
  base::Bytes encodeBmp() const;
  base::Result<> writePng(const std::filesystem::path& path) const;

 private:
  Image(int w, int h, std::shared_ptr<const std::vector<std::uint32_t>> px, double scale)
      : width_(w), height_(h), scale_(scale), pixels_(std::move(px)) {}
  Image withPixels(int w, int h, std::vector<std::uint32_t> px) const;

  int width_ = 0, height_ = 0;
  double scale_ = 1;
  double leftCap_ = 0, topCap_ = 0;
  ImageOrientation orientation_ = ImageOrientation::Up;
  std::shared_ptr<const std::vector<std::uint32_t>> pixels_;
};

// Pixel word helpers.
constexpr std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint8_t c) -> std::uint32_t { return (c * a + 127) / 255; };
  return (std::uint32_t{a} << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}
// Straight (unpremultiplied) red, green, blue, alpha of a premultiplied pixel.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};
constexpr Rgba8 unpremultiply(std::uint32_t p) {
  std::uint8_t a = p >> 24;
  if (a == 0) return {};
  auto un = [a](std::uint32_t c) -> std::uint8_t {
    std::uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
  };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
}

base::Error imageError(Image::ErrorCode code, std::string message);

}  // namespace gfx
