#pragma once

// A 320 x 37 error strip. Inside a title bar it slides to just under the bar
// (y 44) and back (y 7); inside another view from y -37 to 0. Each showing
// lasts 3.0 s; slides take 0.8 s.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZATitleBarAlertView : public ui::View {
 public:
  // Only the frame's y is used.
  explicit ZATitleBarAlertView(const gfx::Rect& frame);
  ~ZATitleBarAlertView() override;

  void setErrStr(const std::string& text);
  const std::string& errStr() const { return label_->text(); }
  void hideError();
  void closeError();
  bool isShowed() const;
  bool haveSearchBar() const { return haveSearchBar_; }
  void setHaveSearchBar(bool on) { haveSearchBar_ = on; }
  ui::ImageView& iconView() { return *iconView_; }
  ui::Label& label() { return *label_; }

  void layoutSubviews() override;

 private:
  bool inNavigationBar() const;
  void slideTo(double y);
  void showInPlainView();

  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::Label> label_;
  bool haveSearchBar_ = false;
};
