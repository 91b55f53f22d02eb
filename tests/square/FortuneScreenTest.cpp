// The sign dial, the stars and the horoscope page against the sandbox.

#include <climits>
#include <numbers>

#include "SquareFixture.h"
#include "core/FileFunctions.h"
#include "core/ZAUtils_CacheImage.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Preferences.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PointerInput.h"
#include "square/FortuneSigns.h"
#include "square/ZEFortuneController.h"

namespace {

using namespace square_test;
// Drives the sign dial with a simulated finger, checks the star and share-text rules on their own,
// and then walks through the whole horoscope page against the sandbox. A turn goes from pointer
// events to an angle, from the angle to the nearest of twelve signs, and on to the highlighted
// sector. The page takes its sign from the dial or the user's file, asks for a fortune and shows
// today or the week. Preferences and the picture cache are shared by all tests, so those that
// depend on them set them first.
constexpr double kPi = std::numbers::pi;

// Counts the dial's callbacks, so a test can tell a turn that ended once from one that ended twice
// or not at all.
class Turns : public ZERoundButtonDelegate {
 public:
  void rotateBegin() override { ++begun; }
  void rotateEnded() override { ++ended; }
  int begun = 0, ended = 0;
};

class FortuneScreenTest : public SquareFixture {
 protected:
  void SetUp() override {
    SquareFixture::SetUp();
    ASSERT_TRUE(base::FileUtil::makeDirs(documents_dir_path() + "/" + std::to_string(kDemoUid)));
    // The registry maps a screen name to the class to create. The root and the profile get
    // placeholders, so a jump to the profile can be checked by name and data, while the horoscope
    // page is the real one.
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZAProfileViewController"})
      rows->push(base::Value(base::Dictionary::make({{"uuid", id}, {"class", "SquarePlaceholder"}})));
    rows->push(base::Value(
        base::Dictionary::make({{"uuid", "ZEFortuneController"}, {"class", "ZEFortuneController"}})));
    ZENavigationController::setRegistryRows(rows);
    // The push offer is tested on its own.
    (void)base::Preferences::standard().set(ZEFortuneController::kShowAlertKey, base::Value(true));
  }
  // A finger turning the dial from `from` to `to` (angles clockwise from the right).
  void turn(ZERoundButton& dial, std::vector<double> angles) {
    window_->addSubview(dial.ref());
    gfx::Rect f = dial.frame();
    // Points lie 100 from the dial's centre. A frame of 6, 36, 307, 307 has its centre at 159.5,
    // 189.5, so angle 0 is at 259.5, 189.5. As y grows downwards, a positive angle runs clockwise.
    auto at = [&](double a) {
      return gfx::Point{f.x() + f.width() / 2 + 100 * std::cos(a),
                        f.y() + f.height() / 2 + 100 * std::sin(a)};
    };
    ui::PointerInput finger(1);
    finger.press(*window_, at(angles[0]));
    for (std::size_t i = 1; i < angles.size(); ++i) finger.drag(at(angles[i]));
    finger.release(at(angles.back()));
    // Gives the snap to the nearest sign time to finish before the test reads the dial.
    settle(0.5);
  }
};

// One sign is 30 degrees, and turning anticlockwise raises the index: -30 gives 1, +30 gives 11.
// Exactly half a step still counts as 0, and a little more gives 11. Whole turns drop out, so -13
// steps equal -1 and 25 steps equal 1.
TEST_F(FortuneScreenTest, AngleToSign) {
  struct Case {
    double angle;
    int index;
  };
  const double step = kPi / 6;
  for (const Case& c : {Case{0, 0}, Case{-step, 1}, Case{step, 11}, Case{-0.349, 1}, Case{2 * kPi - 0.01, 0},
                        Case{-4 * step, 4}, Case{step / 2, 0}, Case{step / 2 + 0.001, 11},
                        Case{-13 * step, 1}, Case{25 * step, 11}})
    EXPECT_EQ(ZERoundButton::positionOf(c.angle).index, c.index) << c.angle;
}

TEST_F(FortuneScreenTest, ATurnSnapsToTheNearestSignAndEnds) {
  auto dial = std::make_shared<ZERoundButton>(gfx::Rect(6, 36, 307, 307));
  Turns turns;
  dial->setBDelegate(&turns);
  // 20 degrees anticlockwise in two moves.
  turn(*dial, {0, -0.2, -0.349});
  // The number of begin calls is left open, but the end must come exactly once.
  EXPECT_GT(turns.begun, 0);
  EXPECT_EQ(turns.ended, 1);
  EXPECT_EQ(dial->currentIndex(), 1);
  // The finger stopped at -20 degrees, nearer to -30 than to 0, so the dial goes on to -30.
  EXPECT_NEAR(dial->currentRotation(), -kPi / 6, 1e-9);
  EXPECT_EQ(dial->highlighted(), 1);
  EXPECT_EQ(dial->resultIndex(), 1);
}

TEST_F(FortuneScreenTest, ASingleMoveTurnAlsoSnapsAndEnds) {
  auto dial = std::make_shared<ZERoundButton>(gfx::Rect(6, 36, 307, 307));
  Turns turns;
  dial->setBDelegate(&turns);
  // One move of -0.6, about -34 degrees, snaps back to -30. With a single move there is no earlier
  // one to prepare the turn, and it still has to end properly.
  turn(*dial, {0, -0.6});
  EXPECT_EQ(turns.ended, 1);
  EXPECT_EQ(dial->currentIndex(), 1);
  EXPECT_NEAR(dial->currentRotation(), -kPi / 6, 1e-9);
  EXPECT_EQ(dial->highlighted(), 1);
}

TEST_F(FortuneScreenTest, TurningToASignAtOnce) {
  auto dial = std::make_shared<ZERoundButton>(gfx::Rect(0, 0, 307, 307));
  dial->rotateToIndex(0);
  // Index 0 is reached as a full turn, not as angle 0; both stand for the same sign.
  EXPECT_NEAR(dial->currentRotation(), 2 * kPi, 1e-9);
  EXPECT_EQ(dial->resultIndex(), 0);
  dial->rotateToIndex(4);
  EXPECT_EQ(dial->resultIndex(), 4);
  EXPECT_EQ(dial->highlighted(), 4);
  EXPECT_EQ(dial->currentIndex(), 0);  // only a turn sets it
}

// The dial's full-size pictures are its own: the shared picture cache keeps none of
// them, so they go with the dial. Of the twelve highlights only the one shown holds
// its picture, also after a turn and a jump to another sign.
TEST_F(FortuneScreenTest, TheDialsPicturesGoWithTheDial) {
  auto& shared = ZAUtils_CacheImage::sharedInstance();
  // The cache is shared by the whole process and may hold pictures from earlier tests, so it is
  // emptied before the dial is made.
  shared.purgeCache();
  auto dial = std::make_shared<ZERoundButton>(gfx::Rect(6, 36, 307, 307));
  // Shows that the background really was loaded; without this, an empty cache would prove nothing.
  EXPECT_FALSE(dial->bgView()->image().isNull());
  EXPECT_EQ(shared.count(), 0u);
  // Lists the sectors that hold a picture at this moment, so one comparison shows both that the
  // right one is loaded and that the others were released.
  auto holding = [&] {
    std::vector<int> sectors;
    for (int i = 0; i < ZERoundButton::kSectors; ++i)
      if (!dial->fgView()[static_cast<std::size_t>(i)]->image().isNull()) sectors.push_back(i);
    return sectors;
  };
  EXPECT_EQ(holding(), std::vector<int>{0});
  turn(*dial, {0, -0.2, -0.349});
  ASSERT_EQ(dial->highlighted(), 1);
  EXPECT_EQ(holding(), std::vector<int>{1});
  dial->rotateToIndex(7);
  EXPECT_EQ(holding(), std::vector<int>{7});
  EXPECT_EQ(shared.count(), 0u);
}

// Every 20 points begin another star: 1 and 20 give one, 21 gives two, 100 gives five. Values
// below zero give none and larger ones stay at five, up to the limits of the type, where rounding
// up by adding first would overflow.
TEST_F(FortuneScreenTest, StarsOfAnIndex) {
  auto stars = std::make_shared<ZEFortuneStartView>(gfx::Rect{0, 0, 65, 13});
  const std::pair<long long, int> cases[] = {{0, 0},   {-5, 0},   {1, 1},         {20, 1},       {21, 2},
                                             {100, 5}, {1000, 5}, {LLONG_MAX, 5}, {LLONG_MIN, 0}};
  for (auto [value, count] : cases) {
    stars->setStarLevel(ZEFortuneStartView::starsOfIndex(value));
    EXPECT_EQ(stars->starLevel(), count) << value;
  }
}

// Up to 50 UTF-16 units stay whole; a longer text is cut and gets three dots. The link follows in
// either case.
TEST_F(FortuneScreenTest, ShareTextIsCutOnWholeCharacters) {
  std::string fifty(50, 'a');
  EXPECT_EQ(ZEFortuneController::shareBody("P", fifty), "P" + fifty + " " + ZEFortuneController::kShareLink);
  EXPECT_EQ(ZEFortuneController::shareBody("P", fifty + "b"),
            "P" + fifty + "... " + ZEFortuneController::kShareLink);
  // 49 units and a character of two: the pair is not split.
  std::string emoji = std::string(49, 'a') + "\xF0\x9F\x98\x80" + "zz";
  EXPECT_EQ(ZEFortuneController::shareBody("", emoji),
            std::string(49, 'a') + "... " + ZEFortuneController::kShareLink);
}

TEST_F(FortuneScreenTest, FirstVisitChoosesASignAndShowsBothPeriods) {
  auto page = open<ZEFortuneController>("ZEFortuneController");
  ASSERT_TRUE(page);
  settle();
  EXPECT_TRUE(page->dialShown());
  EXPECT_EQ(page->fortuneType(), 1);
  // The request list is empty before any sign is chosen, so the requests that follow come from the
  // button.
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());  // no sign: nothing asked
  render("fortune-dial");
  page->roundButton()->rotateToIndex(4);
  // While the dial is showing, this button confirms the sign the dial stands at.
  page->onShareButtonClicked();
  EXPECT_EQ(overlayText(), "正在加载");
  ASSERT_TRUE(answered());
  // Lets the change from the dial to the fortune side finish before the page's state is read.
  settle(1.5);
  // The choice has to reach both places: the user's file here and the server's record.
  EXPECT_EQ(FortuneSigns::storedIndex(std::to_string(kDemoUid)), 4);
  EXPECT_EQ(server_->database().keyedAnswer(kDemoUid, "constellation"), "狮子座");
  EXPECT_FALSE(page->dialShown());
  EXPECT_TRUE(page->rightButton()->isEnabled());
  ZEJson today = ZEJson::jsonWithObject(page->dataToday());
  EXPECT_EQ(today.getJsonForKey("starinfo").getStringForKey("name"), "狮子座");
  EXPECT_EQ(page->constellation()->text(), "狮子座 (7.23-8.22)");
  EXPECT_FALSE(page->fortuneTodayView()->isHidden());
  // The label is compared with the answer itself, so the test does not depend on which colour the
  // sandbox sends.
  EXPECT_EQ(page->fortuneTodayColorLabel()->text(), today.getJsonForKey("starinfo").getStringForKey("color"));
  render("fortune-today");

