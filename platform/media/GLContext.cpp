#include "platform/media/GLContext.h"

#include <cstring>
#include <vector>

#include "platform/base/CodePages.h"
#include "platform/base/Log.h"
#include "platform/media/GL.h"

namespace media {

namespace {

// The files mapped before the driver first loaded: what came after is the driver's
// (its shader compiler alone is tens of megabytes of code).
const base::CodePages& beforeDriver() {
  static const base::CodePages pages = base::CodePages::mark();
  return pages;
}

}  // namespace

struct GLContext::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
};

std::shared_ptr<GLContext> GLContext::shared() {
  // Its holders delete their GL objects before they let go of it, so the driver
  // is never closed under a live object.
  static std::weak_ptr<GLContext> current;
  static bool unavailable = false;
  if (auto context = current.lock()) return context;
  if (unavailable) return nullptr;
  std::shared_ptr<GLContext> context(new GLContext());
  if (!context->open()) {
    unavailable = true;
    return nullptr;
  }
  current = context;
  return context;
}

GLContext::~GLContext() {
  if (!state_) return;
  if (state_->display != EGL_NO_DISPLAY) {
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (state_->surface != EGL_NO_SURFACE) eglDestroySurface(state_->display, state_->surface);
    if (state_->context != EGL_NO_CONTEXT) eglDestroyContext(state_->display, state_->context);
    // The display stays initialised: terminating it unloads the driver, which leaves
    // its own allocations behind each time, and the next context would load it again.
    // Its code goes back until then.
    beforeDriver().giveBack();
  }
}

bool GLContext::open() {
  beforeDriver();
  state_ = std::make_unique<State>();
  auto fail = [](const char* what) {
    base::Log::warning(std::string("GL: ") + what + " (EGL error " + std::to_string(eglGetError()) + ")");
    return false;
  };
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  bool surfaceless = clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless");
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (surfaceless && getPlatformDisplay)
    state_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (state_->display == EGL_NO_DISPLAY) state_->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (state_->display == EGL_NO_DISPLAY) return fail("no display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(state_->display, &major, &minor)) {
    state_->display = EGL_NO_DISPLAY;
    return fail("cannot initialise the display");
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES");
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(state_->display, configAttributes, &config, 1, &count);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const char* displayExtensions = eglQueryString(state_->display, EGL_EXTENSIONS);
  bool noSurface = displayExtensions && std::strstr(displayExtensions, "EGL_KHR_surfaceless_context");
  if (count < 1) {
    if (!noSurface) return fail("no configuration for OpenGL ES 2");
    config = nullptr;  // EGL_NO_CONFIG_KHR
  }
  state_->context = eglCreateContext(state_->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (state_->context == EGL_NO_CONTEXT) return fail("cannot create a context");
  if (!noSurface && config) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    state_->surface = eglCreatePbufferSurface(state_->display, config, pbuffer);
    if (state_->surface == EGL_NO_SURFACE) return fail("cannot create a pbuffer");
  }
  if (!makeCurrent()) return fail("cannot make the context current");
  return true;
}

bool GLContext::makeCurrent() {
  return state_ && eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context);
}

std::string GLContext::renderer() const {
  auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

bool GLContext::readRgba(int x, int y, int width, int height, unsigned char* out) {
  if (width <= 0 || height <= 0 || !out) return false;
  while (glGetError() != GL_NO_ERROR) {
  }  // an earlier call's error is not this read's
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  return glGetError() == GL_NO_ERROR;
}

gfx::Image GLContext::readPixels(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Read into the picture's own pixels and turn them in place, without a second copy.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (!readRgba(x, y, width, height, reinterpret_cast<unsigned char*>(pixels.data()))) return {};
  auto premultiplied = [](std::uint32_t read) {
    unsigned char c[4];
    std::memcpy(c, &read, 4);
    return gfx::premultiply(c[0], c[1], c[2], c[3]);
  };
  // GL's rows run from the bottom up: turned over as they are converted.
  for (int top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
    std::uint32_t* t = pixels.data() + static_cast<std::size_t>(top) * width;
    std::uint32_t* b = pixels.data() + static_cast<std::size_t>(bottom) * width;
    for (int col = 0; col < width; ++col) {
      const std::uint32_t upper = t[col], lower = b[col];
      t[col] = premultiplied(lower);
      b[col] = premultiplied(upper);
    }
  }
  return gfx::Image::fromPixels(width, height, std::move(pixels));
}

}  // namespace media
