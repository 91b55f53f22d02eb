#include <gtest/gtest.h>

#include "FeedLayoutSupport.h"
#include "feed/ParamButton.h"
#include "feed/ZAFeedCell.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAGiftView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZARepeatBGView.h"
#include "feed/ZAWebImageView.h"
#include "layout/Uniview.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

// The views the feed's layouts place: avatars, action buttons, web pictures and
// the forwarded item's background.

namespace {

using feed_test::FeedLayoutTest;

TEST_F(FeedLayoutTest, AvatarStylesSizeAndShiftTheView) {
  struct Case {
    int type;
    double side;
    double shift;
    int clipType;
  };
  const Case cases[] = {{0, 45, 5, 2},  {3, 29, 2, 1},   {5, 25, 1, 0}, {7, 84, 5, 4},
                        {10, 45, 5, 2}, {15, 50, 0, 11}, {17, 27, 1, 5}};
  for (const auto& c : cases) {
    ZAHeaderIconView view;
    view.setIconTypeFrameOriginAnchor(c.type, {100, 200});
    EXPECT_EQ(view.frame(), gfx::Rect(100 - c.shift, 200 - c.shift, c.side, c.side)) << c.type;
    EXPECT_EQ(view.icon_clip_type(), c.clipType) << c.type;
  }
  // Style 9 and unknown styles keep the view's size; setting the current style again changes nothing.
  ZAHeaderIconView view;
  view.setIconType(9);
  view.setFrame({0, 0, 60, 60});
  view.setIconType(9);
  EXPECT_EQ(view.frame().size, (gfx::Size{60, 60}));
  view.setIconType(99);
  EXPECT_EQ(view.frame().size, (gfx::Size{60, 60}));
  EXPECT_EQ(view.icon_clip_type(), 1);

  // The group style alone shows its badge, between the picture and the frame.
  ZAHeaderIconView group;
  group.setIconType(10);
  ASSERT_EQ(group.subviews().size(), 3u);
  EXPECT_FALSE(group.subviews()[1]->isHidden());
  EXPECT_EQ(group.subviews()[1]->frame(), gfx::Rect(20, 20, 20, 20));
  group.setIconType(3);
  EXPECT_TRUE(group.subviews()[1]->isHidden());
  group.setIconType(10);
  EXPECT_EQ(group.subviews().size(), 3u);
  EXPECT_FALSE(group.subviews()[1]->isHidden());
}

TEST_F(FeedLayoutTest, AvatarPicturesComeFromTheClippedCacheByUrlClipAndSex) {
  EXPECT_EQ(ZAHeaderIconView::cacheKey("http://x/a.png", 2, 1), "http://x/a.png_2_1");
  gfx::Image clipped = gfx::Image::create(90, 90, 2);
  ui::ImageCache::shared().storeImage("http://x/a.png_2_0", clipped);
  ZAHeaderIconView view;
  view.setIconType(0);
  view.setImageWithURL(base::Value("http://x/a.png"), 0);
  EXPECT_EQ(view.shownImage().pixels(), clipped.pixels());
  EXPECT_EQ(view.iconURL(), "http://x/a.png");
  // Not a string: ignored. Empty: the default picture.
  view.setImageWithURL(base::Value(12), 1);
  EXPECT_EQ(view.iconURL(), "http://x/a.png");
  view.setImageWithURL(base::Value(""), 0);
  EXPECT_FALSE(view.shownImage().isNull());
  EXPECT_NE(view.shownImage().pixels(), clipped.pixels());
  // A name that is not a web address is only ever an application image, never a path.
  view.setImageWithURL(base::Value("../../etc/passwd"), 0);
  EXPECT_FALSE(ui::ImageCache::shared().imageFromMemory("../../etc/passwd_2_0"));

  ZAHeaderIconView::removeRoundHeaderCacheForUrl("http://x/a.png");
  EXPECT_FALSE(ui::ImageCache::shared().imageFromMemory("http://x/a.png_2_0"));
  ZAHeaderIconView::removeRoundHeaderCacheForUrl("");
}

TEST_F(FeedLayoutTest, ActionCountersAndLikeIcon) {
  struct Case {
    int number;
    const char* title;
  };
  const Case cases[] = {{0, "0"}, {99, "99"}, {100, "99+"}, {123456, "99+"}, {-3, "-3"}};
  for (const auto& c : cases) {
    ZAUgcCommentButton button;
    button.setActionNumber(c.number);
    EXPECT_EQ(button.title(), c.title) << c.number;
  }
  ZAUgcLikeButton like;
  like.setActionNumber(5);
  int redraws = like.redraws();
  like.setActionNumber(5);
  EXPECT_EQ(like.redraws(), redraws);  // the same counter draws nothing again
  gfx::Image plain = like.normalIconImage();
  like.setLiked(true);
  EXPECT_NE(like.normalIconImage().pixels(), plain.pixels());
  like.setLiked(true);
  like.setLiked(false);
  EXPECT_EQ(like.normalIconImage().pixels(), plain.pixels());
}

TEST_F(FeedLayoutTest, ButtonTapsReportOnceWithinThePressLockAndNotFromFarAway) {
  testing_support::ScopedManualClock clock{1000.0};
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto button = std::make_shared<ParamButton>(gfx::Rect(100, 100, 37, 37));
  window->addSubview(button);
  int taps = 0;
  button->setTouchDelegate([&](ui::View&) { ++taps; });

  window->tapView(*button);
  clock->advance(0.05);
  base::RunLoop::main().runUntilIdle();
  window->tapView(*button);  // inside the lock: ignored
  clock->advance(0.06);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(taps, 1);

  // Pressed while the finger stays within 80 points; lifted 81 points away: nothing.
  auto touch = window->beginTouch({110, 110});
  EXPECT_TRUE(button->looksPressed());
  window->moveTouch(touch, {100 + 37 + 81, 110});
  EXPECT_FALSE(button->looksPressed());
  window->moveTouch(touch, {100 + 37 + 79, 110});
  EXPECT_TRUE(button->looksPressed());
  window->endTouch(touch, {100 + 37 + 81, 110});
  clock->advance(1);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(taps, 1);

  // Touches off: it looks pressed and takes nothing.
  button->setTouchEnable(false);
  window->tapView(*button);
  clock->advance(1);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(button->looksPressed());
  ui::Application::shared().reset();
}

TEST_F(FeedLayoutTest, GifBadgeFollowsTheSwitchAndTheAddress) {
  auto shared = std::make_shared<ZAWebImageView>(gfx::Rect(0, 0, 100, 100));
  ZAWebImageView& view = *shared;
  view.setImageUrl("http://x/a.gif");
  EXPECT_FALSE(view.showsGifTag());  // off when the address came
  view.setEnableGifTag(true);
  EXPECT_FALSE(view.showsGifTag());  // no badge until the next address or picture
  view.setImageUrl("http://x/a.gif");
  EXPECT_TRUE(view.showsGifTag());
  view.setImageUrl("http://x/b.png");
  EXPECT_FALSE(view.showsGifTag());  // gone at once with a new address
  // An address that is not a web one is not loaded: the spinner keeps turning.
  view.setImageUrl("file:///etc/a.gif");
  EXPECT_TRUE(view.spinner().isAnimating());
  EXPECT_EQ(ui::ImageDownloader::shared().loadCount(&view), 0u);
}

TEST_F(FeedLayoutTest, ForwardedBackgroundKeepsItsRuleAlongTheHeight) {
  ZARepeatBGView background;
  background.setFrame({60, 0, 243, 120});
  ASSERT_EQ(background.subviews().size(), 1u);
  EXPECT_EQ(background.subviews()[0]->frame(), gfx::Rect(0, 0, 1, 120));
  EXPECT_EQ(background.backgroundColor(), gfx::Color::hex(0xF2F2F2));
  ZAFinalRepeatBGView detail;
  EXPECT_EQ(detail.backgroundColor(), gfx::Color::hex(0xEDEDED));
}

}  // namespace

