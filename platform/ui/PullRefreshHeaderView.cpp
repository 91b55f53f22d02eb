/*
 * Takes a pull-to-refresh header through its normal, pulling and loading states and holds the
 * scroll view open while loading. The scroll view's owner passes events in: scrollViewDidScroll
 * switches between normal and pulling during a drag, scrollViewDidEndDragging starts loading when
 * the release is far enough down, and scrollViewDataSourceDidFinishedLoading closes the header
 * again. The delegate is told to refresh, and is asked whether it is loading and when it last
 * updated. The arrow, spinner and status text change together in setState. Offsets are negative
 * above the content, so a pull past the threshold means y below -top - kThreshold.
 */
#include "platform/ui/PullRefreshHeaderView.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

const char* statusFor(PullRefreshHeaderView::State state) {
  switch (state) {
    case PullRefreshHeaderView::kPulling:
      return "释放立即刷新";
    case PullRefreshHeaderView::kLoading:
      return "正在获取新内容";
    case PullRefreshHeaderView::kNormal:
      break;
  }
  // kNormal breaks out of the switch to reach this, which also gives the function a result for a
  // value outside the enum.
  return "下拉刷新";
}

std::shared_ptr<Label> centredLabel(const gfx::Font& font, gfx::Color color) {
  auto label = std::make_shared<Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clear());
  label->setTextAlignment(TextAlignment::Center);
  label->setAutoresizingMask(kFlexibleWidth);
  return label;
}

}  // namespace

PullRefreshHeaderView::PullRefreshHeaderView(const gfx::Rect& frame) : View(frame) {
  setBackgroundColor(gfx::Color::hex(0xF1F1F1));
  setAutoresizingMask(kFlexibleWidth);

  arrow_ = std::make_shared<ImageView>(BundleImages::named("development_icon_top@2x.png"));
  addSubview(arrow_);
  statusLabel_ = centredLabel(gfx::Font::systemFont(16), gfx::Color::hex(0x9A9A9A));
  addSubview(statusLabel_);
  lastUpdatedLabel_ = centredLabel(gfx::Font::systemFont(12), gfx::Color::hex(0xCCCCCC));
  addSubview(lastUpdatedLabel_);
  shadow_ = std::make_shared<ImageView>(BundleImages::named("development_bg_shadow@2x.png"));
  addSubview(shadow_);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
  spinner_->setColor(gfx::Color::hex(0x3D8CD5));
  addSubview(spinner_);

  // Both calls use the subviews without a null check, so they come after all of them have been
  // made.
  layoutSubviews();
  setState(kNormal);
}

PullRefreshHeaderView::~PullRefreshHeaderView() = default;

void PullRefreshHeaderView::layoutSubviews() {
  double w = bounds().width(), h = bounds().height();
  // Everything keeps its distance to the bottom edge, which is what shows first.
  arrow_->setFrame({145, h - 110, 30, 30});
  statusLabel_->setFrame({0, h - 57, w, 17});
  lastUpdatedLabel_->setFrame({0, h - 35, w, 13});
  shadow_->setFrame({0, h - 5, 320, 5});
  auto size = spinner_->sizeThatFits({});
  spinner_->setFrame({51, h - 56, size.width, size.height});
}

const std::string& PullRefreshHeaderView::statusText() const { return statusLabel_->text(); }

const std::string& PullRefreshHeaderView::lastUpdatedText() const { return lastUpdatedLabel_->text(); }

void PullRefreshHeaderView::setState(State state) {
  state_ = state;
  statusLabel_->setText(statusFor(state));
  switch (state) {
    case kPulling:
      // Half a turn, so the arrow points the other way once a release would refresh.
      arrow_->setTransform(gfx::AffineTransform::makeRotation(3.14159265358979323846));
      break;
    case kNormal:
      // Undoes both other states, the turn from kPulling and the hiding from kLoading, since
      // either may come before this one.
      arrow_->setTransform({});
      arrow_->setHidden(false);
      spinner_->stopAnimating();
      // Asking again on each return to normal brings in the new time after a load.
      refreshLastUpdatedDate();
      break;
    case kLoading:
      arrow_->setHidden(true);
      spinner_->startAnimating();
      break;
  }
}

