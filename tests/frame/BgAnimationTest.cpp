// The background animations: the stored choice, the host view's switch between
// the flower and the snow, the seeds' schedule and paths, and the settings page.

#include <gtest/gtest.h>

#include <cmath>

#include "FrameTestSupport.h"
#include "core/FileFunctions.h"
#include "core/ZALogService.h"
#include "frame/ZABgAnimationChooseCell.h"
#include "frame/ZABgAnimationConfigViewController.h"
#include "frame/ZABgAnimationManager.h"
#include "frame/ZABgAnimationView.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own empty data directory and a freshly started log service, so a test begins
// with no stored choice and no log entries from the one before.
class BgAnimationTest : public frame_test::FrameTest {
 protected:
  // The directory is redirected before the log service is reset and started, so the new service
  // never starts on the previous data directory.
  void SetUp() override {
    FrameTest::SetUp();
    base::Paths::setDataDirOverride(home_.path());
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
  }
  // Undoes the set-up in reverse. The service goes first, while its directory is still there;
  // home_ is a member and is destroyed only after this method.
  void TearDown() override {
    ZALogService::resetSharedInstance();
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }
  // Returns the actions of the entries whose "logtype" is the string "120", in the order the
  // service lists them; other entries are skipped, so unrelated logging does not disturb the
  // comparison.
  std::vector<std::string> cartoonLog() {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      const auto& d = e.dictionaryValue();
      if (d->get("logtype").stringValue() == "120") out.push_back(d->get("action").stringValue());
    }
    return out;
  }
  ZABgAnimationManager& manager() { return ZABgAnimationManager::sharedInstance(); }
  testing_support::TempDir home_;
};

TEST_F(BgAnimationTest, TheChoiceFileDefaultsToTheFlowerAndKeepsOtherKeys) {
  EXPECT_EQ(manager().currentAnimationConfigType(), ZABgAnimationManager::kFlower);
  std::string path = documents_dir_path() + "/bgAnimationConfig.plist";
  // A file that exists but lacks the choice must give the same default as no file.
  ASSERT_TRUE(base::PropertyList::writeFile(path, base::Value(base::Dictionary::make({{"other", "x"}}))));
  EXPECT_EQ(manager().currentAnimationConfigType(), ZABgAnimationManager::kFlower);
  manager().setBgAnimtionType(2);
  EXPECT_EQ(manager().currentAnimationConfigType(), 2);
  // Read straight from disk, past the manager, to show that the setter changed its own key and did
  // not replace the whole dictionary.
  auto stored = base::PropertyList::readDictionary(path);
  EXPECT_EQ(stored->get("other").stringValue(), "x");
  // Zero is a real stored choice, no animation, and must not be taken for a missing one, which
  // would bring back the flower.
  manager().setBgAnimtionType(0);
  EXPECT_EQ(manager().currentAnimationConfigType(), 0);
}

TEST_F(BgAnimationTest, TheHostRunsTheStoredChoiceAndDropsTheOther) {
  ZABgAnimationView host({0, 0, 320, 480});
  host.updateAnimation();
  // This reference keeps the flower view alive after the host lets go of it, so its stopped state
  // and missing superview can be checked below.
  auto flower = host.flowerView();
  ASSERT_TRUE(flower);
  EXPECT_TRUE(flower->isRunning());
  host.updateAnimation();
  EXPECT_EQ(host.flowerView(), flower);  // one flower view however often applied
  manager().setBgAnimtionType(2);
  host.updateAnimation();
  EXPECT_FALSE(host.flowerView());
  EXPECT_FALSE(flower->isRunning());
  EXPECT_EQ(flower->superview(), nullptr);
  ASSERT_TRUE(host.snowView());
  EXPECT_TRUE(host.snowView()->isRunning());
  manager().setBgAnimtionType(0);
  host.updateAnimation();  // none: what runs keeps running
  EXPECT_TRUE(host.snowView());
  // Unlike applying the choice "none", this removes whatever is running.
  host.stopAnimation();
  EXPECT_FALSE(host.snowView());
  EXPECT_FALSE(host.flowerView());
  EXPECT_TRUE(host.subviews().empty());
}

