/*
 * Checks the image caches, the navigation buttons and the bitmap helpers. The two stretchable
 * image caches are shared instances that differ in their keys and in who empties them: one drops
 * its images on a memory warning, the other only when told to. The view tests draw into images and
 * bitmaps and follow the sizes from points to pixels at the screen's scale of 2.
 */
#include <gtest/gtest.h>

#include "core/UIImageCacheView.h"
#include "core/UIImage_CropSubImage.h"
#include "core/UIView_ZEUIView.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAStretchableImageCache.h"
#include "core/ZAUtils_CacheImage.h"
#include "core/ZEStretchableImageCache.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace {

class ImageCaches : public ::testing::Test {
 protected:
  // The caches outlive each test, so they are emptied before and after. The warning clears one of
  // them, while the other ignores it and needs its own call.
  void SetUp() override {
    base::Paths::setResourcesDirOverride(res_.path());
    ui::Screen::main().reset();
    ui::Application::shared().receiveMemoryWarning();
    ZEStretchableImageCache::sharedInstance().unloadAllCachedImages();
    // 20 by 12 pixels at scale 2 make an image of 10 by 6 points. The file has the @2x suffix,
    // although the tests ask for plain "a.png".
    std::vector<std::uint32_t> px(20 * 12, 0xffcc0000);
    ASSERT_TRUE(gfx::Image::fromPixels(20, 12, px, 2).writePng(res_ / "a@2x.png"));
  }
  void TearDown() override {
    ui::Application::shared().receiveMemoryWarning();
    ZEStretchableImageCache::sharedInstance().unloadAllCachedImages();
    base::Paths::setResourcesDirOverride({});
  }
  testing_support::TempDir res_;
};

}  // namespace

TEST_F(ImageCaches, ClientCacheKeysByNameAndCapsAndEmptiesOnMemoryWarning) {
  auto& cache = ZAStretchableImageCache::sharedInstance();
  // The caps are part of the key, so one file stretched in two ways takes two entries.
  EXPECT_EQ(ZAStretchableImageCache::keyFor("a.png", 10, 4), "a.png{10:4}");
  auto first = cache.imageNamed("a.png", 4, 3);
  ASSERT_FALSE(first.isNull());
  EXPECT_DOUBLE_EQ(first.leftCapWidth(), 4);
  EXPECT_DOUBLE_EQ(first.topCapHeight(), 3);
  EXPECT_EQ(cache.imageNamed("a.png", 4, 3).pixels(), first.pixels());
  cache.imageNamed("a.png", 5, 3);
  // Three requests, two entries: the repeated 4 and 3 reused the first image, and only the 5 and 3
  // added one.
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_TRUE(cache.imageNamed("missing.png", 1, 1).isNull());
  EXPECT_TRUE(cache.originImageNamed("missing.png").isNull());
  // A name that finds no file is not remembered, so the failed lookups leave the count alone.
  EXPECT_EQ(cache.count(), 2u);

  auto& common = ZAUtils_CacheImage::sharedInstance();
  common.addCacheForKey(base::Value("k"), 7);
  // A single warning must reach both caches, which is why the second one was given an entry just
  // before.
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(common.count(), 0u);
  EXPECT_FALSE(cache.imageNamed("a.png", 4, 3).isNull()) << "rebuilt after the warning";
}

TEST_F(ImageCaches, FrameworkCacheSharesKeysBetweenCapsAndSizes) {
  auto& cache = ZEStretchableImageCache::sharedInstance();
  auto capped = cache.imageNamed("a.png", 4, 3);
  ASSERT_FALSE(capped.isNull());
  EXPECT_EQ(cache.imageNamed("a.png", 4, 3).pixels(), capped.pixels());
  // A drawn size equal to a cap pair finds the capped image.
  EXPECT_EQ(cache.imageNamed("a.png", gfx::Size{4, 3}, 1, 1).pixels(), capped.pixels());
  // 30 by 8 matches no earlier pair, so a new image of that size is drawn, with the caps saying
  // how it stretches.
  auto drawn = cache.imageNamed("a.png", gfx::Size{30, 8}, 4, 3);
  EXPECT_EQ(drawn.size(), (gfx::Size{30, 8}));
  EXPECT_DOUBLE_EQ(drawn.scale(), 2);
  EXPECT_TRUE(cache.imageNamed("missing.png", 1, 1).isNull());
  // One capped and one drawn image. The shared hit and the missing file added nothing.
  EXPECT_EQ(cache.count(), 2u);
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(cache.count(), 2u) << "emptied by the engine, not by itself";
  cache.unloadAllCachedImages();
  EXPECT_EQ(cache.count(), 0u);
}

