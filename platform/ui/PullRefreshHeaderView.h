#pragma once

// The pull-to-refresh header that lists put just above their content. It follows
// the scroll view it is told about (its owner forwards the scroll callbacks):
// pulled past the threshold it offers to refresh, released there it asks its
// delegate to refresh and holds the content open below itself while loading, and
// closes again when its owner says loading finished. It shows a status text, a
// spinner while loading and the time of the last refresh.
//
// `top` is how far above the content's origin the header sits beyond its own
// height (a list with a banner above its rows passes the banner's height);
// `resting` is the insets the scroll view keeps while nothing loads.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace ui {

class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
class PullRefreshHeaderView;

class PullRefreshHeaderDelegate {
 public:
  virtual ~PullRefreshHeaderDelegate() = default;
  // The content was released past the threshold.
  virtual void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& header) = 0;
  // While this answers yes, a release past the threshold starts nothing.
  virtual bool pullRefreshHeaderIsLoading(PullRefreshHeaderView& /*header*/) { return false; }
  // Seconds since 1970 of the last refresh; nothing leaves the date line empty.
  virtual std::optional<double> pullRefreshHeaderLastUpdated(PullRefreshHeaderView& /*header*/) {
    return std::nullopt;
  }
};

class PullRefreshHeaderView : public View {
 public:
  enum State { kPulling = 0, kNormal = 1, kLoading = 2 };
  static constexpr double kThreshold = 80;
  // Where the header keeps the last date line it showed.
  static constexpr const char* kLastLineKey = "PullRefreshHeaderView_LastRefresh";

  explicit PullRefreshHeaderView(const gfx::Rect& frame);
  ~PullRefreshHeaderView() override;

  // Not owned; the owner clears it before it goes.
  void setDelegate(PullRefreshHeaderDelegate* delegate) { delegate_ = delegate; }
  PullRefreshHeaderDelegate* delegate() const { return delegate_; }

  State state() const { return state_; }
  void setState(State state);
  const std::string& statusText() const;
  const std::string& lastUpdatedText() const;
  ActivityIndicatorView& spinner() { return *spinner_; }

  // Asks the delegate for the date again and shows it (and keeps the line).
  void refreshLastUpdatedDate();
  // "上次刷新时间: ..." for a refresh at `date` seen at `now` (seconds since 1970,
  // device time zone): the day word and the time for today and the two days
  // before within the same month, the whole date otherwise; "" without a date.
  static std::string lastUpdatedLine(std::optional<double> date, double now);

  // --- Fed by the owner of the scroll view ---
  void scrollViewDidScroll(ScrollView& scrollView, double top = 0, gfx::EdgeInsets resting = {});
  void scrollViewDidEndDragging(ScrollView& scrollView, double top = 0, gfx::EdgeInsets resting = {});
  // Back to the resting insets over `duration`, and to the normal state; with
  // `restOffset` the content also goes back to its resting offset.
  void scrollViewDataSourceDidFinishedLoading(ScrollView& scrollView, gfx::EdgeInsets resting = {},
                                              double duration = 0.2, bool restOffset = true);
  // Refreshes as if the content had been pulled and released.
  void forceRefresh(ScrollView& scrollView, double top = 0, gfx::EdgeInsets resting = {});

  void layoutSubviews() override;

 private:
  bool delegateIsLoading();

  PullRefreshHeaderDelegate* delegate_ = nullptr;
  State state_ = kNormal;
  std::shared_ptr<Label> statusLabel_;
  std::shared_ptr<Label> lastUpdatedLabel_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<ImageView> arrow_;
  std::shared_ptr<ImageView> shadow_;
};

}  // namespace ui
