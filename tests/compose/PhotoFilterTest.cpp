// The photo filter screen and the picture chain of a composer: camera → photo
// filter screen → composer, with cancel going back to the camera.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CameraTestSupport.h"
#include "compose/ColorTrackingViewController.h"
#include "compose/ProcessPhotoController.h"
#include "compose/ZAWriteRecordController.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Renderer.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace camera_test {
namespace {

struct UseDelegate : ProcessPhotoDelegate {
  void useProcessPhoto(const base::DictionaryRef& result) override {
    // A null result, or an "image" entry of another type, leaves a null image but still counts as
    // a use.
    auto object = result ? result->get("image").objectAs<gfx::ImageObject>() : nullptr;
    image = object ? object->image() : gfx::Image();
    ++uses;
  }
  void cancelProcessPhoto() override { ++cancels; }
  gfx::Image image;
  int uses = 0, cancels = 0;
};

// A failed assertion here returns from this helper, not from the calling test, which carries on.
void render(ui::View& view, const std::string& name) {
  auto dir = testing_support::outputDir("compose");
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(view, dir / (name + ".png"), 2)));
}

class PhotoFilterTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
  }
  // This runs even when SetUp skipped the test, so `screen_` may still be null here.
  void TearDown() override {
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    screen_.reset();
    CameraTest::TearDown();
  }
  // The delegate and the output size are set once the screen exists, so they must be in place
  // before a test presses Use. The size passed on is the photo's own, which is what the picture
  // given to the delegate is measured against.
  void open(const gfx::Image& photo) {
    screen_ = ProcessPhotoController::processPhoto(photo, shell_->container, false);
    screen_->setDelegate(delegate_);
    screen_->setVideoFrameSize(photo.size());
    advance(0.6);
  }

  std::shared_ptr<ProcessPhotoController> screen_;
  std::shared_ptr<UseDelegate> delegate_ = std::make_shared<UseDelegate>();
};

// The expected frames are centred on the screen: (320 - 317) / 2 = 1.5 across in the first case,
// (568 - 474.45) / 2 = 46.775 down in the second. The 0.05 tolerance absorbs the rounding of such
// figures. A photo with no width cannot be fitted and gets the whole screen.
TEST(PhotoFilterFit, FilterViewFitsThePhotoAboveTheBar) {
  struct Case {
    gfx::Size screen, photo;
    gfx::Rect expected;
  } cases[] = {
      {{320, 480}, {640, 852}, {1.5, 0, 317.0, 480}},
      {{320, 568}, {640, 852}, {0, 46.78, 320, 474.45}},
      {{320, 480}, {0, 852}, {0, 0, 320, 480}},
  };
  for (const auto& c : cases) {
    gfx::Rect r = ProcessPhotoController::glViewFrame(c.screen, c.photo);
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 0.05);
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 0.05);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 0.05);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 0.05);
  }
}

TEST_F(PhotoFilterTest, UseRendersAtTheCallersSizeThroughTheChosenFilter) {
  gfx::Image photo = scene(1200, 1600);  // larger than the 1024 texture
  open(photo);
  EXPECT_TRUE(screen_->takePhotoControls()->filterViewVisible());
  EXPECT_EQ(screen_->takePhotoControls()->filterButton()->alpha(), 0);
  screen_->takePhotoControls()->setFilterIndex(2);  // black and white
  advance(0.6);
  render(*window_, "photo-filter");
  // No time is stepped after the press, so the delegate has to be called within it.
  screen_->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_EQ(delegate_->uses, 1);
  ASSERT_EQ(delegate_->image.pixelWidth(), 1200);
  ASSERT_EQ(delegate_->image.pixelHeight(), 1600);
  // Stored pixels are premultiplied, so the colour is restored before its channels are compared.
  // Equal red, green and blue mean grey, which shows that the chosen filter reached the full-size
  // picture and not just the preview.
  gfx::Rgba8 c = gfx::unpremultiply(delegate_->image.pixel(600, 1500));
  EXPECT_EQ(c.r, c.g);
  EXPECT_EQ(c.g, c.b);
  EXPECT_TRUE(shell_->container->presentedViewController());  // the caller closes it
}