  // The first switch to the week has to fetch it, as only today's fortune has been asked for.
  page->onSwitchButtonClicked();
  ASSERT_TRUE(answered());
  EXPECT_EQ(page->fortuneType(), 4);
  EXPECT_TRUE(page->fortuneTodayView()->isHidden());
  EXPECT_FALSE(page->fortuneWeekView()->isHidden());
  EXPECT_FALSE(page->fortuneGoodstarLabel()->text().empty());
  EXPECT_GT(page->fortuneTableView()->numberOfRows(0), 1);
  render("fortune-week");
  // Back to today: the answer is kept, nothing is asked.
  page->onSwitchButtonClicked();
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());
  EXPECT_EQ(page->fortuneType(), 1);

  page->onUserlogoClicked();
  settle();
  EXPECT_EQ(top(), "ZAProfileViewController");
  // The profile is opened for the signed-in user, whose id travels in the screen's data.
  EXPECT_NE(topData().find("\"UNIVIEW_USER_UID\":10001"), std::string::npos) << topData();
}

TEST_F(FortuneScreenTest, AStoredSignOpensTheFortuneSideAndAFailureIsShown) {
  ASSERT_TRUE(FortuneSigns::store(std::to_string(kDemoUid), 11));
  // Set before the page opens, because with a stored sign the page asks at once. They are cleared
  // as soon as the answer is in.
  server_->setFaults({0, 1, 0, 1});
  auto page = open<ZEFortuneController>("ZEFortuneController");
  ASSERT_TRUE(page && answered());
  server_->setFaults({});
  EXPECT_FALSE(page->dialShown());
  // The dial is hidden but already stands at the stored sign, even though the call failed.
  EXPECT_EQ(page->roundButton()->resultIndex(), 11);
  EXPECT_EQ(overlayText(), "加载失败");
  // A failed call leaves no data behind, so the page cannot take it for an answer.
  EXPECT_TRUE(page->dataToday().isAbsent());
}

