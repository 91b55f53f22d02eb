#pragma once

// The masks of the crop screen: everything outside the crop rectangle (or circle)
// dimmed, its outline drawn. A mask takes no touches, so they reach the crop view
// below it. `fixOutSize`, when either side is positive, fixes the size of the
// cropped image.

#include "platform/ui/View.h"

class ZECropPatView : public ui::View {
 public:
  explicit ZECropPatView(const gfx::Rect& frame);

  const gfx::Rect& cropRect() const { return cropRect_; }
  void setCropRect(const gfx::Rect& rect);
  gfx::Size fixOutSize() const { return fixOutSize_; }
  void setFixOutSize(gfx::Size size) { fixOutSize_ = size; }

 protected:
  void initialize();

  gfx::Rect cropRect_;
  gfx::Size fixOutSize_;
};

class ZERectCropPatView : public ZECropPatView {
 public:
  explicit ZERectCropPatView(const gfx::Rect& frame);
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
};

class ZERoundPatView : public ZECropPatView {
 public:
  explicit ZERoundPatView(const gfx::Rect& frame);
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
};
