/*
 * Turns PNG, JPEG and BMP bytes into images of premultiplied 32-bit pixels, and such images back
 * into those formats. Each decoder checks the header's size against the caller's pixel limit
 * before allocating the picture, and reports bad input as an error result. PNG and JPEG can shrink
 * a picture while decoding it: PNG by averaging blocks of rows as they arrive, JPEG through the
 * codec's own scaling. BMP is parsed by hand at full size. No state is kept between calls.
 */
#include "platform/gfx/ImageCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace gfx {
namespace {

base::Result<> withinLimit(std::uint64_t w, std::uint64_t h, const ImageDecodeOptions& options) {
  if (w == 0 || h == 0) return imageError(Image::kCorrupt, "image has no pixels");
  // The side limits keep width * 4 and the height within an int. They also hold w * h below 2^60,
  // so the product cannot wrap before it is compared with maxPixels.
  if (w > 0x7fffffff / 4 || h > 0x7fffffff || w * h > options.maxPixels)
    return imageError(Image::kTooLarge,
                      "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
  return {};
}

// Starts from the last byte, so d[at] ends up lowest: bytes 34 12 give 0x1234. The range is not
// checked here; callers make sure at + bytes lies inside d.
std::uint32_t readLE(std::span<const std::uint8_t> d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + i];
  return v;
}

void writeLE(base::Bytes& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Turbojpeg pixel format whose bytes in memory are our native-endian 0xAARRGGBB words.
constexpr int kNativeArgb = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;
// The same byte order with the top byte ignored, for encoding without alpha.
constexpr int kNativeXrgb = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

// Destroys the handle on every return path of the JPEG functions. A null handle, from a failed
// init, is left alone.
struct TjHandle {
  tjhandle h;
  explicit TjHandle(tjhandle handle) : h(handle) {}
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
};

}  // namespace

// Looks at the leading bytes only, so a match does not promise that the rest decodes. Data shorter
// than a signature does not match it.
ImageCodec::Format ImageCodec::sniff(std::span<const std::uint8_t> d) {
  auto starts = [&](std::string_view magic) {
    return d.size() >= magic.size() && std::memcmp(d.data(), magic.data(), magic.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (starts("\xff\xd8\xff")) return Format::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return Format::Gif;
  if (starts("BM")) return Format::Bmp;
  return Format::Unknown;
}

namespace {

// Shared by the libpng callbacks: the reader advances `at`, the error handler fills `message`. It
// must outlive the png_struct that points to it.
struct PngSource {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
  char message[160] = {};
};

void readPngSource(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // `at` never exceeds the size, so the subtraction cannot wrap. png_error does not return, so the
  // copy runs only when n bytes remain.
  if (n > source->data.size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data.data() + source->at, n);
  source->at += n;
}

// libpng requires an error handler that does not return, so this jumps to the setjmp in
// readPngReduced. The text is copied first, cut to 159 characters, because it is used after the
// png_struct is destroyed.
void pngFailed(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

// Stands in for libpng's default handler, which prints to stderr; a warning does not stop the
// decode.
void pngWarned(png_structp, png_const_charp) {}

// Interlaced is not a failure: it sends decodePng to its whole-picture path.
enum class Reduced { Done, Interlaced };

// Reads a non-interlaced PNG row by row into `out`, each k x k block of pixels
// averaged (premultiplied) into one, so the whole picture is never in memory. The
// buffers exist before libpng can jump back here; nothing else changes after.
base::Result<Reduced> readPngReduced(std::span<const std::uint8_t> data, std::uint32_t width,
                                     std::uint32_t height, int k, std::vector<std::uint32_t>& out) {
  // Rounded up so that a partial block at the right or bottom edge still gets a pixel: width 1000
  // with k = 3 gives 334 columns.
  const std::uint32_t outW = (width + k - 1) / k, outH = (height + k - 1) / k;
  std::vector<std::uint8_t> row(std::size_t(width) * 4);
  // Four running channel totals for each output pixel of the block row being read.
  std::vector<std::uint32_t> sums(std::size_t(outW) * 4);
  out.assign(std::size_t(outW) * outH, 0);
  PngSource source{data};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFailed, pngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return imageError(Image::kCorrupt, "PNG decoder unavailable");
  }
  // A png_error from here on returns to this point. png and info were set before the setjmp, so
  // both can still be destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return imageError(Image::kCorrupt, std::string("corrupt PNG: ") + source.message);
  }
  png_set_read_fn(png, &source, readPngSource);
  png_read_info(png, info);
  const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS);
  // The buffers were sized from the caller's numbers, so a header that disagrees has to stop here,
  // before rows are written.
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
    png_error(png, "size changed");
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Reduced::Interlaced;
  }
  // These requests bring each colour type to 8-bit R, G, B, A, and must come before
  // png_read_update_info, which recomputes the row size. For example, 16-bit grey without
  // transparency is cut to 8 bits, spread to three channels and given alpha 255.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // png_read_row writes as many bytes as libpng has computed, so `row` must have that length.
  if (png_get_rowbytes(png, info) != row.size()) png_error(png, "unexpected row layout");
  for (std::uint32_t y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &row[std::size_t(x) * 4];
      // Premultiplying before the sum keeps the hidden colour of transparent pixels out of the
      // average.
      std::uint32_t pixel = premultiply(p[0], p[1], p[2], p[3]);
      std::uint32_t* sum = &sums[std::size_t(x / k) * 4];
      for (int c = 0; c < 4; ++c) sum[c] += (pixel >> (8 * c)) & 0xff;
    }
    // A block row is complete after k source rows, or sooner at the bottom of the picture.
    if ((y + 1) % k != 0 && y + 1 != height) continue;
    // Rows actually summed: with k = 3 and height 1000, y = 999 gives 1.
    const std::uint32_t rows = y % k + 1;
    std::uint32_t* target = &out[std::size_t(y / k) * outW];
    for (std::uint32_t ox = 0; ox < outW; ++ox) {
      // Source pixels in this block, fewer at the edges: width 1000, k = 3 and ox = 333 give 1000
      // - 999 = 1 column. Dividing by k * k instead would darken the edge blocks.
      const std::uint32_t n = rows * (std::min<std::uint32_t>(width, (ox + 1) * k) - ox * k);
      std::uint32_t* sum = &sums[std::size_t(ox) * 4];
      std::uint32_t pixel = 0;
      // Adding n / 2 rounds to the nearest value: a total of 14 over 4 pixels gives 4, not 3.
      for (int c = 0; c < 4; ++c) pixel |= ((sum[c] + n / 2) / n) << (8 * c);
      target[ox] = pixel;
      std::fill_n(sum, 4, 0u);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return Reduced::Done;
}

}  // namespace

// Reads the header, then picks a path: a factor above 1 averages the rows while reading, otherwise
// the picture is decoded whole and premultiplied afterwards.
base::Result<Image> ImageCodec::decodePng(std::span<const std::uint8_t> data,
                                          const ImageDecodeOptions& options) {
  png_image png;
  // libpng expects the struct zeroed and its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
    base::Error error = imageError(Image::kCorrupt, std::string("unreadable PNG: ") + png.message);
    png_image_free(&png);
    return error;
  }
  if (auto fits = withinLimit(png.width, png.height, options); !fits) {
    png_image_free(&png);
    return std::move(fits).error();
  }
  if (int k = Image::fitFactor(png.width, png.height, options.fitPixels); k > 1) {
    // Copied out before png is released; the reduced reader starts again from the first byte of
    // data.
    const std::uint32_t width = png.width, height = png.height;
    png_image_free(&png);
    std::vector<std::uint32_t> px;
    switch (TAVELO_TRY(readPngReduced(data, width, height, k, px))) {
      case Reduced::Done: {
        // Must round as readPngReduced does, or w * h would differ from px.size(). The last
        // argument is the scale reached, such as 334 / 1000.
        const int w = static_cast<int>((width + k - 1) / k), h = static_cast<int>((height + k - 1) / k);
        return Image::fromPixels(w, h, std::move(px), double(w) / width);
      }
      case Reduced::Interlaced:
        break;  // the rows come in passes: decoded whole, then scaled
    }
    ImageDecodeOptions whole = options;
    // Relies on fitFactor asking for no reduction at 0, which ends the recursion after one level.
    // maxPixels still applies.
    whole.fitPixels = 0;
    return TAVELO_TRY(decodePng(data, whole)).fittedTo(options);
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means rows packed without gaps, as PNG_IMAGE_SIZE assumed.
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    base::Error error = imageError(Image::kCorrupt, std::string("corrupt PNG: ") + png.message);
    png_image_free(&png);
    return error;
  }
  std::vector<std::uint32_t> px(static_cast<std::size_t>(png.width) * png.height);
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = premultiply(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
  return Image::fromPixels(static_cast<int>(png.width), static_cast<int>(png.height), std::move(px));
}

// Reads the header, settles the output size, decompresses once at that size, then applies the EXIF
// orientation and whatever scaling is left.
base::Result<Image> ImageCodec::decodeJpeg(std::span<const std::uint8_t> data,
                                           const ImageDecodeOptions& options) {
  TjHandle tj(tjInitDecompress());
  if (!tj.h) return imageError(Image::kCorrupt, "JPEG decoder unavailable");
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  // Cameras write pictures with harmless warnings (stray bytes between markers); those
  // are shown. A picture that ends early would come out half grey: that one is refused.
  auto fatal = [&] {
    // A premature end is reported as a mere warning, so the code alone cannot single it out and
    // its text is searched.
    std::string message = tjGetErrorStr2(tj.h);
    return tjGetErrorCode(tj.h) != TJERR_WARNING || message.find("Premature end") != std::string::npos;
  };
  if (tjDecompressHeader3(tj.h, data.data(), data.size(), &w, &h, &subsampling, &colorspace) != 0 && fatal())
    return imageError(Image::kCorrupt, std::string("unreadable JPEG: ") + tjGetErrorStr2(tj.h));
  if (w <= 0 || h <= 0) return imageError(Image::kCorrupt, "JPEG has no pixels");
  // Applies to the full size, so a huge picture is refused even if it would be shown small.
  TAVELO_TRY(withinLimit(w, h, options));
  // A picture larger than it will be shown comes out of the decoder at the largest of
  // its scaling factors that fits, never at its full size.
  int sw = w, sh = h;
  if (options.fitPixels > 0 && std::uint64_t(w) * std::uint64_t(h) > options.fitPixels) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
      const tjscalingfactor f = factors[i];
      if (f.num >= f.denom) continue;
      const int fw = TJSCALED(w, f), fh = TJSCALED(h, f);
      // Keeps the largest area that fits. For 4000 x 3000 and fitPixels 1000000, 3/8 gives 1500 x
      // 1125 = 1687500 and is passed over, while 1/4 gives 1000 x 750 = 750000 and is taken.
      bool better = std::uint64_t(fw) * std::uint64_t(fh) <= options.fitPixels &&
                    fw * std::uint64_t(fh) > 0 &&
                    (sw == w || std::uint64_t(fw) * fh > std::uint64_t(sw) * sh);
      if (better) sw = fw, sh = fh;
    }
  }
  std::vector<std::uint32_t> px(static_cast<std::size_t>(sw) * sh);
  // The pitch of sw * 4 matches the packed px. TJFLAG_LIMITSCANS makes a progressive file with an
  // excessive number of scans fail instead of taking very long.
  if (tjDecompress2(tj.h, data.data(), data.size(), reinterpret_cast<unsigned char*>(px.data()), sw, sw * 4,
                    sh, kNativeArgb, TJFLAG_LIMITSCANS) != 0 &&
      fatal())
    return imageError(Image::kCorrupt, std::string("corrupt JPEG: ") + tjGetErrorStr2(tj.h));
  for (auto& p : px) p |= 0xff000000u;
  Image image =
      Image::fromPixels(sw, sh, std::move(px), double(sw) / w).withOrientation(jpegOrientation(data));
  // Beyond the codec's smallest factor the rest is scaled as any picture.
  return image.fittedTo(options);
}

