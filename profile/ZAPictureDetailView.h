#pragma once

// The full-screen picture viewer with paging: black over the whole window, one
// page per picture (shown whole), a tap closes it, a long press is reported. Its
// source gives the pictures; a GIF comes as bytes and is animated.

#include <memory>
#include <vector>

#include "feed/ZAPictureDetailViewing.h"
#include "frame/Model2UICommonAction.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class ZAPictureDetailView : public ZAPictureDetailViewing, public ui::ScrollViewDelegate {
 public:
  static constexpr double kFadeInDuration = 0.5;
  static constexpr double kHideDuration = 0.3;

  ZAPictureDetailView();
  ~ZAPictureDetailView() override;
  static std::shared_ptr<ZAPictureDetailView> instanceWithNib();

  void setDelegate(ZAPictureDetailViewDelegate* delegate) override { delegate_ = delegate; }
  void setSourceDelegate(ZAPictureDetailSourceDelegate* source) override { source_ = source; }
  void showInWindowfromRect(const gfx::Rect& rect, const gfx::Image& scaleImage, int animateType) override;
  void hideInView() override;
  void reload() override;
  ui::IndexPath currentIndexPath() const override;

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  const std::vector<std::shared_ptr<ui::ImageView>>& pages() const { return pages_; }
  ui::ScrollView& scrollView() { return *scroll_; }

 private:
  void layoutPages(int count);
  void updateCounter();

  std::shared_ptr<ui::ScrollView> scroll_;
  std::shared_ptr<ui::Label> counter_;
  std::vector<std::shared_ptr<ui::ImageView>> pages_;
  gfx::Rect sourceRect_;
  ZAPictureDetailViewDelegate* delegate_ = nullptr;
  ZAPictureDetailSourceDelegate* source_ = nullptr;
  bool hiding_ = false;
  base::ScopedObservation scrollDelegation_;
};

// One picture full screen, fading in; a tap closes it.
class ZAPhotoDetailView : public ui::View, public ZAPhotoDetailShowing {
 public:
  void showPhoto(const std::string& url) override;
  void showPhotoWithImage(const gfx::Image& image) override;
};
