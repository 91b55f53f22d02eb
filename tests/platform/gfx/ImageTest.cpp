/*
 * Drives Image and its codecs through encode, decode, file and geometry calls, and checks the
 * resulting pixels, sizes and error codes. Most tests start from sample() or a generated picture,
 * pass it through PNG, BMP or JPEG bytes, and compare in pixel coordinates. Damaged input is made
 * by patching bytes of a valid encoding at fixed offsets, so those tests depend on the header
 * layouts. Pixel counts and sizes in points are checked separately, because scale and orientation
 * change the second without touching the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/base/FileUtil.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"
#include "support/HostileFiles.h"
#include "support/ResultAssertions.h"
#include "support/TempDir.h"

namespace gfx {
namespace {

// Pixels are 0xAARRGGBB with colour premultiplied by alpha. These are opaque, so their stored and
// plain channel values are the same.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;

// 3 x 2:  R G B
//         W 0 half-transparent grey
Image sample() {
  return Image::fromPixels(3, 2, {kRed, kGreen, kBlue, kWhite, 0, premultiply(200, 100, 50, 128)});
}

// Compares plain colours, not the stored premultiplied ones, and wants alpha exact. At alpha 128
// one step in a stored channel is about two steps in the plain colour, so even a lossless format
// needs a small tolerance.
void expectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  Rgba8 a = unpremultiply(actual), e = unpremultiply(expected);
  EXPECT_NEAR(a.r, e.r, tolerance);
  EXPECT_NEAR(a.g, e.g, tolerance);
  EXPECT_NEAR(a.b, e.b, tolerance);
  EXPECT_EQ(a.a, e.a);
}

TEST(ImageTest, PngAndBmpRoundTripKeepEveryPixel) {
  Image img = sample();
  auto png = Image::decode(*img.encodePng());
  ASSERT_TRUE(testing_support::succeeded(png));
  base::Bytes bmpBytes = img.encodeBmp();
  ASSERT_EQ(bmpBytes.size(), 54u + 3 * 2 * 4);
  auto bmp = Image::decode(bmpBytes);
  ASSERT_TRUE(testing_support::succeeded(bmp));
  for (const Image* decoded : {&*png, &*bmp}) {
    ASSERT_EQ(decoded->pixelWidth(), 3);
    ASSERT_EQ(decoded->pixelHeight(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) expectNear(decoded->pixel(x, y), img.pixel(x, y), 2);
  }
}

TEST(ImageTest, BmpHeaderIsTheStatedOne) {
  base::Bytes b = Image::fromPixels(2, 2, {kRed, kRed, kRed, kRed}).encodeBmp();
  ASSERT_EQ(b.size(), 70u);
  // Reads four bytes, lowest first, as a signed number. The sign matters for the height field,
  // where fe ff ff ff must come out as -2.
  auto le32 = [&](int at) {
    return std::int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(le32(2), 70);
  EXPECT_EQ(le32(10), 54);
  EXPECT_EQ(le32(14), 40);
  EXPECT_EQ(le32(18), 2);
  // A negative height marks a BMP whose rows run from the top down, so the pixel data at byte 54
  // begins with the top row.
  EXPECT_EQ(le32(22), -2);
  EXPECT_EQ(b[28], 32);
  EXPECT_EQ(b[54], 0x00);  // blue, green, red, alpha
  EXPECT_EQ(b[56], 0xff);
  EXPECT_EQ(b[57], 0xff);
}

TEST(ImageTest, DecodesBottomUp24BitBmp) {
  // 2 x 2, bottom row first, rows padded to 8 bytes: bottom blue, white; top red, green.
  base::Bytes b(54, 0);
  // Sets the pixel offset (54), header size (40), width, height, planes and bits per pixel. The
  // positive height means bottom row first. The file size and compression fields stay 0, and the
  // decoder has to accept that.
  b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[18] = 2, b[22] = 2, b[26] = 1, b[28] = 24;
  // Each pixel is blue, green, red. Two pixels take 6 bytes, and two zero bytes bring the row to
  // the next multiple of four, 8.
  const std::uint8_t rows[] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  b.insert(b.end(), std::begin(rows), std::end(rows));
  auto img = Image::decode(b);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixel(0, 0), kRed);
  EXPECT_EQ(img->pixel(1, 0), kGreen);
  EXPECT_EQ(img->pixel(0, 1), kBlue);
  EXPECT_EQ(img->pixel(1, 1), kWhite);
}

TEST(ImageTest, JpegEncodesAtAQualityAndDecodes) {
  std::vector<std::uint32_t> px(32 * 32);
  // Steps of 7 and 13 modulo 256 make neighbouring pixels differ sharply, which gives the quality
  // setting detail to discard. A flat picture could compress to much the same size at both
  // settings.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = premultiply(i * 7 % 256, i * 13 % 256, 90, 255);
  Image noisy = Image::fromPixels(32, 32, px);
  base::Bytes low = *noisy.encodeJpeg(10), high = *noisy.encodeJpeg(95);
  EXPECT_LT(low.size(), high.size());

  Image flat = Image::fromPixels(16, 16, std::vector<std::uint32_t>(256, premultiply(40, 120, 200, 255)));
  auto decoded = Image::decode(*flat.encodeJpeg(90));
  ASSERT_TRUE(testing_support::succeeded(decoded));
  EXPECT_EQ(decoded->pixelWidth(), 16);
  expectNear(decoded->pixel(8, 8), flat.pixel(8, 8), 4);
  EXPECT_EQ(decoded->orientation(), ImageOrientation::Up);
}

// Inserts an EXIF block with the given orientation value right after the JPEG's start marker.
base::Bytes withExifOrientation(base::Bytes jpeg, std::uint8_t value) {
  // The length 34 counts itself (2), the Exif tag (6), the TIFF header (8), the entry count (2),
  // one entry (12) and the closing link (4), but not the marker. MM makes the numbers big-endian,
  // so the SHORT sits in the first two of the four value bytes.
  const std::uint8_t app1[] = {0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,  //
                               'M',  'M',  0, 42, 0,   0,   0,   8,          // TIFF header, IFD at 8
                               0,    1,                                      // one entry
                               0x01, 0x12, 0, 3,  0,   0,   0,   1,   0, value, 0, 0,  // orientation, SHORT
                               0,    0,    0, 0};
  jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
  return jpeg;
}

TEST(ImageTest, JpegOrientationIsReadAndFixedUpright) {
  Image wide = Image::fromPixels(4, 2, std::vector<std::uint32_t>(8, kWhite));
  auto turned = Image::decode(withExifOrientation(*wide.encodeJpeg(90), 6));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->orientation(), ImageOrientation::Right);
  // The stored picture is 4 x 2, but size() already answers for the upright one, so width and
  // height are swapped before orientedUp() moves any pixel.
  EXPECT_EQ(turned->size(), (Size{2, 4}));
  Image up = turned->orientedUp();
  EXPECT_EQ(up.orientation(), ImageOrientation::Up);
  EXPECT_EQ(up.pixelWidth(), 2);
  EXPECT_EQ(up.pixelHeight(), 4);
  // Stray bytes before a marker only warn: the picture still shows.
  base::Bytes stray = *wide.encodeJpeg(90);
  const std::uint8_t sosMarker[] = {0xff, 0xda};
  auto sos = std::search(stray.begin(), stray.end(), std::begin(sosMarker), std::end(sosMarker));
  ASSERT_NE(sos, stray.end());
  stray.insert(sos, {0x00, 0x00});
  EXPECT_TRUE(testing_support::succeeded(Image::decode(stray)));
  // A damaged EXIF block is ignored, not trusted.
  base::Bytes bad = withExifOrientation(*wide.encodeJpeg(90), 6);
  // The block starts at byte 2, which puts the big-endian IFD offset in bytes 16 to 19. Setting
  // byte 17 to 200 turns 8 into 0x00c80008.
  bad[17] = 200;  // IFD offset far beyond the block
  auto plain = Image::decode(bad);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->orientation(), ImageOrientation::Up);
  // An IFD offset of 0xFFFFFFFF wrapped around the bound check and read far past the
  // buffer: the 39-byte file that showed it, and a whole picture with such a block.
  auto wraps = base::FileUtil::readBytes(testing_support::fixturePath("image/exif-offset-wraps.jpg"));
  ASSERT_TRUE(wraps);
  // The orientation reader is called directly because this file yields no picture: decode() fails
  // on it, so its result could not show the orientation.
  EXPECT_EQ(ImageCodec::jpegOrientation(*wraps), ImageOrientation::Up);
  EXPECT_FALSE(Image::decode(*wraps));
  base::Bytes wrapping = withExifOrientation(*wide.encodeJpeg(90), 6);
  for (int i = 14; i < 18; ++i) wrapping[i] = 0xff;
  auto shown = Image::decode(wrapping);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->orientation(), ImageOrientation::Up);
}

TEST(ImageTest, OrientationsAndRotationsMovePixelsWhereExpected) {
  // sample(): R G B / W 0 grey. Expected upright first row and size.
  struct Case {
    ImageOrientation o;
    int w, h;
    std::uint32_t topLeft, topRight;
  };
  // Two corners of the top row are enough to tell the seven cases apart. For Right, the left
  // column read upwards becomes the top row: white, then red. LeftMirrored swaps rows and columns,
  // so the same column is read downwards: red, then white.
  const Case cases[] = {
      {ImageOrientation::Down, 3, 2, sample().pixel(2, 1), kWhite},
      {ImageOrientation::Right, 2, 3, kWhite, kRed},                // turned clockwise
      {ImageOrientation::Left, 2, 3, kBlue, sample().pixel(2, 1)},  // turned counter-clockwise
      {ImageOrientation::UpMirrored, 3, 2, kBlue, kRed},
      {ImageOrientation::DownMirrored, 3, 2, kWhite, sample().pixel(2, 1)},
      {ImageOrientation::LeftMirrored, 2, 3, kRed, kWhite},
      {ImageOrientation::RightMirrored, 2, 3, sample().pixel(2, 1), kBlue},
  };
  for (const auto& c : cases) {
    Image up = sample().withOrientation(c.o).orientedUp();
    EXPECT_EQ(up.pixelWidth(), c.w) << int(c.o);
    EXPECT_EQ(up.pixelHeight(), c.h) << int(c.o);
    EXPECT_EQ(up.pixel(0, 0), c.topLeft) << int(c.o);
    EXPECT_EQ(up.pixel(c.w - 1, 0), c.topRight) << int(c.o);
  }
  // Positive quarter turns go clockwise, so red moves from the top left to the top right of a
  // picture 2 wide. Four turns bring every pixel back.
  EXPECT_EQ(sample().rotated(1).pixel(1, 0), kRed);
  EXPECT_EQ(sample().rotated(-1).pixel(0, 0), kBlue);
  EXPECT_EQ(sample().rotated(4).pixel(0, 0), kRed);
}

TEST(ImageTest, CropScaleGreyAndCaps) {
  Image img = sample().withScale(2);
  // The rectangle is in pixels even at scale 2. Columns 1 to 10 are clipped to 1 and 2, rows -5 to
  // 0 to row 0, which leaves green and blue.
  Image crop = img.cropped(1, -5, 10, 6);  // clipped to the picture
  EXPECT_EQ(crop.pixelWidth(), 2);
  EXPECT_EQ(crop.pixelHeight(), 1);
  EXPECT_EQ(crop.pixel(0, 0), kGreen);
  EXPECT_EQ(crop.scale(), 2);
  EXPECT_TRUE(img.cropped(5, 5, 2, 2).isNull());

  Image big = Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, kBlue)).scaled(10, 6);
  EXPECT_EQ(big.pixelWidth(), 10);
  EXPECT_EQ(big.pixel(9, 5), kBlue);
  EXPECT_TRUE(img.scaled(0, 5).isNull());
  // Without interpolation no blended colour appears between red and green.
  Image blocky = Image::fromPixels(2, 1, {kRed, kGreen}).scaled(7, 1, Image::Interpolation::None);
  for (int x = 0; x < 7; ++x) EXPECT_TRUE(blocky.pixel(x, 0) == kRed || blocky.pixel(x, 0) == kGreen) << x;
  // The default does interpolate: pixel 3 is the middle of the seven, so it must be a blend of
  // both ends.
  Image smooth = Image::fromPixels(2, 1, {kRed, kGreen}).scaled(7, 1);
  EXPECT_NE(smooth.pixel(3, 0), kRed);
  EXPECT_NE(smooth.pixel(3, 0), kGreen);

  Image grey = Image::fromPixels(1, 1, {premultiply(100, 200, 50, 255)}).grayscale();
  // The weights are 0.30, 0.59 and 0.11. The sum is 153.5 and the expected channel is 153.
  EXPECT_EQ(unpremultiply(grey.pixel(0, 0)), (Rgba8{153, 153, 153, 255}));  // 30 + 118 + 5.5

  Image capped = img.stretchable(1, 0.5);
  EXPECT_EQ(capped.leftCapWidth(), 1);
  EXPECT_EQ(capped.topCapHeight(), 0.5);
  EXPECT_EQ(capped.size(), (Size{1.5, 1}));
  EXPECT_EQ(capped.pixels(), img.pixels());  // shares the pixels
}

TEST(ImageTest, FileNamesGiveTheScale) {
  const std::pair<const char*, double> cases[] = {{"bg.png", 1},  {"bg@2x.png", 2}, {"bg@2X.png", 2},
                                                  {"icon@2x", 2}, {"a@3x.jpg", 3},  {"x@2x.y.png", 1}};
  for (auto [name, scale] : cases) EXPECT_EQ(Image::scaleForFileName(name), scale) << name;

  testing_support::TempDir dir;
  ASSERT_TRUE(sample().writePng(dir / "dot@2x.png"));
  auto img = Image::fromFile(dir / "dot@2x.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->size(), (Size{1.5, 1}));
  auto missing = Image::fromFile(dir / "missing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, Image::kUnreadable);
}

// Test renders of two processes can land on one path at once: each write succeeds
// and the file is always a whole picture.
TEST(ImageTest, WritersOfOnePathDoNotTakeEachOthersTemporary) {
  testing_support::TempDir dir;
  const auto path = dir / "shared.png";
  // The threads only count failures, and the checks run after the joins. The counter is atomic
  // because all four writers may raise it together.
  std::atomic<int> failures = 0;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (!sample().writePng(path)) ++failures;
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(Image::fromFile(path));
  // One entry means that the 200 writes left no temporary file beside the finished picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ImageTest, FilesAreCheckedBeforeAnythingIsRead) {
  testing_support::TempDir dir;
  ASSERT_TRUE(sample().writePng(dir / "dot.png"));
  ImageDecodeOptions small;
  // A PNG's signature and first chunk alone take 33 bytes, so the sample is over this limit. The
  // device and the directory must be refused for what they are, with a different code.
  small.maxFileBytes = 16;
  // /dev/zero was read without end.
  const std::pair<std::filesystem::path, int> cases[] = {{"/dev/zero", Image::kUnreadable},
                                                         {dir.path(), Image::kUnreadable},
                                                         {dir / "dot.png", Image::kTooLarge}};
  for (const auto& [path, code] : cases) {
    auto refused = Image::fromFile(path, small);
    ASSERT_FALSE(refused) << path;
    EXPECT_EQ(refused.error().code, code) << path << ": " << refused.error().message;
  }
}

TEST(ImageTest, DamagedOrHugeInputGivesAnErrorNotAnImage) {
  Image img = Image::fromPixels(40, 40, std::vector<std::uint32_t>(1600, kGreen));
  base::Bytes png = *img.encodePng(), jpeg = *img.encodeJpeg(80), bmp = img.encodeBmp();
  auto cut = [](base::Bytes b, double part) {
    b.resize(std::size_t(b.size() * part));
    return b;
  };
  base::Bytes hugeBmp = bmp;
  // The width is stored lowest byte first, so 0x40 in byte 21 gives 0x40000000. The expected code
  // is kTooLarge although the pixel data is far too short as well, so the size limit has to be
  // applied before the data length.
  hugeBmp[18] = 0, hugeBmp[19] = 0, hugeBmp[20] = 0, hugeBmp[21] = 0x40;  // width 2^30
  base::Bytes oddBmp = bmp;
  oddBmp[28] = 16;  // 16-bit pixels are not read
  base::Bytes noisePng = png;
  // The signature and IHDR fill the first 33 bytes and IEND the last 12. Both stay intact, so the
  // file is still recognised as a PNG with a valid size, and the failure has to come from the data
  // between them.
  for (std::size_t i = 40; i < noisePng.size() - 12; ++i) noisePng[i] ^= 0x5a;

  struct Case {
    const char* name;
    base::Bytes data;
    int code;
  };
  // Input with no known signature is kUnknownFormat, and input that is recognised but cannot be
  // completed is kCorrupt. Twelve bytes of PNG hold the whole signature, so that case belongs to
  // the second group.
  const Case cases[] = {
      {"empty", {}, Image::kUnknownFormat},
      {"text", {'h', 'e', 'l', 'l', 'o'}, Image::kUnknownFormat},
      {"png signature only", base::Bytes(png.begin(), png.begin() + 12), Image::kCorrupt},
      {"truncated png", cut(png, 0.6), Image::kCorrupt},
      {"scrambled png", noisePng, Image::kCorrupt},
      {"truncated jpeg", cut(jpeg, 0.5), Image::kCorrupt},
      {"jpeg header only", cut(jpeg, 0.1), Image::kCorrupt},
      {"truncated bmp", cut(bmp, 0.5), Image::kCorrupt},
      {"huge bmp", hugeBmp, Image::kTooLarge},
      {"16-bit bmp", oddBmp, Image::kUnknownFormat},
  };
  for (const auto& c : cases) {
    auto refused = Image::decode(c.data);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error().domain, Image::kErrorDomain) << c.name;
    EXPECT_EQ(refused.error().code, c.code) << c.name << ": " << refused.error().message;
  }
  // The pixel limit is checked before any pixel memory is taken, for every format.
  ImageDecodeOptions small{1000};
  // The pictures have 40 x 40 = 1600 pixels, over the limit of 1000, while their data is intact.
  for (const base::Bytes* data : {&png, &jpeg, &bmp}) {
    auto refused = Image::decode(*data, small);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, Image::kTooLarge);
  }
}

TEST(ImageTest, LargePicturesDecodeScaledDownToTheFitKeepingTheirSizeInPoints) {
  // Left half red, right half blue: what a scaled picture must still show.
  auto halves = [](int w, int h) {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[std::size_t(y) * w + x] = x < w / 2 ? kRed : kBlue;
    return Image::fromPixels(w, h, std::move(px));
  };
  ImageDecodeOptions fit;
  // The limit is on the pixel count, not on each side. 600 x 400 divided by 5 gives 9600 pixels,
  // which fits under 10000. The JPEG is expected at an eighth, 5000 pixels, although a sixth would
  // fit too.
  fit.fitPixels = 100 * 100;
  struct Case {
    const char* name;
    base::Bytes data;
    int width, height;  // as decoded
  } cases[] = {
      {"png, row by row", *halves(600, 400).encodePng(), 120, 80},  // a fifth: a quarter is 150 x 100
      {"jpeg, by the codec", *halves(800, 400).encodeJpeg(90), 100, 50},
      {"bmp, after decoding", halves(600, 400).encodeBmp(), 120, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Image::decode(c.data, fit);
    ASSERT_TRUE(testing_support::succeeded(image));
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->pixelHeight(), c.height);
    // The reduction goes into the scale: 120 pixels standing for 600 points means a scale of about
    // 0.2. Layout that works in points therefore sees the same picture size.
    EXPECT_NEAR(image->size().width, c.width / image->scale(), 1e-9);
    EXPECT_NEAR(image->size().width, c.name[0] == 'j' ? 800 : 600, 1);
    // The samples lie in the middle of each half, away from the border where scaling and JPEG
    // blend red into blue.
    expectNear(image->pixel(c.width / 4, c.height / 2), kRed, 40);
    expectNear(image->pixel(3 * c.width / 4, c.height / 2), kBlue, 40);
  }

  // A few kilobytes that claim 6300 x 6300 pixels never take that memory.
  ImageDecodeOptions phone;
  // The limit is 4,194,304 pixels. A third of 6300 is 2100, and 2100 x 2100 = 4,410,000 is still
  // over, so the reduction has to go further. At full size the picture would need about 159 MB at
  // four bytes a pixel.
  phone.fitPixels = 2048 * 2048;
  const std::string huge = testing_support::hugePng(6300, 6300);
  ASSERT_LT(huge.size(), 20000u);
  base::Bytes hugeBytes(huge.begin(), huge.end());
  auto image = Image::decode(hugeBytes, phone);
  ASSERT_TRUE(testing_support::succeeded(image));
  EXPECT_LE(std::uint64_t(image->pixelWidth()) * image->pixelHeight(), phone.fitPixels);
  EXPECT_NEAR(image->size().width, 6300, 1);
  EXPECT_EQ(image->pixel(10, 10), 0xff000000u);
  // Cut short, it fails as any damaged picture; interlaced, it is decoded whole, then scaled.
  base::Bytes cut(hugeBytes.begin(), hugeBytes.begin() + hugeBytes.size() / 2);
  auto damaged = Image::decode(cut, phone);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().code, Image::kCorrupt);
  const std::string interlaced = testing_support::hugePng(600, 400, true);
  image = Image::decode(base::Bytes(interlaced.begin(), interlaced.end()), fit);
  ASSERT_TRUE(testing_support::succeeded(image));
  EXPECT_EQ(image->pixelWidth(), 120);
}

}  // namespace
}  // namespace gfx
