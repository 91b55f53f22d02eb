#pragma once

// Shows an image (or its highlighted form) as the content mode says, or plays a
// list of frames over a duration on the clock. While it plays in a window it asks
// to be drawn again at each new frame, and once more when the play ends.

#include <vector>

#include "platform/base/Clock.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
 public:
  ImageView();
  // Sized to the image, at the origin.
  explicit ImageView(gfx::Image image, gfx::Image highlightedImage = {});
  explicit ImageView(const gfx::Rect& frame);
  ~ImageView() override;

  const gfx::Image& image() const { return image_; }
  void setImage(gfx::Image image);
  const gfx::Image& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(gfx::Image image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  const std::vector<gfx::Image>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<gfx::Image> images);
  const std::vector<gfx::Image>& highlightedAnimationImages() const { return highlightedAnimationImages_; }
  void setHighlightedAnimationImages(std::vector<gfx::Image> images);
  // One cycle; 0 means a thirtieth of a second per frame.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds > 0 ? seconds : 0; }
  // 0 repeats until stopped.
  int animationRepeatCount() const { return repeatCount_; }
  void setAnimationRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
  void startAnimating();
  void stopAnimating();
  // False again once the repeat count has played out.
  bool isAnimating() const;

  // What is on screen now: the frame the clock has reached while animating,
  // otherwise the highlighted image when highlighted and set, otherwise the image.
  gfx::Image currentImage() const;

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void didMoveToWindow() override { stepFrames(); }

 private:
  // Asks for display now and waits for the next frame of a running play.
  void stepFrames();
  const std::vector<gfx::Image>& frames() const;
  double cycle() const;

  gfx::Image image_;
  gfx::Image highlightedImage_;
  bool highlighted_ = false;
  std::vector<gfx::Image> animationImages_;
  std::vector<gfx::Image> highlightedAnimationImages_;
  double animationDuration_ = 0;
  int repeatCount_ = 0;
  bool animating_ = false;
  bool stepping_ = false;   // a frame step is waiting on the main run loop
  int playingRepeats_ = 0;  // the repeat count the running animation started with
  base::Clock::TimePoint startTime_{};
};

}  // namespace ui
