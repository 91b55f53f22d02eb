// The banner strip on the manual clock: which banners are kept, the carousel's
// pages, dots and advance chain, and what a tap on a banner opens.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/FeedElements.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZADynamicBannerView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewObservers.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

class BannerTarget : public ZEBaseViewController {};
[[maybe_unused]] const bool kTargetRegistered = base::ClassRegistry::add<BannerTarget>("BannerTarget");

// Fixes the clock, zone, user and data directory, builds banner JSON, and acts as the strip's
// delegate, so that taps end up in clicked.
class BannerTest : public ::testing::Test, public ZADynamicBannerViewDelegate {
 protected:
  void SetUp() override {
    // The temporary directory has to be set before the configuration is made anew, so that the new
    // instance works in it.
    base::Paths::setDataDirOverride(dir_.path());
    // Banner windows are written as local time without a zone, so the zone is pinned; on a machine
    // set elsewhere kNow would name another instant.
    base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
    ZAConfigs::resetSharedInstance();
    ZAConfigs::sharedInstance().setUid(std::string("10001"));
    ZEEngine::installSessionProviders();
  }
  void TearDown() override {
    base::RunLoop::main().runUntilIdle();
    base::TimeZone::resetDevice();
    ZAConfigs::resetSharedInstance();
  }
  // Moves in steps of 0.05 s and runs the loop after each, because a timer that fires may start
  // the next one, and a single big jump would not play that chain in order. The 1e-9 absorbs
  // rounding in the sum, so advance(0.5) takes ten steps, not eleven.
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      clock_->advance(0.05);
      base::RunLoop::main().runUntilIdle();
    }
  }
  static ZEJson banner(const std::string& type, const std::string& link, const std::string& begin,
                       const std::string& end, int seconds = 5, base::Value info = base::Dictionary::make()) {
    return ZEJson::jsonWithObject(
        base::Dictionary::make({{"id", "9"},
                                {"actionType", type},
                                {"actionLink", link},
                                {"actionInfo", info},
                                {"begintime", begin},
                                {"endtime", end},
                                {"displayTime", seconds},
                                {"bannerImage", base::Array::make({"http://x/b.png"})}}));
  }
  static ZEJson list(std::initializer_list<ZEJson> items) {
    auto a = base::Array::make();
    for (const auto& i : items) a->push(i.json());
    return ZEJson::jsonWithObject(base::Value(a));
  }
  void zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView&, int index) override {
    clicked.push_back(index);
  }

  // 2023-11-15 06:13:20 in Shanghai.
  testing_support::ScopedManualClock clock_{1700000000.0};
  testing_support::TempDir dir_;
  std::vector<int> clicked;
};

// kNow is the clock's own start written out in the pinned zone, so it hits both edges of a window
// exactly.
constexpr const char* kBefore = "2023-11-01 00:00:00";
constexpr const char* kAfter = "2023-12-01 00:00:00";
constexpr const char* kNow = "2023-11-15 06:13:20";

// Both edges of a window are outside it: begin < now < end, so a banner that starts or ends at
// kNow is dropped. The kept ones close up in order, which puts the eighth banner at index 2.
TEST_F(BannerTest, OnlyBannersInsideTheirWindowWithAKnownActionAreKept) {
  auto& manager = ZADynamicBannerManager::sharedInstance();
  manager.setDataWithJson(list({
      banner("wapLink", "http://x/", kBefore, kAfter),        // kept
      banner("local", "topic", kBefore, kAfter),              // kept
      banner("local", "lottery", kBefore, kAfter),            // unknown jump
      banner("other", "topic", kBefore, kAfter),              // unknown action
      banner("local", "team", kNow, kAfter),                  // starts now: not yet
      banner("local", "team", kBefore, kNow),                 // ends now: over
      banner("local", "team", "", kAfter),                    // unreadable window
      banner("local", "newPhotoAdvert", kBefore, kAfter, 8),  // kept
  }));
  EXPECT_EQ(manager.count(), 3);
  EXPECT_EQ(manager.getActionLinkArray(), (std::vector<std::string>{"http://x/", "topic", "newPhotoAdvert"}));
  EXPECT_EQ(manager.getTimeLengthAtIndex(2), 8);
  // Index 7 was this banner's place in the answer, but just three were kept, so it is out of range
  // and gives the default; -1 below likewise gives no dictionary.
  EXPECT_EQ(manager.getTimeLengthAtIndex(7), ZADynamicBannerManager::kDefaultTimeLength);
  EXPECT_FALSE(manager.getItemJsonAtIndex(-1).json().isDictionary());

  // Closed today: nothing until tomorrow's marker is missing.
  manager.setTodayClosedTagFile();
  manager.setDataWithJson(list({banner("wapLink", "http://x/", kBefore, kAfter)}));
  EXPECT_EQ(manager.count(), 0);
  // A day later it is 2023-11-16 06:13:20: a new date for the marker, but still before kAfter, so
  // the window stays open.
  clock_->advance(24 * 3600);
  manager.setDataWithJson(list({banner("wapLink", "http://x/", kBefore, kAfter)}));
  EXPECT_EQ(manager.count(), 1);
}

