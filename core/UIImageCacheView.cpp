/*
 * Keeps a canvas of a view's size and turns its pixels into an image. The pixels are read as RGBA
 * bytes, wrapped in a BMP file in memory and decoded again.
 */
#include "core/UIImageCacheView.h"

#include <cstring>

#include "platform/ui/Screen.h"

// Fractions are cut off: a width of 100.7 becomes 100 and a scale of 1.5 becomes 1. The scale is
// at least 1.
UIImageCacheView::UIImageCacheView(const ui::View& view)
    : width_(static_cast<int>(view.frame().size.width)),
      height_(static_cast<int>(view.frame().size.height)),
      scale_(std::max(1, static_cast<int>(ui::Screen::main().scale()))) {
  context_ = std::make_unique<gfx::Canvas>(gfx::Size{double(width_), double(height_)}, scale_);
}

std::vector<std::uint8_t> UIImageCacheView::rgba() const {
  gfx::Image bitmap = context_->makeImage();
  std::vector<std::uint8_t> bytes;
  if (bitmap.isNull()) return bytes;
  bytes.reserve(std::size_t(bitmap.pixelWidth()) * bitmap.pixelHeight() * 4);
  for (int y = 0; y < bitmap.pixelHeight(); ++y)
    for (int x = 0; x < bitmap.pixelWidth(); ++x) {
      // The pixel word has alpha in its top byte, then red, green and blue, so the shifts put
      // alpha last.
      std::uint32_t p = bitmap.pixel(x, y);
      bytes.insert(bytes.end(),
                   {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
    }
  return bytes;
}

gfx::Image UIImageCacheView::createImageFormCache() const {
  const std::int32_t w = width_ * scale_, h = height_ * scale_;
  if (w <= 0 || h <= 0) return {};
  std::vector<std::uint8_t> pixels = rgba();
  const std::uint32_t n = std::uint32_t(w) * std::uint32_t(h);
  // Also catches a null bitmap, whose byte list is empty.
  if (pixels.size() != std::size_t(n) * 4) return {};
  // 54 bytes are the 14-byte file header plus the 40-byte info header. Rows of 32-bit pixels need
  // no padding.
  base::Bytes file(54 + std::size_t(n) * 4, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = std::uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, 54 + n * 4);
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  // A negative height marks the rows as top-down, so they are copied without flipping.
  put32(22, std::uint32_t(-h));
  file[26] = 1;
  file[28] = 32;
  // BMP stores blue first, so red and blue change places.
  for (std::size_t i = 0; i < n; ++i) {
    file[54 + i * 4 + 0] = pixels[i * 4 + 2];
    file[54 + i * 4 + 1] = pixels[i * 4 + 1];
    file[54 + i * 4 + 2] = pixels[i * 4 + 0];
    file[54 + i * 4 + 3] = pixels[i * 4 + 3];
  }
  auto image = gfx::Image::decode(std::span(file.data(), file.size()));
  if (!image) return {};
  return scale_ >= 2 ? image->withScale(scale_) : *image;
}