std::string PullRefreshHeaderView::lastUpdatedLine(std::optional<double> date, double now) {
  if (!date) return {};
  auto zone = base::TimeZone::device();
  base::DateFormatter full("yyyy/MM/dd HH:mm:ss", zone);
  auto when = base::Date(*date).components(zone);
  auto today = base::Date(now).components(zone);
  std::string text = full.format(base::Date(*date));
  // The words compare days of the month, so they need the same year and month. On the 15th, a time
  // on the 13th at 9:05 gives back = 2 and "前天 09:05", while one on the 12th keeps the full date.
  // On the 1st, the day before keeps it too.
  if (when.year == today.year && when.month == today.month) {
    static const char* const kWords[] = {"今天", "昨天", "前天"};
    int back = today.day - when.day;
    if (back >= 0 && back <= 2) {
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d", when.hour, when.minute);
      text = std::string(kWords[back]) + " " + time;
    }
  }
  return "上次刷新时间: " + text;
}

void PullRefreshHeaderView::refreshLastUpdatedDate() {
  auto date = delegate_ ? delegate_->pullRefreshHeaderLastUpdated(*this) : std::nullopt;
  std::string line = lastUpdatedLine(date, base::Clock::wallSeconds());
  lastUpdatedLabel_->setText(line);
  // An empty line, which means no date is known, clears the label but leaves the stored line as it
  // was. A failed store is only logged.
  if (!line.empty() && !base::Preferences::standard().set(kLastLineKey, line))
    base::Log::warning("PullRefreshHeaderView: the last-updated line cannot be stored");
}

bool PullRefreshHeaderView::delegateIsLoading() {
  return delegate_ && delegate_->pullRefreshHeaderIsLoading(*this);
}

void PullRefreshHeaderView::scrollViewDidScroll(ScrollView& scrollView, double top, gfx::EdgeInsets resting) {
  double y = scrollView.contentOffset().y;
  if (state_ == kLoading) {
    // The content stays open below the header as far as it is pulled, up to the threshold.
    auto inset = scrollView.contentInset();
    // With top 64, an offset of -30 gives an inset of 30, and an offset of 200 gives 0, so the
    // header scrolls away with the content instead of leaving a gap.
    inset.top = std::clamp(-y, 0.0, top + kThreshold);
    scrollView.setContentInset(inset);
    return;
  }
  // Scrolling without a finger down changes neither the state nor the insets.
  if (!scrollView.isDragging()) return;
  bool loading = delegateIsLoading();
  // Pulled back above the threshold but still short of the resting place: a release would no
  // longer refresh, so the arrow and text go back.
  if (state_ == kPulling && y > -top - kThreshold && y < -top && !loading) {
    setState(kNormal);
  } else if (state_ == kNormal && y < -top - kThreshold && !loading) {
    setState(kPulling);
  }
  if (!(scrollView.contentInset() == resting)) scrollView.setContentInset(resting);
}

void PullRefreshHeaderView::scrollViewDidEndDragging(ScrollView& scrollView, double top,
                                                     gfx::EdgeInsets resting) {
  // Decided by the offset at the release, not by state_; exactly at the threshold counts as far
  // enough. A load already under way is not started again.
  if (scrollView.contentOffset().y > -top - kThreshold || delegateIsLoading()) return;
  if (delegate_) delegate_->pullRefreshHeaderDidTriggerRefresh(*this);
  setState(kLoading);
  Animation::animate(0.2, [&] {
    auto inset = resting;
    // The larger inset makes the open position a resting one, so the header stays in view while
    // loading.
    inset.top = top + kThreshold;
    scrollView.setContentInset(inset);
  });
}

void PullRefreshHeaderView::scrollViewDataSourceDidFinishedLoading(ScrollView& scrollView,
                                                                   gfx::EdgeInsets resting, double duration,
                                                                   bool restOffset) {
  // The normal state first, so that scrolls during the close leave the insets alone.
  setState(kNormal);
  Animation::animate(duration, [&] {
    scrollView.setContentInset(resting);
    // Without restOffset the offset is not set here, which suits a list the user has scrolled
    // elsewhere meanwhile.
    if (restOffset) scrollView.setContentOffset({-resting.left, -resting.top});
  });
}

// Starts a refresh from code, with no drag and no check of the offset or of a load under way.
void PullRefreshHeaderView::forceRefresh(ScrollView& scrollView, double top, gfx::EdgeInsets resting) {
  if (delegate_) delegate_->pullRefreshHeaderDidTriggerRefresh(*this);
  setState(kLoading);
  Animation::animate(0.2, [&] {
    auto inset = resting;
    inset.top = top + kThreshold;
    scrollView.setContentInset(inset);
    // No pull has opened the header, so the content is moved down as well; the inset alone makes
    // room but does not ask for the scroll.
    scrollView.setContentOffset({0, -(top + kThreshold)});
  });
}

}  // namespace ui
