#include "messages/ZAMessageDetailViewController.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAMessageDetailViewController);

ZAMessageDetailViewSourceDelegate* ZAMessageDetailViewController::source() const {
  return dynamic_cast<ZAMessageDetailViewSourceDelegate*>(sourceDelegate_.lock().get());
}

ZAMessageDetailViewDelegate* ZAMessageDetailViewController::actions() const {
  return dynamic_cast<ZAMessageDetailViewDelegate*>(viewDelegate_.lock().get());
}

bool ZAMessageDetailViewController::widgetWillShow(bool animated) {
  ZABubbleListScreen::widgetWillShow(animated);
  ZEJson open = ZEJson::jsonWithObject(data());
  sourceDelegate_ = open.getObjectForKey("sourceDelegate").objectAs<base::Object>();
  viewDelegate_ = open.getObjectForKey("viewDelegate").objectAs<base::Object>();
  return true;
}

void ZAMessageDetailViewController::widgetWillAppear() {
  ZABubbleListScreen::widgetWillAppear();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("navTitle")));
}

void ZAMessageDetailViewController::widgetDidPop() {
  if (auto* a = actions()) a->zaMessageDetailViewDidPop(*this);
  ZABubbleListScreen::widgetDidPop();
}

void ZAMessageDetailViewController::finishRefresh() { detailListTableView_->refreshFinished(); }

void ZAMessageDetailViewController::reloadTableView() {
  detailListTableView_->reloadData();
  detailListTableView_->setContentOffset({0, 0});
}

void ZAMessageDetailViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                                 const std::string& text) {
  if (auto* a = actions()) a->zaMessageDetailViewTextSubmit(*this, text);
  bar.setText("");
}

void ZAMessageDetailViewController::zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) {
  if (auto* a = actions()) a->zaMessageDetailViewLogoClicked(*this, ui::IndexPath::forRow(cell.tag(), 0));
}

void ZAMessageDetailViewController::zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) {
  if (auto* a = actions()) a->zaMessageDetailViewShouldRetrySend(*this, ui::IndexPath::forRow(cell.tag(), 0));
}

int ZAMessageDetailViewController::numberOfRows(ui::TableView&, int section) {
  auto* s = source();
  return s ? s->messageDetailViewNumberOfRows(*this, section) : 0;
}

const ZAMessageDetailObj* ZAMessageDetailViewController::bubbleAt(ui::IndexPath indexPath) {
  auto* s = source();
  return s ? s->messageDetailViewItem(*this, indexPath) : nullptr;
}

double ZAMessageDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto* s = source();
  return s ? static_cast<double>(s->messageDetailViewHeightForRow(*this, indexPath)) : 0;
}

void ZAMessageDetailViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  if (auto* a = actions()) a->zaMessageDetailViewNeedsGetBefore(*this);
}
