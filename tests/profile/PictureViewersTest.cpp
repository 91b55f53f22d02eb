// The two full-screen viewers: the paging viewer's own window, its opening and
// closing kinds (the status bar's opening too), its pages and their zoom, deletion
// and the pictures it holds, and that it always closes; the single photo viewer's
// window over the whole screen, its zoom limit, its layout of odd pictures and what
// its save sheet saves.

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/ZAActivityIndicatorView.h"
#include "platform/base/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "profile/ZAPhotoDetailView.h"
#include "profile/ZAPictureDetailView.h"
#include "profile/ZAViewerWindow.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

gfx::Image picture(int w, int h) { return gfx::Image::create(w, h); }

// A source of `count` pictures 640 x 480, of which `missing` has none yet, and a
// delegate that writes down what it hears.
class Source : public base::Object, public ZAPictureDetailSourceDelegate, public ZAPictureDetailViewDelegate {
 public:
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override { return count; }
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath p) override {
    asked.push_back(p.row);
    ZAPictureDetailPicture out;
    if (p.row != missing) out.image = picture(640, 480);
    return out;
  }
  std::string ZAPictureDetailTitleFromIndex(ZAPictureDetailViewing&, ui::IndexPath p) override {
    return "第" + std::to_string(p.row + 1) + "张";
  }
  void ZAPictureDetailWillShow(ZAPictureDetailViewing&, const gfx::Rect& r) override {
    events.push_back("willShow"), rects.push_back(r);
  }
  void ZAPictureDetailDidShow(ZAPictureDetailViewing&, const gfx::Rect& r) override {
    events.push_back("didShow"), rects.push_back(r);
  }
  void ZAPictureDetailWillHide(ZAPictureDetailViewing&, const gfx::Rect& r) override {
    events.push_back("willHide"), rects.push_back(r);
  }
  void ZAPictureDetailDidHide(ZAPictureDetailViewing&) override { events.push_back("didHide"); }
  void ZAPictureDetailPictureImageClick(ZAPictureDetailViewing&, int row) override { clicks.push_back(row); }
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing&, int row) override {
    backs.push_back(row);
    return closesItself;
  }

  bool closesItself = false;
  std::vector<int> backs;
  int count = 5;
  int missing = -1;
  std::vector<int> asked, clicks;
  std::vector<std::string> events;
  std::vector<gfx::Rect> rects;
};

class PictureViewersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Screen::main().setScale(2);
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->setHidden(false);
    window_->makeKeyAndVisible();
    source_ = std::make_shared<Source>();
    viewer_ = ZAPictureDetailView::instanceWithNib();
    viewer_->setSourceDelegate(source_.get());
    viewer_->setDelegate(source_.get());
  }
  void TearDown() override {
    viewer_.reset();
    advance(1);
    window_.reset();
  }
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      clock_->advance(0.05);
      base::RunLoop::main().runUntilIdle();
    }
  }
  int picturesHeld() const {
    int n = 0;
    for (int i = 0; i < viewer_->pageCount(); ++i)
      n += viewer_->cellForIndexPath(ui::IndexPath::forRow(i, 0))->hasPicture();
    return n;
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<Source> source_;
  std::shared_ptr<ZAPictureDetailView> viewer_;
};

TEST_F(PictureViewersTest, OpensAndClosesByEachKindWithTheRectangleItCameFrom) {
  const gfx::Rect thumb{20, 100, 70, 70};
  struct Case {
    int kind;
    gfx::Rect reported;  // a fade reports the rectangle of an earlier opening: none here
  };
  for (const Case& c :
       {Case{ZAPictureDetailViewing::kAnimateFade, {}}, Case{ZAPictureDetailViewing::kAnimateZoom, thumb},
        Case{ZAPictureDetailViewing::kAnimateCurl, thumb}}) {
    viewer_ = ZAPictureDetailView::instanceWithNib();
    viewer_->setSourceDelegate(source_.get());
    viewer_->setDelegate(source_.get());
    source_->events.clear();
    source_->rects.clear();
    viewer_->showInWindowfromRect(thumb, picture(70, 70), c.kind);
    // In its own window, not the application's.
    ASSERT_TRUE(viewer_->parentWindow());
    EXPECT_EQ(viewer_->superview(), &viewer_->topView());
    EXPECT_TRUE(viewer_->parentWindow()->isKeyWindow());
    EXPECT_TRUE(window_->subviews().empty());
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    EXPECT_EQ(viewer_->alpha(), 1) << c.kind;
    viewer_->hideInView();
    std::weak_ptr<ZAPictureDetailView> weak = viewer_;
    auto box = viewer_->topView().ref();
    viewer_.reset();  // the running closing keeps it
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    EXPECT_TRUE(weak.expired()) << c.kind;
    EXPECT_EQ(source_->events, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}))
        << c.kind;
    for (const auto& r : source_->rects) EXPECT_EQ(r, c.reported) << c.kind;
    EXPECT_EQ(box->subviews().size(), 0u) << c.kind;  // no transition picture left behind
    EXPECT_TRUE(window_->isKeyWindow()) << c.kind;    // the application's window is key again
  }
}

