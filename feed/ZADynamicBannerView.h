#pragma once

// The feed's banner strip: a 320 x 70 carousel that pages through the banner
// pictures, moves on by itself after each banner's display time, wraps around
// endlessly (a copy of the last banner stands before the first and a copy of the
// first after the last), shows page dots and a close button, and reports taps by
// the real banner's index.

#include <memory>
#include <vector>

#include "feed/ZADynamicBannerManager.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZADynamicBannerView;
class ZADynamicSingleBannerView;

class ZADynamicBannerViewDelegate {
 public:
  virtual ~ZADynamicBannerViewDelegate() = default;
  virtual void zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView& /*view*/, int /*index*/) {}
  virtual void zaDynamicBannerViewClosed(ZADynamicBannerView& /*view*/) {}
};

class ZADynamicSingleBannerViewDelegate {
 public:
  virtual ~ZADynamicSingleBannerViewDelegate() = default;
  virtual void zaDynamicSingleViewDidClicked(ZADynamicSingleBannerView& /*view*/) {}
};

// One banner picture on a button that fills the view; its tag is the banner's index.
class ZADynamicSingleBannerView : public ui::View, public ui::ImageDownloaderDelegate {
 public:
  explicit ZADynamicSingleBannerView(const gfx::Rect& frame);
  ~ZADynamicSingleBannerView() override;
  void setImageUrl(const std::string& url);
  void setDelegate(ZADynamicSingleBannerViewDelegate* delegate) { delegate_ = delegate; }
  ui::Button& coverButton() { return *coverButton_; }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::Button> coverButton_;
  std::string url_;
  ZADynamicSingleBannerViewDelegate* delegate_ = nullptr;
};

// Up to a handful of 6 x 6 dots, right-aligned, the current one blue.
class ZABannerPageControl : public ui::View {
 public:
  explicit ZABannerPageControl(const gfx::Rect& frame) : ui::View(frame) {}
  int pageCount() const { return pageCount_; }
  void setPageCount(int count);
  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page);
  const std::vector<std::shared_ptr<ui::ImageView>>& pointViewArray() const { return points_; }

 private:
  std::vector<std::shared_ptr<ui::ImageView>> points_;
  int pageCount_ = 0;
  int currentPage_ = 0;
  bool dotsShown_ = false;  // the dots show currentPage_
};

class ZADynamicBannerView : public ui::View,
                            public ui::ScrollViewDelegate,
                            public ZADynamicSingleBannerViewDelegate {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 70;

  explicit ZADynamicBannerView(const gfx::Rect& frame);
  ~ZADynamicBannerView() override;

  void setDelegate(ZADynamicBannerViewDelegate* delegate) { delegate_ = delegate; }
  void setParamArray(const std::vector<ZADynamicBannerParam>& params);
  // The banner shown now; one value for every carousel of the process.
  static int getCurrentIndex();

  ui::ScrollView& scrollView() { return *scrollView_; }
  ZABannerPageControl& pageControl() { return *pageControl_; }
  ui::Button& closeButton() { return *closeButton_; }
  const std::vector<std::shared_ptr<ZADynamicSingleBannerView>>& bannerViewArray() const { return banners_; }
  int count() const { return count_; }
  // Whether an advance is waiting.
  bool advancePending() const;

  // The banner index of a scroll position.
  int indexOfOffset(double x) const;
  void scrollToNextPage();

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  void zaDynamicSingleViewDidClicked(ZADynamicSingleBannerView& view) override;

 private:
  int bannerCount() const { return static_cast<int>(params_.size()); }
  int pageOfOffset(double x) const;
  int timeLengthAt(int index) const;
  void restartTimer(int seconds);
  void stopTimer();
  // The application in the background: the advance waits, and restarts with the
  // current banner's full time when it comes back.
  void holdAdvance();
  void resumeAdvance();

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ZABannerPageControl> pageControl_;
  std::shared_ptr<ui::ImageView> shadow_;
  std::shared_ptr<ui::Button> closeButton_;
  std::vector<std::shared_ptr<ZADynamicSingleBannerView>> banners_;
  std::vector<ZADynamicBannerParam> params_;
  int count_ = 0;
  ZADynamicBannerViewDelegate* delegate_ = nullptr;
  base::ScopedObservation scrollDelegation_;
  std::vector<base::ScopedObservation> bannerDelegations_;
  std::vector<base::ScopedObservation> applicationStates_;
  bool advanceHeld_ = false;
};
