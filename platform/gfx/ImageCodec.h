#pragma once

// Still-image file formats behind Image::decode and the Image encoders.

#include <span>

#include "platform/gfx/Image.h"

namespace gfx {

class ImageCodec {
 public:
  enum class Format { Unknown, Png, Jpeg, Gif, Bmp };
  static Format sniff(std::span<const std::uint8_t> data);

  static base::Result<Image> decodePng(std::span<const std::uint8_t> data, const ImageDecodeOptions& options);
  static base::Result<Image> decodeJpeg(std::span<const std::uint8_t> data,
                                        const ImageDecodeOptions& options);
  static base::Result<Image> decodeBmp(std::span<const std::uint8_t> data, const ImageDecodeOptions& options);
  // The orientation in a JPEG's EXIF block; Up when there is none or it is unreadable.
  static ImageOrientation jpegOrientation(std::span<const std::uint8_t> data);

  static base::Result<base::Bytes> encodePng(const Image& image);
  static base::Result<base::Bytes> encodeJpeg(const Image& image, int quality);
  static base::Bytes encodeBmp(const Image& image);
};

}  // namespace gfx
