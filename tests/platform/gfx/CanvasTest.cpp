/*
 * Draws small scenes on a Canvas and checks them through the pixels of makeImage, or through a PNG
 * written and read back. Drawing coordinates are in points and pixel reads in device pixels, so
 * the two differ when a canvas has scale 2. Text widths are checked against the shared
 * FreeTypeTextMeasurer, and the tests that look for real glyphs skip themselves when the fonts are
 * missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/gfx/PixelProbe.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace gfx {
namespace {

// Looks for a pixel whose alpha is not zero; x1 and y1 are exclusive. It suits only canvases left
// transparent, since a white background would count as ink.
bool anyInk(const Image& img, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.pixel(x, y) >> 24) return true;
  return false;
}

TEST(CanvasTest, RendersAMixedSceneToPng) {
  Canvas canvas({160, 120}, 2);
  EXPECT_EQ(canvas.pixelWidth(), 320);
  canvas.fillRect({0, 0, 160, 120}, Color::white());
  const Canvas::GradientStop stops[] = {{0, Color::hex(0x3366cc)}, {1, Color::hex(0xcc6633)}};
  // The clip belongs to the saved state, so restore lifts it; without that the ellipse, the dashes
  // and most of the text would be cut to the rounded rectangle.
  canvas.save();
  canvas.beginPath();
  canvas.addRoundedRect({10, 10, 140, 30}, 8);
  canvas.clip();
  canvas.drawLinearGradient({10, 0}, {150, 0}, stops);
  canvas.restore();

  canvas.save();
  // Moving the origin before rotating makes the ellipse, which is centred on the origin, turn
  // about its own centre at (40, 80).
  canvas.translate(40, 80);
  canvas.rotate(M_PI / 8);
  canvas.beginPath();
  canvas.addEllipse({-20, -10, 40, 20});
  canvas.fill(Color::rgba(0, 0.6, 0, 0.7));
  canvas.restore();
  canvas.setLineWidth(2);
  const double dash[] = {4, 2};
  canvas.setLineDash(dash);
  canvas.strokeRect({90, 60, 60, 40}, Color::black(), 2);

  Font font = Font::systemFont(14);
  Canvas::TextShadow shadow{Color::black().withAlpha(0.4), {0, 1}};
  double width = canvas.drawText("Tavelo 桔瓦网 ok", {12, 44}, font, Color::hex(0x333333), &shadow);
  // drawText returns the width in points, so the canvas scale of 2 must not show in it.
  EXPECT_NEAR(width, FreeTypeTextMeasurer::shared()->width(font, "Tavelo 桔瓦网 ok"), 1e-9);

  auto path = testing_support::outputDir("gfx") / "canvas_scene.png";
  ASSERT_TRUE(testing_support::succeeded(canvas.writePng(path)));
  auto back = Image::fromFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 320);
  EXPECT_EQ(back->pixelHeight(), 240);
}

TEST(CanvasTest, TextDrawsInkInItsLineBoxOnly) {
  Canvas canvas({200, 40});
  Font font = Font::systemFont(16);
  if (!FreeTypeTextMeasurer::shared()->canLoad(font)) GTEST_SKIP() << "font files missing";
  double w = canvas.drawText("中文 Latin\n", {0, 0}, font, Color::black());
  Image img = canvas.makeImage();
  double lineHeight = FreeTypeTextMeasurer::shared()->metrics(font).lineHeight;
  EXPECT_TRUE(anyInk(img, 0, 0, 16, int(lineHeight)));  // the Chinese glyphs came from the fallback face
  EXPECT_TRUE(anyInk(img, int(w) - 20, 0, int(w), int(lineHeight)));
  // int(w) cuts off the fraction, so the search starts two pixels further on to leave room for
  // soft glyph edges.
  EXPECT_FALSE(anyInk(img, int(w) + 2, 0, 200, 40));
  EXPECT_FALSE(anyInk(img, 0, int(std::ceil(lineHeight)) + 1, 200, 40));
}

TEST(CanvasTest, StretchableImagesKeepTheirCaps) {
  // 5 x 3 points at scale 1: red 2-point left cap, blue stretching column, green right part.
  std::vector<std::uint32_t> px;
  for (int y = 0; y < 3; ++y)
    for (std::uint32_t c : {0xffff0000u, 0xffff0000u, 0xff0000ffu, 0xff00ff00u, 0xff00ff00u}) px.push_back(c);
  // A left cap of 2 makes column 2 the one that stretches. Drawn 40 wide, red covers 0 to 1, blue
  // 2 to 37 and green 38 to 39.
  Image img = Image::fromPixels(5, 3, px).stretchable(2, 0);
  Canvas canvas({40, 3});
  canvas.drawImage(img, {0, 0, 40, 3});
  Image out = canvas.makeImage();
  EXPECT_EQ(out.pixel(0, 1), 0xffff0000u);
  EXPECT_EQ(out.pixel(20, 1), 0xff0000ffu);
  EXPECT_EQ(out.pixel(39, 1), 0xff00ff00u);
  EXPECT_EQ(out.pixel(38, 1), 0xff00ff00u);  // right cap: 5 - 2 - 1 = 2 points
  EXPECT_EQ(out.pixel(37, 1), 0xff0000ffu);

  Canvas tiles({10, 3});
  tiles.drawTiledImage(Image::fromPixels(5, 3, px), {0, 0, 10, 3});
  EXPECT_EQ(tiles.makeImage().pixel(5, 0), 0xffff0000u);  // second copy starts again with red
}

TEST(CanvasTest, StateAndLayersBalanceAndBadInputIsHarmless) {
  Canvas canvas({10, 10}, 2);
  canvas.save();
  canvas.translate(3, 4);
  canvas.scaleBy(2, 2);
  // The scale comes after the translation and acts inside it, so the offset stays (3, 4) and is
  // not doubled.
  EXPECT_EQ(canvas.transform(), (Canvas::Matrix{2, 0, 0, 2, 3, 4}));
  canvas.scaleBy(0, 1);  // ignored, not an error state
  canvas.restore();
  EXPECT_EQ(canvas.transform(), Canvas::Matrix{});
  canvas.save();
  canvas.concat(AffineTransform::makeTranslation(5, 0).scaled(2, 1));
  AffineTransform t = canvas.transform();
  // The point is scaled first and then moved: x = 1 * 2 + 5 = 7, while y stays 1.
  EXPECT_EQ(t.apply(Point{1, 1}), (Point{7, 1}));
  canvas.restore();

  canvas.beginLayer(0.5);
  canvas.fillRect({0, 0, 10, 10}, Color::black());
  canvas.endLayer();
  canvas.endLayer();  // unbalanced: ignored
  // Half of 255 is 127.5, which rounds to 128. The extra endLayer must not change what the layer
  // left behind.
  EXPECT_EQ(canvas.makeImage().pixel(5, 5) >> 24, 128u);

  const double zeros[] = {0, 0};
  // An all-zero dash, a null image and empty text are each accepted, and the canvas must still
  // yield an image afterwards.
  canvas.setLineDash(zeros);
  canvas.drawImage(Image(), {0, 0, 5, 5});
  canvas.drawText("", {0, 0}, Font::systemFont(12), Color::black());
  EXPECT_FALSE(canvas.makeImage().isNull());

  // A canvas too large to create still accepts drawing calls; the failure shows only as a null
  // image and a failed writePng.
  Canvas absurd({1e9, 1e9});
  absurd.fillRect({0, 0, 10, 10}, Color::black());
  EXPECT_TRUE(absurd.makeImage().isNull());
  EXPECT_FALSE(absurd.writePng(testing_support::outputDir("gfx") / "never.png"));
}

// Emoji come from the colour emoji font: drawn in their own colours whatever the
// text's colour, while the letters beside them keep it.
TEST(CanvasTest, EmojiDrawInTheirOwnColours) {
  auto measurer = FreeTypeTextMeasurer::shared();
  if (!measurer->hasEmojiFace()) GTEST_SKIP() << "no colour emoji font; run scripts/setup";
  Canvas canvas({120, 40}, 2);
  canvas.fillRect({0, 0, 120, 40}, Color::white());
  Font font = Font::systemFont(20);
  // The width of the letters, trailing space included, marks where the emoji starts and splits the
  // line into the two areas checked below.
  const double letters = measurer->width(font, "ok ");
  const double width = canvas.drawText("ok 😀", {4, 8}, font, Color::black());
  EXPECT_GT(width - letters, 15);
  Image image = canvas.makeImage();
  // Coloured: the channels of a pixel far apart, as grey text never has them.
  auto coloured = [&](const Rect& area) {
    int n = 0;
    testing_support::forEachPixel(image, area, [&](std::uint32_t p) {
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (std::max({r, g, b}) - std::min({r, g, b}) >= 80) ++n;
    });
    return n;
  };
  EXPECT_GT(coloured({4 + letters, 4, width - letters, 32}), 100);
  EXPECT_EQ(coloured({4, 4, letters, 32}), 0);
  // Without this check, letters that were never drawn would also pass the test for no coloured
  // pixels.
  EXPECT_GT(testing_support::inkPixels(image, {4, 4, letters, 32}), 20);
}

}  // namespace
}  // namespace gfx
