#pragma once

// A strip at the top of the screen whose middle button opens the outbox.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class ZATopStatuBarView : public ui::View {
 public:
  static constexpr double kHeight = 20;

  // The strip as its interface lays it out, with NormalView added.
  static std::shared_ptr<ZATopStatuBarView> instance();
  ZATopStatuBarView();

  // The middle button's action.
  void toClickMid();

  const ui::ViewRef& NormalView() const { return NormalView_; }
  const std::shared_ptr<ui::Button>& NormalViewMidBtn() const { return NormalViewMidBtn_; }

 private:
  void awakeFromNib();

  ui::ViewRef NormalView_;
  std::shared_ptr<ui::Button> NormalViewMidBtn_;
};