// Walks the segments by their lengths until it meets an Exif block or the pixel data. A bad length
// or offset ends the search with Up, so damaged metadata does not fail the decode.
ImageOrientation ImageCodec::jpegOrientation(std::span<const std::uint8_t> d) {
  // Past the two-byte start-of-image marker.
  std::size_t at = 2;
  while (at + 4 <= d.size() && d[at] == 0xff) {
    std::uint8_t marker = d[at + 1];
    // Big-endian, and it counts its own two bytes, so less than 2 is invalid and the segment ends
    // at at + 2 + len.
    std::size_t len = (std::size_t{d[at + 2]} << 8) | d[at + 3];
    if (marker == 0xda || len < 2 || at + 2 + len > d.size()) break;  // pixels start, or a bad length
    std::size_t seg = at + 4, segEnd = at + 2 + len;
    // 14 is the 6-byte identifier plus the 8-byte TIFF header, so the byte order and first offset
    // can be read without further checks.
    if (marker == 0xe1 && segEnd - seg >= 14 && std::memcmp(&d[seg], "Exif\0\0", 6) == 0) {
      std::size_t tiff = seg + 6;
      bool little = d[tiff] == 'I' && d[tiff + 1] == 'I';
      if (!little && !(d[tiff] == 'M' && d[tiff + 1] == 'M')) break;
      // Reads in the block's own byte order: 0x0112 is stored as 01 12 under MM and as 12 01 under
      // II. Offsets count from the TIFF header, and callers check the range.
      auto rd = [&](std::size_t off, int bytes) -> std::uint32_t {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
          std::uint8_t b = d[tiff + off + (little ? bytes - 1 - i : i)];
          v = (v << 8) | b;
        }
        return v;
      };
      std::size_t tiffLen = segEnd - tiff;
      // In size_t: an offset near 2^32 must not wrap around past the check.
      std::size_t ifd = rd(4, 4);
      if (ifd >= tiffLen || tiffLen - ifd < 2) break;
      std::uint32_t count = rd(ifd, 2);
      for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t entry = ifd + 2 + 12 * std::size_t{i};
        // The count comes from the file, so each 12-byte entry is checked against the end of the
        // block.
        if (entry + 12 > tiffLen) break;
        if (rd(entry, 2) == 0x0112) {
          // A two-byte value sits at the start of the entry's value field, 8 bytes in, in either
          // byte order.
          switch (rd(entry + 8, 2)) {
            case 2:
              return ImageOrientation::UpMirrored;
            case 3:
              return ImageOrientation::Down;
            case 4:
              return ImageOrientation::DownMirrored;
            case 5:
              return ImageOrientation::LeftMirrored;
            case 6:
              return ImageOrientation::Right;
            case 7:
              return ImageOrientation::RightMirrored;
            case 8:
              return ImageOrientation::Left;
            default:
              return ImageOrientation::Up;
          }
        }
      }
      // Only the first Exif block is consulted.
      break;
    }
    at = segEnd;
  }
  return ImageOrientation::Up;
}