// Positions and pictures come from a fixed table; only the start times are drawn at random.
TEST_F(BgAnimationTest, SeedsStartOnTheirScheduleFromTheViewsOwnGenerator) {
  auto a = std::make_shared<ZAFlowerBgAnimationView>(gfx::Rect(0, 0, 320, 480));
  auto b = std::make_shared<ZAFlowerBgAnimationView>(gfx::Rect(0, 0, 320, 480));
  a->setRandomSeed(42);
  b->setRandomSeed(42);
  auto schedule = a->seedSchedule();
  auto again = b->seedSchedule();
  ASSERT_EQ(schedule.size(), 10u);
  EXPECT_EQ(schedule[0].time, 0);
  const double xs[] = {180, 90, 135, 225, 90, 180, 135, 90, 45, 225};
  const int pictures[] = {1, 1, 2, 1, 2, 1, 2, 1, 1, 2};
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    EXPECT_EQ(schedule[i].x, xs[i]);
    EXPECT_EQ(schedule[i].flower, pictures[i]);
    EXPECT_EQ(schedule[i].time, again[i].time);  // the same seed, the same draws
    if (i == 0) continue;
    double gap = schedule[i].time - schedule[i - 1].time;
    // Nine gaps of 1.25 to 2.99 seconds put the last start between 11.25 and 26.91 seconds. The
    // small margins absorb rounding in the summed times.
    EXPECT_GE(gap, 1.25 - 1e-6);
    EXPECT_LE(gap, 2.99 + 1e-5);
  }

  // On the clock: one seed at once, the rest at their times, none after closing.
  a->setRandomSeed(7);
  // The schedules read above have already used up draws. Seeding both views again puts their
  // generators at the same point, so the times read from b foretell what a will do.
  b->setRandomSeed(7);
  auto times = b->seedSchedule();
  a->startAnimation();
  a->startAnimation();  // already running: nothing more
  advance(0);
  EXPECT_EQ(a->seeds().size(), 1u);
  // One millisecond before the fourth start only seeds 0, 1 and 2 exist; two milliseconds later
  // the fourth has joined them.
  advance(times[3].time - 0.001);
  EXPECT_EQ(a->seeds().size(), 3u);
  advance(0.002);
  EXPECT_EQ(a->seeds().size(), 4u);
  EXPECT_EQ(a->subviews().size(), 4u);
  a->closeAnimation();
  EXPECT_TRUE(a->isHidden());
  EXPECT_TRUE(a->subviews().empty());
  // Longer than the longest possible schedule of 26.91 seconds, so a start still pending after
  // closing would show up here.
  advance(30);
  EXPECT_TRUE(a->seeds().empty());
}

// The random number r shifts the path only within a quarter of s. As y0 stays below 3q + q = s,
// the start at y0 - s is always above the top edge.
TEST_F(BgAnimationTest, ASeedSwaysDownFourCurvesFromAboveTheScreen) {
  struct Case {
    double x, height;
    std::uint32_t r;
    double y0;
  };
  // s = H / 2.5, q = s / 4, y0 = int(3q + r mod int(q)).
  for (auto c : {Case{180, 480, 10, 154}, Case{45, 568, 100, 214}, Case{90, 480, 48, 144}}) {
    auto path = ZAFlowerBgAnimationView::seedPath(c.x, c.height, c.r);
    // For height 480: s = 192 and q = 48, so r = 10 gives y0 = 144 + 10 = 154, a start at -38 and
    // an end at 154 + 3 * 192 = 730, below the screen. For 568, q = 56.8 is cut to 56, so r = 100
    // adds 44 to 170.4 and y0 is 214.
    double s = c.height / 2.5;
    EXPECT_EQ(path.start, (gfx::Point{c.x, c.y0 - s}));
    for (int i = 0; i < 4; ++i) {
      // The control points lie 50 points to the left and right in turn, halfway down each curve,
      // while the curves' ends return to the same x; that makes the sway.
      double side = i % 2 == 0 ? -50 : 50;
      EXPECT_DOUBLE_EQ(path.curves[i].control.x, c.x + side);
      EXPECT_DOUBLE_EQ(path.curves[i].control.y, c.y0 + (i - 0.5) * s);
      EXPECT_DOUBLE_EQ(path.curves[i].end.y, c.y0 + i * s);
      EXPECT_EQ(path.curves[i].end.x, c.x);
    }
    EXPECT_EQ(path.pointAt(0), path.start);
    EXPECT_EQ(path.pointAt(1), path.curves[3].end);
    // Half the way is the middle curve's end, by symmetry of the sway.
    EXPECT_NEAR(path.pointAt(0.5).y, path.curves[1].end.y, 0.5);
  }
}

