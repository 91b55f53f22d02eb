#pragma once

// How a composer gets its picture: the camera first, whose album button opens
// the album picker for one photo (or, when the composer allows it, several); a
// shot goes through the photo filter, whose cancel goes back to the camera; the
// album's photos are used as they are. Without a camera the album picker opens at
// once. The composer owns the flow,
// starts it from its photo button and hears of the chosen picture; the screens
// of the flow hold it weakly, so it ends with its composer.
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "compose/AlbumListPickerController.h"
#include "compose/ZAComposerHooks.h"
#include "platform/gfx/Image.h"

namespace ui {
class ViewController;
}

class ComposerPhotoFlow : public std::enable_shared_from_this<ComposerPhotoFlow>,
                          public ZECameraPhotoPickerDelegate,
                          public ZEAlbumPhotoPickerDelegate,
                          public ProcessPhotoDelegate {
 public:
  using PictureHandler = std::function<void(const gfx::Image& picture)>;
  using PicturesHandler = std::function<void(const std::vector<gfx::Image>& pictures)>;

  // The flow presents its screens over `composer` and hands the picture to
  // `onPicture` once they are closed.
  static std::shared_ptr<ComposerPhotoFlow> create(const std::shared_ptr<ui::ViewController>& composer,
                                                   PictureHandler onPicture);

  // Lets the album picker choose up to `max` photos, handed over together in their
  // order to `onPictures`; the camera still gives one picture to `onPicture`.
  void allowSeveralAlbumPictures(int max, PicturesHandler onPictures);
  // Cancelling the album picker opened from the camera brings the camera back
  // instead of ending the flow.
  void returnToCameraFromAlbum() { albumCancelReturnsToCamera_ = true; }
  // A photo chosen in the album goes through the photo filter, as a shot does.
  void filterAlbumPicture() { albumThroughFilter_ = true; }
  // Opens the camera (the album picker when there is no camera).
  void start(bool animated = true);
  // The screen of the flow presented now (camera, album picker or filter), if any.
  const std::shared_ptr<ui::ViewController>& picker() const { return picker_; }

  void cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) override;
  void cameraDidCancel(ui::ViewController& camera) override;
  void onselectAlbum(ui::ViewController& camera) override;
  void albumPickerDidFinishPicking(AlbumListPickerController& picker,
                                   const base::DictionaryRef& info) override;
  void albumPickerDidCancel(AlbumListPickerController& picker) override;
  void useProcessPhoto(const base::DictionaryRef& result) override;
  void cancelProcessPhoto() override;

 private:
  ComposerPhotoFlow(const std::shared_ptr<ui::ViewController>& composer, PictureHandler onPicture);
  void openAlbumPicker();
  void openFilter(const gfx::Image& picture);

  std::weak_ptr<ui::ViewController> composer_;
  PictureHandler onPicture_;
  int albumLimit_ = 1;
  bool albumCancelReturnsToCamera_ = false;
  bool albumFromCamera_ = false;
  bool albumThroughFilter_ = false;
  PicturesHandler onPictures_;
  std::shared_ptr<ui::ViewController> picker_;
};
