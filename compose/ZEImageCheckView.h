#pragma once

// One thumbnail of the album picker's grid with its check mark and a dark
// overlay while a finger is on it.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZEImageCheckView : public ui::View {
 public:
  explicit ZEImageCheckView(const gfx::Rect& frame);

  ui::ImageView& displayImageView() { return *displayImageView_; }
  void setImage(gfx::Image image);
  // Shows or hides the mark, only while an image is shown.
  void setCheck(bool check);
  bool getCheck() const { return !checkView_->isHidden(); }
  int rowIndex() const { return rowIndex_; }
  void setRowIndex(int index) { rowIndex_ = index; }
  bool isPressed() const { return overlay_->superview() != nullptr; }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  std::shared_ptr<ui::ImageView> displayImageView_, checkView_;
  std::shared_ptr<ui::View> overlay_;
  int rowIndex_ = 0;
};