TEST_F(BgAnimationTest, SeedsDriftOnTheClockWhileTheyAreSeen) {
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setBackgroundColor(gfx::Color::hex(0x333333));
  window->setHidden(false);
  auto flower = std::make_shared<ZAFlowerBgAnimationView>(gfx::Rect(0, 0, 320, 480));
  flower->setRandomSeed(3);
  window->addSubview(flower);
  flower->startAnimation();
  // Once the ten have started, nothing else lays the view out.
  advance(0);
  // The last seed starts after 26.91 seconds at the latest, so 28 covers all ten.
  advance(28);
  ASSERT_EQ(flower->seeds().size(), 10u);
  // Taken only now because it refers into the list of seeds, which no longer grows once all ten
  // have started.
  const auto& seed = flower->seeds()[0];
  const gfx::Point start = seed.view->center();
  const gfx::Image before = ui::Renderer::renderToImage(*window, 1);
  // The path is 4 * 192 = 768 points long in height and takes 18 seconds, so three seconds are
  // about 128 points. The first seed goes from second 10 to second 13 of its round, so it does not
  // jump back to the top in between.
  advance(3);
  // Down its path at the path's pace: about 40 points a second.
  const gfx::Point later = seed.view->center();
  EXPECT_GT(std::abs(later.y - start.y), 60);
  // Works out the position from the clock and the seed's start alone, with the 18-second round,
  // independently of how often the view updates itself.
  auto at = [&] {
    double elapsed = base::Clock::nowSeconds() - seed.startedAt;
    return seed.path.pointAt(std::fmod(elapsed, 18) / 18);
  };
  gfx::Point expected = at();
  // Two points are about 0.05 seconds of travel, which leaves room for the time since the last
  // update.
  EXPECT_NEAR(later.y, expected.y, 2);
  EXPECT_NEAR(later.x, expected.x, 2);
  const gfx::Image after = ui::Renderer::renderToImage(*window, 1);
  int changed = 0;
  for (int y = 0; y < after.pixelHeight(); ++y)
    for (int x = 0; x < after.pixelWidth(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  // The centre could move without anything being redrawn; differing pixels show that the movement
  // reaches the screen.
  EXPECT_GT(changed, 100);

  // Unseen a while (the panel hidden), they are where the clock has them when seen again.
  window->setHidden(true);
  advance(3);
  window->setHidden(false);
  // After the window is shown again the view gets one kUnseenInterval to catch up before its
  // position is compared.
  advance(ZAFlowerBgAnimationView::kUnseenInterval);
  expected = at();
  EXPECT_NEAR(seed.view->center().y, expected.y, 2);
  flower->closeAnimation();
}

TEST_F(BgAnimationTest, SnowLoopsRunOnTheClock) {
  auto view = std::make_shared<ZASnowBgAnimationView>(gfx::Rect(0, 0, 320, 480));
  auto& snow = *view;
  snow.startAnimation();
  // The frame holds the animation's end value from the start; where the layer is seen on its way
  // comes from presentationFrame().
  EXPECT_EQ(snow.quickLayer().frame().y(), 480);  // the model value at once
  advance(11);
  // The quick layer travels 838 points, from -358 to 480, in 25 seconds; after 11 seconds it is at
  // about 10.7.
  EXPECT_NEAR(snow.quickLayer().presentationFrame().y(), -358 + 838 * 11 / 25.0, 1);
  EXPECT_EQ(snow.slowLayer().frame().y(), 480);               // started at 9.5 s
  // With the delay its movement begins only at 9.5 + 2.775 = 12.275 seconds, so at 11 it is still
  // at its starting place.
  EXPECT_EQ(snow.slowLayer().presentationFrame().y(), -189);  // held by its 2.775 s delay
  // Now at 25.1 seconds, just past the end of the first fall.
  advance(14.1);
  EXPECT_EQ(snow.quickLayer().frame().y(), -358);  // back at the top, waiting 5.9 s
  // Now at 31.1 seconds, past 25 + 5.9 = 30.9, so the next fall has begun and the frame holds its
  // end value again.
  advance(6);
  EXPECT_EQ(snow.quickLayer().frame().y(), 480);
  snow.closeAnimation();
  EXPECT_TRUE(snow.isHidden());
  EXPECT_FALSE(snow.isRunning());
}

TEST_F(BgAnimationTest, SettingsPageSwitchesAndChooses) {
  auto page = std::make_shared<ZABgAnimationConfigViewController>();
  ASSERT_EQ(page->bgAnimationArray()->count(), 2u);
  auto root = page->view();
  auto& table = page->configTableView();
  // Lays out the rows first, so that cellForRow() below has cells to return.
  table.layoutIfNeeded();
  // No file: the switch is on and the flower is chosen.
  EXPECT_TRUE(page->animationSwitch().isOn());
  EXPECT_EQ(table.numberOfSections(), 2);
  // Both choices share one row, one on the left and one on the right.
  EXPECT_EQ(table.numberOfRows(1), 1);
  EXPECT_EQ(table.rectForRow(ui::IndexPath::forRow(0, 0)).height(), 41);
  EXPECT_EQ(table.rectForRow(ui::IndexPath::forRow(0, 1)).height(), 100);
  auto choices =
      std::dynamic_pointer_cast<ZABgAnimationChooseCell>(table.cellForRow(ui::IndexPath::forRow(0, 1)));
  ASSERT_TRUE(choices);
  EXPECT_TRUE(choices->leftButton().isSelected());
  EXPECT_FALSE(choices->rightButton().isSelected());
  EXPECT_EQ(choices->leftButton().titleLabel().text(), "蒲公英");

  // Choose the snow by its button.
  choices->rightButton().button().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(manager().currentAnimationConfigType(), 2);
  // The cell is fetched again because choosing may have made the table replace it.
  choices = std::dynamic_pointer_cast<ZABgAnimationChooseCell>(table.cellForRow(ui::IndexPath::forRow(0, 1)));
  EXPECT_TRUE(choices->rightButton().isSelected());
  EXPECT_FALSE(choices->leftButton().isSelected());

  // Off, then on again: the flower, whatever was chosen.
  page->animationSwitch().setOn(false);
  // Setting the switch in code does not report a change, so the event a user's tap would cause is
  // sent by hand.
  page->animationSwitch().sendActionsForControlEvents(ui::kValueChanged);
  EXPECT_EQ(manager().currentAnimationConfigType(), 0);
  page->animationSwitch().setOn(true);
  page->animationSwitch().sendActionsForControlEvents(ui::kValueChanged);
  // Switching off stored 0 over the snow's 2, so nothing is left to return to.
  EXPECT_EQ(manager().currentAnimationConfigType(), 1);
  // Choosing the snow adds no such entry; only the two switch changes do.
  EXPECT_EQ(cartoonLog(), (std::vector<std::string>{"ctclose", "ctopen"}));
}

TEST_F(BgAnimationTest, ARowWithOneChoiceHidesItsRightButton) {
  ZABgAnimationChooseCell cell("c");
  auto only = base::Dictionary::make({{"id", 2}, {"img", "x"}, {"name", "雪花"}});
  // The null is the absent second choice, and the last argument is the current choice; it matches
  // the id 2, so the left button is selected.
  cell.setLeftInfo(only, nullptr, 2);
  EXPECT_TRUE(cell.rightButton().isHidden());
  EXPECT_TRUE(cell.leftButton().isSelected());
  // The tag is the choice's id, not its place in the row: the snow keeps 2 even on the left.
  EXPECT_EQ(cell.leftButton().button().tag(), 2);
  EXPECT_EQ(cell.leftButton().center(), (gfx::Point{72, 42.5}));
  // The hidden button still gets its place, as far right of x = 150 as the left one is left of it.
  EXPECT_EQ(cell.rightButton().center(), (gfx::Point{228, 42.5}));
}

}  // namespace
