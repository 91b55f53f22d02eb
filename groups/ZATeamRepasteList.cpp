/*
 * Feeds the topic page's table and handles its events while the rows themselves stay with the
 * page. numberOfRows takes the page's shown list into rows_, which heightForRow then measures
 * from, while cellForRow and reloadRow ask the page for the list again. Both tabs share this path,
 * and the page's isShowingCommentList decides the kind of cell. Pictures go through
 * TablePictureLoader, which asks for a row's urls and calls reloadRow when one arrives; the scroll
 * events are passed on to it.
 */
#include "groups/ZATeamRepasteList.h"

#include <cmath>

#include "feed/ZAHeaderIconView.h"
#include "frame/TablePictureLoader.h"
#include "groups/ZATeamDetailCommentTableViewCell.h"
#include "groups/ZATeamDetailFavTableViewCell.h"
#include "groups/ZATeamRepasteViewController.h"
#include "layout/Uniview.h"
#include "platform/base/Object.h"
#include "platform/base/WeakCallback.h"

namespace {

// Where a comment keeps its row height.
constexpr const char* kHeightKey = "kTeamComment_Double_Height";

ui::TableViewCellRef emptyCell(const char* text) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(gfx::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& label = cell->textLabel();
  label.setText(text);
  label.setFont(gfx::Font::systemFont(14));
  label.setTextColor(gfx::Color::hex(0x999999));
  label.setTextAlignment(ui::TextAlignment::Center);
  return cell;
}

// A reused cell of the row's kind, or a new one.
template <class Cell>
std::shared_ptr<Cell> dequeue(ui::TableView& table) {
  // The cast gives null both when there is nothing to reuse and when the cell is of another type,
  // and either way a new one is made.
  auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
  return cell ? cell : std::make_shared<Cell>();
}

}  // namespace

std::shared_ptr<ZATeamRepasteList> ZATeamRepasteList::create(
    ZATeamRepasteViewController& page, const std::shared_ptr<ZEPullRefreshTableView>& table) {
  // attach is a separate step because it takes a weak callback to the list, which needs a
  // shared_ptr to own the list already.
  auto list = std::make_shared<ZATeamRepasteList>(page);
  list->attach(table);
  return list;
}

void ZATeamRepasteList::attach(const std::shared_ptr<ZEPullRefreshTableView>& table) {
  table_ = table;
  table->setDataSource(this);
  table->setDelegate(this);
  noCommentCell_ = emptyCell("还没有评论，快来抢沙发吧");
  noFavCell_ = emptyCell("还没有人收藏");
  pictures_ = TablePictureLoader::create(
      table,
      base::weakly(&page_,
                   [](ZATeamRepasteViewController& page, ui::IndexPath row) {
                     // The list is read when the loader asks, not when it is set up, so it follows
                     // the tab. The single row that stands for an empty list is past the end of
                     // the data and has no pictures.
                     ZEJson list = page.shownList();
                     if (row.row >= static_cast<int>(list.count())) return std::vector<std::string>{};
                     const ZEJson& item = list.getJsonForIndex(row.row);
                     return page.isShowingCommentList()
                                ? ZATeamDetailCommentTableViewCell::imageDownloadTaskArray(item)
                                : ZATeamDetailFavTableViewCell::imageDownloadTaskArray(item);
                   }),
      base::weakly(
          this, [](ZATeamRepasteList& me, ui::IndexPath row, int, const gfx::Image&) { me.reloadRow(row); }));
}

ZATeamRepasteList::~ZATeamRepasteList() {
  if (pictures_) pictures_->cancel();
}

void ZATeamRepasteList::reload(bool images) {
  auto table = table_.lock();
  if (!table) return;
  table->reloadData();
  // Comes after reloadData, so that pictures are asked for the new rows.
  if (images) loadVisibleRows();
}

void ZATeamRepasteList::cancelPictures() {
  if (pictures_) pictures_->cancel();
}

void ZATeamRepasteList::loadVisibleRows() {
  if (pictures_) pictures_->loadVisibleRows();
}

int ZATeamRepasteList::numberOfRows(ui::TableView&, int) {
  // The table asks for the count first, then for each row: the rows are read from
  // this list until the next count.
  rows_ = page_.shownList();
  std::size_t n = rows_.count();
  return n == 0 ? 1 : static_cast<int>(n);
}

ui::TableViewCellRef ZATeamRepasteList::cellForRow(ui::TableView& table, ui::IndexPath path) {
  ZEJson list = page_.shownList();
  // The two empty cells are kept as members and not dequeued; numberOfRows reports 1 for an empty
  // list to make room for them.
  if (list.count() == 0) return page_.isShowingCommentList() ? noCommentCell_ : noFavCell_;
  if (pictures_) pictures_->rowMade();
  return page_.isShowingCommentList() ? commentCell(table, list, path.row)
                                      : collectorCell(table, list.getJsonForIndex(path.row), path.row);
}

