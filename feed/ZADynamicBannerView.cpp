/*
 * Shows banners side by side in a paged scroll view and turns them in a ring by timer.
 * setParamArray adds a copy of the last banner before the first and of the first after the last,
 * so a scroll past either end shows the right neighbour before the view jumps to the real one.
 * Each settled scroll updates currentIndex and restarts the timer with that banner's time;
 * scrollToNextPage starts the next scroll. The background holds a pending advance and the
 * foreground starts it again. Taps travel from the cover button through the single banner to the
 * carousel's delegate.
 */
#include "feed/ZADynamicBannerView.h"

#include <algorithm>
#include <cmath>

#include "core/ZEWebImageManager.h"
#include "feed/FeedElements.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"

namespace {

// One value for the whole program, not one per view: getCurrentIndex is static and reads it
// without a carousel at hand, and a second carousel would write to the same number.
int currentIndex = 0;
// Names the timer call, so it can be cancelled or looked for apart from the view's other pending
// calls.
constexpr const char* kAdvance = "advance";

}  // namespace

// ---- One banner ----

ZADynamicSingleBannerView::ZADynamicSingleBannerView(const gfx::Rect& frame) : ui::View(frame) {
  coverButton_ = ui::Button::withType(ui::ButtonType::Custom);
  coverButton_->setFrame(bounds());
  coverButton_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  coverButton_->setAdjustsImageWhenHighlighted(false);
  coverButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->zaDynamicSingleViewDidClicked(*this);
      },
      ui::kTouchUpInside);
  addSubview(coverButton_);
}

ZADynamicSingleBannerView::~ZADynamicSingleBannerView() {
  // The view is the download's delegate, so its downloads are called off before it goes.
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  base::RunLoop::main().cancelCalls(this);
}

void ZADynamicSingleBannerView::setImageUrl(const std::string& url) {
  url_ = url;
  // The download needs a shared reference to this view, so the view must already be held by a
  // shared_ptr. That is why the URL is set after construction rather than in the constructor.
  auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock();
  if (!self) return;
  if (auto cached = ZEWebImageManager::sharedInstance().downloadWithURL(url, bounds().width(), 2, self,
                                                                        ui::kImageDownloadRetryFailed))
    coverButton_->setBackgroundImage(*cached);
}

void ZADynamicSingleBannerView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                         const ui::ImageDownloadResult& result) {
  // A result for an earlier URL may arrive after the URL has changed; it must not replace the
  // newer picture.
  if (result.url != url_ || result.image.isNull()) return;
  coverButton_->setBackgroundImage(result.image);
}

// ---- Dots ----

void ZABannerPageControl::setPageCount(int count) {
  if (count == pageCount_) return;
  pageCount_ = count;
  for (auto& point : points_) point->removeFromSuperview();
  points_.clear();
  // From the right end leftwards, 10 points apart; kept left to right.
  for (int i = count - 1; i >= 0; --i) {
    auto point = std::make_shared<ui::ImageView>(FeedElements::bundleImage("photo_stream_icon_gray@2x.png"));
    // With three pages the loop places dots at 194, 184 and 174, so the right end stays fixed and
    // more pages grow the row to the left.
    point->setFrame({194.0 - 10.0 * (count - 1 - i), 0, 6, 6});
    addSubview(point);
    points_.push_back(point);
  }
  // The list was built right to left.
  std::sort(points_.begin(), points_.end(),
            [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
  // The new dots are all gray, and the page may be unchanged; clearing the flag makes
  // setCurrentPage colour them anyway.
  dotsShown_ = false;
  setCurrentPage(currentPage_);
}

void ZABannerPageControl::setCurrentPage(int page) {
  // A page past the end becomes the last one: page 5 of 3 gives 2. With no pages this yields -1,
  // and no dot turns blue.
  int current = page >= pageCount_ ? pageCount_ - 1 : page;
  // The carousel tells its page at every step of a scroll; the dots change with the page only.
  if (current == currentPage_ && dotsShown_) return;
  currentPage_ = current;
  dotsShown_ = true;
  for (auto& point : points_) point->setImage(FeedElements::bundleImage("photo_stream_icon_gray@2x.png"));
  if (currentPage_ >= 0 && currentPage_ < static_cast<int>(points_.size()))
    points_[static_cast<std::size_t>(currentPage_)]->setImage(
        FeedElements::bundleImage("photo_stream_icon_blue@2x.png"));
}

// ---- The carousel ----

ZADynamicBannerView::ZADynamicBannerView(const gfx::Rect& frame) : ui::View(frame) {
  setOpaque(true);
  setBackgroundColor(gfx::Color::hex(0xF2F2F2));
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setPagingEnabled(true);
  scrollView_->setOpaque(true);
  scrollDelegation_ = base::delegation(scrollView_, this);
  addSubview(scrollView_);
  pageControl_ = std::make_shared<ZABannerPageControl>(gfx::Rect(bounds().width() - 207, 59, 200, 6));
  addSubview(pageControl_);
  shadow_ = std::make_shared<ui::ImageView>(FeedElements::bundleImage("photo_stream_bannner_shadow@2x.png"));
  shadow_->setFrame({0, bounds().height() - 5, bounds().width(), 5});
  shadow_->setOpaque(true);
  addSubview(shadow_);
  closeButton_ = ui::Button::withType(ui::ButtonType::Custom);
  closeButton_->setFrame({290, 25, 20, 20});
  closeButton_->setBackgroundImage(FeedElements::bundleImage("dynamic banner_btn_close@2x.png"));
  closeButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (delegate_) delegate_->zaDynamicBannerViewClosed(*this);
      },
      ui::kTouchUpInside);
  addSubview(closeButton_);
  auto& center = base::NotificationCenter::defaultCenter();
  applicationStates_.push_back(center.observe(ui::Application::kDidEnterBackground,
                                              [this](const base::Notification&) { holdAdvance(); }));
  applicationStates_.push_back(center.observe(ui::Application::kWillEnterForeground,
                                              [this](const base::Notification&) { resumeAdvance(); }));
}