TEST_F(BannerTest, AnAnswerWithThousandsOfBannersFillsOneStrip) {
  auto items = base::Array::make();
  for (int i = 0; i < 20000; ++i) {
    ZEJson item = banner("wapLink", "http://x/" + std::to_string(i), kBefore, kAfter);
    items->push(item.json());
  }
  auto& manager = ZADynamicBannerManager::sharedInstance();
  manager.setDataWithJson(ZEJson::jsonWithObject(base::Value(items)));
  ASSERT_EQ(manager.count(), ZADynamicBannerManager::kMaxBanners);
  // The last kept link carries the number kMaxBanners - 1, so the first banners of the answer are
  // kept and the rest cut off.
  EXPECT_EQ(manager.getActionLinkAtIndex(ZADynamicBannerManager::kMaxBanners - 1),
            "http://x/" + std::to_string(ZADynamicBannerManager::kMaxBanners - 1));
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect{0, 0, 320, 70});
  view->setParamArray(manager.getParamArray());
  // The banners and the two copies at the ends.
  EXPECT_EQ(view->scrollView().subviews().size(), std::size_t(ZADynamicBannerManager::kMaxBanners + 2));
}

TEST_F(BannerTest, TheCarouselAdvancesAfterEachBannersTimeAndWrapsAround) {
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  view->setDelegate(this);
  view->setParamArray({{"http://x/1.png", 3}, {"http://x/2.png", 5}, {"http://x/3.png", 8}});
  // The real banners and a copy on each side.
  ASSERT_EQ(view->bannerViewArray().size(), 5u);
  // Five pages of 320: a copy of the third banner, the three banners, a copy of the first. The
  // real first banner is therefore at 320, not 0.
  EXPECT_EQ(view->scrollView().contentSize().width, 5 * 320);
  EXPECT_EQ(view->scrollView().contentOffset().x, 320);
  EXPECT_EQ(view->pageControl().pageCount(), 3);
  auto dot = [&] { return view->pageControl().currentPage(); };
  EXPECT_EQ(dot(), 0);
  // The leftmost dot stands for the first banner.
  EXPECT_LT(view->pageControl().pointViewArray()[0]->frame().x(),
            view->pageControl().pointViewArray()[2]->frame().x());

  advance(2.9);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 0);
  advance(0.5);  // 3 s, then the slide
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);
  EXPECT_EQ(dot(), 1);
  // This is 8.0 s from the start and the second banner still shows; 0.6 s more covers its 5 s and
  // the slide. Each wait is the shown banner's own time, not a common one.
  advance(4.6);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);
  advance(0.6);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 2);
  // 8.6 s have passed; 7.6 more gives 16.2, still within the third banner's 8 s, and 0.8 more
  // completes the wrap at 17.0.
  advance(7.6);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 2);
  advance(0.8);  // from the last, the first slides in from the right
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 0);
  // The strip jumps to the last banner's copy at 0 and slides on to 320, so it comes to rest on
  // the real first banner and can go on from there.
  EXPECT_EQ(view->scrollView().contentOffset().x, 320);
  EXPECT_EQ(dot(), 0);

  // Positions to banners: the copies name the banner they show.
  struct Case {
    double x;
    int index;
  } cases[] = {{0, 2}, {320, 0}, {640, 1}, {960, 2}, {1280, 0}, {470, 0}, {490, 1}};
  // The offset is rounded to the nearest page: 470 / 320 is 1.47, so page 1 and banner 0, while
  // 490 / 320 is 1.53, so page 2 and banner 1. Pages 0 and 4 are the copies, for banners 2 and 0.
  for (auto c : cases) EXPECT_EQ(view->indexOfOffset(c.x), c.index) << c.x;

  // A tap on the leading copy reports the last banner.
  view->zaDynamicSingleViewDidClicked(*view->bannerViewArray()[3]);
  EXPECT_EQ(clicked, std::vector<int>{2});
}

