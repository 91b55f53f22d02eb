// The coach mark: its flags file, read defensively, and where a touch goes.

#include <gtest/gtest.h>

#include <fstream>

#include "FrameTestSupport.h"
#include "core/FileFunctions.h"
#include "core/ZAUtils_CacheImage.h"
#include "frame/ZAInternalGuideView.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "support/TempDir.h"

namespace {

// Adds a container whose view is the known target for touches that the hint lets through.
class ContainerShell : public frame_test::RecordingShell {
 public:
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::ViewController> container = std::make_shared<ui::ViewController>();
};

class InternalGuideTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The base fixture has just installed its own shell_, which the member of the same name here
    // hides. Without this second call the guide would talk to a shell that lacks the container.
    ZEFrameShell::install(shell_);
    // Redirected before the documents directory is created, so that it is created under the
    // temporary directory.
    base::Paths::setDataDirOverride(home_.path());
    file_mkdirs(documents_dir_path());
  }
  void TearDown() override {
    // The shared guide goes first, while its directory and shell are still in place, and the next
    // test gets one that reads its own file.
    ZAInternalGuideView::purgeSharedInstance();
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }
  // Reads the file directly instead of asking the guide, so it shows what was really stored. A
  // missing or unreadable list gives an empty vector, which differs from ten false flags.
  std::vector<bool> storedFlags() {
    std::vector<bool> flags;
    auto list = base::PropertyList::readArray(ZAInternalGuideView::configFilePath());
    if (!list) return flags;
    for (std::size_t i = 0; i < list->count(); ++i) flags.push_back(list->at(i).boolValue());
    return flags;
  }
  void writeFile(const base::Value& value) {
    ASSERT_TRUE(base::PropertyList::writeFile(ZAInternalGuideView::configFilePath(), value));
  }
  std::shared_ptr<ContainerShell> shell_ = std::make_shared<ContainerShell>();
  testing_support::TempDir home_;
};

TEST_F(InternalGuideTest, TheFlagsFileIsReadDefensively) {
  std::vector<bool> none(10, false);
  std::vector<bool> padded = none;
  padded[0] = padded[2] = true;
  auto flags = [](std::initializer_list<bool> list) {
    auto a = base::Array::make();
    for (bool b : list) a->push(b);
    return base::Value(a);
  };
  struct Case {
    const char* what;
    std::optional<base::Value> file;  // none: no file
    std::vector<bool> expected;
  };
  std::vector<bool> twelveKept(10, true);
  // Short lists are padded with false and long ones cut to ten. One entry that is no boolean
  // discards the whole list: true, "yes", true gives ten false flags, not two true ones.
  const Case cases[] = {
      {"no file", std::nullopt, none},
      {"four entries, padded", flags({true, false, true, false}), padded},
      {"twelve entries, cut to ten", flags({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}), twelveKept},
      {"not a list", base::Value(base::Dictionary::make({{"a", true}})), none},
      {"numbers, not flags", base::Value(base::Array::make({1, 0, 1})), none},
      {"one text among flags", base::Value(base::Array::make({true, "yes", true})), none},
  };
  for (const auto& c : cases) {
    // Each guide leaves a file behind, so without the removal the case with no file would read
    // that of an earlier round.
    std::filesystem::remove(ZAInternalGuideView::configFilePath());
    if (c.file) writeFile(*c.file);
    ZAInternalGuideView guide(ui::Screen::main().bounds());
    EXPECT_EQ(guide.configList(), c.expected) << c.what;
    // Construction also writes the repaired list back: even the case that began with no file now
    // finds ten flags stored.
    EXPECT_EQ(storedFlags(), c.expected) << c.what;
    // A negative index never needs showing, whereas one past the ten flags does. Index 12 stays
    // true even though the twelve-entry file was longer than the list kept.
    for (int i : {-1, 10, 12, 100}) EXPECT_EQ(guide.needShow(i), i >= 0) << c.what << " " << i;
  }
  // Bytes that are no property list at all.
  {
    // The inner block closes the file, and so flushes it, before the guide reads it.
    std::ofstream file(ZAInternalGuideView::configFilePath(), std::ios::binary);
    // The length is passed explicitly because the data begins with a zero byte, where a C string
    // would end.
    file.write("\x00\x01garbage", 9);
  }
  ZAInternalGuideView guide(ui::Screen::main().bounds());
  EXPECT_EQ(guide.configList(), none);
}