TEST(CommonCache, OnlyTextKeysAndPresentValuesAreStored) {
  ZAUtils_CommonCache cache;
  // The call hands back what it stored, so an empty result is how a caller learns that the key or
  // the value was refused.
  EXPECT_FALSE(cache.addCacheForKey(base::Value(5), std::string("v")).has_value());
  EXPECT_FALSE(cache.addCacheForKey(base::Value("k"), std::any()).has_value());
  EXPECT_EQ(cache.count(), 0u);
  auto stored = cache.addCacheForKey(base::Value("k"), std::string("v"));
  // The cast needs the exact stored type and throws on any other, so the value goes in as
  // std::string and not as a literal.
  EXPECT_EQ(std::any_cast<std::string>(stored), "v");
  EXPECT_EQ(std::any_cast<std::string>(cache.getCacheForKey(base::Value("k"))), "v");
  EXPECT_FALSE(cache.getCacheForKey(base::Value("other")).has_value());
  EXPECT_FALSE(cache.getCacheForKey(base::Value(5)).has_value());
  cache.purgeCache();
  EXPECT_FALSE(cache.getCacheForKey(base::Value("k")).has_value());
}

TEST(NavigationButtons, ViewHoldsTheButtonAtItsOffsetAndSendsTheAction) {
  gfx::Image icon = gfx::Image::create(20, 20);
  int taps = 0;
  std::shared_ptr<ui::Button> button;
  // The offset of -7 moves the button, not the view around it. The last argument hands the button
  // out, since the view is what the call returns.
  auto view = ZANavigationButtonHelper::createNavView(
      icon, {1, 2, 3, 4}, -7, &taps, [&](ui::Control&) { ++taps; }, &button);
  ASSERT_TRUE(button);
  EXPECT_EQ(view->frame().size, (gfx::Size{44, 44}));
  // The button keeps its full 44 by 44 and starts 7 points left of the view's edge.
  EXPECT_EQ(button->frame(), (gfx::Rect{-7, 0, 44, 44}));
  EXPECT_EQ(button->superview(), view.get());
  EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
  EXPECT_EQ(button->image(ui::kStateNormal).pixels(), icon.pixels());
  EXPECT_EQ(button->imageEdgeInsets(), (gfx::EdgeInsets{1, 2, 3, 4}));
  // Only a touch released inside may fire the action. The press is sent first to show that it does
  // not count, so the total stays at 1.
  button->sendActionsForControlEvents(ui::kTouchDown);
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(taps, 1);

  auto plain = ZANavigationButtonHelper::createNavButton(icon);
  EXPECT_EQ(plain->frame(), (gfx::Rect{0, 0, 44, 44}));
  EXPECT_EQ(plain->imageEdgeInsets(), gfx::EdgeInsets{});
}

TEST(ViewSnapshots, ViewImagesAndCacheBitmapsAreAtTheScreenScale) {
  ui::Screen::main().reset();  // scale 2
  // The width has a fraction on purpose, to show below what becomes of it.
  auto view = ui::View::make(gfx::Rect{3, 4, 10.7, 6});
  view->setBackgroundColor(gfx::Color::rgba(1, 0, 0));

  auto snapshot = UIView_ZEUIView::getUIViewImage(*view);
  EXPECT_DOUBLE_EQ(snapshot.scale(), 2);
  EXPECT_EQ(snapshot.colorAt(4, 4), gfx::Color::rgba(1, 0, 0));

  auto drawn = UIView_ZEUIView::getCacheImage(
      *view, [](ui::View& v, gfx::Canvas& c) { c.fillRect(v.bounds(), gfx::Color::rgba(0, 0, 1)); });
  // 6 points at scale 2 are 12 pixels. The width is left unchecked here because 10.7 points do not
  // come to whole pixels.
  EXPECT_EQ(drawn.pixelHeight(), 12);
  EXPECT_DOUBLE_EQ(drawn.scale(), 2);
  EXPECT_EQ(drawn.colorAt(1, 1), gfx::Color::rgba(0, 0, 1));

  auto cache = UIView_ZEUIView::getCacheObject(*view);
  // The bitmap drops the fraction, so 10.7 becomes 10 points. At scale 2 that is 20 by 12 pixels
  // of 4 bytes each, 960 bytes in all.
  EXPECT_EQ(cache->width(), 10);
  EXPECT_EQ(cache->height(), 6);
  EXPECT_EQ(cache->scale(), 2);
  EXPECT_EQ(cache->rgba().size(), std::size_t(20 * 12 * 4));
  // The view has to be captured into the bitmap before an image is made from it; the red checked
  // below comes from this step.
  UIView_ZEUIView::captureViewWithImage(*view, *cache);
  auto fromBmp = cache->createImageFormCache();
  ASSERT_FALSE(fromBmp.isNull());
  EXPECT_EQ(fromBmp.pixelWidth(), 20);
  EXPECT_EQ(fromBmp.pixelHeight(), 12);
  EXPECT_DOUBLE_EQ(fromBmp.scale(), 2);
  EXPECT_EQ(fromBmp.colorAt(0, 0), gfx::Color::rgba(1, 0, 0));

  // The rectangle is in pixels and is cut to the image: from 18, only 2 of the 5 columns lie
  // within the 20. The part has scale 1, not the scale of its source.
  auto part = UIImage_CropSubImage::cropSubImageToRect(fromBmp, {18, 10, 5, 5});
  EXPECT_EQ(part.pixelWidth(), 2);
  EXPECT_DOUBLE_EQ(part.scale(), 1);
  // Starting at 30 leaves no overlap with 20 columns, so the result is a null image.
  EXPECT_TRUE(UIImage_CropSubImage::cropSubImageToRect(fromBmp, {30, 0, 5, 5}).isNull());
}
