// The camera screen and its controls with a test-double camera: the preview of a
// test frame, the shutter's photo and its size and orientation, the blink, the
// "no camera" notice, cancel, the filter panel's choice kept in the preferences,
// the depth button and the control layout. Screens are written as PNGs to
// build/test-output/compose/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CameraTestSupport.h"
#include "compose/ColorTrackingViewController.h"
#include "compose/ProcessGLView.h"
#include "platform/base/Preferences.h"
#include "platform/gfx/ImageObject.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/media/GLContext.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace camera_test {
namespace {

// Records what the screen reports, so a test can press a button and then read the counts and the
// last photo.
struct PickerDelegate : ZECameraPhotoPickerDelegate {
  void cameraDidFinishPicking(ui::ViewController&, const base::DictionaryRef& info) override {
    ++picks;
    // A null dictionary, or an entry that yields no ImageObject, leaves an empty image behind
    // while the pick is still counted.
    auto object = info ? info->get("image").objectAs<gfx::ImageObject>() : nullptr;
    photo = object ? object->image() : gfx::Image();
  }
  void cameraDidCancel(ui::ViewController&) override { ++cancels; }
  void onselectAlbum(ui::ViewController&) override { ++albums; }
  int picks = 0, cancels = 0, albums = 0;
  gfx::Image photo;
};

// Counts the redraw requests of the controls; the mask gestures are ignored. The controls get its
// bare address, so it must not die while they may still call it.
struct RedrawCounter : ZETakePhotoDelegate {
  void photoConfigChanged() override { ++changes; }
  void onMaskPinch(ui::GestureRecognizer&) override {}
  void onMaskPan(ui::GestureRecognizer&) override {}
  int changes = 0;
};

// Compares within 1e-6 instead of exactly, because the frame of a turned button can carry rounding
// from the rotation.
void expectFrame(const ui::View& view, const gfx::Rect& r) {
  const gfx::Rect f = view.frame();
  EXPECT_NEAR(f.origin.x, r.origin.x, 1e-6);
  EXPECT_NEAR(f.origin.y, r.origin.y, 1e-6);
  EXPECT_NEAR(f.size.width, r.size.width, 1e-6);
  EXPECT_NEAR(f.size.height, r.size.height, 1e-6);
}

// Writes the view at two pixels a point. A failed ASSERT here leaves only this helper; the calling
// test goes on.
void render(ui::View& view, const std::string& name) {
  auto dir = testing_support::outputDir("compose");
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(view, dir / (name + ".png"), 2)));
}

// Opens the real camera screen over the fake devices. A test that wants a camera calls
// useCameras() before open(); without that call SetUp() has left none installed.
class CameraScreenTest : public CameraTest {
 protected:
  // The screen is closed and released first, because the base class then waits for the shared
  // camera to stop and purges it.
  void TearDown() override {
    if (camera_) {
      camera_->dismissViewController(false);
      camera_.reset();
    }
    CameraTest::TearDown();
  }
  // The delegate and both switches are set after presenting but before the clock moves, so they
  // are in place when the delayed set-up runs.
  void open(bool album = true, bool depth = true) {
    camera_ = ColorTrackingViewController::presentFromController(shell_->container, false);
    camera_->setDelegate(delegate_);
    camera_->setBSupportAlbum(album);
    camera_->setBSupportDepth(depth);
    advance(0.6);  // set-up after 0.1 s, the preview fades in over 0.5 s
  }
  // A frame from the camera's own thread, through the session to the screen.
  void deliver(const Frame& frame) {
    // Moving the clock first gives two deliveries in a row different times.
    advance(0.05);
    // Needs at least one installed camera. The view only borrows the frame's bytes; a temporary
    // frame passed in lives until deliver() returns, so it also covers the run loop's work below.
    devices_[0]->deliver(frame.view());
    base::RunLoop::current().runUntilIdle();
  }
  // The cast is unchecked, so the tag must belong to a button. Labels and the shutter's icon are
  // fetched as plain views with viewWithTag().
  ui::Button* bar(int tag) { return static_cast<ui::Button*>(camera_->bgView().viewWithTag(tag)); }
  void press(int tag) { bar(tag)->sendActionsForControlEvents(ui::kTouchUpInside); }

