/*
 * Works out the picture to show from the time since the play started, so late redraws skip frames
 * instead of slowing the play. One named call on the main run loop merely asks for drawing at the
 * next frame boundary, then arranges its successor. Starting, stopping and changing windows go
 * through stepFrames(), which replaces that call.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"

namespace ui {

namespace {
constexpr const char* kFrameStep = "frameStep";
}  // namespace

ImageView::ImageView() { setUserInteractionEnabled(false); }

// The base is initialised before the members, so the size is read before the image is moved away.
ImageView::ImageView(gfx::Image image, gfx::Image highlightedImage)
    : View(gfx::Rect({0, 0}, image.size())),
      image_(std::move(image)),
      highlightedImage_(std::move(highlightedImage)) {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::~ImageView() {
  // The waiting call holds a bare `this` and must not outlive the view.
  if (stepping_) base::RunLoop::main().cancelCalls(this, kFrameStep);
}

void ImageView::setImage(gfx::Image image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::Image image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
  if (animating_) stepFrames();  // the highlighted frames may be others
}

void ImageView::setAnimationImages(std::vector<gfx::Image> images) {
  animationImages_ = std::move(images);
  // An empty list ends the play, even one showing highlighted frames. A step already waiting still
  // runs once, asks for a redraw and arranges no other.
  if (animationImages_.empty()) animating_ = false;
  if (!animating_) return;
  setNeedsDisplay();
  stepFrames();
}

void ImageView::setHighlightedAnimationImages(std::vector<gfx::Image> images) {
  highlightedAnimationImages_ = std::move(images);
  if (!animating_) return;
  setNeedsDisplay();
  stepFrames();
}

const std::vector<gfx::Image>& ImageView::frames() const {
  return highlighted_ && !highlightedAnimationImages_.empty() ? highlightedAnimationImages_
                                                              : animationImages_;
}

double ImageView::cycle() const {
  return animationDuration_ > 0 ? animationDuration_ : static_cast<double>(frames().size()) / 30.0;
}

void ImageView::startAnimating() {
  // animating_ stays set after the repeats run out, so isAnimating() is asked: a finished play can
  // start again, a running one goes on undisturbed.
  if (frames().empty() || isAnimating()) return;
  animating_ = true;
  // Copied, so a new repeat count waits for the next start, while a new duration changes the
  // running play.
  playingRepeats_ = repeatCount_;
  startTime_ = base::Clock::now();
  setNeedsDisplay();
  stepFrames();
}

void ImageView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  setNeedsDisplay();
  stepFrames();
}

void ImageView::stepFrames() {
  auto& loop = base::RunLoop::main();
  if (stepping_) loop.cancelCalls(this, kFrameStep);
  stepping_ = false;
  // Without a window nothing is scheduled, but the clock runs on; didMoveToWindow() resumes at the
  // frame then due.
  if (!isAnimating() || !window()) return;
  const auto& fs = frames();
  double perFrame = cycle() / static_cast<double>(fs.size());
  if (!(perFrame > 0)) return;
  // Until the next frame boundary (the end of the play is one).
  double elapsed = base::Clock::toSeconds(base::Clock::now() - startTime_);
  // At 0.1 s a frame and 0.25 s elapsed this waits 0.3 - 0.25 = 0.05 s. The 1e-9 makes a call that
  // lands a rounding error early count as on its boundary.
  double next = (std::floor(elapsed / perFrame + 1e-9) + 1) * perFrame - elapsed;
  stepping_ = true;
  loop.callLater(
      this, std::max(0.0, next),
      [this] {
        stepping_ = false;
        setNeedsDisplay();
        stepFrames();
      },
      kFrameStep);
}

bool ImageView::isAnimating() const {
  if (!animating_ || frames().empty()) return false;
  if (playingRepeats_ == 0) return true;
  // Three repeats of a 0.5 s cycle play until 1.5 s.
  return base::Clock::toSeconds(base::Clock::now() - startTime_) < cycle() * playingRepeats_;
}

gfx::Image ImageView::currentImage() const {
  if (isAnimating()) {
    const auto& fs = frames();
    double elapsed = base::Clock::toSeconds(base::Clock::now() - startTime_);
    double perFrame = cycle() / static_cast<double>(fs.size());
    // Four frames over 1 s, at 1.3 s: floor(1.3 / 0.25) = 5, and 5 % 4 gives frame 1.
    auto index =
        perFrame > 0 ? static_cast<std::size_t>(std::floor(elapsed / perFrame + 1e-9)) % fs.size() : 0;
    return fs[index];
  }
  if (highlighted_ && !highlightedImage_.isNull()) return highlightedImage_;
  return image_;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
  gfx::Image shown = currentImage();
  return shown.isNull() ? gfx::Size{0, 0} : shown.size();
}

void ImageView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Image shown = currentImage();
  if (!shown.isNull()) Renderer::drawImage(canvas, shown, bounds(), contentMode());
}

}  // namespace ui
