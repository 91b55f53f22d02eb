#pragma once

// The row of page dots under a paged view. Each dot is an image view among the
// control's subviews, in page order, centred along the middle of the control 16
// points apart; subclasses may give the dots other images and sizes. A tap left
// of the current dot goes one page back, right of it one page on, and sends
// kValueChanged.

#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace ui {

class PageControl : public Control {
 public:
  static constexpr double kDotSpacing = 16;

  PageControl();
  explicit PageControl(const gfx::Rect& frame);

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  // Clamped to the pages.
  virtual void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool on);

  void layoutSubviews() override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 protected:
  // Shows which dot is current; the default dots are white, the others half clear.
  virtual void updateDots();

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
};

}  // namespace ui