ui::TableViewCellRef ZATeamRepasteList::commentCell(ui::TableView& table, const ZEJson& list, int r) {
  int count = static_cast<int>(list.count());
  const ZEJson& item = list.getJsonForIndex(r);
  auto cell = dequeue<ZATeamDetailCommentTableViewCell>(table);
  cell->setInfo(&item);
  // Lines close a thread: they show when the next row starts a new one.
  if (r + 1 < count && ZATeamDetailCommentTableViewCell::isMainComment(list.getJsonForIndex(r + 1))) {
    cell->lineView1().setHidden(false);
    cell->lineView2().setHidden(false);
  }
  cell->flogoView().setTag(r);
  // The callback keeps the row number, not the comment, and reads the list again on a tap. The
  // list may have become shorter by then, hence the range check.
  cell->flogoView().setTouchDelegate(base::weakly(&page_, [r](ZATeamRepasteViewController& page) {
    ZEJson comments = page.commentList();
    if (r < static_cast<int>(comments.count()))
      page.openProfile(comments.getJsonForIndex(r).getJsonForKey("user"));
  }));
  cell->replyButton().setTag(r);
  // A reused cell still carries the action of the row it showed before. Without this, one tap
  // would ask the page to reply to both rows.
  cell->replyButton().removeTarget(&page_);
  cell->replyButton().addTarget(
      &page_,
      base::weakly(&page_, [r](ZATeamRepasteViewController& page) { page._cellReplyButtonPressed(r); }),
      ui::kTouchUpInside);
  cell->contentUniView().setDelegate(base::sharedFrom<UniviewDelegate>(&page_));
  return cell;
}

ui::TableViewCellRef ZATeamRepasteList::collectorCell(ui::TableView& table, const ZEJson& item, int r) {
  auto cell = dequeue<ZATeamDetailFavTableViewCell>(table);
  cell->setInfo(&item);
  cell->flogoView().setTag(r);
  cell->flogoView().setTouchDelegate(base::weakly(&page_, [r](ZATeamRepasteViewController& page) {
    ZEJson collectors = page.favList();
    // A collector's entry is itself the user, while a comment keeps its user under a key of its
    // own.
    if (r < static_cast<int>(collectors.count())) page.openProfile(collectors.getJsonForIndex(r));
  }));
  cell->contentUniView().setDelegate(base::sharedFrom<UniviewDelegate>(&page_));
  return cell;
}

double ZATeamRepasteList::heightForRow(ui::TableView& table, ui::IndexPath path) {
  const ZEJson& list = rows_;
  if (list.count() == 0 || path.row >= static_cast<int>(list.count())) {
    // The empty row fills what the header leaves of the table. A table 416 high with a header of
    // 193 gives 223; a header taller than the table would give a negative height, so 100 is used
    // instead.
    double h = std::floor(table.bounds().height() - page_.headerHeight());
    return h > 0 ? h : 100;
  }
  if (!page_.isShowingCommentList()) return ZATeamDetailFavTableViewCell::kHeight;
  const ZEJson& item = list.getJsonForIndex(path.row);
  // A comment's height is laid out once and kept in it: the table asks for every
  // row's height on each reload, and a later visit finds the comments measured.
  const base::Value& known = item.getObjectForKey(kHeightKey);
  if (known.isDouble()) return known.doubleValue();
  double h = ZATeamDetailCommentTableViewCell::height(&item);
  // Only a mutable dictionary can keep the height; other comments are measured on each call.
  // Nothing here clears the key, so code that changes a comment's text in place has to remove it
  // for the row to be measured again.
  if (const auto& dict = item.json().dictionaryValue(); dict && dict->isMutable()) dict->set(kHeightKey, h);
  return h;
}

void ZATeamRepasteList::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
}

void ZATeamRepasteList::tableViewNeedRefresh(ZEPullRefreshTableView&) { page_.refreshAll(); }

// Only a row still on screen and still in the list takes its picture.
void ZATeamRepasteList::reloadRow(ui::IndexPath path) {
  auto table = table_.lock();
  if (!table) return;
  if (path.section >= table->numberOfSections() || path.row >= table->numberOfRows(path.section)) return;
  ZEJson list = page_.shownList();
  // For an empty list the table still counts one row, so the check against the table is not enough
  // to keep the index inside the data.
  if (path.row >= static_cast<int>(list.count())) return;
  auto cell = table->cellForRow(path);
  const ZEJson& item = list.getJsonForIndex(path.row);
  // The kind of cell decides how it is filled; a null cell matches neither cast, and nothing is
  // drawn.
  if (auto comment = std::dynamic_pointer_cast<ZATeamDetailCommentTableViewCell>(cell))
    comment->setInfo(&item);
  else if (auto fav = std::dynamic_pointer_cast<ZATeamDetailFavTableViewCell>(cell))
    fav->setInfo(&item);
  if (auto viewer = page_.pictureDetailView()) viewer->reload();
}

void ZATeamRepasteList::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDragging();
}

void ZATeamRepasteList::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDecelerating();
}

// When decelerate is true the table goes on moving after the finger lifts, and
// scrollViewDidEndDecelerating reports the real stop later.
void ZATeamRepasteList::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictures_) pictures_->scrollViewDidEndDragging(decelerate);
}

void ZATeamRepasteList::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewDidEndDecelerating();
}
