/*
 * Shows one conversation whose rows and actions belong to others. The source delegate answers for
 * row counts, items and heights; the view delegate is told of submitted text, taps, pulls and the
 * pop. Both come in with the opening data, and with either one gone the screen still works, with
 * no rows or with actions that do nothing. After a load the owner calls reloadTableView for new
 * rows and finishRefresh to end the loading state; both also bring the empty view up to date.
 */
#include "messages/ZAMessageDetailViewController.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_CLASS(ZAMessageDetailViewController);

ZAMessageDetailViewSourceDelegate* ZAMessageDetailViewController::source() const {
  // Null when the object is gone or does not implement the interface. The locked reference is
  // dropped on return, so callers fetch the pointer anew for each use and do not keep it.
  return dynamic_cast<ZAMessageDetailViewSourceDelegate*>(sourceDelegate_.lock().get());
}

ZAMessageDetailViewDelegate* ZAMessageDetailViewController::actions() const {
  return dynamic_cast<ZAMessageDetailViewDelegate*>(viewDelegate_.lock().get());
}

ui::ViewRef ZAMessageDetailViewController::loadView() {
  auto root = ZABubbleListScreen::loadView();
  const double width = root->bounds().width();
  emptyView_ = std::make_shared<ui::View>(gfx::Rect{0, 100, width, 70});
  emptyView_->setAutoresizingMask(ui::kFlexibleWidth);
  emptyLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, width, 20});
  emptyLabel_->setAutoresizingMask(ui::kFlexibleWidth);
  emptyLabel_->setFont(gfx::Font::systemFont(15));
  emptyLabel_->setTextColor(gfx::Color::hex(0x999999));
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel_->setBackgroundColor(gfx::Color::clear());
  emptyView_->addSubview(emptyLabel_);
  retryButton_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect{(width - 90) / 2, 34, 90, 30});
  // Flexible margins on both sides keep the button centred when the width changes; at 320 it
  // starts at (320 - 90) / 2 = 115.
  retryButton_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);
  retryButton_->setBackgroundImage(ui::BundleImages::named("news_btn@2x.png").stretchable(25, 0),
                                   ui::kStateNormal);
  retryButton_->setBackgroundImage(ui::BundleImages::named("news_btn_pressed@2x.png").stretchable(25, 0),
                                   ui::kStateHighlighted);
  retryButton_->setTitleColor(gfx::Color::hex(0xbdafa3), ui::kStateNormal);
  retryButton_->setFont(gfx::Font::systemFont(14));
  retryButton_->setTitle(kRetryTitle, ui::kStateNormal);
  retryButton_->addTarget(
      this,
      [this](ui::Control&) {
        if (auto* a = actions()) a->zaMessageDetailViewNeedsRefresh(*this);
      },
      ui::kTouchUpInside);
  emptyView_->addSubview(retryButton_);
  emptyView_->setHidden(true);
  // Over the list, under the input bar.
  root->addSubview(emptyView_);
  return root;
}

void ZAMessageDetailViewController::updateEmptyView() {
  const auto& table = listTable();
  // May be called before the views are loaded, when there is nothing to update.
  if (!emptyView_ || !table) return;
  auto* s = source();
  const bool loading = s && s->messageDetailViewIsLoading(*this);
  // The count comes straight from the source, so it is right even when the table has not been
  // reloaded yet.
  emptyView_->setHidden(numberOfRows(*table, 0) > 0);
  emptyLabel_->setText(loading ? kLoadingText : kEmptyText);
  // Hidden during a load, so that a second one is not started by hand, and without a view
  // delegate, because a tap would then do nothing.
  retryButton_->setHidden(loading || !actions());
}

bool ZAMessageDetailViewController::widgetWillShow(bool animated) {
  ZABubbleListScreen::widgetWillShow(animated);
  ZEJson open = ZEJson::jsonWithObject(data());
  // Until these are read both delegates are null and the list counts no rows.
  sourceDelegate_ = open.getObjectForKey("sourceDelegate").objectAs<base::Object>();
  viewDelegate_ = open.getObjectForKey("viewDelegate").objectAs<base::Object>();
  return true;
}

void ZAMessageDetailViewController::widgetWillAppear() {
  ZABubbleListScreen::widgetWillAppear();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("navTitle")));
  updateEmptyView();
}

void ZAMessageDetailViewController::widgetDidPop() {
  // The delegate hears of the pop before the base class handles it.
  if (auto* a = actions()) a->zaMessageDetailViewDidPop(*this);
  ZABubbleListScreen::widgetDidPop();
}

void ZAMessageDetailViewController::finishRefresh() {
  // Does not reload the rows; that is left to reloadTableView.
  endLoading();
  updateEmptyView();
}

void ZAMessageDetailViewController::reloadTableView() {
  if (const auto& table = listTable()) {
    table->reloadData();
    // Goes back to the top of the list, so a position the user had scrolled to is lost with each
    // call.
    table->setContentOffset({0, 0});
  }
  updateEmptyView();
}

void ZAMessageDetailViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                                 const std::string& text) {
  // The text is handed over before the bar is cleared, as it may refer to the bar's own string.
  // The bar is emptied even when no delegate took the text.
  if (auto* a = actions()) a->zaMessageDetailViewTextSubmit(*this, text);
  bar.setText("");
}

void ZAMessageDetailViewController::zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) {
  // The row is read from the cell's tag, so the tag has to match the row each time a cell is
  // filled; rows that shift without a reload would report the wrong item.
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
  // Null without a source, which ZAMessageDetailCell::height accepts and measures as 0.
  return s ? s->messageDetailViewItem(*this, indexPath) : nullptr;
}

double ZAMessageDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto* s = source();
  // Has to agree with what the cell's setInfo lays out, or bubbles overlap or leave gaps.
  return s ? static_cast<double>(s->messageDetailViewHeightForRow(*this, indexPath)) : 0;
}

void ZAMessageDetailViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  // Pulling down asks for older items, which go in front of the first row; loading the latest ones
  // again is what the retry button asks for.
  if (auto* a = actions()) a->zaMessageDetailViewNeedsGetBefore(*this);
}