// Accepts uncompressed 8, 24 and 32-bit files, and 32-bit files with channel masks. The checks
// before the loops establish that each row lies inside d, so the loops do not test again.
base::Result<Image> ImageCodec::decodeBmp(std::span<const std::uint8_t> d,
                                          const ImageDecodeOptions& options) {
  // 14 bytes of file header and 40 of info header, which covers the fixed offsets read below.
  if (d.size() < 54) return imageError(Image::kCorrupt, "BMP header truncated");
  std::uint32_t pixelStart = readLE(d, 10, 4);
  std::uint32_t infoSize = readLE(d, 14, 4);
  std::int32_t w = static_cast<std::int32_t>(readLE(d, 18, 4));
  std::int32_t hRaw = static_cast<std::int32_t>(readLE(d, 22, 4));
  std::uint32_t bpp = readLE(d, 28, 2);
  std::uint32_t compression = readLE(d, 30, 4);
  if (infoSize < 40 || 14 + std::uint64_t{infoSize} > d.size())
    return imageError(Image::kUnknownFormat, "unsupported BMP header");
  // INT32_MIN has no positive counterpart, so negating it below would overflow.
  if (w <= 0 || hRaw == 0 || hRaw == INT32_MIN) return imageError(Image::kCorrupt, "BMP has no pixels");
  // A negative height means the top row is stored first; otherwise the bottom row is.
  bool topDown = hRaw < 0;
  std::uint32_t h = topDown ? static_cast<std::uint32_t>(-hRaw) : static_cast<std::uint32_t>(hRaw);
  TAVELO_TRY(withinLimit(static_cast<std::uint32_t>(w), h, options));

  std::uint32_t masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
  bool bitfields = compression == 3 && bpp == 32;
  if (bitfields) {
    if (14 + 40 + 12 > d.size()) return imageError(Image::kCorrupt, "BMP masks truncated");
    // The colour masks follow the first 40 header bytes, at 54. The alpha mask at 66 counts only
    // if the header is long enough to hold it.
    for (int i = 0; i < 3; ++i) masks[i] = readLE(d, 54 + 4 * i, 4);
    masks[3] = infoSize >= 56 && 14 + 56 <= d.size() ? readLE(d, 66, 4) : 0;
  }
  if (!(compression == 0 && (bpp == 24 || bpp == 32 || bpp == 8)) && !bitfields)
    return imageError(Image::kUnknownFormat, "unsupported BMP encoding");

  // Rows are padded to 4 bytes: 5 pixels of 24 bits make 120 bits, and (120 + 31) / 32 * 4 = 16
  // bytes.
  std::uint64_t rowBytes = ((std::uint64_t{static_cast<std::uint32_t>(w)} * bpp + 31) / 32) * 4;
  if (pixelStart > d.size() || rowBytes * h > d.size() - pixelStart)
    return imageError(Image::kCorrupt, "BMP pixels truncated");

  std::vector<std::uint32_t> palette;
  if (bpp == 8) {
    std::uint32_t colours = readLE(d, 46, 4);
    if (colours == 0 || colours > 256) colours = 256;
    std::uint64_t paletteStart = 14 + std::uint64_t{infoSize};
    // The palette must end before the pixels, whose start is already known to lie within d, so the
    // reads below stay in range.
    if (paletteStart + 4ull * colours > pixelStart)
      return imageError(Image::kCorrupt, "BMP palette truncated");
    for (std::uint32_t i = 0; i < colours; ++i) {
      std::size_t at = paletteStart + 4 * i;
      palette.push_back(premultiply(d[at + 2], d[at + 1], d[at], 255));
    }
  }
  // Stretches a masked field to 0..255: mask 0x7c00 gives shift 10 and max 31, so 16 becomes 16 *
  // 255 / 31 = 131. A zero mask returns early, as max would be 0.
  auto channel = [](std::uint32_t v, std::uint32_t mask) -> std::uint8_t {
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(((v & mask) >> shift) * 255 / max);
  };

  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  bool anyAlpha = false;
  for (std::uint32_t y = 0; y < h; ++y) {
    // Output runs from the top, so in a bottom-up file with h = 3, output row 0 comes from stored
    // row 2.
    std::size_t row = pixelStart + rowBytes * (topDown ? y : h - 1 - y);
    std::uint32_t* out = &px[std::size_t{y} * w];
    for (std::int32_t x = 0; x < w; ++x) {
      if (bpp == 8) {
        std::uint8_t index = d[row + x];
        // An index beyond a short palette becomes opaque black.
        out[x] = index < palette.size() ? palette[index] : 0xff000000u;
      } else if (bpp == 24) {
        std::size_t at = row + 3 * std::size_t(x);
        out[x] = premultiply(d[at + 2], d[at + 1], d[at], 255);
      } else {
        std::uint32_t v = readLE(d, row + 4 * std::size_t(x), 4);
        if (bitfields) {
          std::uint8_t a = channel(v, masks[3]);
          anyAlpha |= a != 0;
          out[x] = premultiply(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]), a);
        } else {
          // The fourth byte of a plain 32-bit file is alpha with the colours already
          // multiplied by it (as encodeBmp writes); colours above it are clamped.
          std::uint32_t a = v >> 24;
          anyAlpha |= a != 0;
          // A premultiplied colour cannot exceed its alpha: with a = 128, a channel of 200 becomes
          // 128.
          auto c = [a](std::uint32_t ch) { return std::min(ch & 0xff, a); };
          out[x] = (a << 24) | (c(v >> 16) << 16) | (c(v >> 8) << 8) | c(v);
        }
      }
    }
  }
  // With alpha 0 throughout, the first pass reduced each colour to 0, so they are read again from
  // the file. A plain file uses the default masks here.
  if (bpp == 32 && !anyAlpha) {
    // Many writers leave the fourth byte zero: such a picture is opaque.
    for (std::uint32_t y = 0; y < h; ++y) {
      std::size_t row = pixelStart + rowBytes * (topDown ? y : h - 1 - y);
      for (std::int32_t x = 0; x < w; ++x) {
        std::uint32_t v = readLE(d, row + 4 * std::size_t(x), 4);
        px[std::size_t{y} * w + x] =
            premultiply(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]), 255);
      }
    }
  }
  return Image::fromPixels(w, static_cast<int>(h), std::move(px));
}

