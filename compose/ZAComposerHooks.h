#pragma once

// The screens the composers open that other subsystems or later work build,
// reached by their registered class names:
//
// - "ColorTrackingViewController": the camera, which hands its picture to the
//   composer through ZECameraPhotoPickerDelegate ({"image"}), or asks for the
//   album picker with its album button;
// - "ProcessPhotoController": the photo filter screen, which hands back the
//   filtered picture through ProcessPhotoDelegate;
// - "ZAFriendSelectViewController": the shared friend picker (ZAFriendSelectPresenting);
// - "ZALBSDetailController": the place picker, with the place dictionary
//   {"name", "x" = longitude, "y" = latitude, ...};
// - "ZEMapView": the small map that shows a chosen place.
//
// A composer whose camera is not there opens the album picker in its place.

#include <memory>
#include <string>

#include "layout/ZAFriendSelectPresenting.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace ui {
class ViewController;
}

class ZECameraPhotoPickerDelegate {
 public:
  virtual ~ZECameraPhotoPickerDelegate() = default;
  // `info`: {"image": gfx::ImageObject}.
  virtual void cameraDidFinishPicking(ui::ViewController& camera, const base::DictionaryRef& info) = 0;
  // The camera closes itself on cancel.
  virtual void cameraDidCancel(ui::ViewController& camera) = 0;
  // The camera's album button.
  virtual void onselectAlbum(ui::ViewController& camera) = 0;
};

class ZECameraPresenting : public base::Object {
 public:
  struct Options {
    bool albumButton = true;
    bool singleImage = true;
    bool depthOfField = true;
    bool animated = true;
  };
  virtual std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZECameraPhotoPickerDelegate> delegate, const Options& options) = 0;
};

class ProcessPhotoDelegate {
 public:
  virtual ~ProcessPhotoDelegate() = default;
  // `result`: {"image": gfx::ImageObject}, or without it when nothing came out.
  virtual void useProcessPhoto(const base::DictionaryRef& result) = 0;
  virtual void cancelProcessPhoto() = 0;
};

class ZAProcessPhotoPresenting : public base::Object {
 public:
  virtual std::shared_ptr<ui::ViewController> processPhoto(
      const gfx::Image& image, const std::shared_ptr<ui::ViewController>& controller, bool animated,
      std::weak_ptr<ProcessPhotoDelegate> delegate, gfx::Size videoFrameSize) = 0;
};

class ZALBSDetailControllerDelegate {
 public:
  virtual ~ZALBSDetailControllerDelegate() = default;
  // The delegate closes the picker.
  virtual void lbsDetailControllerDidSelected(ui::ViewController& picker,
                                              const base::DictionaryRef& place) = 0;
};

class ZALBSDetailPresenting : public base::Object {
 public:
  // Pushed on the controller's navigation controller when it has one, else presented.
  virtual std::shared_ptr<ui::ViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZALBSDetailControllerDelegate> delegate, bool includeStreet) = 0;
};

class ZEMapViewShowing : public ui::View {
 public:
  // One pin per place, the region centred on the first.
  virtual void setAnnotations(const base::ArrayRef& places) = 0;
};