  std::shared_ptr<ColorTrackingViewController> camera_;
  std::shared_ptr<PickerDelegate> delegate_ = std::make_shared<PickerDelegate>();
};

TEST_F(CameraScreenTest, WithoutACameraTheScreenSaysSoAndTheShutterDoesNothing) {
  open();
  EXPECT_FALSE(camera_->noCameraLabel().isHidden());
  EXPECT_EQ(camera_->noCameraLabel().text(), ColorTrackingViewController::kNoCameraText);
  render(*window_, "camera-no-camera");
  press(ColorTrackingViewController::kShutterTag);
  EXPECT_EQ(delegate_->picks, 0);
}

TEST_F(CameraScreenTest, TheBarHidesTheRestingPanelAndLeavesTheOpenPanelsTitlesFree) {
  open();
  auto* controls = camera_->takePhotoContros();
  ASSERT_TRUE(controls);
  // At rest the panel lies behind the bar, which shows none of it: the bar looks the
  // same with the panel taken away.
  gfx::Rect bar = camera_->bgView().frame();
  // At scale 2 the 320-point window is 640 pixels wide, so the bar's top and bottom are doubled
  // below to find its pixel rows.
  gfx::Image withPanel = ui::Renderer::renderToImage(*window_, 2);
  controls->filterSelectorLayout()->setHidden(true);
  gfx::Image without = ui::Renderer::renderToImage(*window_, 2);
  // The panel has to be back before the second half of the test opens it.
  controls->filterSelectorLayout()->setHidden(false);
  int differing = 0;
  for (int y = static_cast<int>(bar.y() * 2); y < static_cast<int>(bar.maxY() * 2); ++y)
    for (int x = 0; x < 640; ++x) differing += withPanel.pixel(x, y) != without.pixel(x, y);
  EXPECT_EQ(differing, 0);

  controls->onFilterButtonClicked();
  advance(0.5);
  render(*window_, "camera-filters");
  ui::View* shutter = camera_->bgView().viewWithTag(ColorTrackingViewController::kShutterTag);
  ASSERT_TRUE(shutter);
  // The shutter sits in the bar and the titles in a scroll view, so both are converted to window
  // coordinates before they are compared.
  gfx::Rect shutterFrame = shutter->convertRectTo(shutter->bounds(), window_.get());
  int titles = 0;
  for (const auto& entry : controls->filterScrollView().subviews()) {
    // The scroll view also holds views that are not filters, such as the selection mark.
    auto* filter = dynamic_cast<FilterImageView*>(entry.get());
    if (!filter) continue;
    ++titles;
    gfx::Rect title = filter->myTitle().convertRectTo(filter->myTitle().bounds(), window_.get());
    // The comparisons are strict, so rectangles that only share an edge do not overlap: a title
    // ending at y 400 clears a shutter starting at 400.
    bool overlaps = title.x() < shutterFrame.maxX() && shutterFrame.x() < title.maxX() &&
                    title.y() < shutterFrame.maxY() && shutterFrame.y() < title.maxY();
    EXPECT_FALSE(overlaps) << filter->myTitle().text();
  }
  // Without this count an empty scroll view would pass, as the loop would have compared nothing.
  EXPECT_EQ(titles, 10);
}

TEST_F(CameraScreenTest, ShutterBeforeTheFirstFrameIsIgnored) {
  useCameras(1);
  open();
  ASSERT_TRUE(ColorTrackingCamera::sharedInstance().isRunning());
  press(ColorTrackingViewController::kShutterTag);
  EXPECT_EQ(delegate_->picks, 0);
  // Taking a photo without a flash stops the camera, so a running camera shows that the press had
  // no effect at all.
  EXPECT_TRUE(ColorTrackingCamera::sharedInstance().isRunning());
}