base::Result<base::Bytes> ImageCodec::encodePng(const Image& image) {
  if (image.isNull()) return imageError(Image::kEncodeFailed, "no image to encode");
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.pixelWidth()) * image.pixelHeight() * 4);
  const std::uint32_t* px = image.pixels();
  for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
    Rgba8 c = unpremultiply(px[i]);
    rgba[4 * i] = c.r, rgba[4 * i + 1] = c.g, rgba[4 * i + 2] = c.b, rgba[4 * i + 3] = c.a;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.pixelWidth();
  png.height = image.pixelHeight();
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this only reports the size needed. The second call writes the data and sets
  // size to the bytes used.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr))
    return imageError(Image::kEncodeFailed, std::string("PNG encoding failed: ") + png.message);
  base::Bytes out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr))
    return imageError(Image::kEncodeFailed, std::string("PNG encoding failed: ") + png.message);
  out.resize(size);
  return out;
}

base::Result<base::Bytes> ImageCodec::encodeJpeg(const Image& image, int quality) {
  if (image.isNull()) return imageError(Image::kEncodeFailed, "no image to encode");
  TjHandle tj(tjInitCompress());
  if (!tj.h) return imageError(Image::kEncodeFailed, "JPEG encoder unavailable");
  // Starting from null lets TurboJPEG allocate the output, which must go back through tjFree on
  // success and failure alike.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  // Premultiplied colour is the picture laid over black, which is what a JPEG keeps.
  int rc = tjCompress2(tj.h, reinterpret_cast<const unsigned char*>(image.pixels()), image.pixelWidth(),
                       image.stride(), image.pixelHeight(), kNativeXrgb, &buffer, &size, TJSAMP_420, quality,
                       TJFLAG_ACCURATEDCT);
  if (rc != 0) {
    if (buffer) tjFree(buffer);
    return imageError(Image::kEncodeFailed, std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj.h));
  }
  base::Bytes out(buffer, buffer + size);
  tjFree(buffer);
  return out;
}

// Writes a 54-byte header and the pixel words unchanged, the layout decodeBmp reads as a plain
// 32-bit file.
base::Bytes ImageCodec::encodeBmp(const Image& image) {
  std::uint32_t w = image.pixelWidth(), h = image.pixelHeight();
  base::Bytes out;
  out.reserve(54 + std::size_t{w} * h * 4);
  out.push_back('B');
  out.push_back('M');
  writeLE(out, h * w * 4 + 54, 4);
  writeLE(out, 0, 4);
  writeLE(out, 54, 4);
  writeLE(out, 40, 4);
  writeLE(out, w, 4);
  // Negative to mark the top row as first, so the pixels can be written in order.
  writeLE(out, static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)), 4);
  writeLE(out, 1, 2);
  writeLE(out, 32, 2);
  // Zeroes the remaining 24 header bytes, among them the compression field, where 0 means
  // uncompressed.
  out.resize(54, 0);
  const std::uint32_t* px = image.pixels();
  // Rows of 4-byte pixels need no padding. Without pixels the header stands alone.
  for (std::size_t i = 0; px && i < std::size_t{w} * h; ++i) writeLE(out, px[i], 4);  // B, G, R, A
  return out;
}

}  // namespace gfx
