#include "messages/MessageCenterItemList.h"

#include "messages/MessageCenterActions.h"
#include "messages/MessageCenterListData.h"
#include "messages/ZAMessageCenterViewController.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/Check.h"

MessageCenterItemList::MessageCenterItemList(ZAMessageCenterViewController& screen, int state)
    : screen_(screen), state_(state) {}

const char* MessageCenterItemList::categoryOf(int state) {
  return state == ZAMessageCenterViewController::kMessages  ? ZAMessageListData::kCategory
         : state == ZAMessageCenterViewController::kNotices ? ZANoticeListData::kCategory
                                                            : nullptr;
}

ZEJson MessageCenterItemList::stored(int state) {
  const char* category = categoryOf(state);
  return category ? ZAMessageCenterViewController::storeOf(category).getJsonForKey("data")
                  : ZEJson::jsonWithArray();
}

int MessageCenterItemList::rowOf(const ZEJson& item, int state) {
  ZEJson list = stored(state);
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(static_cast<std::int32_t>(i)).json() == item.json()) return static_cast<int>(i);
  return -1;
}

bool MessageCenterItemList::isNotices() const { return state_ == ZAMessageCenterViewController::kNotices; }

ZEGetMoreCell& MessageCenterItemList::getMoreCell() {
  if (!getMoreCell_) {
    getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default,
                                                   isNotices() ? "NoticeMoreDataCell" : "MsgMoreDataCell");
    getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return *getMoreCell_;
}

void MessageCenterItemList::loadingMore(bool loading) { getMoreCell().startLoading(loading); }

void MessageCenterItemList::pageStored() {
  loadingMore(false);
  // What the list shows is read: its counts go.
  auto manager = ZANoticeManager::sharedInstance();
  if (isNotices()) {
    manager->resetNoticeNum();
  } else {
    manager->resetMessageNum();
    manager->resetTeamNum();
  }
  if (auto* table = screen_.tableFor(state_)) {
    table->refreshFinished();
    table->refreshLastUpdatedDate();
    table->reloadData();
  }
}

void MessageCenterItemList::pageFailed() {
  if (auto* table = screen_.tableFor(state_)) table->refreshFinished();
  loadingMore(false);
}

// ---- Rows ----

int MessageCenterItemList::numberOfRows(ui::TableView&, int) { return static_cast<int>(list().count()) + 1; }

ui::TableViewCellRef MessageCenterItemList::visitorsCell(const ZEJson& item) {
  if (!visitorsCell_) {
    visitorsCell_ = std::make_shared<ZARecentVisitorsCell>();
    visitorsCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    visitorsCell_->setDelegate(this);
  }
  visitorsCell_->setInfo(item);
  return visitorsCell_;
}

ui::TableViewCellRef MessageCenterItemList::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  ZEJson list = this->list();
  if (indexPath.row >= static_cast<int>(list.count())) {
    loadingMore(false);
    return getMoreCell_;
  }
  const ZEJson& item = list.getJsonForIndex(indexPath.row);
  if (isNotices() && indexPath.row == 0) return visitorsCell(item);
  auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
      table.dequeueReusableCell(ZAMessageCenterTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZAMessageCenterTableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setDelegate(this);
  cell->setIndexPath(indexPath);
  cell->setInfo(item);
  cell->setCanSelected(MessageCenterActions::cellCanSelect(item));
  return cell;
}

double MessageCenterItemList::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  ZEJson list = this->list();
  ZEJson item = indexPath.row < static_cast<int>(list.count())
                    ? ZEJson::jsonWithObject(list.getJsonForIndex(indexPath.row).json())
                    : ZEJson::jsonWithDictonary();
  if (isNotices() && indexPath.row == 0) return ZARecentVisitorsCell::height(item);
  return ZAMessageCenterTableViewCell::height(item);
}

void MessageCenterItemList::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  ZEJson list = this->list();
  if (indexPath.row >= static_cast<int>(list.count())) return;
  screen_.actions().didSelectItem(list.getJsonForIndex(indexPath.row));
}

void MessageCenterItemList::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  auto* table = screen_.tableFor(state_);
  if (screen_.currentState() != state_ || &scrollView != table) return;
  if (!getMoreCell_ || !getMoreCell_->superview()) return;
  const gfx::Rect row = getMoreCell_->frame();
  if (scrollView.contentOffset().y + table->frame().height() - row.y() > 0.8 * row.height())
    screen_.getMoreList();
}

void MessageCenterItemList::tableViewNeedRefresh(ZEPullRefreshTableView&) { screen_.refreshList(state_); }

// ---- Taps on a row ----

std::optional<ZEJson> MessageCenterItemList::itemOf(const ZAMessageCenterTableViewCell& cell) const {
  // Rows report taps on the list shown.
  ZEJson list = stored(screen_.currentState());
  const int row = cell.indexPath().row;
  if (row < 0 || row >= static_cast<int>(list.count())) return std::nullopt;
  return ZEJson::jsonWithObject(list.getJsonForIndex(row).json());
}

void MessageCenterItemList::zaMessageCenterTableViewCellActionType(ZAMessageCenterTableViewCell& cell,
                                                                   int actionType) {
  TAVELO_CHECK_MAIN_THREAD();
  if (auto item = itemOf(cell)) screen_.actions().rowButton(*item, actionType);
}

void MessageCenterItemList::zaMessageCenterTableViewCellFriendLogoTouched(
    ZAMessageCenterTableViewCell& cell) {
  TAVELO_CHECK_MAIN_THREAD();
  if (auto item = itemOf(cell)) screen_.actions().avatarTapped(*item);
}

void MessageCenterItemList::zaMessageCenterTableViewCellTouchUpUniview(ZAMessageCenterTableViewCell&,
                                                                       Uniview&,
                                                                       const base::Value& elementInfo,
                                                                       const base::Value&) {
  screen_.actions().richTextTapped(elementInfo);
}

void MessageCenterItemList::zaRecentVisitorsCellIndex(ZARecentVisitorsCell&, int index) {
  screen_.actions().openVisitor(index);
}

void MessageCenterItemList::zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell&) {
  screen_.actions().openVisitorList();
}
