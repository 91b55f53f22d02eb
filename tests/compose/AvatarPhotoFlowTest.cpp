// The avatar photo chain of the profile completion: the camera, the album that goes
// back to the camera when cancelled, the filter, then the square crop.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "account/ComplementInfoViewController.h"
#include "compose/AlbumListPickerController.h"
#include "compose/ComposerPhotoFlow.h"
#include "compose/ProcessPhotoController.h"
#include "compose/ZAAvatarPhotoFlow.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"

namespace {

// Walks the avatar photo chain from the form's header click to the picture kept for upload. The
// form sits in a navigation controller inside the test window, and the tests call the chain's
// callbacks themselves, handing in a ready asset, filtered image and crop result. Each step needs
// the screen before it, so advance runs between them to let presentations and dismissals finish.
class AvatarPhotoFlowTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    form_ = std::make_shared<ComplementInfoViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(form_);
    navigation_->view()->setFrame({0, 0, 320, 480});
    window_->addSubview(navigation_->view());
    advance(0.1);
  }
  std::shared_ptr<ZAAvatarPhotoFlow> chain() {
    return std::dynamic_pointer_cast<ZAAvatarPhotoFlow>(form_->avatarPhotos());
  }
  // Tells the camera by exclusion: the album comes inside a navigation controller and the filter
  // is a ProcessPhotoController, so another non-null screen counts as the camera.
  static bool isCamera(const std::shared_ptr<ui::ViewController>& screen) {
    return screen && !std::dynamic_pointer_cast<ui::NavigationController>(screen) &&
           !std::dynamic_pointer_cast<ProcessPhotoController>(screen);
  }
  // Up to the crop screen, the photo chosen in the album.
  std::shared_ptr<ZACropImageController> toCrop() {
    // Starts a new round each time, so the earlier round must be closed before this is called.
    form_->headerLogoClicked();
    auto photos = chain()->photoFlow();
    photos->onselectAlbum(*photos->picker());
    advance(0.5);
    // This picker is never presented; the callback just needs one to refer to.
    AlbumListPickerController picker;
    photos->albumPickerDidFinishPicking(
        picker,
        base::Dictionary::make({{AlbumListPickerController::kAssetsKey,
                                 base::Array::make({base::Value(std::static_pointer_cast<base::Object>(
                                     std::make_shared<services::PhotoAsset>(photo_, true)))})}}));
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ProcessPhotoController>(photos->picker())) << "through the filter";
    // Stands in for the filter's own result, a 300 by 200 image under the key the flow reads.
    photos->useProcessPhoto(base::Dictionary::make(
        {{"image", base::Value(gfx::ImageObject::make(gfx::Image::create(300, 200)))}}));
    advance(0.5);
    return chain()->cropScreen();
  }

  std::shared_ptr<ComplementInfoViewController> form_;
  std::shared_ptr<ui::NavigationController> navigation_;
  // Just the path; the test writes the JPEG there before the chain uses it.
  std::filesystem::path photo_ = home_ / "a.jpg";
};

TEST_F(AvatarPhotoFlowTest, CameraAlbumFilterAndCropGiveTheAvatarToUpload) {
  ASSERT_TRUE(base::FileUtil::writeAtomically(photo_, *gfx::Image::create(300, 200).encodeJpeg(80)));
  form_->headerLogoClicked();
  ASSERT_TRUE(chain());
  auto photos = chain()->photoFlow();
  ASSERT_TRUE(isCamera(photos->picker())) << "the camera first";
  EXPECT_EQ(form_->presentedViewController(), photos->picker());

  // The album, cancelled, gives the camera back.
  photos->onselectAlbum(*photos->picker());
  advance(0.5);
  // Checks that the album really replaced the camera, otherwise the camera check after the cancel
  // would prove nothing.
  ASSERT_TRUE(std::dynamic_pointer_cast<ui::NavigationController>(form_->presentedViewController()));
  AlbumListPickerController picker;
  photos->albumPickerDidCancel(picker);
  advance(0.5);
  EXPECT_TRUE(isCamera(form_->presentedViewController()));
  form_->dismissViewController(false);
  // Ends this first round from the camera, so toCrop can begin again at the header click.
  photos->cameraDidCancel(*photos->picker());
  advance(0.5);

  // A cancelled crop forgets the photo; the avatar keeps its picture.
  auto crop = toCrop();
  ASSERT_TRUE(crop);
  EXPECT_EQ(form_->presentedViewController(), crop);
  EXPECT_EQ(crop->cropType(), ZACropImageController::kAvatar);
  // A picture is set beforehand so that finding none after the cancel proves it was cleared, not
  // merely never set.
  form_->setUserSelectedHeaderImage(gfx::Image::create(10, 10));
  chain()->cropImageControllerCancel(*crop);
  advance(0.5);
  EXPECT_FALSE(form_->presentedViewController());
  EXPECT_FALSE(form_->userSelectedHeaderImage());

  // A confirmed crop shows its picture and keeps it to upload.
  crop = toCrop();
  ASSERT_TRUE(crop);
  // The 120 by 120 result differs from the 300 by 200 source and the 10 by 10 picture set earlier,
  // so the size alone shows which image arrived.
  chain()->cropImageControllerSelectedResult(
      *crop, base::Dictionary::make({{ZACropImageController::kCroppedImage,
                                      base::Value(gfx::ImageObject::make(gfx::Image::create(120, 120)))}}));
  advance(0.5);
  EXPECT_FALSE(form_->presentedViewController());
  ASSERT_TRUE(form_->userSelectedHeaderImage());
  EXPECT_EQ(form_->userSelectedHeaderImage()->size(), (gfx::Size{120, 120}));
  // The icon on the form and the picture kept for upload are separate results of the same crop, so
  // both are checked.
  EXPECT_EQ(form_->headerIconView().image().size(), (gfx::Size{120, 120}));
}

}  // namespace
