#include "compose/ColorTrackingGLView.h"

#include <cmath>
#include <new>
#include <vector>

#include "platform/base/Log.h"
#include "platform/media/GL.h"
#include "platform/media/GLContext.h"

ColorTrackingGLView::ColorTrackingGLView(const gfx::Rect& frame) : ui::View(frame) {
  setOpaque(true);
  setBackgroundColor(gfx::Color::black());
}

ColorTrackingGLView::~ColorTrackingGLView() {
  if (!context_) return;
  destroyFramebuffer();
  if (degenTexture_) glDeleteTextures(1, &degenTexture_);
  if (degenFBO_) glDeleteFramebuffers(1, &degenFBO_);
  context_.reset();
}

bool ColorTrackingGLView::initGL() {
  context_ = media::GLContext::shared();
  if (!context_ || !context_->makeCurrent()) {
    context_ = nullptr;
    return false;
  }
  if (!createFramebuffers()) {
    context_ = nullptr;
    return false;
  }
  return true;
}

bool ColorTrackingGLView::createFramebuffers() {
  glDisable(GL_DEPTH_TEST);
  glGenFramebuffers(1, &viewFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer_);
  glGenRenderbuffers(1, &viewRenderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, viewRenderbuffer_);
  // The layer's storage: the view's size in pixels at scale 1, taken once.
  backingWidth_ = std::max(1, static_cast<int>(std::lround(bounds().size.width)));
  backingHeight_ = std::max(1, static_cast<int>(std::lround(bounds().size.height)));
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const bool rgba8 = ext && std::string_view(ext).find("GL_OES_rgb8_rgba8") != std::string_view::npos;
  glRenderbufferStorage(GL_RENDERBUFFER, rgba8 ? 0x8058 /* RGBA8_OES */ : GL_RGBA4, backingWidth_,
                        backingHeight_);
  base::Log::debug("Backing width: " + std::to_string(backingWidth_) +
                   ", height: " + std::to_string(backingHeight_));
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, viewRenderbuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    base::Log::error("Failure with framebuffer generation");
    return false;
  }
  return true;
}

void ColorTrackingGLView::destroyFramebuffer() {
  if (viewFramebuffer_) {
    glDeleteFramebuffers(1, &viewFramebuffer_);
    viewFramebuffer_ = 0;
  }
  if (viewRenderbuffer_) {
    glDeleteRenderbuffers(1, &viewRenderbuffer_);
    viewRenderbuffer_ = 0;
  }
}

void ColorTrackingGLView::setDisplayFramebuffer() {
  if (!context_) return;
  if (!viewFramebuffer_) createFramebuffers();
  glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer_);
  glViewport(0, 0, backingWidth_, backingHeight_);
}

bool ColorTrackingGLView::presentFramebuffer() {
  if (!context_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer_);
  gfx::Image picture = media::GLContext::readPixels(0, 0, backingWidth_, backingHeight_);
  if (picture.isNull()) return false;
  layer().contents = picture;
  setNeedsDisplay();
  return true;
}

void ColorTrackingGLView::beginTextureCapture(gfx::Size size) {
  if (!context_) return;
  captureSize_ = size;
  const int w = std::max(1, static_cast<int>(size.width)), h = std::max(1, static_cast<int>(size.height));
  glGenTextures(1, &degenTexture_);
  glBindTexture(GL_TEXTURE_2D, degenTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &degenFBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, degenFBO_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, degenTexture_, 0);
  glViewport(0, 0, w, h);
}

base::Bytes ColorTrackingGLView::bmpFromRgba(int w, int h, const unsigned char* rgba) {
  const std::size_t pixelBytes = static_cast<std::size_t>(w) * h * 4;
  base::Bytes bmp(pixelBytes + 54, 0);
  auto put = [&bmp](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<std::uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 32, 2);
  std::uint8_t* out = bmp.data() + 54;
  for (std::size_t i = 0; i < pixelBytes; i += 4) {
    out[i] = rgba[i + 2];
    out[i + 1] = rgba[i + 1];
    out[i + 2] = rgba[i];
    out[i + 3] = rgba[i + 3];
  }
  return bmp;
}

gfx::Image ColorTrackingGLView::endTextureCapture() {
  if (!context_ || !degenFBO_) return {};
  const int w = static_cast<int>(captureSize_.width), h = static_cast<int>(captureSize_.height);
  gfx::Image image;
  if (w > 0 && h > 0) {
    std::vector<unsigned char> rgba;
    try {
      rgba.resize(static_cast<std::size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
      rgba.clear();
    }
    if (!rgba.empty() && media::GLContext::readRgba(0, 0, w, h, rgba.data())) {
      base::Bytes bmp = bmpFromRgba(w, h, rgba.data());
      gfx::ImageDecodeOptions options;
      options.maxPixels = std::uint64_t(w) * h;
      if (auto decoded = gfx::Image::decode(bmp, options)) image = *decoded;
    }
  }
  glDeleteTextures(1, &degenTexture_);
  glDeleteFramebuffers(1, &degenFBO_);
  degenTexture_ = degenFBO_ = 0;
  if (image.isNull()) return {};
  // A photo taken with the phone held sideways comes out sideways.
  if (imageOrientation_ == 3) return image.rotated(-1);
  if (imageOrientation_ == 4) return image.rotated(1);
  return image;
}