namespace feed_test {

namespace {

// Whether a value holds a view anywhere inside it.
bool holdsView(const base::Value& v) {
  if (v.objectAs<ui::View>()) return true;
  if (v.isArray())
    for (const auto& e : *v.arrayValue())
      if (holdsView(e)) return true;
  if (v.isDictionary())
    for (const auto& e : *v.dictionaryValue())
      if (holdsView(e.second)) return true;
  return false;
}

}  // namespace

// A laid-out item holds no views and starts no download; the row showing it takes
// its views and gives them back to the pool when it shows another item or goes.
TEST_F(FeedLayoutTest, OnlyAShownRowHoldsViews) {
  ui::Application::shared().receiveMemoryWarning();  // an empty pool
  auto& downloader = ui::ImageDownloader::shared();
  const std::size_t loads = downloader.loadCount();
  auto record =
      ZAFeedModel2UI::layoutItem(item(R"({"ntype":1018,"rid":42,"fuid":3,"flogo":"http://127.0.0.1:1/a.png",
      "cnum":1,"images":[{"thumbnail":"http://127.0.0.1:1/p.png"}],"sub_info":{"rid":46,"intro":[]},
      "comments":[{"fuid":2,"fname":"王芳","flogo":"http://127.0.0.1:1/c.png","abscont":"好"}]})"),
                                 ui::IndexPath::forRow(0, 0), 320, false);
  auto diary = ZAFeedModel2UI::layoutItem(item(R"({"ntype":2,"id":7,"title":"日记"})"),
                                          ui::IndexPath::forRow(1, 0), 320, false);
  EXPECT_FALSE(holdsView(record));
  EXPECT_FALSE(holdsView(diary));
  EXPECT_EQ(downloader.loadCount(), loads);
  EXPECT_EQ(Uniview::reusePoolCount(), 0u);

