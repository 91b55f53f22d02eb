#pragma once

// The process's one OpenGL ES 2 context, on EGL without a window (Mesa; the
// surfaceless platform, else a 1×1 pbuffer). Everything draws into framebuffer
// objects and reads the pixels back into images. Main thread only: the context is
// made current once, when it is first asked for, and stays current.

#include <memory>
#include <string>

#include "platform/gfx/Image.h"

namespace media {

class GLContext {
 public:
  // The shared context, or nullptr when none can be made (no EGL, no driver);
  // the reason is logged once.
  static GLContext* shared();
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