TEST_F(PhotoFilterTest, MaskGesturesRedrawThePreview) {
  // The mask is switched on before the screen opens, so `before` is already drawn with these
  // settings and differs from `during` by the gesture alone.
  GLProcessConfig::sharedInstance().setIsDepthEnabled(true);
  GLProcessConfig::sharedInstance().setDepthType(0);
  open(scene(320, 426));
  auto gl = screen_->glView();
  const gfx::Image before = gl->presentedImage();
  // One finger pans the mask's centre: the preview shows its range at once.
  auto touch = window_->beginTouch({160, 200});
  window_->moveTouch(touch, {160, 230});
  window_->moveTouch(touch, {120, 300});
  EXPECT_TRUE(GLProcessConfig::sharedInstance().isDisplayDepthRange());
  const gfx::Image during = gl->presentedImage();
  // One differing pixel is enough here. The grid below asks for a broader change: it probes 30
  // rows by 20 columns, 600 points, and more than 20 of them must differ.
  EXPECT_NE(during.pixels(), before.pixels());
  int changed = 0;
  for (int y = 0; y < 480; y += 16)
    for (int x = 0; x < 320; x += 16) changed += during.pixel(x, y) != before.pixel(x, y);
  EXPECT_GT(changed, 20);
  window_->endTouch(touch);
  EXPECT_FALSE(GLProcessConfig::sharedInstance().isDisplayDepthRange());
  render(*window_, "photo-filter-mask");
}

// Starts each test with a signed-in user, one camera and a record composer presented on the
// shell's container. The camera, filter and album screens are then presented from the composer, so
// `presented()` looks there and not at the container.
struct RecordComposerChain : CameraTest {
  void SetUp() override {
    CameraTest::SetUp();
    if (!ProcessGLView::sharedProcessGLView()) GTEST_SKIP() << "no OpenGL ES";
    signIn("10001");
    useCameras(1);
    composer_ =
        ZAWriteRecordController::presentFromController(shell_->container, ZAWriteRecordController::kRecord);
    advance(0.4);
  }
  void TearDown() override {
    if (shell_->container->presentedViewController()) shell_->container->dismissViewController(false);
    composer_.reset();
    CameraTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> presented() {
    // Gives null both when nothing is presented and when the screen is of another type, so a check
    // on it also tells which step of the chain is showing.
    return std::dynamic_pointer_cast<T>(composer_->presentedViewController());
  }
  // The camera opened from the composer, a frame shown and the shutter pressed.
  void shoot() {
    // The camera must already be up, since this helper does not open it. If it is not, only the
    // helper ends, and the caller's next check on the filter screen fails too.
    auto camera = presented<ColorTrackingViewController>();
    ASSERT_TRUE(camera);
    advance(0.6);
    // Unlike `advance()`, this moves the clock without running the loop. The frame is delivered at
    // the new time and the loop run below handles it, while `f` is still in scope.
    clock_->advance(0.05);
    Frame f = frameFromUprightImage(scene(240, 320));
    devices_[0]->deliver(f.view());
    base::RunLoop::current().runUntilIdle();
    // The cast is unchecked, so the shutter's tag must belong to a button in this view.
    static_cast<ui::Button*>(camera->bgView().viewWithTag(ColorTrackingViewController::kShutterTag))
        ->sendActionsForControlEvents(ui::kTouchUpInside);
    advance(0.6);
  }
  std::shared_ptr<ZAWriteRecordController> composer_;
};

TEST_F(RecordComposerChain, CancelGoesBackToTheCameraAndUseGivesTheComposerThePicture) {
  composer_->toPhoto();
  shoot();
  auto filter = presented<ProcessPhotoController>();
  ASSERT_TRUE(filter);
  // The size is that of the upright picture, 240 by 320, although the camera frame itself lies on
  // its side.
  EXPECT_EQ(filter->videoFrameSize(), (gfx::Size{240, 320}));
  filter->cancelButton().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.4);
  ASSERT_TRUE(presented<ColorTrackingViewController>());
  // `toPhoto()` is not called again: the camera that cancel brought back must be able to take a
  // second picture.
  shoot();
  filter = presented<ProcessPhotoController>();
  ASSERT_TRUE(filter);
  filter->useButton().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(1);
  EXPECT_FALSE(composer_->presentedViewController());
  EXPECT_FALSE(composer_->recordPicBg().isHidden());
}

TEST_F(RecordComposerChain, TheCamerasAlbumButtonOpensTheAlbumPicker) {
  composer_->toPhoto();
  auto camera = presented<ColorTrackingViewController>();
  ASSERT_TRUE(camera);
  advance(0.6);
  static_cast<ui::Button*>(camera->bgView().viewWithTag(ColorTrackingViewController::kAlbumTag))
      ->sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.6);
  // The two checks belong together: the camera is no longer on top, yet something is still
  // presented, so it was replaced and not merely closed. The type of the new screen is not
  // checked.
  EXPECT_FALSE(presented<ColorTrackingViewController>());
  EXPECT_TRUE(composer_->presentedViewController());
}

}  // namespace
}  // namespace camera_test
