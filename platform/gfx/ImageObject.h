#pragma once

// An image carried inside a base::Value (argument dictionaries, image parameters).

#include <memory>

#include "platform/base/Object.h"
#include "platform/gfx/Image.h"

namespace gfx {

class ImageObject : public base::Object {
 public:
  explicit ImageObject(Image image) : image_(std::move(image)) {}
  static std::shared_ptr<ImageObject> make(Image image) {
    return std::make_shared<ImageObject>(std::move(image));
  }
  const Image& image() const { return image_; }

 private:
  Image image_;
};

}  // namespace gfx
