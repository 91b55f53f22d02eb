/*
 * Declares the object that holds an avatar pick together across its screens. It keeps the caller's
 * two callbacks while the photo flow and then the crop screen run, and acts as the crop screen's
 * delegate.
 */
#pragma once

// The avatar photo chain (ZAAvatarPhotoPicking) on the composers' photo flow, with
// the square crop screen at its end.

#include <memory>

#include "compose/ZACropImageController.h"
#include "frame/ZAAvatarPhotoPicking.h"

class ComposerPhotoFlow;

class ZAAvatarPhotoFlow : public ZAAvatarPhotoPicking, public ZACropImageDelegate {
 public:
  void start(const std::shared_ptr<ui::ViewController>& screen, Picked picked,
             CropCancelled cropCancelled) override;

  const std::shared_ptr<ComposerPhotoFlow>& photoFlow() const { return photoFlow_; }
  const std::shared_ptr<ZACropImageController>& cropScreen() const { return crop_; }

  void cropImageControllerCancel(ZACropImageController& controller) override;
  void cropImageControllerSelectedResult(ZACropImageController& controller,
                                         const base::DictionaryRef& result) override;

 private:
  void crop(const gfx::Image& picture);
  void closeCrop();

  // Weak, so a pick in progress does not keep the screen alive.
  std::weak_ptr<ui::ViewController> screen_;
  Picked picked_;
  CropCancelled cropCancelled_;
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  // Set by crop() and cleared by closeCrop().
  std::shared_ptr<ZACropImageController> crop_;
};