TEST_F(BannerTest, ASwipePastEitherEndLandsOnTheRealBanner) {
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  view->setParamArray({{"http://x/1.png", 3}, {"http://x/2.png", 5}, {"http://x/3.png", 8}});
  auto& scroll = view->scrollView();
  scroll.setContentOffset({0, 0});
  // Setting the offset and then calling the end-of-scroll method gives the strip what a finger's
  // swipe would. On the copy at 0 it moves to the third banner at 960; on the copy at 1280 it
  // moves to the first at 320.
  view->scrollViewDidEndDecelerating(scroll);
  EXPECT_EQ(scroll.contentOffset().x, 3 * 320);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 2);
  scroll.setContentOffset({4 * 320, 0});
  view->scrollViewDidEndDecelerating(scroll);
  EXPECT_EQ(scroll.contentOffset().x, 320);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 0);
  // The next advance waits the first banner's full time again.
  advance(2.9);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 0);
  advance(0.5);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);
}

TEST_F(BannerTest, TheBlueDotFollowsThePageThroughScrollsAndANewSet) {
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  view->setParamArray({{"http://x/1.png", 3}, {"http://x/2.png", 5}, {"http://x/3.png", 8}});
  // Dots are compared by the address of their pixels, which works as long as one name gives one
  // buffer. The null check matters: if this were null, dots without an image would count as blue.
  const std::uint32_t* blue = FeedElements::bundleImage("photo_stream_icon_blue@2x.png").pixels();
  ASSERT_NE(blue, nullptr);
  auto blueDots = [&] {
    std::vector<int> out;
    const auto& dots = view->pageControl().pointViewArray();
    for (std::size_t i = 0; i < dots.size(); ++i)
      if (dots[i]->image().pixels() == blue) out.push_back(static_cast<int>(i));
    return out;
  };
  EXPECT_EQ(blueDots(), std::vector<int>{0});
  advance(3.5);  // slid to the second banner, the dots told at every step
  EXPECT_EQ(blueDots(), std::vector<int>{1});
  // Four banners: new dots, and the blue one where the page is.
  view->setParamArray(
      {{"http://x/1.png", 3}, {"http://x/2.png", 5}, {"http://x/3.png", 8}, {"http://x/4.png", 8}});
  EXPECT_EQ(view->pageControl().pointViewArray().size(), 4u);
  EXPECT_EQ(blueDots(), std::vector<int>{view->pageControl().currentPage()});
}

