#pragma once

// Still-image file formats behind Image::decode and the Image encoders.

#include <optional>
#include <span>

#include "platform/gfx/Image.h"

namespace gfx {

class ImageCodec {
 public:
  enum class Format { Unknown, Png, Jpeg, Gif, Bmp };
  static Format sniff(std::span<const std::uint8_t> data);

  static std::optional<Image> decodePng(std::span<const std::uint8_t> data, base::Error* error,
                                        const ImageDecodeOptions& options);
  static std::optional<Image> decodeJpeg(std::span<const std::uint8_t> data, base::Error* error,
                                         const ImageDecodeOptions& options);
  static std::optional<Image> decodeBmp(std::span<const std::uint8_t> data, base::Error* error,
                                        const ImageDecodeOptions& options);
  // The orientation in a JPEG's EXIF block; Up when there is none or it is unreadable.
  static ImageOrientation jpegOrientation(std::span<const std::uint8_t> data);

  static base::Bytes encodePng(const Image& image, base::Error* error);
  static base::Bytes encodeJpeg(const Image& image, int quality, base::Error* error);
  static base::Bytes encodeBmp(const Image& image);
};

}  // namespace gfx
