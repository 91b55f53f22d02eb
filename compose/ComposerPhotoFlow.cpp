/*
 * Leads the user through camera, album and filter screens over the composer and ends in a callback
 * with the chosen picture or pictures. start() opens the first screen, and the delegate calls of
 * each screen decide the next one. Single pictures end in useProcessPhoto, wrapped in a dictionary
 * under "image" whichever screen they come from, while several album pictures go straight to their
 * own handler. picker_ follows the current screen, and the composer is held weakly, so steps that
 * present something first check that it still exists.
 */
#include "compose/ComposerPhotoFlow.h"

#include "compose/ComposerPickers.h"
#include "platform/base/ClassRegistry.h"
#include "platform/gfx/ImageObject.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

namespace {

// The camera for one picture; null when there is no camera.
std::shared_ptr<ui::ViewController> presentCamera(const std::shared_ptr<ui::ViewController>& from,
                                                  std::weak_ptr<ZECameraPhotoPickerDelegate> delegate,
                                                  bool animated) {
  auto camera = base::ClassRegistry::createAs<ZECameraPresenting>("ColorTrackingViewController");
  if (!camera) return nullptr;
  ZECameraPresenting::Options options;
  options.animated = animated;
  return camera->presentFromController(from, std::move(delegate), options);
}

// The album picker for one picture; answers the screen it presented.
std::shared_ptr<ui::ViewController> presentSingleAlbumPicker(
    const std::shared_ptr<ui::ViewController>& from, std::weak_ptr<ZEAlbumPhotoPickerDelegate> delegate) {
  // The picker is configured after it is presented, and the answer is read back from `from`, so
  // picker_ holds the screen actually presented there.
  auto picker = AlbumListPickerController::presentFromController(from);
  picker->setDelegate(std::move(delegate));
  picker->setBSingleImage(true);
  return from->presentedViewController();
}

// The album picker's choice, read at full resolution, as the filter's result
// dictionary; null when nothing usable was chosen.
base::DictionaryRef firstAlbumPicture(const base::DictionaryRef& info) {
  if (!info) return nullptr;
  const auto& assets = info->get(AlbumListPickerController::kAssetsKey).arrayValue();
  if (!assets || assets->empty()) return nullptr;
  // Only the first asset counts here, since this serves the single-picture way. It is wrapped like
  // a filter result so that useProcessPhoto and pictureOf can take it unchanged.
  auto asset = assets->at(0).objectAs<services::PhotoAsset>();
  if (!asset) return nullptr;
  return base::Dictionary::make(
      {{"image", base::Value(gfx::ImageObject::make(asset->fullResolutionImage()))}});
}

}  // namespace

std::shared_ptr<ComposerPhotoFlow> ComposerPhotoFlow::create(
    const std::shared_ptr<ui::ViewController>& composer, PictureHandler onPicture) {
  // The constructor is private, so std::make_shared cannot reach it. The flow must be owned by a
  // shared_ptr, because weak_from_this() is what its screens get as their delegate.
  return std::shared_ptr<ComposerPhotoFlow>(new ComposerPhotoFlow(composer, std::move(onPicture)));
}

ComposerPhotoFlow::ComposerPhotoFlow(const std::shared_ptr<ui::ViewController>& composer,
                                     PictureHandler onPicture)
    : composer_(composer), onPicture_(std::move(onPicture)) {}

void ComposerPhotoFlow::start(bool animated) {
  auto composer = composer_.lock();
  if (!composer) return;
  auto camera = presentCamera(composer, weak_from_this(), animated);
  if (!camera) {
    // Marks that this album was not reached from the camera. Were it still true with
    // returnToCameraFromAlbum() on, a cancel would call start() again and, without a camera,
    // reopen the album each time.
    albumFromCamera_ = false;
    openAlbumPicker();
    return;
  }
  picker_ = camera;
}

// Several pictures need both a limit above 1 and a handler; otherwise the single-picture way
// stays. openAlbumPicker and albumPickerDidFinishPicking make the same test separately, so set
// this before the picker opens, or its answer is read in the other mode.
void ComposerPhotoFlow::allowSeveralAlbumPictures(int max, PicturesHandler onPictures) {
  albumLimit_ = max;
  onPictures_ = std::move(onPictures);
}