  auto cell = std::make_shared<ZAFeedCell>();
  cell->setCellInfo(record);
  // The avatar, the picture, the forwarded item's background, three buttons and the commenter.
  const std::size_t recordViews = cell->uniview().viewElements().size();
  EXPECT_EQ(recordViews, 7u);
  EXPECT_GT(downloader.loadCount(), loads);
  ASSERT_NE(cell->uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag), nullptr);
  ui::ViewRef like = cell->uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag)->ref();
  EXPECT_TRUE(like->isDescendantOf(cell.get()));

  cell->setCellInfo(diary);
  EXPECT_FALSE(like->isDescendantOf(cell.get()));
  EXPECT_EQ(Uniview::reusePoolCount(), recordViews);
  const std::size_t diaryViews = cell->uniview().viewElements().size();
  EXPECT_EQ(diaryViews, 3u);  // the avatar, two buttons

  cell.reset();
  EXPECT_EQ(Uniview::reusePoolCount(), recordViews + diaryViews);
  downloader.cancelAll();
}

// Secure addresses download like plain ones; anything else is never fetched.
TEST_F(FeedLayoutTest, HttpsAvatarsAndPicturesDownload) {
  auto& downloader = ui::ImageDownloader::shared();
  auto avatar = std::make_shared<ZAHeaderIconView>();
  auto picture = std::make_shared<ZAWebImageView>(gfx::Rect(0, 0, 80, 80));
  struct Case {
    const char* url;
    bool fetched;
  } cases[] = {
      {"https://127.0.0.1:1/a.png", true}, {"http://127.0.0.1:1/b.png", true}, {"ftp://x/c.png", false}};
  for (const auto& c : cases) {
    avatar->setImageWithURL(base::Value(c.url), 0);
    EXPECT_EQ(downloader.loadCount(avatar.get()) > 0, c.fetched) << c.url;
    picture->setImageUrl(c.url);
    EXPECT_EQ(downloader.loadCount(picture.get()) > 0, c.fetched) << c.url;
  }
  downloader.cancelAll();
}

}  // namespace feed_test
