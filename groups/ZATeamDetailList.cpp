/*
 * Feeds one table with a group's notice, its topics and a closing row, asking the page for the
 * data on every call and keeping no topics itself. Rows and topic indexes differ when a notice
 * takes row 0, so the page's topicIndexOfRow and rowOfTopic translate between them. The
 * constructor builds the fixed cells, and attach then connects the table and makes the picture
 * loader, which the scroll callbacks drive. When a page of topics arrives, pageArrived redraws the
 * rows and starts a repeating timer that turns the visible comments.
 */
#include "groups/ZATeamDetailList.h"

#include <algorithm>

#include "feed/ZAHeaderIconView.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEGetMoreCell.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamDetailViewController.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"

namespace {}  // namespace

ZATeamDetailList::ZATeamDetailList(ZATeamDetailViewController& page,
                                   const std::shared_ptr<ZEPullRefreshTableView>& table)
    : page_(page), table_(table) {
  buildCells();
}

ZATeamDetailList::~ZATeamDetailList() { cancelPictures(); }

void ZATeamDetailList::buildCells() {
  noticeCell_ = group_views::plainCell("TeamDetailNoticeCell");
  noticeBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 4, 310, 30));
  noticeBackground_->setImage(screen_images::stretchable("class_collectspeak_bg@2x.png", 15, 10));
  noticeCell_->contentView().addSubview(noticeBackground_);
  notice_ = group_views::label(noticeCell_->contentView(), {17, 7, 286, 20}, 14, 0x666666);
  // Zero lines means no limit, so sizeThatFits in setNotice can measure the wrapped text.
  notice_->setNumberOfLines(0);
  emptyCell_ = group_views::plainCell("TeamDetailEmptyCell");
  emptyLabel_ = group_views::label(emptyCell_->contentView(), {20, 12, 280, 44}, 14, 0x999999);
  emptyLabel_->setNumberOfLines(2);
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  getMoreCell_ =
      std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "TeamFriendListTableViewGetMoreCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The table must still be alive here, as its weak pointer is used unchecked. Until this has run
// pictureLoader_ is null, which is why its other uses test it first.
void ZATeamDetailList::attach() {
  auto table = table_.lock();
  table->setDataSource(this);
  table->setDelegate(this);
  // A topic's height lays its text out: rows are measured as they come into sight.
  table->setEstimatedRowHeight(ZATeamDetailTableViewCell::kEstimatedHeight);
  pictureLoader_ = TablePictureLoader::create(
      table, base::weakly(&page_, [](ZATeamDetailViewController& page, ui::IndexPath row) {
        ZEJson topic = page.topicAt(page.topicIndexOfRow(row.row));
        // Rows without a topic, such as the notice or the load-more row, have no pictures to
        // fetch.
        if (!topic.json().isDictionary()) return std::vector<std::string>{};
        return ZATeamDetailTableViewCell::imageDownloadTaskArray(topic);
      }));
}

void ZATeamDetailList::reload() {
  if (auto table = table_.lock()) table->reloadData();
  loadVisibleRows();
}

void ZATeamDetailList::loadVisibleRows() {
  if (pictureLoader_) pictureLoader_->loadVisibleRows();
}

void ZATeamDetailList::cancelPictures() {
  if (pictureLoader_) pictureLoader_->cancel();
}

void ZATeamDetailList::setNotice(const std::string& text) {
  if (text == notice_->text()) return;
  notice_->setText(text);
  gfx::Size fit = notice_->sizeThatFits({286, 1000});
  // The row height in heightForRow follows from this frame: text 40 high gives a background of 50
  // starting at 2, and a row of 54. Nothing is reloaded here, so the table sees the new height
  // only when it next asks.
  notice_->setFrame({17, 7, 286, std::max(fit.height, 17.0)});
  noticeBackground_->setFrame({5, 2, 310, notice_->frame().height() + 10});
}

void ZATeamDetailList::pageArrived() {
  auto table = table_.lock();
  if (!table) return;
  getMoreCell_->startLoading(false);
  ZATeamJoinFeedback::closeRefresh(*table);
  table->reloadData();
  // Has to follow reloadData, so that the loader works on the new rows and not the old ones.
  loadVisibleRows();
  armTick();
}

void ZATeamDetailList::loadingEnded() {
  getMoreCell_->startLoading(false);
  if (auto table = table_.lock()) ZATeamJoinFeedback::closeRefresh(*table);
}

void ZATeamDetailList::startLoadingMore() { getMoreCell_->startLoading(true); }

std::shared_ptr<ZATeamDetailTableViewCell> ZATeamDetailList::visibleTopicCell(int index) const {
  auto table = table_.lock();
  if (!table || index < 0) return nullptr;
  // The page may know more topics than the table has drawn, so the row is checked against the
  // table's own count before it is asked for.
  int row = page_.rowOfTopic(index);
  if (row >= table->numberOfRows(0)) return nullptr;
  return std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
      table->cellForRow(ui::IndexPath::forRow(row, 0)));
}

