/*
 * Joins a table, its pull-to-refresh header and the owner. Once setDelegate has installed the
 * agent, scroll notices come to the handle methods here, which pass them to the header and then to
 * the owner. A pull that triggers the header is reported to the owner, which calls startRefresh
 * and, when its work ends, refreshFinished.
 */
#include "frame/ZEPullRefreshTableView.h"

#include "platform/base/Clock.h"
#include "platform/ui/Screen.h"

void ZEPullRefreshTableViewDelegateAgent::scrollViewDidScroll(ui::ScrollView& scrollView) {
  tableView_->handleDidScroll(scrollView);
}

void ZEPullRefreshTableViewDelegateAgent::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                                   bool decelerate) {
  tableView_->handleDidEndDragging(scrollView, decelerate);
}

ZEPullRefreshTableView::ZEPullRefreshTableView(const gfx::Rect& frame, ui::TableViewStyle style)
    : ui::TableView(frame, style) {
  addRefreshTableHeaderView();
}

// The agent is destroyed with this class's members, before the table base, so the base must stop
// pointing to it first.
ZEPullRefreshTableView::~ZEPullRefreshTableView() { ui::TableView::setTableDelegate(nullptr); }

void ZEPullRefreshTableView::addRefreshTableHeaderView() {
  double h = bounds().height();
  // The header is as tall as the table and ends at y = 0, just above the first row, so a pull
  // shows its lower edge first.
  header_ = std::make_shared<ui::PullRefreshHeaderView>(gfx::Rect(0, -h, bounds().width(), h));
  headerDelegation_ = base::delegation(header_, this);
  addSubview(header_);
  agent_ = std::make_unique<ZEPullRefreshTableViewDelegateAgent>(*this);
}

void ZEPullRefreshTableView::setDelegate(ZEPullRefreshTableViewDelegate* owner) {
  agent_->setDelegate(owner);
  // The agent is installed even for a null owner, so the header still follows the scrolling.
  // Before the first setDelegate call it gets no notices.
  ui::TableView::setTableDelegate(agent_.get());
}

void ZEPullRefreshTableView::startRefresh(bool show) {
  // A second start before refreshFinished is ignored.
  if (refreshing_) return;
  refreshing_ = true;
  // A resting header is opened by an inset of the threshold's height if show is set. While it is
  // being pulled, inset and offset are left alone. In the remaining cases the rows go back to the
  // top with no inset.
  auto state = header_->state();
  if (state == ui::PullRefreshHeaderView::kNormal && show) {
    setContentInset({ui::PullRefreshHeaderView::kThreshold, 0, 0, 0});
    setContentOffset({0, -ui::PullRefreshHeaderView::kThreshold}, false);
  } else if (state != ui::PullRefreshHeaderView::kPulling) {
    setContentInset({});
    setContentOffset({0, 0}, false);
  }
  // Only a start with show false during a pull leaves the header's state as it is.
  if (show || state != ui::PullRefreshHeaderView::kPulling)
    header_->setState(ui::PullRefreshHeaderView::kLoading);
}

void ZEPullRefreshTableView::refreshFinished() {
  refreshing_ = false;
  // The header closes with the rows back at the top, unless a finger holds them or
  // they were scrolled down into the list meanwhile.
  bool headerShows = contentOffset().y < 0 && !isDragging();
  header_->scrollViewDataSourceDidFinishedLoading(*this, {}, kFinishSeconds, false);
  // Scrolled back as the list scrolls, so that its rows take touches on the way.
  if (headerShows) setContentOffset({0, 0}, true);
}

void ZEPullRefreshTableView::reloadData() {
  ui::TableView::reloadData();
  header_->refreshLastUpdatedDate();
}

void ZEPullRefreshTableView::handleDidScroll(ui::ScrollView& scrollView) {
  // A hidden header hears nothing, so it cannot follow a pull, while the owner still gets its
  // notice.
  if (!header_->isHidden()) header_->scrollViewDidScroll(scrollView);
  if (auto* o = owner()) o->scrollViewDidScroll(scrollView);
}

void ZEPullRefreshTableView::handleDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
  if (!header_->isHidden()) header_->scrollViewDidEndDragging(scrollView);
  if (auto* o = owner()) o->scrollViewDidEndDragging(scrollView, decelerate);
}

void ZEPullRefreshTableView::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) {
  // refreshing_ is not set here: it changes only when the owner calls startRefresh.
  if (auto* o = owner()) o->tableViewNeedRefresh(*this);
}

// A pull past the threshold always reaches the owner, whatever it says about loading.
bool ZEPullRefreshTableView::pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView&) { return false; }

std::optional<double> ZEPullRefreshTableView::pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView&) {
  auto* o = owner();
  // Without an owner, or without a date from it, the current time is used.
  auto date = o ? o->tableViewDataSourceLastUpdated(*this) : std::nullopt;
  return date ? date : std::optional<double>(base::Clock::wallSeconds());
}

std::shared_ptr<ui::View> ZEPullRefreshTableView::makeScreenRoot(
    std::shared_ptr<ZEPullRefreshTableView>& table, bool clear) {
  // On a screen 480 points high the root is 416 high. The table starts at the same size and
  // follows it through the flexible mask.
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  table = std::make_shared<ZEPullRefreshTableView>(root->bounds());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  if (clear) table->setBackgroundColor(gfx::Color::clear());
  root->addSubview(table);
  return root;
}