// Steps run only while a slide moves; in the background the strip stands still
// and a slide started there takes a single step; back in front, the current banner
// gets its full time again.
TEST_F(BannerTest, TheStripStepsOnlyWhileSlidingAndWaitsInTheBackground) {
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  view->setParamArray({{"http://x/1.png", 3}, {"http://x/2.png", 3}});
  int steps = 0;
  // Counts each notice from the scroll view. The lambda holds a reference to the local steps, so
  // the observer must be removed before the test returns.
  ui::ViewObservers::add(view->scrollView(), this, [&](ui::View&, std::string_view) { ++steps; });
  auto& app = ui::Application::shared();

  advance(2.9);
  EXPECT_EQ(steps, 0);
  EXPECT_FALSE(view->scrollView().isMoving());
  advance(0.5);  // the slide: a step at every turn of the clock, then none
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);
  EXPECT_GE(steps, 5);
  EXPECT_FALSE(view->scrollView().isMoving());
  steps = 0;
  advance(2);
  EXPECT_EQ(steps, 0);

  app.enterBackground();
  EXPECT_FALSE(view->advancePending());
  advance(10);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);

  app.becomeActive();
  EXPECT_TRUE(view->advancePending());
  // This is 0.1 s short of the full 3 s: the 2 s already waited before the background do not
  // count.
  advance(2.9);
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 1);
  // A slide that starts in the background (from the last banner: the jump to its
  // copy, then the slide) ends in one step, at its end.
  app.enterBackground();
  view->scrollToNextPage();
  // Reset after the call, so that the jump to the copy is not counted and the slide's own step is.
  steps = 0;
  // The slide is still under way after 0.25 s without a step and done by 0.35 s with one, which
  // lands on the first banner.
  advance(0.25);
  EXPECT_TRUE(view->scrollView().isMoving());
  EXPECT_EQ(steps, 0);
  advance(0.1);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(view->scrollView().isMoving());
  EXPECT_EQ(ZADynamicBannerView::getCurrentIndex(), 0);
  // In front, a finished slide arms the next advance; in the background it does not.
  EXPECT_FALSE(view->advancePending());
  // The application object is shared, so later tests need it in front again.
  app.becomeActive();
  ui::ViewObservers::remove(view->scrollView(), this);
}

TEST_F(BannerTest, OneBannerStandsStillWithoutDotsAndStillTaps) {
  auto view = std::make_shared<ZADynamicBannerView>(gfx::Rect(0, 0, 320, 70));
  view->setDelegate(this);
  view->setParamArray({{"http://x/1.png", 1}});
  EXPECT_TRUE(view->pageControl().isHidden());
  EXPECT_FALSE(view->advancePending());
  // One banner still gets its two copies, three views in all, yet the content is a single page
  // wide and no advance is set.
  EXPECT_EQ(view->scrollView().contentSize().width, 320);
  advance(3);
  EXPECT_EQ(view->scrollView().contentOffset().x, 320);
  view->zaDynamicSingleViewDidClicked(*view->bannerViewArray()[0]);
  EXPECT_EQ(clicked, std::vector<int>{0});
  // An empty set changes nothing.
  view->setParamArray({});
  EXPECT_EQ(view->bannerViewArray().size(), 3u);
}

