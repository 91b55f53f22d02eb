/*
 * Builds a small screen with a navigation bar, a back button, Chinese text and a stretched bubble,
 * then renders it to a PNG and checks its size. The art is drawn on canvases and written to a
 * temporary resource directory, from which the image cache loads it by name for the views. The
 * resource override, the screen, the application and the image cache are shared state, so the test
 * sets them up first and clears them at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ZANavigationButtonHelper.h"
#include "core/ZAStretchableImageCache.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/TempDir.h"

namespace {

// Placeholder art: a red bar, a rounded bubble with 10-point caps and a back arrow, at scale 2.
void writeArt(const std::filesystem::path& dir) {
  gfx::Canvas bar({4, 44}, 2);
  bar.fillRect({0, 0, 4, 44}, gfx::Color::rgba(0.8, 0.1, 0.1));
  bar.fillRect({0, 42, 4, 2}, gfx::Color::rgba(0.5, 0.05, 0.05));
  ASSERT_TRUE(bar.writePng(dir / "globle_red_bg@2x.png"));

  gfx::Canvas bubble({21, 21}, 2);
  bubble.beginPath();
  // The half-point inset lets the 1-point outline, centred on the path, cover 0 to 1 and 20 to 21
  // and so fit the 21-point canvas exactly.
  bubble.addRoundedRect({0.5, 0.5, 20, 20}, 8);
  bubble.fill(gfx::Color::rgba(0.85, 0.92, 1));
  bubble.beginPath();
  bubble.addRoundedRect({0.5, 0.5, 20, 20}, 8);
  bubble.setLineWidth(1);
  bubble.stroke(gfx::Color::rgba(0.3, 0.5, 0.8));
  ASSERT_TRUE(bubble.writePng(dir / "bubble@2x.png"));

  gfx::Canvas arrow({24, 24}, 2);
  arrow.beginPath();
  arrow.moveTo({16, 4});
  arrow.lineTo({7, 12});
  arrow.lineTo({16, 20});
  arrow.setLineWidth(3);
  arrow.stroke(gfx::Color::white());
  ASSERT_TRUE(arrow.writePng(dir / "nav_back@2x.png"));
}

}  // namespace

TEST(SmallScreenRender, NavigationBarButtonChineseLabelAndStretchedImage) {
  testing_support::TempDir res;
  // The files must exist and the override must be set before the cache is first asked for an
  // image.
  writeArt(res.path());
  base::Paths::setResourcesDirOverride(res.path());
  ui::Screen::main().reset();

  auto window = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setBackgroundColor(gfx::Color::white());
  window->makeKeyAndVisible();

  auto& images = ZAStretchableImageCache::sharedInstance();
  // The art is already 44 points high, so only its width is stretched, from 4 to 320 points.
  auto bar = std::make_shared<ui::ImageView>(images.imageNamed("globle_red_bg@2x.png", 1, 0));
  bar->setFrame({0, 0, 320, 44});
  // The button sits inside this image view, so the bar has to accept touches for the hit test
  // below to reach it.
  bar->setUserInteractionEnabled(true);
  window->addSubview(bar);

  int backTaps = 0;
  std::shared_ptr<ui::Button> back;
  auto navView = ZANavigationButtonHelper::createNavView(
      images.originImageNamed("nav_back@2x.png"), {10, 10, 10, 10}, -7, &backTaps,
      [&](ui::Control&) { ++backTaps; }, &back);
  navView->setFrame({5, 0, 44, 44});
  bar->addSubview(navView);

  auto title = std::make_shared<ui::Label>(gfx::Rect{60, 0, 200, 44});
  title->setText("桔瓦网 Tavelo");
  title->setFont(gfx::Font::boldSystemFont(18));
  title->setTextColor(gfx::Color::white());
  title->setBackgroundColor(gfx::Color::clear());
  title->setTextAlignment(ui::TextAlignment::Center);
  bar->addSubview(title);

  // Caps of 10 leave one point in the middle of 21 (10 + 1 + 10), so only that row and column
  // stretch and the round corners keep their shape.
  auto bubble = std::make_shared<ui::ImageView>(images.imageNamed("bubble@2x.png", 10, 10));
  bubble->setFrame({20, 80, 280, 90});
  window->addSubview(bubble);
  auto message = std::make_shared<ui::Label>(gfx::Rect{36, 92, 248, 66});
  message->setText("今天天气很好，我们去公园散步吧！");
  message->setFont(gfx::Font::systemFont(16));
  message->setNumberOfLines(0);
  message->setBackgroundColor(gfx::Color::clear());
  window->addSubview(message);

  // The button fills its holder but for the 7 points it sticks out on the left.
  EXPECT_EQ(window->hitTest({20, 20}), back.get());
  back->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(backTaps, 1);
  EXPECT_GT(message->sizeThatFits({248, 1000}).height, 0);

  auto path = testing_support::outputDir("core") / "small_screen.png";
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window, path, 0)));
  auto png = gfx::Image::fromFile(path);
  ASSERT_TRUE(png);
  // The 320 x 480 point window comes out at two pixels per point.
  EXPECT_EQ(png->pixelWidth(), 640);
  EXPECT_EQ(png->pixelHeight(), 960);

  ui::Application::shared().reset();
  // The cached images came from the temporary directory, so they are dropped before other tests
  // use the cache.
  images.unloadAllCachedImages();
  base::Paths::setResourcesDirOverride({});
}
