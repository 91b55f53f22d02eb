#pragma once

// One page of the welcome slideshow: a background, a middle picture in a scroll
// view and a top text in another; a page change slides the old page out and fades
// the new one in. It takes no touches.

#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZALoginWelcomeAnimationUnitView : public ui::View {
 public:
  explicit ZALoginWelcomeAnimationUnitView(const gfx::Rect& frame);

  void setUIWithBgImg(const gfx::Image& bg, const gfx::Image& pic, const gfx::Image& txt);
  void showChangeAnimationWithBgImg(const gfx::Image& bg, const gfx::Image& pic, const gfx::Image& txt,
                                    bool isNextAnimation);
  void resetUI(bool animated);

  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& picMiddleImageView() { return *picMiddleImageView_; }
  ui::ImageView& textTopImageView() { return *textTopImageView_; }

 private:
  void setOwnAlpha(double alpha);
  std::shared_ptr<ui::ImageView> bgImageView_, picMiddleImageView_, textTopImageView_;
  std::shared_ptr<ui::ScrollView> picMiddleScrollView_, textTopScrollView_;
};
