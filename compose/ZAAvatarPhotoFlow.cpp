/*
 * Runs one avatar pick from start to finish. start() keeps the callbacks and launches the photo
 * flow, whose picture goes to crop(); the crop screen then answers through one of the two delegate
 * methods. Both close the crop screen before they call out.
 */
#include "compose/ZAAvatarPhotoFlow.h"

#include "compose/ComposerPhotoFlow.h"
#include "core/ZAUploadDataBase.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZAAvatarPhotoFlow);

void ZAAvatarPhotoFlow::start(const std::shared_ptr<ui::ViewController>& screen, Picked picked,
                              CropCancelled cropCancelled) {
  screen_ = screen;
  picked_ = std::move(picked);
  cropCancelled_ = std::move(cropCancelled);
  // The callback is bound weakly because this object owns the flow that receives it.
  photoFlow_ = ComposerPhotoFlow::create(
      screen,
      base::weakly(this, [](ZAAvatarPhotoFlow& self, const gfx::Image& picture) { self.crop(picture); }));
  photoFlow_->returnToCameraFromAlbum();
  photoFlow_->filterAlbumPicture();
  photoFlow_->start(false);
}

void ZAAvatarPhotoFlow::crop(const gfx::Image& picture) {
  auto screen = screen_.lock();
  // With the presenting screen gone, the picture is dropped and neither callback runs.
  if (!screen) return;
  ZEFrameShell::shared().resetContainerFrame();
  crop_ = std::make_shared<ZACropImageController>();
  crop_->setCropType(ZACropImageController::kAvatar, picture);
  crop_->setDelegate(base::sharedFrom<ZACropImageDelegate>(this));
  screen->presentViewController(crop_, true);
}

void ZAAvatarPhotoFlow::closeCrop() {
  // Dismisses only while the crop screen is the one presented, so another controller is left
  // alone.
  if (auto screen = screen_.lock(); screen && crop_ && screen->presentedViewController() == crop_)
    screen->dismissViewController(true);
  crop_.reset();
}

void ZAAvatarPhotoFlow::cropImageControllerCancel(ZACropImageController&) {
  closeCrop();
  if (cropCancelled_) cropCancelled_();
}

void ZAAvatarPhotoFlow::cropImageControllerSelectedResult(ZACropImageController&,
                                                          const base::DictionaryRef& result) {
  closeCrop();
  // A missing result or a null cropped image ends the pick without calling picked_.
  auto cropped =
      result ? ZAUploadDataBase::imageArgument(*result, ZACropImageController::kCroppedImage) : std::nullopt;
  if (cropped && !cropped->isNull() && picked_) picked_(*cropped);
}