ZADynamicBannerView::~ZADynamicBannerView() { base::RunLoop::main().cancelCalls(this); }

int ZADynamicBannerView::getCurrentIndex() { return currentIndex; }

bool ZADynamicBannerView::advancePending() const {
  return base::RunLoop::main().hasPendingCalls(this, kAdvance);
}

void ZADynamicBannerView::setParamArray(const std::vector<ZADynamicBannerParam>& params) {
  // The old timer must not turn the new set of banners. An empty list stops here too: the banners
  // already shown stay, but no longer advance.
  base::RunLoop::main().cancelCalls(this);
  advanceHeld_ = false;
  if (params.empty()) return;
  params_ = params;
  bannerDelegations_.clear();
  for (auto& banner : banners_) banner->removeFromSuperview();
  banners_.clear();
  int n = bannerCount();
  if (n < 2) {
    pageControl_->setHidden(true);
  } else {
    pageControl_->setHidden(false);
    pageControl_->setPageCount(n);
    pageControl_->setCurrentPage(0);
    count_ = n;
  }
  // Room for the two copies. With three banners the pages from left to right carry the tags 2, 0,
  // 1, 2, 0.
  scrollView_->setContentSize({(n + 2) * kWidth, kHeight});
  auto add = [&](double x, int tag, const std::string& url) {
    auto banner = std::make_shared<ZADynamicSingleBannerView>(gfx::Rect(x, 0, kWidth, kHeight));
    banner->setTag(tag);
    bannerDelegations_.push_back(base::delegation(banner, this));
    banner->setOpaque(true);
    scrollView_->addSubview(banner);
    banner->setImageUrl(url);
    banners_.push_back(banner);
  };
  for (int i = 0; i < n; ++i) add((i + 1) * kWidth, i, params_[static_cast<std::size_t>(i)].imageUrl);
  add(0, n - 1, params_.back().imageUrl);
  add((n + 1) * kWidth, 0, params_.front().imageUrl);
  // Page 0 is the copy of the last banner, so the first real one starts at kWidth.
  scrollView_->setContentOffset({kWidth, 0});
  currentIndex = 0;
  // A lone banner has nowhere to turn to: its content is one page wide and no timer starts.
  if (n < 2) {
    scrollView_->setContentSize({kWidth, kHeight});
    return;
  }
  restartTimer(params_.front().timeLength);
}

int ZADynamicBannerView::pageOfOffset(double x) const {
  // Pages are counted in the scroll view's width while banners are placed by kWidth, so the two
  // must agree.
  double w = scrollView_->bounds().width();
  if (w <= 0) return 1;
  // Rounds to the nearest page. With w 320, offset 470 is still page 1 and 480 is page 2; offset 0
  // is page 0.
  return static_cast<int>(std::floor((x - w / 2) / w)) + 1;
}

