/*
 * Drives four friend views directly and checks their frames, pictures and delegate calls. The
 * fixture supplies a visible window, fixed text metrics and a manual clock, so layout does not
 * depend on fonts and animations move only when a test calls `advance`. Small delegates record
 * what a view reports, and `same` compares the picture a view shows with the one named in the
 * bundle. Views that need the keyboard or a drawn field go into the window first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "friends/ZABirthAreaView.h"
#include "friends/ZAFriendListTableViewCell.h"
#include "friends/ZAFriendLogoView.h"
#include "friends/ZASearchView.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

// The search bar, the birthday strip, the friend row and the friend avatar.

namespace {

// The same picture, pixel for pixel.
bool same(const gfx::Image& a, const gfx::Image& b) {
  // A null picture equals nothing, not even another null, so two pictures that both failed to load
  // do not pass as a match. The sizes must agree before the pixels are compared, or the comparison
  // could read past the end of `b`.
  if (a.isNull() || b.isNull() || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
    return false;
  return std::equal(a.pixels(), a.pixels() + a.pixelWidth() * a.pixelHeight(), b.pixels());
}

class FriendViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  // The keyboard is hidden and the main loop drained while the window still exists, so callbacks
  // left over from a test run before it is released.
  void TearDown() override {
    if (ui::Keyboard::isVisible()) ui::Keyboard::hide();
    base::RunLoop::main().runUntilIdle();
    window_.reset();
  }
  // Moves time in steps of 0.05 and drains the loop after each, so work that schedules more work
  // gets its turn at about the right time. The 1e-9 absorbs rounding in the summed steps:
  // advance(0.1) takes two steps, not three.
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      clock_->advance(0.05);
      base::RunLoop::main().runUntilIdle();
    }
  }

  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

// Writes the different callbacks into one list, so a test can check their order across kinds: "in"
// and "out" for the search state, "?" before a keyword being typed, "!" before a finished one,
// "del" or "nodel" for the delete question.
class BarDelegate : public ZASearchViewDelegate {
 public:
  void zaSearchViewInSearchState(ZASearchView&, bool in) override { calls.push_back(in ? "in" : "out"); }
  void zaSearchViewShouldSearchKeyword(ZASearchView&, const std::string& k) override {
    calls.push_back("?" + k);
  }
  void zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& k) override {
    calls.push_back("!" + k);
  }
  void zaSearchViewShouldDeleteKeyword(ZASearchView&, bool yes) override {
    calls.push_back(yes ? "del" : "nodel");
  }
  std::vector<std::string> calls;
};

// The darkest channel of anything drawn in the field: typed words must stand apart
// from the grey placeholder.
int darkestInk(ui::View& field) {
  gfx::Image shot = ui::Renderer::renderToImage(field, 2);
  int darkest = 255;
  for (int i = 0; i < shot.pixelWidth() * shot.pixelHeight(); ++i) {
    std::uint32_t p = shot.pixels()[i];
    // The top byte is alpha; mostly transparent pixels are skipped, since their colour values say
    // little about what is seen. With nothing opaque drawn the answer stays 255.
    if ((p >> 24) < 200) continue;
    darkest = std::min({darkest, int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)});
  }
  return darkest;
}

TEST_F(FriendViewsTest, TypedSearchWordsAreDarkerThanThePlaceholder) {
  auto bar = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  window_->addSubview(bar);
  auto& field = bar->inputTextFiled();
  // An opaque white ground makes the text the dark part of the picture, so the darkest channel
  // measures the ink.
  field.setBackgroundColor(gfx::Color::white());
  const int placeholder = darkestInk(field);
  field.insertText("张");
  const int typed = darkestInk(field);
  EXPECT_GT(placeholder, 150);
  EXPECT_LT(typed, 100);
}

TEST_F(FriendViewsTest, TheSearchBarReportsTypingReturnAndClear) {
  auto bar = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  window_->addSubview(bar);
  BarDelegate d;
  bar->setDelegate(&d);
  auto& field = bar->inputTextFiled();
  EXPECT_EQ(field.placeholder(), "输入姓名查找");

  bar->setInSearchState(true);
  EXPECT_TRUE(field.isFirstResponder());
  field.insertText("x");
  field.insertText("y");
  field.deleteBackward();
  field.deleteBackward();
  // The bar reports the text after each edit, so deleting the last letter gives a bare "?" with an
  // empty keyword.
  EXPECT_EQ(d.calls, (std::vector<std::string>{"in", "?x", "?xy", "?x", "?"}));

  // The clear button keeps the keyboard and reports "no" twice.
  d.calls.clear();
  field.insertText("张");
  field.clearButtonPressed();
  advance(0.1);
  EXPECT_TRUE(field.isFirstResponder());
  EXPECT_EQ(field.text(), "");
  // Clearing leaves the search state although the field keeps the focus, and the emptied text is
  // not reported as a "?" of its own.
  EXPECT_EQ(d.calls, (std::vector<std::string>{"?张", "nodel", "out"}));

  // Return: the whole text, and the keyboard goes.
  d.calls.clear();
  field.insertText("王");
  field.pressReturn();
  advance(0.2);
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_FALSE(bar->inSearchState());
  // "out" comes before "!王": a delegate hears the final keyword when the bar has already left the
  // search state.
  EXPECT_EQ(d.calls, (std::vector<std::string>{"?王", "out", "!王"}));
  // `d` lives on the stack while the window still holds the bar, so the raw pointer is taken back
  // before `d` goes.
  bar->setDelegate(nullptr);
}

TEST_F(FriendViewsTest, TheSearchBarWidensWhileSearchingUnlessFixedOrAButton) {
  auto bar = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  window_->addSubview(bar);
  BarDelegate d;
  bar->setDelegate(&d);
  EXPECT_EQ(bar->searchBarBgImageView().frame().width(), 270);
  bar->setInSearchState(true);
  advance(0.25);
  // The background and the field grow by the same 34 points: 270 to 304 and 228 to 262.
  EXPECT_EQ(bar->searchBarBgImageView().frame().width(), 304);
  EXPECT_EQ(bar->inputTextFiled().frame().width(), 262);
  bar->setInSearchState(false);
  advance(0.25);
  EXPECT_EQ(bar->inputTextFiled().frame().width(), 228);

  // A button bar takes no typing, but says that searching should start.
  auto button = std::make_shared<ZASearchView>(gfx::Rect(0, 45, 320, 45));
  window_->addSubview(button);
  BarDelegate bd;
  button->setDelegate(&bd);
  button->setUseAsButton(true);
  button->inputTextFiled().becomeFirstResponder();
  EXPECT_FALSE(button->inputTextFiled().isFirstResponder());
  EXPECT_EQ(bd.calls, (std::vector<std::string>{"in"}));
  button->inputTextFiled().setText("a");
  // Entering the search state empties a button bar, so the "a" set above does not stay.
  button->setInSearchState(true);
  EXPECT_EQ(button->inputTextFiled().text(), "");

  button->setFixedWidth(true);
  // A fixed bar takes the wide size without any step of the clock, and leaving the search state
  // neither narrows nor animates it.
  EXPECT_EQ(button->searchBarBgImageView().frame().width(), 304);
  button->setInSearchState(false);
  EXPECT_FALSE(button->searchBarBgImageView().hasAnimations());
  EXPECT_EQ(button->searchBarBgImageView().frame().width(), 304);
  bar->setDelegate(nullptr);
  button->setDelegate(nullptr);
}

base::Value birthdays(int n) {
  auto list = base::Array::make();
  for (int i = 0; i < n; ++i)
    list->push(base::Dictionary::make({{"fname", "友" + std::to_string(i)}, {"flogo_120", ""}}));
  return base::Value(list);
}

class StripOwner : public ZABirthAreaViewDelegate {
 public:
  void zaBirthAreaViewHeightChange(ZABirthAreaView&, double h) override { heights.push_back(h); }
  std::vector<double> heights;
};

// Tiles stand five to a row, 45 points apart, in rows of 60. Seven friends need two rows, so the
// height is 120 and the seventh tile starts at (45, 60). Eleven need three: folded, ten tiles and
// the button show at 120; unfolded, the height is 180 and the eleventh tile starts at (0, 120).
TEST_F(FriendViewsTest, TheBirthdayStripShowsTwoRowsFoldedAndUnfoldsTheRestLater) {
  ZABirthAreaView strip({11, 31, 270, 60});
  struct Case {
    int friends;
    double height;
    std::size_t tiles;
    bool button;
  } cases[] = {{0, 0, 0, false}, {7, 120, 7, false}, {10, 120, 10, false}, {11, 120, 10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.friends);
    EXPECT_EQ(strip.setInfo(birthdays(c.friends)), c.height);
    EXPECT_EQ(strip.tiles().size(), c.tiles);
    EXPECT_EQ(strip.moreButton().isHidden(), !c.button);
  }
  strip.setInfo(birthdays(7));
  EXPECT_EQ(strip.tiles().back()->frame(), gfx::Rect(45, 60, 35, 53));  // the second row's second tile

  auto owner = std::make_shared<StripOwner>();
  strip.setDelegate(owner.get());
  strip.setInfo(birthdays(11));
  strip.moreButtonPressed();
  EXPECT_EQ(owner->heights, (std::vector<double>{180}));  // the owner grows at once
  EXPECT_EQ(strip.tiles().size(), 10u);
  // The owner was told the new height at the press, but the eleventh tile is added only after a
  // delay, which this lets pass.
  advance(0.5);
  ASSERT_EQ(strip.tiles().size(), 11u);
  EXPECT_EQ(strip.tiles().back()->frame(), gfx::Rect(0, 120, 35, 53));  // the 11th tile
  EXPECT_TRUE(same(strip.moreButton().backgroundImage(ui::kStateNormal),
                   ui::BundleImages::named(ZABirthAreaView::kCloseImage)));
  strip.moreButtonPressed();
  EXPECT_EQ(strip.tiles().size(), 10u);  // folding takes the extra tiles at once
  EXPECT_EQ(owner->heights.back(), 120);

  // Twice within half a second: folded, and the late rebuild changes nothing.
  strip.moreButtonPressed();
  strip.moreButtonPressed();
  advance(0.6);
  EXPECT_FALSE(strip.showAll());
  EXPECT_EQ(strip.tiles().size(), 10u);
  EXPECT_TRUE(same(strip.moreButton().backgroundImage(ui::kStateNormal),
                   ui::BundleImages::named(ZABirthAreaView::kOpenImage)));
  // New information while unfolded shows folded.
  strip.moreButtonPressed();
  // Unfolded, twelve friends would need three rows and 180; the answer of 120 shows that the strip
  // folded itself first.
  EXPECT_EQ(strip.setInfo(birthdays(12)), 120);
  EXPECT_FALSE(strip.showAll());
  strip.setDelegate(nullptr);
}

base::Value person(const std::string& name, const char* online) {
  return base::Value(base::Dictionary::make({{"fname", name}, {"online", online}, {"flogo_120", ""}}));
}

TEST_F(FriendViewsTest, TheOnlineMarkFollowsTheNameAndGoesWithAnOfflineFriend) {
  ZAFriendListTableViewCell row("MyFriendCell");
  row.setInfo(person("王芳", "2"));
  gfx::Rect name = row.nameLabel().frame();
  EXPECT_FALSE(row.flagImageView().isHidden());
  // The mark overlaps the end of the name by one point and sits two points above it, so its place
  // depends on the measured name.
  EXPECT_EQ(row.flagImageView().frame(), gfx::Rect(name.x() + name.width() - 1, name.y() - 2, 24, 24));
  EXPECT_TRUE(same(row.flagImageView().image(),
                   ui::BundleImages::named(ZAFriendListTableViewCell::kPhoneOnlineIcon)));

  row.setInfo(person("欧阳娜娜", "1"));  // reused for a longer name: the mark moves with it
  EXPECT_GT(row.flagImageView().frame().x(), name.x() + name.width() - 1);
  EXPECT_TRUE(
      same(row.flagImageView().image(), ui::BundleImages::named(ZAFriendListTableViewCell::kOnlineIcon)));
  row.setInfo(person("李娜", "0"));
  EXPECT_TRUE(row.flagImageView().isHidden());
  row.setInfo(base::Value());  // nothing: the row stays as it was
  EXPECT_EQ(row.nameLabel().text(), "李娜");
  row.logoClicked();  // no delegate: nothing happens
}

class LogoTaps : public ZAFriendLogoViewDelegate {
 public:
  void zaFriendLogoViewDidTouched(ZAFriendLogoView&) override { ++taps; }
  int taps = 0;
};

TEST_F(FriendViewsTest, TheAvatarsSizeComesFromItsWidthAndALatePictureNeverReplacesANewerOne) {
  // The limit lies just above 35: a width of 35 gives side 35, while 35.5 already gives 45. The
  // cover button follows the side, not the frame passed in, and is one point taller than wide.
  EXPECT_EQ(ZAFriendLogoView({0, 0, 35, 36}).side(), 35);
  auto large = std::make_shared<ZAFriendLogoView>(gfx::Rect(8, 9, 35.5, 36));
  EXPECT_EQ(large->side(), 45);
  EXPECT_EQ(large->coverButton().frame(), gfx::Rect(0, 0, 45, 46));

  LogoTaps taps;
  large->setDelegate(&taps);
  large->coverButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(taps.taps, 1);

  gfx::Image picture = ui::BundleImages::named("avatar_frame@2x.png");
  large->setImageUrl(std::string("http://127.0.0.1:9/first.png"));
  // The second address makes the first out of date. Both results are handed to the view by hand
  // below, and the address in each decides: the first leaves the default logo, the second puts the
  // picture in.
  large->setImageUrl(std::string("http://127.0.0.1:9/second.png"));
  ui::ImageDownloadResult late;
  late.url = "http://127.0.0.1:9/first.png";
  late.image = picture;
  large->imageDownloaderDidFinish(ui::ImageDownloader::shared(), late);
  EXPECT_TRUE(same(large->logoImageView().image(), ui::BundleImages::named(ZAFriendLogoView::kDefaultLogo)));
  ui::ImageDownloadResult current = late;
  current.url = "http://127.0.0.1:9/second.png";
  large->imageDownloaderDidFinish(ui::ImageDownloader::shared(), current);
  EXPECT_TRUE(same(large->logoImageView().image(), picture));

  large->setDisplayDefaultLogo(false);
  large->setImageUrl(std::nullopt);
  // With the default logo switched off, a missing address leaves no picture at all, and the
  // address reads back as empty text.
  EXPECT_TRUE(large->logoImageView().image().isNull());
  EXPECT_EQ(large->imageUrl(), "");
  large->setDelegate(nullptr);
}

}  // namespace