TEST_F(InternalGuideTest, SettingAFlagBeyondTheListStillWritesTheFile) {
  ZAInternalGuideView guide(ui::Screen::main().bounds());
  // Removed after the guide was built, so only setItemState can bring the file back. Index 12
  // changes no flag, yet the full list of ten is written.
  std::filesystem::remove(ZAInternalGuideView::configFilePath());
  guide.setItemState(12);
  EXPECT_EQ(storedFlags(), std::vector<bool>(10, false));
  guide.setItemState(3);
  EXPECT_TRUE(storedFlags()[3]);
  // A set flag means already shown, hence the opposite answer from needShow.
  EXPECT_FALSE(guide.needShow(3));
}

TEST_F(InternalGuideTest, TheLaunchHintPassesTheFirstTouchThroughAndStaysShownOnce) {
  // Starts from an empty cache, so the count of 0 at the end shows that the hint's picture was not
  // left there.
  ZAUtils_CacheImage::sharedInstance().purgeCache();
  auto guide = ZAInternalGuideView::sharedInstance();
  gfx::Rect all = ui::Screen::main().bounds();
  // The first rectangle is where touches pass through, the second where the picture lies; here
  // both are the whole screen.
  ASSERT_TRUE(guide->show(8, all, all, 0, 0));
  auto window = guide->guideWindow();
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->alpha(), 0);
  EXPECT_EQ(window->windowLevel(), 1);
  EXPECT_EQ(guide->imageRect(), all);
  EXPECT_FALSE(guide->imageView().image().isNull());
  // 0.69 s stops just short of the 0.7 s at which the window appears, and the next step, to 0.71
  // s, goes just past it.
  advance(0.69);
  EXPECT_EQ(window->alpha(), 0);
  advance(0.02);  // 0.5 s delay and 0.2 s of an animation that moves nothing
  EXPECT_EQ(window->alpha(), 1);

  // The first touch anywhere goes to the app's container, hides and flags the hint.
  EXPECT_EQ(window->tap({160, 300}), shell_->container->view().get());
  // The flag is stored at the touch itself, before the hint has finished fading.
  EXPECT_TRUE(storedFlags()[8]);
  advance(2.1);
  EXPECT_TRUE(window->isHidden());
  // The full-screen picture goes with it; nothing else keeps it.
  EXPECT_TRUE(guide->imageView().image().isNull());
  EXPECT_EQ(ZAUtils_CacheImage::sharedInstance().count(), 0u);

  // The next launch of this version shows nothing.
  ZAInternalGuideView::purgeSharedInstance();
  // The purge forces a new guide that knows only what the file says, so flag 8 must have reached
  // the disk for show to refuse.
  EXPECT_FALSE(ZAInternalGuideView::sharedInstance()->show(8, all, all, 0, 0));
  EXPECT_TRUE(ZAInternalGuideView::sharedInstance()->guideWindow()->isHidden());
}

TEST_F(InternalGuideTest, ATouchOutsideTheTouchRectangleIsSwallowed) {
  auto guide = ZAInternalGuideView::sharedInstance();
  ASSERT_TRUE(guide->show(7, {0, 400, 100, 60}, {20, 100, 280, 200}, 10, 10));
  advance(1);
  auto window = guide->guideWindow();
  // The point is outside the touch rectangle, so the guide itself takes the touch. It still counts
  // as seen: flag 7 is set and hiding begins.
  EXPECT_EQ(window->tap({200, 50}), guide.get());
  EXPECT_TRUE(storedFlags()[7]);
  EXPECT_FALSE(window->isHidden());
  advance(0.02);  // hiding starts a moment later and takes 2 s
  advance(2.0);
  EXPECT_TRUE(window->isHidden());
  // Inside the touch rectangle: through to the app.
  ASSERT_TRUE(guide->show(0, {0, 400, 100, 60}, {20, 100, 280, 200}, 10, 10));
  advance(1);
  // x 50 lies within 0 to 100 and y 430 within 400 to 460, so the same guide, shown again for
  // another item, now lets the touch through.
  EXPECT_EQ(window->tap({50, 430}), shell_->container->view().get());
  EXPECT_FALSE(guide->needShow(0));
}

}  // namespace