TEST_F(CameraScreenTest, StartingTheCameraAgainKeepsTheScreenItsDelegate) {
  useCameras(1);
  open();
  // open() has already started the camera, so this is a second start on a running one.
  camera_->setCamera(true);
  EXPECT_EQ(ColorTrackingCamera::sharedInstance().delegate(), camera_.get());
  camera_->setCamera(false);
  EXPECT_EQ(ColorTrackingCamera::sharedInstance().delegate(), nullptr);
}

TEST_F(CameraScreenTest, PreviewAndPhotoOfATestFrame) {
  if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
  useCameras(2);
  open();
  // The switch button is expected because two cameras are installed.
  EXPECT_NE(camera_->takePhotoContros()->switchButton(), nullptr);
  EXPECT_EQ(camera_->takePhotoContros()->flashButton(), nullptr);  // no flash on this camera
  deliver(frameFromUprightImage(scene(640, 852)));                 // an 852 × 640 frame
  EXPECT_TRUE(camera_->noCameraLabel().isHidden());
  // The width is that of the frame as delivered, lying on its side; the photo below comes out
  // upright again at 640 × 852.
  EXPECT_EQ(camera_->frameWidth(), 852);
  render(*window_, "camera-preview");
  // A choice other than 0 gives the check after the photo something to see reset.
  camera_->takePhotoContros()->setFilterIndex(4);
  camera_->takePhotoContros()->onFilterButtonClicked();
  advance(0.5);
  // The preview is drawn from frames, so a new one is sent after the filter is chosen and the
  // panel has opened.
  deliver(frameFromUprightImage(scene(640, 852)));
  render(*window_, "camera-preview-filter-panel");

  press(ColorTrackingViewController::kShutterTag);
  ASSERT_EQ(delegate_->picks, 1);
  EXPECT_EQ(delegate_->photo.pixelWidth(), 640);
  EXPECT_EQ(delegate_->photo.pixelHeight(), 852);
  // Every way out leaves no filter and no mask behind; without a flash the camera stops at once.
  EXPECT_EQ(GLProcessConfig::sharedInstance().filter(), 0);
  EXPECT_EQ(GLProcessConfig::sharedInstance().depthType(), GLProcessConfig::kNoDepth);
  EXPECT_FALSE(ColorTrackingCamera::sharedInstance().isRunning());
  EXPECT_EQ(ColorTrackingCamera::sharedInstance().delegate(), nullptr);
}

TEST_F(CameraScreenTest, LandscapeTurnsTheBarAndThePhoto) {
  if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
  useCameras(1);
  open(/*album=*/false);
  ui::Device::setOrientation(ui::Device::kLandscapeLeft);
  deliver(frameFromUprightImage(scene(64, 85)));
  auto* cancelLabel = camera_->bgView().viewWithTag(ColorTrackingViewController::kCancelLabelTag);
  auto* albumLabel = camera_->bgView().viewWithTag(ColorTrackingViewController::kAlbumLabelTag);
  ASSERT_TRUE(cancelLabel && albumLabel);
  EXPECT_FALSE(cancelLabel->isHidden());
  EXPECT_TRUE(albumLabel->isHidden());  // no album button offered
  // In landscape the words stand in the separate label, so the button's own title is empty.
  EXPECT_EQ(bar(ColorTrackingViewController::kCancelTag)->title(ui::kStateNormal), "");
  auto* icon = camera_->bgView().viewWithTag(ColorTrackingViewController::kShutterIconTag);
  // In an affine transform b is the sine of the angle, so 1 means 90 degrees. Only the 0.05 s of
  // deliver() has passed since the turn.
  EXPECT_NEAR(icon->transform().b, 1, 1e-9);  // a quarter turn, at once
  EXPECT_EQ(camera_->takePhotoContros()->deviceOrientaion(), 3);
  // Face up changes nothing; upright again brings the titles back.
  ui::Device::setOrientation(ui::Device::kFaceUp);
  deliver(frameFromUprightImage(scene(64, 85)));
  EXPECT_EQ(camera_->takePhotoContros()->deviceOrientaion(), 3);
  ui::Device::setOrientation(ui::Device::kLandscapeLeft);
  deliver(frameFromUprightImage(scene(64, 85)));
  press(ColorTrackingViewController::kShutterTag);
  ASSERT_EQ(delegate_->picks, 1);
  // The upright 64 × 85 scene travels as an 85 × 64 frame. Held in landscape, the photo keeps that
  // shape instead of being turned back to 64 × 85.
  EXPECT_EQ(delegate_->photo.pixelWidth(), 85);
  EXPECT_EQ(delegate_->photo.pixelHeight(), 64);
}

