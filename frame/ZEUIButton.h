#pragma once

// A button whose normal-state picture (or background picture) comes from a URL:
// a placeholder while it loads, a failed picture when a recorded URL fails, GIF
// playback, and a show animation by `imageAnimationType` (see ZEImageAnimation).
// Setting the URL it already shows or loads does nothing.

#include "frame/ZEWebImageTarget.h"
#include "platform/ui/Button.h"

class ZEUIButton : public ui::Button, public ZEWebImageTarget {
 public:
  explicit ZEUIButton(ui::ButtonType type = ui::ButtonType::Custom);
  ~ZEUIButton() override;

  void setImageWithURL(const URL& url, const gfx::Image& placeholder = {});
  void setImageWithURL(const URL& url, const gfx::Image& placeholder, const gfx::Image& failedImage);
  void setBackgroundImageWithURL(const URL& url, const gfx::Image& placeholder = {});
  void setBackgroundImageWithURL(const URL& url, const gfx::Image& placeholder,
                                 const gfx::Image& failedImage);
  // Into the normal-state picture, or its background picture after a background load.
  void changeToNetworkImage(const gfx::Image& image) { setTargetImage(image); }
  bool loadsBackgroundImage() const { return setBackgroundImage_; }

  void didMoveToWindow() override;
  void didMoveToSuperview() override;

 protected:
  ui::View& targetView() override { return *this; }
  gfx::Image targetImage() const override;
  void setTargetImage(const gfx::Image& image) override;
  std::shared_ptr<ui::View> makeOldView() override;
  void showNetworkImage(const gfx::Image& image) override;

 private:
  bool setBackgroundImage_ = false;
};