TEST_F(FortuneScreenTest, ThePushOfferComesOnceALaunchAndOnceADay) {
  // SetUp marks the offer as already shown. Both the flag and the date are put back here, since
  // either one alone holds the offer back.
  auto& prefs = base::Preferences::standard();
  (void)prefs.set(ZEFortuneController::kShowAlertKey, base::Value(false));
  (void)prefs.set(ZEFortuneController::kShowAlertDateKey, base::Value(0.0));
  auto page = std::make_shared<ZEFortuneController>();
  // Asking for the view loads it, and that is when the offer is made; the page needs no place on
  // the stack.
  page->view();
  ASSERT_TRUE(page->pushAlert());
  EXPECT_EQ(page->pushAlert()->message(), "订阅星座运势通知\n第一时间获取最新的运势解析");
  page->pushAlert()->dismissWithClickedButtonIndex(0, false);
  auto again = std::make_shared<ZEFortuneController>();
  again->view();
  EXPECT_FALSE(again->pushAlert());  // once a launch
  (void)prefs.set(ZEFortuneController::kShowAlertKey, base::Value(false));
  // Only the flag was put back this time. The date left by the first offer is still there and must
  // be enough to prevent another.
  auto sameDay = std::make_shared<ZEFortuneController>();
  sameDay->view();
  EXPECT_FALSE(sameDay->pushAlert());  // not twice within a day
}

}  // namespace
