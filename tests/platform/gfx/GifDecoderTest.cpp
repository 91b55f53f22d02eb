#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/gfx/GifDecoder.h"
#include "support/ResultAssertions.h"

namespace gfx {
namespace {

// Writes small GIFs for the tests: a 4 x 2 canvas, palette 0 red, 1 green, 2 blue, 3 transparent-to-be.
struct GifFrameSpec {
  int left, top, width, height;
  std::vector<std::uint8_t> indexes;
  int delay = -1;  // hundredths; -1 writes no graphic control block
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
};

base::Bytes writeGif(const std::vector<GifFrameSpec>& frames, int canvasWidth = 4, int canvasHeight = 2) {
  base::Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int n) {
        auto* bytes = static_cast<base::Bytes*>(g->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
      },
      &err);
  EGifSetGifVersion(gif, true);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, canvasWidth, canvasHeight, 8, 0, map);
  for (const auto& f : frames) {
    if (f.delay >= 0) {
      GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    std::vector<GifPixelType> idx(f.indexes.begin(), f.indexes.end());
    for (int row = 0; row < f.height; ++row) EGifPutLine(gif, idx.data() + row * f.width, f.width);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

std::vector<GifFrameSpec> threeFrames() {
  return {
      {0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, 10, DISPOSE_DO_NOT},
      // Green square with a transparent hole over the red, then cleared to transparent.
      {1, 0, 2, 2, {1, 3, 1, 1}, 20, DISPOSE_BACKGROUND, 3},
      {0, 0, 1, 1, {2}, 0, DISPOSE_DO_NOT},
  };
}

TEST(GifDecoderTest, FramesAreCompositedWithTheirDelays) {
  base::Bytes data = writeGif(threeFrames());
  auto opened = GifDecoder::open(data);
  ASSERT_TRUE(opened) << opened.error().message;
  auto& decoder = *opened;
  EXPECT_EQ(decoder->frameCount(), 3);
  EXPECT_EQ(decoder->canvasWidth(), 4);

  auto f1 = decoder->next().value_or(std::nullopt);
  ASSERT_TRUE(f1);
  EXPECT_DOUBLE_EQ(f1->delay, 0.1);
  EXPECT_EQ(f1->image.pixel(3, 1), kRed);

  auto f2 = decoder->next().value_or(std::nullopt);
  ASSERT_TRUE(f2);
  EXPECT_DOUBLE_EQ(f2->delay, 0.2);
  EXPECT_EQ(f2->image.pixel(1, 0), kGreen);
  EXPECT_EQ(f2->image.pixel(2, 0), kRed);  // seen through the transparent index
  EXPECT_EQ(f2->image.pixel(0, 0), kRed);

  auto f3 = decoder->next().value_or(std::nullopt);
  ASSERT_TRUE(f3);
  EXPECT_EQ(f3->delay, 0);
  EXPECT_TRUE(f3->hasDelay);
  EXPECT_EQ(f3->image.pixel(0, 0), kBlue);
  EXPECT_EQ(f3->image.pixel(1, 0), 0u);  // the second frame's area was cleared
  EXPECT_EQ(f3->image.pixel(3, 0), kRed);
  EXPECT_FALSE(decoder->next().value_or(std::nullopt));

  EXPECT_EQ(GifDecoder::decodeAll(data, 2)->size(), 2u);
  auto still = Image::decode(data);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->pixel(0, 0), kRed);
}

TEST(GifDecoderTest, DisposeToPreviousRestoresTheCanvas) {
  base::Bytes data = writeGif({
      {0, 0, 4, 2, std::vector<std::uint8_t>(8, 0), -1},
      {0, 0, 2, 1, {2, 2}, 5, DISPOSE_PREVIOUS},
      {3, 1, 1, 1, {1}, 5},
  });
  auto frames = GifDecoder::decodeAll(data, 10).value_or({});
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0].hasDelay);
  EXPECT_EQ(frames[1].image.pixel(0, 0), kBlue);
  EXPECT_EQ(frames[2].image.pixel(0, 0), kRed);
  EXPECT_EQ(frames[2].image.pixel(3, 1), kGreen);
}

