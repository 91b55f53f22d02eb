#include <gtest/gtest.h>

#include <set>

#include "ListTestSupport.h"
#include "frame/WYImage.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZEImageAnimation.h"
#include "frame/ZEImageView.h"
#include "frame/ZEUIButton.h"
#include "frame/ZEUIImageView.h"
#include "layout/UIControl_Reuseable.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Window.h"
#include "support/LocalHttpServer.h"

namespace list_test {
namespace {

gfx::Image solid(int side) {
  auto image = gfx::Image::create(side, side);
  return image;
}

// The URL views load over HTTP from the sandbox's pictures.
class UrlImageViewsTest : public ListTest {
 protected:
  std::string pic(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(server_->port()) + "/pic/photo/" + name + ".png";
  }
  std::size_t loads(const ui::ImageDownloaderDelegate* view) {
    return ui::ImageDownloader::shared().loadCount(view);
  }
};

TEST_F(UrlImageViewsTest, TheSameUrlLoadsAgainOnlyUntilItIsRecordedAndFailuresNeedARecordedUrl) {
  auto view = std::make_shared<ZEUIImageView>(gfx::Rect(0, 0, 60, 60));
  // A first load into an empty view records nothing, so the same URL loads again.
  view->setImageWithURL(pic("a"));
  EXPECT_EQ(loads(view.get()), 1u);
  EXPECT_FALSE(view->currentURLString());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(view->image().isNull());
  view->setImageWithURL(pic("a"));
  EXPECT_EQ(view->currentURLString(), pic("a"));
  ASSERT_TRUE(settle());
  view->setImageWithURL(pic("a"));  // recorded now: nothing to do
  EXPECT_EQ(loads(view.get()), 0u);
  // A URL object is compared only while the view shows a picture.
  view->setImage({});
  view->setImageWithURL(ZEURL{pic("a")});
  EXPECT_EQ(loads(view.get()), 1u);
  ASSERT_TRUE(settle());

  // Failures: the failed picture needs a URL recorded by an earlier load.
  gfx::Image failed = solid(3);
  auto fresh = std::make_shared<ZEUIImageView>(gfx::Rect(0, 0, 60, 60));
  fresh->setImageWithURL(pic("missing/x"), {}, failed);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(fresh->image().isNull());
  EXPECT_EQ(fresh->currentURLString(), "");
  view->setImageWithURL(pic("missing/y"), {}, failed);  // the view shows a picture: recorded
  ASSERT_TRUE(settle());
  EXPECT_EQ(view->image().pixelWidth(), 3);
  EXPECT_EQ(view->currentURLString(), "");

  // The button follows the same rules for its background picture.
  auto button = std::make_shared<ZEUIButton>();
  button->setBackgroundImageWithURL(pic("b"), solid(2));
  EXPECT_EQ(button->currentURLString(), std::nullopt);
  EXPECT_EQ(button->backgroundImage(ui::kStateNormal).pixelWidth(), 2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(button->backgroundImage(ui::kStateNormal).pixelWidth(), 120);
  EXPECT_TRUE(button->image(ui::kStateNormal).isNull());
}

TEST_F(UrlImageViewsTest, NetworkPicturesAnimateByTypeAndCachedOnesOnlyWithTypeSix) {
  auto fadesIn = [&](const std::string& url, int type) {
    auto view = std::make_shared<ZEUIImageView>(gfx::Rect(0, 0, 60, 60));
    view->setImageAnimationType(type);
    view->setImageWithURL(url, solid(2));
    EXPECT_TRUE(settle());
    // A fade lays the old picture over the new one.
    return view->subviews().size() > 1;
  };
  EXPECT_TRUE(fadesIn(pic("net"), 4));
  EXPECT_FALSE(fadesIn(pic("net"), 4));  // from memory now
  EXPECT_TRUE(fadesIn(pic("net"), 6));
  EXPECT_FALSE(fadesIn(pic("net2"), 0));

  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(ZEImageAnimation::resolvedType(ZEImageAnimation::kRandom));
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4}));
  ZEImageAnimation::imageShowAnimation(nullptr, nullptr, 1);  // nothing, no crash
}

