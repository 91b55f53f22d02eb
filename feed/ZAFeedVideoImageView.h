#pragma once

// A video's still in a feed item or detail page: darkened, with a play icon in the middle.

#include "feed/ZAFeedImageView.h"

class ZAFeedVideoImageView : public ZAFeedImageView {
 public:
  ZAFeedVideoImageView();
  explicit ZAFeedVideoImageView(const gfx::Rect& frame);

  const ui::ImageView& playIconView() const { return *playIconView_; }
  // Only the play icon shows the press.
  void setHighlighted(bool highlighted) override;

 private:
  std::shared_ptr<ui::ImageView> playIconView_;
};