int ZADynamicBannerView::indexOfOffset(double x) const {
  int n = bannerCount();
  int page = pageOfOffset(x);
  // The copies map to the banners they repeat. With three banners, page 0 gives index 2, pages 1
  // to 3 give 0 to 2, and page 4 gives 0.
  if (page <= 0) return n - 1;
  if (page >= n + 1) return 0;
  return page - 1;
}

int ZADynamicBannerView::timeLengthAt(int index) const {
  if (index < 0 || index >= bannerCount()) return ZADynamicBannerManager::kDefaultTimeLength;
  return params_[static_cast<std::size_t>(index)].timeLength;
}

void ZADynamicBannerView::stopTimer() {
  // A plain stop also forgets a held advance, so returning to the foreground does not revive it.
  // holdAdvance therefore sets the flag after calling this.
  advanceHeld_ = false;
  base::RunLoop::main().cancelCalls(this, kAdvance);
}

void ZADynamicBannerView::restartTimer(int seconds) {
  stopTimer();
  // Nobody sees the strip turn in the background (a slide that ends there comes here too).
  if (ui::Application::shared().state() == ui::Application::State::Background) {
    advanceHeld_ = true;
    return;
  }
  // A negative time is raised to 0. The call holds the view weakly, so the timer does not keep it
  // alive.
  base::RunLoop::main().callLater(this, std::max(0, seconds),
                                  base::weakly(this, &ZADynamicBannerView::scrollToNextPage), kAdvance);
}

void ZADynamicBannerView::holdAdvance() {
  // With no advance waiting, as with a lone banner or during deceleration, there is nothing to
  // take up again later.
  if (!advancePending()) return;
  stopTimer();
  advanceHeld_ = true;
}

void ZADynamicBannerView::resumeAdvance() {
  // The banner gets its full display time again, not the rest that was left when it was held.
  if (advanceHeld_) restartTimer(timeLengthAt(currentIndex));
}

void ZADynamicBannerView::scrollToNextPage() {
  int n = bannerCount();
  if (n < 2) return;
  double a = scrollView_->contentOffset().x + kWidth;
  // With three banners, a step from page 2 aims at 3 * kWidth and simply slides. From page 3 it
  // would aim at 4 * kWidth, which is not below the limit, so the wrap is taken.
  if (a < (n + 1) * kWidth) {
    scrollView_->setContentOffset({a, 0}, true);
  } else {
    // From the last banner: its copy before the first, then the first slides in from the right.
    scrollView_->setContentOffset({0, 0}, false);
    scrollView_->setContentOffset({kWidth, 0}, true);
  }
  // The slide has only begun, so this still uses the old banner's time;
  // scrollViewDidEndScrollingAnimation restarts the timer with the new one's.
  restartTimer(timeLengthAt(currentIndex));
}

void ZADynamicBannerView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only the dots follow a scroll in progress; currentIndex waits until the scroll has settled.
  pageControl_->setCurrentPage(indexOfOffset(scrollView.contentOffset().x));
}

// An advance firing now would fight the user's swipe; scrollViewDidEndDecelerating starts the
// timer again.
void ZADynamicBannerView::scrollViewWillBeginDecelerating(ui::ScrollView&) { stopTimer(); }

void ZADynamicBannerView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  int n = bannerCount();
  if (n < 2) return;
  double w = scrollView.bounds().width();
  int page = pageOfOffset(scrollView.contentOffset().x);
  // Resting on a copy, the view moves without animation to the real banner with the same picture,
  // so the next swipe has a neighbour on both sides.
  if (page <= 0) {
    scrollView.setContentOffset({n * w, 0}, false);
    currentIndex = n - 1;
  } else if (page >= n + 1) {
    scrollView.setContentOffset({w, 0}, false);
    currentIndex = 0;
  } else {
    currentIndex = page - 1;
  }
  restartTimer(timeLengthAt(currentIndex));
}

void ZADynamicBannerView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  if (bannerCount() < 2) return;
  // No jump is needed here, because scrollToNextPage aims its slides at real banners, not at the
  // copies.
  currentIndex = indexOfOffset(scrollView.contentOffset().x);
  restartTimer(timeLengthAt(currentIndex));
}

void ZADynamicBannerView::zaDynamicSingleViewDidClicked(ZADynamicSingleBannerView& view) {
  // The tag is the banner's index, and a copy carries the tag of the banner it repeats, so a tap
  // on either reports the same index.
  if (delegate_) delegate_->zaDynamicBannerViewHaveClickedIndex(*this, view.tag());
}