TEST_F(UrlImageViewsTest, TheProgressBarCountsEveryByteOfTheLoad) {
  // Noise does not compress: a body that arrives in many chunks.
  std::vector<std::uint32_t> pixels(300 * 300);
  std::uint32_t seed = 7;
  for (auto& p : pixels) p = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
  base::Bytes png = *gfx::Image::fromPixels(300, 300, std::move(pixels)).encodePng();
  testing_support::LocalHttpServer noise;
  noise.Get("/noise.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  noise.start();
  std::string big = noise.url("/noise.png");
  auto view = std::make_shared<ZEUIImageView>(gfx::Rect(0, 0, 300, 300));
  view->setImageWithURL(big);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(view->imageProgressView().isHidden());
  double total = view->imageDownloadedSize();
  EXPECT_EQ(static_cast<std::size_t>(total), png.size());

  // However the bytes come in pieces, the bar shows their sum over the expected size.
  auto measured = std::make_shared<ZEUIImageView>(gfx::Rect(0, 0, 300, 300));
  measured->enableImageProgress(3000);
  measured->setImageWithURL(pic("slow"));
  for (int piece = 1; piece <= 3; ++piece) {
    measured->imageDownloaderDidReceiveData(ui::ImageDownloader::shared(), pic("slow"), 1000, nullptr);
    EXPECT_FALSE(measured->imageProgressView().isHidden());
    EXPECT_DOUBLE_EQ(measured->imageProgressView().progress(), piece / 3.0);
  }
  EXPECT_EQ(measured->imageProgressView().frame(), gfx::Rect(0, 150, 300, 10));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(measured->imageProgressView().isHidden());
}

TEST_F(UrlImageViewsTest, CommonImageViewsLoadWebAddressesOnlyAndShowWhatMemoryHoldsAtOnce) {
  auto view = std::make_shared<ZACommonImageView>(gfx::Rect(0, 0, 50, 50));
  gfx::Image fallback = solid(4);
  view->setImageUrl(pic("c"), fallback);
  EXPECT_EQ(view->mainImageView().image().pixelWidth(), 4);
  ASSERT_TRUE(settle());
  EXPECT_EQ(view->mainImageView().image().pixelWidth(), 120);
  // Held in memory: shown in the same call, no default picture, no load.
  auto again = std::make_shared<ZACommonImageView>(gfx::Rect(0, 0, 50, 50));
  again->setImageUrl(pic("c"), fallback);
  EXPECT_EQ(again->mainImageView().image().pixelWidth(), 120);
  EXPECT_EQ(loads(again.get()), 0u);

  // Secure addresses load too; other texts never do and show nothing, not even the default.
  again->setImageUrl("https://127.0.0.1:1/pic/photo/s.png", fallback);
  EXPECT_EQ(loads(again.get()), 1u);
  for (const char* other : {"/etc/hosts", "../resources/news_bg_gift.png", "news_bg_gift.png"}) {
    again->setImageUrl(other, fallback);
    EXPECT_EQ(loads(again.get()), 0u) << other;
    EXPECT_TRUE(again->mainImageView().image().isNull()) << other;
  }
  // A failure without a failed picture leaves the control empty.
  again->setImageUrl(pic("missing/z"), fallback);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(again->mainImageView().image().isNull());

  // Taps report the control only with a receiver; pressing shows the mask.
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 100, 100));
  window->setHidden(false);
  window->addSubview(view);
  window->tap({25, 25});
  int taps = 0;
  view->setTouchDelegate([&](ui::View& sender) { taps += &sender == view.get(); });
  auto touch = window->beginTouch({25, 25});
  EXPECT_FALSE(view->touchMask().isHidden());
  window->endTouch(touch);
  EXPECT_TRUE(view->touchMask().isHidden());
  EXPECT_EQ(taps, 1);
  // Set again, and again once the pool took its tap actions (a reused control): one tap action.
  view->setTouchDelegate([&](ui::View& sender) { taps += &sender == view.get(); });
  EXPECT_EQ(view->actionCount(ui::kTouchUpInside), 1u);
  UIControl_Reuseable::perpareReuse(*view);
  view->setTouchDelegate([&](ui::View& sender) { taps += &sender == view.get(); });
  window->endTouch(window->beginTouch({25, 25}));
  EXPECT_EQ(taps, 2);
}

TEST_F(UrlImageViewsTest, TheCompletionImageViewNamesOnlyTheApplicationsPictures) {
  auto view = std::make_shared<ZEImageView>(gfx::Rect(0, 0, 40, 40));
  std::vector<std::string> calls;
  view->setCompleteBlock([&] { calls.push_back("complete"); });
  view->setFailedBlock([&] { calls.push_back("failed"); });
  view->setImageWithURL("news_bg_gift.png");
  EXPECT_EQ(calls, std::vector<std::string>{"complete"});
  calls.clear();
  // Neither a picture of the application nor one in memory: never read as a file.
  for (const char* text : {"no_such_picture.png", "/etc/hosts", "../resources/news_bg_gift.png"}) {
    view->setImage({});
    view->setImageWithURL(text);
    EXPECT_TRUE(view->image().isNull()) << text;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"failed", "failed", "failed"}));
  calls.clear();
  view->setImageWithURL(pic("d"), {}, 2);
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls, std::vector<std::string>{"complete"});
}

TEST_F(UrlImageViewsTest, GifPlaybackPausesOutsideAWindowAndResumesInIt) {
  auto decoded = WYImage::imageWithData(frame_test::writeGif(8, 8, 6));
  ASSERT_TRUE(decoded && decoded->animated);
  auto& gif = *decoded;
  ASSERT_TRUE(waitFor([&] { return gif.animated->decodeGIFFinished(); }));
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 100, 100));
  window->setHidden(false);
  auto view = std::make_shared<ZACommonImageView>(gfx::Rect(0, 0, 8, 8));
  window->addSubview(view);
  view->setImage(gif);
  auto frame = [&] { return view->wyImageManager().currentFrameIndex(); };
  advance(1);
  std::uint32_t playing = frame();
  EXPECT_GT(playing, 0u);
  view->removeFromSuperview();
  advance(1);
  EXPECT_EQ(frame(), playing);
  window->addSubview(view);
  advance(1);
  EXPECT_NE(frame(), playing);
  view->setImage(gfx::Image());
  EXPECT_FALSE(view->wyImageManager().isAnimating());
}

}  // namespace
}  // namespace list_test