TEST_F(CameraScreenTest, FlashOnBlinksThenStopsAndCancelCloses) {
  if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
  useCameras(1, /*flash=*/true);
  open();
  ASSERT_NE(camera_->takePhotoContros()->flashButton(), nullptr);
  camera_->takePhotoContros()->onLightClick();
  ASSERT_TRUE(ColorTrackingCamera::sharedInstance().isFlashOn());
  deliver(frameFromUprightImage(scene(24, 32)));
  press(ColorTrackingViewController::kShutterTag);
  EXPECT_EQ(delegate_->picks, 1);  // the photo comes first, the blink after it
  EXPECT_TRUE(ColorTrackingCamera::sharedInstance().isRunning());
  // The two checks bracket the end of the blink: the camera still runs 0.62 s after the press and
  // has stopped by 0.67 s.
  advance(0.62);
  EXPECT_TRUE(ColorTrackingCamera::sharedInstance().isRunning());
  advance(0.05);
  EXPECT_FALSE(ColorTrackingCamera::sharedInstance().isRunning());
  // "1,1,0,1,0,1,1,1,1,1,1,1", only the changes reach the device, then the torch goes off.
  EXPECT_EQ(devices_[0]->torchHistory, std::vector<int>({1, 0, 1, 0, 1, 0}));

  // The first screen is dismissed before open() replaces the only pointer the fixture has to it.
  camera_->dismissViewController(false);
  open();
  press(ColorTrackingViewController::kCancelTag);
  advance(0.4);
  // Exactly one: neither the photo nor the dismissal above may report a cancel.
  EXPECT_EQ(delegate_->cancels, 1);
  EXPECT_FALSE(shell_->container->presentedViewController());
}

TEST_F(CameraScreenTest, AClosedCameraGivesBackItsGLViewAndContext) {
  if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
  useCameras(1);
  open();
  deliver(frameFromUprightImage(scene(64, 85)));
  // Weak pointers watch the view and the context without keeping them alive.
  std::weak_ptr<ProcessGLView> view = camera_->glView();
  std::weak_ptr<media::GLContext> context = media::GLContext::shared();
  // If the view were gone already, the check after closing would pass without proving anything.
  ASSERT_FALSE(view.expired());
  press(ColorTrackingViewController::kCancelTag);
  advance(0.4);
  ASSERT_FALSE(shell_->container->presentedViewController());
  // The fixture's own reference has to go too, and the run loop is then drained so that queued
  // work holding the screen can finish.
  camera_.reset();
  base::RunLoop::current().runUntilIdle();
  EXPECT_TRUE(view.expired());
  EXPECT_TRUE(context.expired());
  // The next camera opens a context of its own and shows its preview again.
  open();
  deliver(frameFromUprightImage(scene(64, 85)));
  ASSERT_TRUE(camera_->glView());
  EXPECT_FALSE(camera_->glView()->presentedImage().isNull());
  EXPECT_TRUE(camera_->noCameraLabel().isHidden());
}

