#pragma once

// The process's one OpenGL ES 2 context, on EGL without a window (Mesa; the
// surfaceless platform, else a 1×1 pbuffer). Everything draws into framebuffer
// objects and reads the pixels back into images. Main thread only: the context is
// made current when it is made and stays current. It lives while someone holds it:
// when the last holder lets go, the context and the driver's state are closed, and
// the next request opens a new one.

#include <memory>
#include <string>

#include "platform/gfx/Image.h"

namespace media {

class GLContext {
 public:
  // The shared context, or nullptr when none can be made (no EGL, no driver);
  // the reason is logged once and no later request tries again.
  static std::shared_ptr<GLContext> shared();
  ~GLContext();

  bool makeCurrent();
  // "llvmpipe (...)" and the like.
  std::string renderer() const;

  // Reads a rectangle of the bound framebuffer (GL's origin, bottom left) as an
  // upright image: the top row of the result is the rectangle's top.
  static gfx::Image readPixels(int x, int y, int width, int height);
  // Raw read as GL gives it: rows bottom-up, each pixel R, G, B, A.
  static bool readRgba(int x, int y, int width, int height, unsigned char* out);

 private:
  GLContext() = default;
  bool open();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace media
