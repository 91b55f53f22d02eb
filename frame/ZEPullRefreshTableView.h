#pragma once

// The table of most feature list screens: a pull-to-refresh header above its first
// row turns a pull past the threshold into a refresh request to the owner, while
// the owner stays the table's ordinary delegate. An agent sits between the table
// and the owner: it feeds the header the scroll and end-of-drag notices and hands
// every delegate call on to the owner.

#include <memory>
#include <optional>

#include "platform/base/ScopedObservation.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"

class ZEPullRefreshTableView;

// What the owner of a pull-to-refresh table answers, besides the table delegate's calls.
class ZEPullRefreshTableViewDelegate : public ui::TableViewDelegate {
 public:
  // The user pulled past the threshold: the owner starts its refresh.
  virtual void tableViewNeedRefresh(ZEPullRefreshTableView& table) = 0;
  // Asked, but it never keeps a pull from refreshing.
  virtual std::optional<bool> tableViewDataSourceIsLoading(ZEPullRefreshTableView& /*table*/) {
    return std::nullopt;
  }
  // Seconds since 1970 of the last refresh; nothing means now.
  virtual std::optional<double> tableViewDataSourceLastUpdated(ZEPullRefreshTableView& /*table*/) {
    return std::nullopt;
  }
};

// Installed as the table's delegate: scroll and end-of-drag notices go through the
// table first, every other call goes to the owner unchanged.
class ZEPullRefreshTableViewDelegateAgent : public ui::TableViewDelegate {
 public:
  explicit ZEPullRefreshTableViewDelegateAgent(ZEPullRefreshTableView& table) : tableView_(&table) {}
  ZEPullRefreshTableViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ZEPullRefreshTableViewDelegate* delegate) { delegate_ = delegate; }

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;

  void scrollViewWillBeginDragging(ui::ScrollView& s) override {
    if (delegate_) delegate_->scrollViewWillBeginDragging(s);
  }
  void scrollViewWillBeginDecelerating(ui::ScrollView& s) override {
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(s);
  }
  void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
    if (delegate_) delegate_->scrollViewDidEndDecelerating(s);
  }
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& s) override {
    if (delegate_) delegate_->scrollViewDidEndScrollingAnimation(s);
  }
  double heightForRow(ui::TableView& t, ui::IndexPath p) override {
    return delegate_ ? delegate_->heightForRow(t, p) : -1;
  }
  double heightForHeader(ui::TableView& t, int s) override {
    return delegate_ ? delegate_->heightForHeader(t, s) : -1;
  }
  double heightForFooter(ui::TableView& t, int s) override {
    return delegate_ ? delegate_->heightForFooter(t, s) : -1;
  }
  ui::ViewRef viewForHeader(ui::TableView& t, int s) override {
    return delegate_ ? delegate_->viewForHeader(t, s) : nullptr;
  }
  ui::ViewRef viewForFooter(ui::TableView& t, int s) override {
    return delegate_ ? delegate_->viewForFooter(t, s) : nullptr;
  }
  void willDisplayCell(ui::TableView& t, ui::TableViewCell& c, ui::IndexPath p) override {
    if (delegate_) delegate_->willDisplayCell(t, c, p);
  }
  std::optional<ui::IndexPath> willSelectRow(ui::TableView& t, ui::IndexPath p) override {
    return delegate_ ? delegate_->willSelectRow(t, p) : std::optional<ui::IndexPath>(p);
  }
  void didSelectRow(ui::TableView& t, ui::IndexPath p) override {
    if (delegate_) delegate_->didSelectRow(t, p);
  }
  void didDeselectRow(ui::TableView& t, ui::IndexPath p) override {
    if (delegate_) delegate_->didDeselectRow(t, p);
  }

 private:
  ZEPullRefreshTableView* tableView_;  // not owned: the table owns the agent
  ZEPullRefreshTableViewDelegate* delegate_ = nullptr;
};

class ZEPullRefreshTableView : public ui::TableView, public ui::PullRefreshHeaderDelegate {
 public:
  static constexpr double kFinishSeconds = 0.3;

  explicit ZEPullRefreshTableView(const gfx::Rect& frame,
                                  ui::TableViewStyle style = ui::TableViewStyle::Plain);
  ~ZEPullRefreshTableView() override;

  // A list screen's root view below the title bar, filled by a new table that grows
  // with it (with a clear background unless `clear` is false); the table goes to `table`.
  static std::shared_ptr<ui::View> makeScreenRoot(std::shared_ptr<ZEPullRefreshTableView>& table,
                                                  bool clear = true);

  // The owner becomes the agent's delegate and the agent the table's.
  void setDelegate(ZEPullRefreshTableViewDelegate* owner);
  ZEPullRefreshTableViewDelegate* owner() const { return agent_->delegate(); }

  // A refresh the owner starts (from tableViewNeedRefresh or by itself): with `show`
  // the header opens above the rows unless it is being pulled.
  void startRefresh(bool show);
  // The owner's refresh answered or failed: the header closes.
  void refreshFinished();
  // The table's reload, then the header's last-refresh line.
  void reloadData();
  void refreshLastUpdatedDate() { header_->refreshLastUpdatedDate(); }
  void setTableHeaderBgColor(gfx::Color color) { header_->setBackgroundColor(color); }
  void setTableHeaderHidden(bool hidden) { header_->setHidden(hidden); }
  bool refreshing() const { return refreshing_; }
  ui::PullRefreshHeaderView& refreshHeaderView() { return *header_; }

  // Through the agent.
  void handleDidScroll(ui::ScrollView& scrollView);
  void handleDidEndDragging(ui::ScrollView& scrollView, bool decelerate);

  void pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView& header) override;
  bool pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView& header) override;
  std::optional<double> pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView& header) override;

 private:
  void addRefreshTableHeaderView();

  std::shared_ptr<ui::PullRefreshHeaderView> header_;
  std::unique_ptr<ZEPullRefreshTableViewDelegateAgent> agent_;
  bool refreshing_ = false;
  base::ScopedObservation headerDelegation_;
};