// Adds a navigation stack with a Home screen to the banner fixture, so that a tap can be followed
// to the screen it opens.
class BannerJumpTest : public BannerTest {
 protected:
  void SetUp() override {
    BannerTest::SetUp();
    auto rows = base::Array::make({base::Dictionary::make({{"uuid", "Home"}, {"class", "BannerTarget"}})});
    for (const char* id : {"ZAWebViewController", "ZAProfileViewController", "ZAPhotoAdvertViewController",
                           "ZATeamDetailViewController", "ZADetailViewController",
                           "ZATopicFinalViewController", "ZAPKActivityController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "BannerTarget"}}));
    ZENavigationController::setRegistryRows(rows);
    stack_ = std::make_shared<ZENavigationController>(gfx::Rect(0, 0, 320, 460));
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Home", {}, false));
    home_ = stack_->currentWidget();
    if (auto me = ZAConfigs::sharedInstance().myUserInfo()) {
      me->setName(std::string("小明"));
      me->setLogoUrl(std::string("http://x/me.png"));
    }
  }
  void TearDown() override {
    stack_.reset();
    BannerTest::TearDown();
  }
  // Taps the only banner of a set made of this one.
  ZEJson jump(ZEJson item) {
    auto& manager = ZADynamicBannerManager::sharedInstance();
    manager.setDataWithJson(list({item}));
    manager.processViewJump(stack_.get(), home_.get(), 0);
    advance(0.4);  // the push's slide
    ZEJson opened = ZEJson::jsonWithObject(stack_->currentWidget()->data());
    opened.setDataForKey(base::Value(stack_->currentWidget()->uuid()), "_uuid");
    // Back to Home, so that each jump starts from the same place. A jump that opened nothing
    // returns Home's data with _uuid "Home".
    if (stack_->currentWidget() != home_) stack_->popWidget(stack_->currentWidget().get(), false);
    return opened;
  }
  std::shared_ptr<ZENavigationController> stack_;
  WidgetRef home_;
};

TEST_F(BannerJumpTest, BannerTapsOpenTheirPlaces) {
  // With wapLink the link is the address itself; with local it names the place and actionInfo
  // carries the details.
  ZEJson web = jump(banner("wapLink", "http://x/page", kBefore, kAfter));
  EXPECT_EQ(web.getStringForKey("_uuid"), "ZAWebViewController");
  EXPECT_EQ(web.getStringForKey("webUrl"), "http://x/page");
  EXPECT_TRUE(web.getBoolForKey("autoTitle"));

  // fuid "0": the signed-in user's own profile.
  ZEJson me = jump(banner("local", "profile", kBefore, kAfter, 5, base::Dictionary::make({{"fuid", "0"}})));
  EXPECT_EQ(me.getStringForKey("_uuid"), "ZAProfileViewController");
  // 10001 is the uid set in the base SetUp; name and logo are those given to the user info in this
  // fixture.
  EXPECT_EQ(me.getStringForKey("UNIVIEW_USER_UID"), "10001");
  EXPECT_EQ(me.getStringForKey("UNIVIEW_USER_NAME"), "小明");
  EXPECT_EQ(me.getStringForKey("UNIVIEW_USER_LOGO"), "http://x/me.png");

  ZEJson advert =
      jump(banner("local", "newPhotoAdvert", kBefore, kAfter, 5,
                  base::Dictionary::make({{"url", "http://x/a?x=1"}, {"id", "31"}, {"title", "秋"}})));
  EXPECT_EQ(advert.getStringForKey("_uuid"), "ZAPhotoAdvertViewController");
  EXPECT_EQ(advert.getJsonForKey("argJson").getStringForKey("actionUpload"), "act_uploadphoto_31");

  ZEJson team = jump(banner("local", "team", kBefore, kAfter, 5, base::Dictionary::make({{"id", "3"}})));
  EXPECT_EQ(team.getStringForKey("title"), "桔瓦小组");
  EXPECT_EQ(team.getStringForKey("gid"), "3");

  ZEJson repaste = jump(banner("local", "repasteDetail", kBefore, kAfter, 5,
                               base::Dictionary::make({{"id", "8"}, {"fname", "王芳"}, {"fuid", "5"}})));
  EXPECT_EQ(repaste.getStringForKey("repasteTitle"), "王芳的转帖");

  // A topic title of two characters or less is no topic: nothing is looked up. The
  // manager observes the lookup's category only once it sends one.
  auto& engine = ZEEngine::sharedInstance();
  // True once the manager is among the engine's observers for the topic category, the trace a sent
  // lookup leaves.
  auto lookingUp = [&engine] {
    for (const auto& observer : engine.observersOf(ZADynamicBannerManager::kTopicCategory))
      if (observer == ZADynamicBannerManager::sharedRef()) return true;
    return false;
  };
  // Manager and engine are shared, so a lookup by an earlier test could have left the manager
  // registered and spoil the checks for false.
  engine.removeDataObserver(ZADynamicBannerManager::sharedRef(), ZADynamicBannerManager::kTopicCategory);
  for (const char* title : {"#a", "##", ""}) {
    jump(banner("local", "topic", kBefore, kAfter, 5, base::Dictionary::make({{"title", title}})));
    EXPECT_FALSE(lookingUp()) << title;
  }
  jump(banner("local", "topic", kBefore, kAfter, 5, base::Dictionary::make({{"title", "#秋天#"}})));
  EXPECT_TRUE(lookingUp());
}

TEST_F(BannerJumpTest, TheManagerActsOnlyOnTopicLookupsItSent) {
  auto& manager = ZADynamicBannerManager::sharedInstance();
  // A task built here and not sent by the manager, though it carries a topic name. Neither its
  // success nor its failure may open a screen.
  auto other = ZETask::createWithSender(nullptr, "ZAPKIDInfoData", 0, 10001);
  other->argDict()->set("topicname", "#别人的#");
  manager.requestSuccessForTask(other);
  manager.requestFailedForTask(other, {});
  EXPECT_EQ(stack_->currentWidget(), home_);
}

}  // namespace