TEST(GifDecoderTest, DamagedOrHugeGifsStopWithAnError) {
  base::Bytes data = writeGif(threeFrames());
  // Cut inside the second frame: the first frame still plays, then an error.
  base::Bytes cut(data.begin(), data.end() - 12);
  auto opened = GifDecoder::open(cut);
  ASSERT_TRUE(opened);
  auto& decoder = *opened;
  EXPECT_LE(decoder->frameCount(), 2);
  std::size_t good = 0;
  auto frame = decoder->next();
  for (; frame && *frame; frame = decoder->next()) ++good;
  EXPECT_GE(good, 1u);
  EXPECT_LT(good, 3u);
  ASSERT_FALSE(frame);
  EXPECT_EQ(frame.error().code, Image::kCorrupt);

  base::Bytes header(data.begin(), data.begin() + 6);
  EXPECT_FALSE(GifDecoder::open(header));
  EXPECT_FALSE(Image::decode(header));

  base::Bytes huge = data;
  huge[6] = 0xff, huge[7] = 0xff, huge[8] = 0xff, huge[9] = 0xff;  // 65535 x 65535 canvas
  auto refused = GifDecoder::open(huge);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, Image::kTooLarge);
  EXPECT_FALSE(GifDecoder::decodeAll(huge, 50));

  // A frame far larger than the canvas is refused instead of decoded.
  auto wide = GifDecoder::open(writeGif({{0, 0, 300, 1, std::vector<std::uint8_t>(300, 1), 5}}),
                               ImageDecodeOptions{100});
  ASSERT_TRUE(wide);
  auto tooWide = (*wide)->next();
  ASSERT_FALSE(tooWide);
  EXPECT_EQ(tooWide.error().code, Image::kCorrupt);

  base::Bytes zero = data;
  zero[6] = 0, zero[7] = 0;
  EXPECT_FALSE(GifDecoder::open(zero));
}

// A side x side canvas painted red, then `count` one-pixel blue frames along the
// diagonal, each restoring what it covered: tiny as a file, costly to a decoder that
// copies the canvas for every frame.
base::Bytes restoringFrames(int side, int count) {
  std::vector<GifFrameSpec> frames;
  frames.push_back(
      {0, 0, side, side, std::vector<std::uint8_t>(std::size_t(side) * side, 0), 1, DISPOSE_DO_NOT});
  for (int i = 0; i < count; ++i) frames.push_back({i % side, i % side, 1, 1, {2}, 1, DISPOSE_PREVIOUS});
  return writeGif(frames, side, side);
}

TEST(GifDecoderTest, FramesThatRestoreTheCanvasCostOnlyTheirRectangle) {
  const int side = 2000, count = 2000;
  auto opened = GifDecoder::open(restoringFrames(side, count));
  ASSERT_TRUE(opened);
  auto& decoder = *opened;
  for (int i = 0; i < count; ++i) ASSERT_TRUE(decoder->skip().value_or(false)) << i;
  // The last frame shows its own pixel; those before it were put back.
  auto next = decoder->next();
  ASSERT_TRUE(testing_support::succeeded(next));
  ASSERT_TRUE(*next);
  const GifFrame& last = **next;
  EXPECT_EQ(last.image.pixel((count - 1) % side, (count - 1) % side), kBlue);
  EXPECT_EQ(last.image.pixel((count - 2) % side, (count - 2) % side), kRed);
  EXPECT_FALSE(decoder->skip().value_or(false));
}

TEST(GifDecoderTest, HandingOutFramesStopsAtTheWorkBudget) {
  const int side = 500;
  ImageDecodeOptions options;
  options.maxGifWork = 10ull * side * side;  // about ten canvases
  auto opened = GifDecoder::open(restoringFrames(side, 100), options);
  ASSERT_TRUE(opened) << opened.error().message;
  auto& decoder = *opened;
  int handed = 0;
  auto frame = decoder->next();
  for (; frame && *frame; frame = decoder->next()) ++handed;
  EXPECT_GE(handed, 5);
  EXPECT_LT(handed, 10);
  ASSERT_FALSE(frame);
  EXPECT_EQ(frame.error().code, Image::kTooLarge);
  // Past the budget nothing more comes.
  EXPECT_FALSE(decoder->skip().value_or(false));
}

}  // namespace
}  // namespace gfx