// Under the status bar the application's window starts 20 points down; the viewer's
// own window covers the whole screen all the same, on every screen size.
TEST_F(PictureViewersTest, TheViewerCoversTheWholeScreenBelowTheStatusBarWhateverWindowIsKey) {
  auto shell = std::make_shared<ui::Window>(gfx::Rect(0, 20, 320, 460));
  shell->setBounds({0, 20, 320, 460});
  shell->makeKeyAndVisible();
  for (gfx::Size screen : {ui::Screen::kSize480, ui::Screen::kSize568}) {
    SCOPED_TRACE(screen.height);
    ui::Screen::main().setSize(screen);
    viewer_ = ZAPictureDetailView::instanceWithNib();
    viewer_->setSourceDelegate(source_.get());
    viewer_->setDelegate(source_.get());
    viewer_->showInWindowfromRect({20, 100, 70, 70}, picture(70, 70), ZAPictureDetailViewing::kAnimateZoom);
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    ui::Window& own = *viewer_->parentWindow();
    EXPECT_EQ(own.frame(), gfx::Rect({0, 0}, screen));
    EXPECT_EQ(own.windowLevel(), ZAViewerWindow::kStatusBarLevel - 1);
    EXPECT_EQ(viewer_->convertRectTo(viewer_->bounds(), nullptr), gfx::Rect({0, 0}, screen));
    viewer_->hideInView();
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    EXPECT_TRUE(own.isHidden());
    EXPECT_TRUE(shell->isKeyWindow());
  }
  ui::Screen::main().setSize(ui::Screen::kSize480);
  window_->makeKeyWindow();
}

