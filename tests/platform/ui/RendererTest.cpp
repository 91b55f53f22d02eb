/*
 * Renders small view trees and checks single pixels, image sizes and the error for an empty view,
 * with no stored picture to compare against. The first test sends a mixed tree through a PNG file
 * and decodes it again, so drawing, writing and reading are covered together. The shadow test
 * renders the same panel twice and compares the two results. Positions are in points, and the
 * pixel helper assumes a render at scale 2. The last test checks only the arithmetic that places
 * an image in a rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace ui {
namespace {

ViewRef box(gfx::Rect frame, gfx::Color color) {
  auto v = View::make(frame);
  v->setBackgroundColor(color);
  return v;
}

// Colour at a point of the window (scale 2 pixels).
gfx::Color at(const gfx::Image& image, double x, double y) {
  // (144, 90) reads pixel (288, 180); the casts drop any fraction. An image rendered at another
  // scale would be read in the wrong place.
  return image.colorAt(static_cast<int>(x * 2), static_cast<int>(y * 2));
}

TEST(Renderer, WritesAViewTreeToPng) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->setBackgroundColor(gfx::Color::white());
  window->makeKeyAndVisible();

  // A clipping, rounded, bordered card with a turned child that sticks out of it.
  auto card = box({20, 20, 120, 120}, gfx::Color::rgba(1, 0, 0));
  card->setClipsToBounds(true);
  card->layer().cornerRadius = 12;
  card->layer().borderWidth = 2;
  card->layer().borderColor = gfx::Color::black();
  // Placed at 80 in a card 120 wide, the child reaches well past the card's edge, which gives the
  // clipping something to cut.
  auto turned = box({80, 80, 80, 80}, gfx::Color::rgba(0, 0, 1));
  turned->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 8));
  card->addSubview(turned);
  window->addSubview(card);

  auto hidden = box({200, 20, 100, 100}, gfx::Color::rgba(0, 1, 0));
  hidden->setHidden(true);
  window->addSubview(hidden);
  // The views from here to the spinner only have to go through the drawing; no pixel of theirs is
  // checked below.
  auto faded = box({160, 150, 100, 60}, gfx::Color::rgba(0, 0.6, 0));
  faded->setAlpha(0.5);
  faded->layer().shadowOpacity = 0.7;
  window->addSubview(faded);

  auto label = View::make<Label>(gfx::Rect(20, 160, 130, 40));
  label->setText("Tavelo 桔瓦网 labels wrap");
  label->setNumberOfLines(0);
  window->addSubview(label);
  auto button = View::make<Button>(ButtonType::RoundedRect, gfx::Rect(20, 220, 120, 40));
  button->setTitle("Button");
  window->addSubview(button);
  auto image = gfx::Image::fromPixels(2, 2, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff});
  auto imageView = View::make<ImageView>(gfx::Rect(160, 220, 60, 40));
  imageView->setImage(image);
  imageView->setContentMode(ContentMode::ScaleAspectFit);
  window->addSubview(imageView);
  // The same image again, this time as plain layer contents without an image view.
  auto contents = box({240, 220, 60, 40}, gfx::Color::clear());
  contents->layer().contents = image;
  window->addSubview(contents);
  auto sw = View::make<Switch>(gfx::Rect(20, 280, 0, 0));
  sw->setOn(true);
  window->addSubview(sw);
  auto progress = View::make<ProgressView>();
  progress->setFrame({120, 290, 150, 9});
  progress->setProgress(0.4);
  window->addSubview(progress);
  auto spinner = View::make<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
  spinner->setCenter({160, 360});
  spinner->startAnimating();
  window->addSubview(spinner);

  // Views squeezed to nothing or placed with bad numbers draw nothing and spoil nothing.
  auto squeezed = box({0, 0, 320, 480}, gfx::Color::black());
  squeezed->setTransform(gfx::AffineTransform::makeScale(0, 0));
  window->addSubview(squeezed);
  auto broken = box({std::nan(""), 0, 50, 50}, gfx::Color::black());
  window->addSubview(broken);

  std::filesystem::path file = testing_support::outputDir("ui") / "tree.png";
  // Removes an earlier run's picture, so that the decoded file can only come from this render.
  std::filesystem::remove(file);
  ASSERT_TRUE(testing_support::succeeded(Renderer::renderToPNG(*window, file, 2)));
  auto decoded = gfx::Image::fromFile(file);
  ASSERT_TRUE(decoded);
  // 320 by 480 points at scale 2.
  EXPECT_EQ(decoded->pixelWidth(), 640);
  EXPECT_EQ(decoded->pixelHeight(), 960);

  // Coarse facts only: the card is red inside, its clipped child does not show
  // beyond it, and the hidden view paints nothing.
  gfx::Color inside = at(*decoded, 60, 60);
  EXPECT_GT(inside.r, 0.8);
  EXPECT_LT(inside.g + inside.b, 0.3);
  // The card ends at 140, and the unclipped child would cover this point.
  gfx::Color beyond = at(*decoded, 145, 145);
  // Blue alone adds up to 1 at most, so a sum above 1.5 needs green as well.
  EXPECT_GT(beyond.b + beyond.g, 1.5);  // white, not blue
  // Lies within the hidden view's frame; its green would leave no red here.
  gfx::Color underHidden = at(*decoded, 250, 70);
  EXPECT_GT(underHidden.r, 0.9);
}

// The shadow under an opaque body is cut out; what shows around the body must be
// the same as under a body that lets the whole shadow through.
TEST(Renderer, AShadowAroundAnOpaqueBodyIsTheSameAsAroundASeeThroughOne) {
  // Only the body's alpha differs between the two renders. The panel covers 40 to 140 both ways.
  auto render = [](double bodyAlpha) {
    auto root = box({0, 0, 200, 200}, gfx::Color::white());
    auto panel = box({40, 40, 100, 100}, gfx::Color::rgba(1, 1, 1, bodyAlpha));
    panel->layer().shadowOpacity = 0.6;
    panel->layer().shadowRadius = 6;
    panel->layer().shadowOffset = {3, 3};
    root->addSubview(panel);
    return Renderer::renderToImage(*root, 2);
  };
  gfx::Image opaque = render(1), seeThrough = render(0.99);
  EXPECT_EQ(at(opaque, 90, 90), gfx::Color::white());
  // At 0.99 a trace of the shadow shows through the body, which proves that this render does not
  // cut it out.
  EXPECT_NE(at(seeThrough, 90, 90), gfx::Color::white());
  // Just right of the body, below it, off its lower right corner, just left of it, and far away.
  for (auto [x, y] : {std::pair{144.0, 90.0}, {90.0, 145.0}, {146.0, 146.0}, {38.0, 90.0}, {180.0, 180.0}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(at(opaque, x, y), at(seeThrough, x, y));
  }
  // Without this, the comparisons above would also hold if no shadow were drawn at all.
  EXPECT_NE(at(opaque, 144, 90), gfx::Color::white());
}

TEST(Renderer, EmptyViewsGiveNoImageAndAnError) {
  // A width of 0 is enough to make the view empty, whatever its height.
  auto empty = View::make(gfx::Rect(0, 0, 0, 10));
  auto written = Renderer::renderToPNG(*empty, testing_support::outputDir("ui") / "empty.png", 2);
  ASSERT_FALSE(written);
  EXPECT_FALSE(written.error().message.empty());
  EXPECT_TRUE(Renderer::renderToImage(*empty).isNull());
}

TEST(Renderer, ContentModesPlaceTheImage) {
  gfx::Rect r(0, 0, 100, 50);
  gfx::Size s{20, 10};
  EXPECT_EQ(Renderer::imageRect(s, r, ContentMode::ScaleToFill), r);
  // Fit takes the smaller ratio, min(100/40, 50/40) = 1.25, so 40 becomes 50 and is centred at x =
  // (100 - 50) / 2 = 25.
  EXPECT_EQ(Renderer::imageRect({40, 40}, r, ContentMode::ScaleAspectFit), gfx::Rect(25, 0, 50, 50));
  // Fill takes the larger ratio, 2.5, giving 100 by 100; y = (50 - 100) / 2 = -25, so the image
  // sticks out above and below.
  EXPECT_EQ(Renderer::imageRect({40, 40}, r, ContentMode::ScaleAspectFill), gfx::Rect(0, -25, 100, 100));
  // The modes from here on keep the image's size and only align it: (100 - 20) / 2 = 40 and (50 -
  // 10) / 2 = 20.
  EXPECT_EQ(Renderer::imageRect(s, r, ContentMode::Center), gfx::Rect(40, 20, 20, 10));
  EXPECT_EQ(Renderer::imageRect(s, r, ContentMode::BottomRight), gfx::Rect(80, 40, 20, 10));
  EXPECT_EQ(Renderer::imageRect(s, r, ContentMode::Top), gfx::Rect(40, 0, 20, 10));
}

}  // namespace
}  // namespace ui
