#pragma once

// The avatar photo chain of the profile completion, reached by its registered name
// (the compose feature builds it): the camera, whose album button opens the album
// picker for one photo; the shot or chosen photo goes through the photo filter and
// then the square crop screen. Cancelling the album or the filter goes back to the
// camera; cancelling the camera ends the chain.

#include <functional>
#include <memory>

#include "platform/base/Object.h"
#include "platform/gfx/Image.h"

namespace ui {
class ViewController;
}

class ZAAvatarPhotoPicking : public base::Object {
 public:
  static constexpr const char* kClassName = "ZAAvatarPhotoFlow";
  using Picked = std::function<void(const gfx::Image& cropped)>;
  using CropCancelled = std::function<void()>;

  // Presents the chain over `screen`; the cropped picture goes to `picked`, a
  // cancelled crop to `cropCancelled`. The caller keeps the chain while it runs.
  virtual void start(const std::shared_ptr<ui::ViewController>& screen, Picked picked,
                     CropCancelled cropCancelled) = 0;
};