// ---- Rows ----

int ZATeamDetailList::numberOfRows(ui::TableView&, int) {
  // Without a list there are no rows at all, not even the notice. With a notice and 20 topics
  // there are 22: row 0 the notice, 1 to 20 the topics, 21 the load-more row. An empty list swaps
  // topics and load-more row for the single empty row.
  auto list = page_.topics();
  if (!list) return 0;
  int notice = page_.hasNotice() ? 1 : 0;
  if (list->empty()) return notice + 1;
  return notice + static_cast<int>(list->count()) + 1;
}

double ZATeamDetailList::heightForRow(ui::TableView&, ui::IndexPath path) {
  if (page_.hasNotice() && path.row == 0) return notice_->frame().height() + 14;
  ZEJson topic = page_.topicAt(page_.topicIndexOfRow(path.row));
  // The empty row and the load-more row are as high as a topic with nothing in it.
  if (!topic.json().isDictionary()) topic = ZEJson::jsonWithObject(base::Value(base::Dictionary::make()));
  return ZATeamDetailTableViewCell::height(topic);
}

ui::TableViewCellRef ZATeamDetailList::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (page_.hasNotice() && path.row == 0) return noticeCell_;
  auto list = page_.topics();
  int index = page_.topicIndexOfRow(path.row);
  if (!list || list->empty()) return emptyCell_;
  // The index just past the last topic is the load-more row.
  if (index >= static_cast<int>(list->count())) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
      table.dequeueReusableCell(ZATeamDetailTableViewCell::kReuseIdentifier));
  bool fresh = !cell;
  if (fresh) {
    cell = std::make_shared<ZATeamDetailTableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  cell->setInfo(page_.topicAt(index));
  // Tags carry the topic index, not the table row, and are set on every pass because a reused cell
  // still holds those of its former topic.
  cell->likeButton().setTag(index);
  cell->commentButton().setTag(index);
  cell->flogoView().setTag(index);
  // Wired once per cell: a reused cell keeps its wiring, and only its tags change.
  if (fresh) page_.wireTopicCell(*cell);
  if (pictureLoader_) pictureLoader_->rowMade();
  return cell;
}

void ZATeamDetailList::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  page_.openTopic(page_.topicAt(page_.topicIndexOfRow(path.row)));
}

ui::ViewRef ZATeamDetailList::viewForHeader(ui::TableView&, int) { return page_.sectionHeaderView(); }

double ZATeamDetailList::heightForHeader(ui::TableView&, int) {
  auto header = page_.sectionHeaderView();
  return header ? header->frame().height() : 0;
}

void ZATeamDetailList::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  // The refresh state stays on until pageArrived or loadingEnded closes it.
  table.startRefresh(true);
  page_.refreshTopicList();
}

// ---- Scrolling ----

void ZATeamDetailList::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  lastIndexPath_ = static_cast<int>(scrollView.contentOffset().y);
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDragging();
}

void ZATeamDetailList::scrollViewDidScroll(ui::ScrollView& scrollView) {
  double y = scrollView.contentOffset().y;
  // True only below the top and at or past the point where the drag began: from 300, an offset of
  // 350 gives true and 250 gives false.
  page_.slideWriteBar(y > 0 && lastIndexPath_ <= y);
}

void ZATeamDetailList::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDragging(decelerate);
}

void ZATeamDetailList::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDecelerating();
}

void ZATeamDetailList::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDecelerating();
  auto list = page_.topics();
  // Without a superview the load-more row is not in the table, and its frame says nothing about
  // its place.
  if (!list || list->empty() || !getMoreCell_->superview()) return;
  double top = getMoreCell_->frame().y();
  // More than 80% of the load-more row must be in sight. With the row 100 high at 1000 and a view
  // 400 high, the offset has to exceed 680.
  if (scrollView.contentOffset().y + scrollView.bounds().height() - top >
      0.8 * getMoreCell_->frame().height())
    page_.getMore();
}

// ---- Comment ticker ----

void ZATeamDetailList::armTick() {
  // Drops the pending tick first, so repeated page arrivals leave one timer running instead of
  // several that would turn the comments faster.
  base::RunLoop::main().cancelCalls(&page_, "tick");
  base::RunLoop::main().callLater(
      &page_, kTickSeconds,
      base::weakly(&page_, [](ZATeamDetailViewController& page) { page._updateCellCommentAnimation(); }),
      "tick");
}

void ZATeamDetailList::_updateCellCommentAnimation() {
  if (auto table = table_.lock()) ZATeamDetailTableViewCell::nextCommentsInSight(*table);
  // Each tick schedules the next, since callLater is armed for a single call.
  armTick();
}
