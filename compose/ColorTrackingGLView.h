#pragma once

// A view whose picture is drawn with OpenGL ES 2: an off-screen framebuffer of
// the view's size at creation (the "on-screen" target), presented by reading its
// pixels back into the view's layer contents, and a second, temporary target of
// any size that renders a finished image.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace media {
class GLContext;
}

class ColorTrackingGLView : public ui::View {
 public:
  explicit ColorTrackingGLView(const gfx::Rect& frame);
  ~ColorTrackingGLView() override;

  // The context and targets; false when there is no usable GL (then the view is
  // not to be used).
  bool initGL();

  bool createFramebuffers();
  void destroyFramebuffer();
  void setDisplayFramebuffer();
  bool presentFramebuffer();

  void beginTextureCapture(gfx::Size size);
  gfx::Image endTextureCapture();

  int image_orientation() const { return imageOrientation_; }
  void setImage_orientation(int orientation) { imageOrientation_ = orientation; }
  int backingWidth() const { return backingWidth_; }
  int backingHeight() const { return backingHeight_; }
  // The last presented picture.
  const gfx::Image& presentedImage() const { return layer().contents; }

  // Turns pixels read from GL (rows bottom-up, bytes R, G, B, A) in place into the
  // picture's top-down premultiplied pixels.
  static void toCapturedPixels(int width, int height, std::vector<std::uint32_t>& pixels);

 protected:
  // Held while the view lives; the last view gone closes the context.
  std::shared_ptr<media::GLContext> context_;
  unsigned viewFramebuffer_ = 0, viewRenderbuffer_ = 0;
  unsigned degenTexture_ = 0, degenFBO_ = 0;
  int backingWidth_ = 0, backingHeight_ = 0;
  gfx::Size captureSize_;
  int imageOrientation_ = 1;
};