TEST_F(CameraScreenTest, FilterChoiceLastsThroughThePreferences) {
  auto& prefs = base::Preferences::standard();
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  RedrawCounter counter;
  {
    // The inner scope destroys these controls, so the next ones must find the choice by
    // themselves.
    auto controls = std::make_shared<ZETakePhotoControls>(root);
    controls->setDelegate(&counter);
    controls->setFilterIndex(9);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(prefs.getInt(ZETakePhotoControls::kFilterIndexKey), 9);
    auto* mark = controls->filterScrollView().viewWithTag(ZETakePhotoControls::kSelectionMarkTag);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->frame().origin.x, 600);
    controls->setFilterIndex(9);  // the same entry: the mark moves, nothing changes
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(controls->filterScrollView().contentSize().width, 679);
    controls->setDelegate(nullptr);
  }
  GLProcessConfig::sharedInstance().reset();  // as the camera screen does when it closes
  {
    // The config was reset in between, so the 9 can only come from the stored preference; the new
    // controls also hand it on to the config.
    auto controls = std::make_shared<ZETakePhotoControls>(root);
    EXPECT_EQ(controls->filterIndex(), 9);
    EXPECT_EQ(GLProcessConfig::sharedInstance().filter(), 9);
  }
  // 13 lies past the ten entries, -1 before them, and 1 << 40 does not fit a 32-bit int. Each must
  // fall back to entry 0 in both the controls and the config.
  for (std::int64_t damaged : {std::int64_t{13}, std::int64_t{-1}, std::int64_t{1} << 40}) {
    EXPECT_TRUE(prefs.set(ZETakePhotoControls::kFilterIndexKey, base::Value(damaged)));
    auto controls = std::make_shared<ZETakePhotoControls>(root);
    EXPECT_EQ(controls->filterIndex(), 0) << damaged;
    EXPECT_EQ(GLProcessConfig::sharedInstance().filter(), 0) << damaged;
  }
}

TEST_F(CameraScreenTest, DepthButtonCyclesAndShowsTheRangeForHalfASecond) {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  auto controls = std::make_shared<ZETakePhotoControls>(root);
  RedrawCounter counter;
  controls->setDelegate(&counter);
  auto& config = GLProcessConfig::sharedInstance();
  // SetUp() switches depth off, so the test turns it on before clicking.
  config.setIsDepthEnabled(true);
  // SetUp() leaves kNoDepth; the first click goes from there to 0, the next to 1, then 2.
  for (int expected : {0, 1, 2}) {
    controls->onDepthFieldClicked();
    EXPECT_EQ(config.depthType(), expected);
    EXPECT_TRUE(config.isDisplayDepthRange());
    // Just past the half second, so each range is gone before the next click and reports its own
    // end: 3 clicks × 2 calls give the 6 below.
    advance(0.52);
    EXPECT_FALSE(config.isDisplayDepthRange());
  }
  EXPECT_EQ(counter.changes, 6);  // each change and each end of its preview
  // The counter is declared after the controls and so dies before them; clearing the delegate
  // leaves them no pointer to it.
  controls->setDelegate(nullptr);
}

TEST_F(CameraScreenTest, ControlLayoutByPanelAndOrientation) {
  // Two cameras with a flash make both the switch and the flash button exist, and they must be
  // installed before the controls are built.
  useCameras(2, true);
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  auto controls = std::make_shared<ZETakePhotoControls>(root);
  controls->onFilterButtonClicked();
  advance(0.4);
  EXPECT_EQ(controls->filterButton()->frame().origin.y, 294);
  // The right edge is 247 + 63 = 310, ten points inside the 320-point root.
  EXPECT_EQ(controls->filterBtnPosition(true), gfx::Rect(247, 294, 63, 33));
  controls->setDeviceOrientaion(3);
  // Width and height swap, but the top right corner stays: 277 + 33 = 310, as 247 + 63 does
  // upright.
  expectFrame(*controls->switchButton(), {277, 10, 33, 63});
  EXPECT_NEAR(controls->flashButton()->transform().b, 1, 1e-9);
  controls->setDeviceOrientaion(5);  // anything else counts as upright
  expectFrame(*controls->switchButton(), {247, 10, 63, 33});
  // With the panel open the depth button shares the filter button's y of 294, at the left margin.
  expectFrame(*controls->depthFieldButton(), {10, 294, 40, 33});
}

}  // namespace
}  // namespace camera_test
