/*
 * Gives OpenGL drawing a place in a view and reads the result back as pictures. initGL comes
 * first; without a context the other drawing calls do nothing or return an empty result. For the
 * screen, setDisplayFramebuffer is followed by drawing and then presentFramebuffer, which copies
 * the pixels into the layer. For a photo, drawing goes between beginTextureCapture and
 * endTextureCapture, into a texture of its own size. Both paths share the context's current
 * framebuffer and viewport, so the screen path has to bind its own again after a capture.
 */
#include "compose/ColorTrackingGLView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
  // These names are non-zero only if a capture was begun and not ended.
  if (degenTexture_) glDeleteTextures(1, &degenTexture_);
  if (degenFBO_) glDeleteFramebuffers(1, &degenFBO_);
  context_.reset();
}

bool ColorTrackingGLView::initGL() {
  context_ = media::GLContext::shared();
  if (!context_ || !context_->makeCurrent()) {
    // A null context_ is the mark of failure that the other methods test.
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
  // A view of no height still gets one pixel, since a framebuffer with a zero-sized attachment is
  // never complete.
  backingHeight_ = std::max(1, static_cast<int>(std::lround(bounds().size.height)));
  // glGetString can return null, so the pointer is tested before the search. Without the extension
  // the storage falls back to RGBA4, with only 16 levels per channel.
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

// Zeroing the names lets setDisplayFramebuffer build new storage, which is also when a changed
// view size is picked up.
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
  // A capture leaves the viewport at the photo's size, so it is set again on each call.
  glViewport(0, 0, backingWidth_, backingHeight_);
}

bool ColorTrackingGLView::presentFramebuffer() {
  if (!context_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer_);
  gfx::Image picture = media::GLContext::readPixels(0, 0, backingWidth_, backingHeight_);
  // On a failed read the layer keeps its previous picture.
  if (picture.isNull()) return false;
  layer().contents = picture;
  setNeedsDisplay();
  return true;
}

namespace {

// One pixel as read (bytes R, G, B, A), premultiplied.
template <bool Opaque>
std::uint32_t capturedPixel(std::uint32_t read) {
  std::uint8_t c[4];
  // Copying bytes keeps the R, G, B, A order of memory whatever the machine's byte order; the
  // result is packed as 0xAARRGGBB.
  std::memcpy(c, &read, 4);
  // Nothing drawn with alpha at all: the picture is opaque.
  if constexpr (Opaque) return gfx::premultiply(c[0], c[1], c[2], 255);
  // The colours are taken as already multiplied by alpha; any above it are clamped.
  const std::uint8_t a = c[3];
  // Bytes 200, 100, 50 with alpha 128 become 0x80806432: red is cut to 128, the others fit.
  return (std::uint32_t{a} << 24) | (std::uint32_t{std::min(c[0], a)} << 16) |
         (std::uint32_t{std::min(c[1], a)} << 8) | std::min(c[2], a);
}

// Turns the rows upside down (GL's run from the bottom up) as it converts them, in one pass.
template <bool Opaque>
void turnAndConvert(int w, int h, std::uint32_t* px) {
  // For an odd height the middle row meets itself. Both pixels are read before either is written,
  // so it is still converted only once: of 3 rows, 0 and 2 swap and 1 stays.
  for (int top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
    std::uint32_t* t = px + static_cast<std::size_t>(top) * w;
    std::uint32_t* b = px + static_cast<std::size_t>(bottom) * w;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t upper = t[x], lower = b[x];
      t[x] = capturedPixel<Opaque>(lower);
      b[x] = capturedPixel<Opaque>(upper);
    }
  }
}

}  // namespace

void ColorTrackingGLView::toCapturedPixels(int w, int h, std::vector<std::uint32_t>& px) {
  if (w <= 0 || h <= 0 || px.size() < static_cast<std::size_t>(w) * h) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(px.data());
  bool anyAlpha = false;
  // A single pixel with alpha settles it for the whole picture, and the scan stops there. Only
  // when every alpha byte is 0 is the picture made opaque.
  for (std::size_t i = 0; i < px.size() && !anyAlpha; ++i) anyAlpha = bytes[i * 4 + 3] != 0;
  if (anyAlpha)
    turnAndConvert<false>(w, h, px.data());
  else
    turnAndConvert<true>(w, h, px.data());
}

void ColorTrackingGLView::beginTextureCapture(gfx::Size size) {
  if (!context_) return;
  captureSize_ = size;
  // Fractions are cut off, as in endTextureCapture. A side of 0.5 still gets a one-pixel texture
  // here, but there it counts as 0 and no image results.
  const int w = std::max(1, static_cast<int>(size.width)), h = std::max(1, static_cast<int>(size.height));
  glGenTextures(1, &degenTexture_);
  glBindTexture(GL_TEXTURE_2D, degenTexture_);
  // No pixels are supplied, so the contents are undefined until the caller clears or covers them.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, which the default minifying filter would need. OpenGL ES 2 also
  // requires edge clamping for sizes that are not powers of two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &degenFBO_);
  glBindFramebuffer(GL_FRAMEBUFFER, degenFBO_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, degenTexture_, 0);
  glViewport(0, 0, w, h);
}

gfx::Image ColorTrackingGLView::endTextureCapture() {
  // The capture framebuffer is not bound again here, so drawing since beginTextureCapture must
  // have left it bound.
  if (!context_ || !degenFBO_) return {};
  const int w = static_cast<int>(captureSize_.width), h = static_cast<int>(captureSize_.height);
  gfx::Image image;
  if (w > 0 && h > 0) {
    // Read straight into the picture's own pixels and turn them in place: the photo
    // is in memory once, not as read-back, file and picture at the same time.
    std::vector<std::uint32_t> px;
    try {
      // Four bytes a pixel: 3264 by 2448 needs about 32 MB. If that cannot be had, the result is
      // an empty image, and the GL objects below are still released.
      px.resize(static_cast<std::size_t>(w) * h);
    } catch (const std::bad_alloc&) {
      px.clear();
    }
    if (!px.empty() && media::GLContext::readRgba(0, 0, w, h, reinterpret_cast<unsigned char*>(px.data()))) {
      toCapturedPixels(w, h, px);
      image = gfx::Image::fromPixels(w, h, std::move(px));
    }
  }
  glDeleteTextures(1, &degenTexture_);
  glDeleteFramebuffers(1, &degenFBO_);
  // With the names at 0, a second call returns an empty image and the destructor has nothing left
  // to delete.
  degenTexture_ = degenFBO_ = 0;
  if (image.isNull()) return {};
  // A photo taken with the phone held sideways comes out sideways.
  if (imageOrientation_ == 3) return image.rotated(-1);
  // Orientations 3 and 4 are turned in opposite directions; other values return the picture as
  // drawn.
  if (imageOrientation_ == 4) return image.rotated(1);
  return image;
}