TEST_F(PictureViewersTest, TheOpeningWithTheStatusBarHidesItBeforeSystemSevenUntilTheViewerCloses) {
  auto& app = ui::Application::shared();
  struct Case {
    const char* system;
    bool hiddenWhileOpen;
  } cases[] = {{"6.1", true}, {"7.0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    ui::Screen::main().setSystemVersion(c.system);
    app.setStatusBarHidden(false);
    viewer_ = ZAPictureDetailView::instanceWithNib();
    viewer_->setSourceDelegate(source_.get());
    viewer_->setDelegate(source_.get());
    source_->rects.clear();
    const gfx::Rect from{200, 300, 60, 60};
    viewer_->showInView(nullptr, from);
    EXPECT_EQ(viewer_->animateType(), ZAPictureDetailViewing::kAnimateFade);  // the stored kind stays
    EXPECT_EQ(viewer_->fromFrame(), from);
    EXPECT_TRUE(viewer_->parentWindow()->isKeyWindow());
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    EXPECT_EQ(app.isStatusBarHidden(), c.hiddenWhileOpen);
    EXPECT_EQ(viewer_->alpha(), 1);
    ASSERT_FALSE(source_->rects.empty());
    EXPECT_EQ(source_->rects.front(), from);
    // The transition picture has gone; only the viewer is in the window.
    EXPECT_EQ(viewer_->topView().subviews().size(), 1u);
    viewer_->hideInView();
    advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
    EXPECT_FALSE(app.isStatusBarHidden());
  }
  ui::Screen::main().setSystemVersion("6.1");
}

// A viewer never stays up without a way out: let go by its owner while up, it
// closes; its back button closes it when the owner does nothing with it.
TEST_F(PictureViewersTest, AViewerLetGoOrWithoutABackHandlerStillCloses) {
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  advance(0.6);
  ASSERT_TRUE(viewer_->isOpen());
  viewer_->setDelegate(nullptr);
  viewer_->setSourceDelegate(nullptr);
  advance(0.6);
  EXPECT_FALSE(viewer_->superview());
  EXPECT_TRUE(window_->isKeyWindow());

  viewer_ = ZAPictureDetailView::instanceWithNib();
  viewer_->setSourceDelegate(source_.get());
  viewer_->setDelegate(source_.get());  // hears the back button and does nothing with it
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  advance(0.6);
  viewer_->toClickPicture();  // the bars come up
  advance(0.3);
  ASSERT_TRUE(viewer_->barsShown());
  EXPECT_TRUE(viewer_->parentWindow()->tapView(viewer_->buttonLeft()));
  advance(0.6);
  EXPECT_FALSE(viewer_->superview());
  EXPECT_TRUE(window_->isKeyWindow());
}

TEST_F(PictureViewersTest, PagesHoldTheirNeighboursOnlyAndAPageLeftReturnsToScaleOne) {
  source_->count = 1000;
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  advance(0.6);
  ASSERT_EQ(viewer_->pageCount(), 1000);
  double step = viewer_->scrollView().bounds().width();
  EXPECT_EQ(step, 340);
  EXPECT_EQ(viewer_->cellForIndexPath(ui::IndexPath::forRow(1, 0))->frame().x(), 350);
  EXPECT_EQ(viewer_->labelOfTitle().text(), "第1张");
  EXPECT_EQ(picturesHeld(), 2);

  viewer_->scrollToSelectedIndex(ui::IndexPath::forRow(500, 0), ui::IndexPath::forRow(500, 0));
  auto page = viewer_->cellForIndexPath(viewer_->currentIndexPath());
  ASSERT_EQ(viewer_->currentIndexPath().row, 500);
  // Pinching stops at the limits.
  page->zoomScroller().setZoomScale(9);
  EXPECT_EQ(page->getZoomScale(), ZAPictureDetailViewCell::kMaximumZoom);
  page->zoomScroller().setZoomScale(0.2);
  EXPECT_EQ(page->getZoomScale(), 1);
  page->zoomScroller().setZoomScale(2);
  // A zoom keeps the middle of the page in the middle (the wide picture still fits
  // its height, so it only moves across).
  auto& zoomer = page->zoomScroller();
  EXPECT_EQ(zoomer.contentOffset().x, zoomer.bounds().width() / 2);
  EXPECT_EQ(zoomer.contentOffset().y, 0);
  viewer_->scrollView().setContentOffset({501 * step, 0});
  viewer_->scrollViewDidEndDecelerating(viewer_->scrollView());
  EXPECT_EQ(viewer_->currentIndexPath().row, 501);
  EXPECT_EQ(page->getZoomScale(), 1);
  EXPECT_EQ(picturesHeld(), 3);
  EXPECT_EQ(viewer_->labelOfTitle().text(), "第502张");
  // Out of range: nothing moves.
  viewer_->scrollToSelectedIndex(ui::IndexPath::forRow(1000, 0), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(viewer_->currentIndexPath().row, 501);
}

TEST_F(PictureViewersTest, AMissingPictureSpinsAndAZeroSizedOneIsNotLaidOut) {
  source_->missing = 1;
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  ASSERT_TRUE(viewer_->indicator());
  EXPECT_TRUE(viewer_->indicator()->isAnimating());  // the neighbour decides
  EXPECT_EQ(ZAPictureDetailViewCell::showingImgContentRect(gfx::Image(), {320, 480}), gfx::Rect());
  EXPECT_EQ(ZAPictureDetailViewCell::showingImgContentRect(picture(640, 480), {320, 480}),
            gfx::Rect(0, 120, 320, 240));
  EXPECT_EQ(ZAPictureDetailViewCell::showingImgContentRect(picture(100, 60), {320, 480}),
            gfx::Rect(110, 210, 100, 60));
}

TEST_F(PictureViewersTest, DeletingTheCurrentLastPageSlidesTheOthersRightAndLaysOutAgain) {
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  viewer_->scrollToSelectedIndex(ui::IndexPath::forRow(4, 0), ui::IndexPath::forRow(4, 0));
  // Another page than the current one: nothing happens.
  viewer_->deletePictureAtIndex({ui::IndexPath::forRow(2, 0)}, true);
  EXPECT_EQ(viewer_->pageCount(), 5);
  auto before = viewer_->cellForIndexPath(ui::IndexPath::forRow(3, 0));
  double x = before->frame().x();
  source_->count = 4;
  viewer_->deletePictureAtIndex({ui::IndexPath::forRow(4, 0)}, true);
  EXPECT_EQ(before->frame().x(), x + 320);
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  EXPECT_EQ(viewer_->pageCount(), 4);
  EXPECT_EQ(viewer_->currentIndexPath().row, 3);
  viewer_->showDeleteIndicator(true);
  EXPECT_FALSE(viewer_->isUserInteractionEnabled());
  ASSERT_TRUE(viewer_->loadingView());
  EXPECT_EQ(viewer_->loadingView()->superview(), viewer_.get());
  bool says = false;
  for (const auto& v : viewer_->loadingView()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) says = says || label->text() == "正在删除";
  EXPECT_TRUE(says);
  EXPECT_FALSE(viewer_->indicator());  // the spinner is forgotten
}

TEST_F(PictureViewersTest, ATapReportsAndTogglesTheBars) {
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  EXPECT_FALSE(viewer_->barsShown());
  viewer_->toClickPicture();
  EXPECT_TRUE(viewer_->barsShown());
  EXPECT_EQ(source_->clicks, std::vector<int>{0});
  viewer_->setAutoClickShowBar(false);
  viewer_->toClickPicture();
  EXPECT_TRUE(viewer_->barsShown());
}

// Escape and the mouse's back button: a sheet over the viewer goes first; then a
// delegate that closes the viewer its own way does so, else the viewer closes
// itself. Fading out, it takes no more requests, as it takes no more touches.
TEST_F(PictureViewersTest, EscapeClosesTheViewerTheDelegatesWayOrItsOwn) {
  viewer_->showInWindowfromRect({}, gfx::Image(), ZAPictureDetailViewing::kAnimateFade);
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  source_->closesItself = true;
  // Escape goes to the key window, which is the viewer's own while it is up.
  auto escape = [] { return ui::Application::shared().keyWindowRef()->backOrCancel(); };
  EXPECT_TRUE(escape());
  EXPECT_EQ(source_->backs, std::vector<int>{0});
  EXPECT_NE(viewer_->superview(), nullptr);

  auto sheet =
      std::make_shared<ui::ActionSheet>("", nullptr, "取消", "", std::vector<std::string>{"保存照片"});
  sheet->showInView(*viewer_);
  source_->closesItself = false;
  EXPECT_TRUE(escape());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(source_->backs.size(), 1u);

  source_->events.clear();
  EXPECT_TRUE(escape());
  EXPECT_FALSE(escape());
  advance(ZAPictureDetailView::kAnimationSeconds + 0.1);
  EXPECT_EQ(source_->backs, (std::vector<int>{0, 0}));
  EXPECT_EQ(source_->events, (std::vector<std::string>{"willHide", "didHide"}));
  EXPECT_EQ(viewer_->superview(), nullptr);
  EXPECT_FALSE(escape());
}

class SinglePhotoTest : public PictureViewersTest {
 protected:
  void SetUp() override {
    PictureViewersTest::SetUp();
    services::PhotoLibrary::setRootOverride(pictures_.path());
    services::PhotoLibrary::setAuthorizationOverride(services::PhotoLibrary::Authorization::Authorized);
  }
  void TearDown() override {
    auto photo = ZAPhotoDetailView::shared();
    if (photo->isShowing()) photo->close();
    services::PhotoLibrary::setRootOverride(std::nullopt);
    services::PhotoLibrary::setAuthorizationOverride(std::nullopt);
    PictureViewersTest::TearDown();
  }
  static int savedFiles(const std::filesystem::path& root) {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) n += e.is_regular_file();
    return n;
  }
  testing_support::TempDir pictures_;
};

TEST_F(SinglePhotoTest, ZoomStopsAtThreeAndOddPicturesGetNoLayout) {
  ZAPhotoDetailView opener;
  opener.showPhotoWithImage(picture(1000, 100));  // a very wide photo: a thin band
  auto photo = ZAPhotoDetailView::shared();
  EXPECT_TRUE(photo->isShowing());
  EXPECT_EQ(photo->photoImageView().frame(), gfx::Rect(0, 224, 320, 32));
  photo->photoScrollView().setZoomScale(10);
  EXPECT_EQ(photo->photoScrollView().zoomScale(), ZAPhotoDetailView::kMaximumZoom);
  // Zoomed, the band is in view and its lower edge can be scrolled to.
  auto& scroller = photo->photoScrollView();
  const gfx::Rect band = photo->photoImageView().frame();
  const gfx::Rect seen = scroller.bounds();
  EXPECT_TRUE(seen.contains({band.midX(), band.midY()}));
  EXPECT_GE(scroller.maxContentOffset().y + scroller.bounds().height(), band.maxY());
  photo->setDisplayImage(picture(0, 0));
  EXPECT_TRUE(photo->photoImageView().isHidden());
  // A tap during the fade-in closes it; it ends hidden and is kept for the next photo.
  photo->close();
  advance(ZAPhotoDetailView::kFadeSeconds + 0.1);
  EXPECT_FALSE(photo->isShowing());
  EXPECT_EQ(ZAPhotoDetailView::shared(), photo);
}

// Escape cancels the save sheet first, then closes the photo as a tap does.
TEST_F(SinglePhotoTest, EscapeTakesTheSaveSheetThenThePhoto) {
  ZAPhotoDetailView opener;
  opener.showPhotoWithImage(picture(64, 48));
  auto photo = ZAPhotoDetailView::shared();
  advance(ZAPhotoDetailView::kFadeSeconds + 0.1);
  photo->longPressed();
  ASSERT_TRUE(photo->saveSheet());
  // Escape goes to the key window, which is the photo's own.
  auto escape = [] { return ui::Application::shared().keyWindowRef()->backOrCancel(); };
  EXPECT_TRUE(escape());
  EXPECT_FALSE(photo->saveSheet()->isVisible());
  EXPECT_TRUE(photo->isShowing());
  EXPECT_TRUE(escape());
  advance(ZAPhotoDetailView::kFadeSeconds + 0.1);
  EXPECT_FALSE(photo->isShowing());
  EXPECT_EQ(savedFiles(pictures_.path()), 0);
}

// Whatever window is key and however tall the screen, the photo's black window
// covers all of it (the status bar too), every time it opens.
TEST_F(SinglePhotoTest, ThePhotoCoversTheWholeScreenEveryTimeItOpens) {
  auto shell = std::make_shared<ui::Window>(gfx::Rect(0, 20, 320, 460));
  shell->setBounds({0, 20, 320, 460});
  shell->makeKeyAndVisible();
  ZAPhotoDetailView opener;
  for (gfx::Size screen : {ui::Screen::kSize480, ui::Screen::kSize568, ui::Screen::kSize480}) {
    SCOPED_TRACE(screen.height);
    ui::Screen::main().setSize(screen);
    opener.showPhotoWithImage(picture(640, 480));
    advance(ZAPhotoDetailView::kFadeSeconds + 0.1);
    auto photo = ZAPhotoDetailView::shared();
    ASSERT_TRUE(photo->isShowing());
    EXPECT_TRUE(photo->ownWindow().isKeyWindow());
    EXPECT_GT(photo->ownWindow().windowLevel(), ZAViewerWindow::kStatusBarLevel);
    EXPECT_EQ(photo->ownWindow().frame(), gfx::Rect({0, 0}, screen));
    EXPECT_EQ(photo->convertRectTo(photo->bounds(), nullptr), gfx::Rect({0, 0}, screen));
    EXPECT_EQ(photo->photoScrollView().frame(), gfx::Rect({0, 0}, screen));
    // The photo sits in the middle of this screen.
    EXPECT_EQ(photo->photoImageView().frame(), gfx::Rect(0, (screen.height - 240) / 2, 320, 240));
    photo->close();
    advance(ZAPhotoDetailView::kFadeSeconds + 0.1);
    EXPECT_FALSE(photo->isShowing());
    EXPECT_TRUE(shell->isKeyWindow());
  }
  window_->makeKeyWindow();
}

TEST_F(SinglePhotoTest, SavingSavesThePhotoOnScreen) {
  ZAPhotoDetailView opener;
  opener.showPhoto("http://img.tavelo.test/never-loaded.png");  // an address that never arrives
  opener.showPhotoWithImage(picture(64, 48));                   // then a picture given as it is
  auto photo = ZAPhotoDetailView::shared();
  photo->longPressed();
  ASSERT_TRUE(photo->saveSheet());
  EXPECT_EQ(photo->saveSheet()->buttonTitleAtIndex(photo->saveSheet()->firstOtherButtonIndex()), "保存照片");
  photo->saveSheet()->dismissWithClickedButtonIndex(photo->saveSheet()->firstOtherButtonIndex(), false);
  EXPECT_FALSE(photo->failureAlert());
  EXPECT_EQ(savedFiles(pictures_.path()), 1);
  // Refused access: the alert, nothing written.
  services::PhotoLibrary::setAuthorizationOverride(services::PhotoLibrary::Authorization::Denied);
  EXPECT_FALSE(photo->savePhoto());
  ASSERT_TRUE(photo->failureAlert());
  EXPECT_EQ(photo->failureAlert()->title(), "图片保存失败");
  EXPECT_EQ(savedFiles(pictures_.path()), 1);
}

}  // namespace