void ComposerPhotoFlow::openAlbumPicker() {
  auto composer = composer_.lock();
  if (!composer) return;
  if (albumLimit_ <= 1 || !onPictures_) {
    picker_ = presentSingleAlbumPicker(composer, weak_from_this());
    return;
  }
  auto picker = AlbumListPickerController::presentFromController(composer);
  picker->setDelegate(weak_from_this());
  picker->setBSingleImage(false);
  picker->setMaxSelectPhoto(albumLimit_);
  picker_ = composer->presentedViewController();
}

void ComposerPhotoFlow::onselectAlbum(ui::ViewController& camera) {
  albumFromCamera_ = true;
  // The camera goes without animation first, because the album picker is presented over the same
  // composer right after.
  camera.dismissViewController(false);
  openAlbumPicker();
}

void ComposerPhotoFlow::cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) {
  if (composer_.expired()) return;
  camera.dismissViewController(false);
  openFilter(composer_pickers::pictureOf(info));
}

void ComposerPhotoFlow::openFilter(const gfx::Image& picture) {
  auto composer = composer_.lock();
  if (!composer) return;
  picker_ = composer_pickers::filterPicture(picture, composer, weak_from_this());
  // Without a filter screen the picture is wrapped as if the filter had returned it, so closing
  // and reporting still happen in one place.
  if (!picker_)
    useProcessPhoto(base::Dictionary::make({{"image", base::Value(gfx::ImageObject::make(picture))}}));
}

// Only the reference is dropped here; neither the camera screen nor the composer is touched.
void ComposerPhotoFlow::cameraDidCancel(ui::ViewController&) { picker_.reset(); }

void ComposerPhotoFlow::albumPickerDidFinishPicking(AlbumListPickerController&,
                                                    const base::DictionaryRef& info) {
  if (albumLimit_ <= 1 || !onPictures_) {
    auto picture = firstAlbumPicture(info);
    // An answer without a usable asset changes nothing: the picker stays up and no handler is
    // called.
    if (!picture) return;
    if (!albumThroughFilter_) {
      useProcessPhoto(picture);
      return;
    }
    // The album must be closed before the filter is presented from the same composer.
    // useProcessPhoto closes what is open by itself, so the unfiltered way above needs no such
    // step.
    if (auto composer = composer_.lock(); composer && composer->presentedViewController())
      composer->dismissViewController(false);
    openFilter(composer_pickers::pictureOf(picture));
    return;
  }
  std::vector<gfx::Image> pictures;
  const auto& assets = info ? info->get(AlbumListPickerController::kAssetsKey).arrayValue() : nullptr;
  // The limit counts pictures kept, not assets seen, and is checked before the costly
  // full-resolution read. With a limit of 3 and five assets whose second gives no image, the
  // first, third and fourth are kept and the fifth is never read.
  if (assets)
    for (const auto& a : *assets)
      if (auto asset = a.objectAs<services::PhotoAsset>();
          asset && pictures.size() < std::size_t(albumLimit_))
        if (gfx::Image picture = asset->fullResolutionImage(); !picture.isNull()) pictures.push_back(picture);
  if (pictures.empty()) return;
  auto composer = composer_.lock();
  if (composer && composer->presentedViewController()) composer->dismissViewController(false);
  // Cleared before the handler runs, so the handler finds no current screen and a flow it starts
  // anew keeps its own picker_.
  picker_.reset();
  onPictures_(pictures);
}

void ComposerPhotoFlow::albumPickerDidCancel(AlbumListPickerController&) {
  auto composer = composer_.lock();
  picker_.reset();
  if (!composer) return;
  // Going back needs both the composer's wish and an album opened from the camera; otherwise the
  // cancel ends the flow.
  if (!albumCancelReturnsToCamera_ || !albumFromCamera_) {
    composer->dismissViewController(true);
    return;
  }
  composer->dismissViewController(false);
  start(true);
}

// Closes the filter and starts over, which means the camera, or the album picker where there is no
// camera.
void ComposerPhotoFlow::cancelProcessPhoto() {
  if (auto composer = composer_.lock()) composer->dismissViewController(false);
  start(false);
}

void ComposerPhotoFlow::useProcessPhoto(const base::DictionaryRef& result) {
  auto composer = composer_.lock();
  // The picture may arrive from the filter, the album or openFilter's fallback, where nothing may
  // be presented any more, hence the check. A null picture closes the screens but is not reported.
  if (composer && composer->presentedViewController()) composer->dismissViewController(false);
  picker_.reset();
  gfx::Image picture = composer_pickers::pictureOf(result);
  if (!picture.isNull() && onPicture_) onPicture_(picture);
}
