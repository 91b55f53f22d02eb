/*
 * Shows a conversation as a table of bubbles above an input bar, with the user's cover picture
 * behind it. loadView stacks the views, and widgetWillShow makes the bar; that has to happen
 * before viewDidLoad, which uses the bar without a check. Whenever the bar reports a new frame,
 * the table is resized to end at it and scrolled to the last row. The bar is docked when the
 * screen appears, closed when it disappears and given up when it is popped.
 */
#include "messages/ZABubbleListScreen.h"

#include <cmath>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"

// widgetDidPop normally gives up the bar; this covers a screen destroyed without being popped,
// whose bar would otherwise stay in its superview.
ZABubbleListScreen::~ZABubbleListScreen() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  if (inputBar_) inputBar_->removeFromSuperview();
}

ui::ViewRef ZABubbleListScreen::loadView() {
  // The table is not the root: it lies over the background and above the bar.
  auto root = ZEBaseViewController::loadView();
  // The views are added from back to front: tile, cover, table. The table's background is clear so
  // that the other two show through.
  auto tile = std::make_shared<ZATiledImageView>(ui::BundleImages::named("bg@2x.png"));
  tile->setFrame(root->bounds());
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tile);
  // The cover lies behind the whole conversation, whatever height the bar leaves it.
  bgImageView_ = std::make_shared<ZACommonImageView>(root->bounds());
  bgImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  bgImageView_->hideImageCoverFrame();
  root->addSubview(bgImageView_);
  // Leaves 50 points below the table, so a root 568 high gives 518. The value is also the upper
  // limit when the bar moves.
  maxTableHeight_ = root->bounds().height() - 50;
  auto table =
      std::make_shared<ZEPullRefreshTableView>(gfx::Rect{0, 0, root->bounds().width(), maxTableHeight_});
  table->setBackgroundColor(gfx::Color::clear());
  root->addSubview(table);
  addList(table, listCategories());
  return root;
}

bool ZABubbleListScreen::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  // The bar is made once and kept if the screen is shown again before it is popped.
  if (!inputBar_) {
    inputBar_ = ZAUICommentInputView::inputView(1);
    inputBar_->addFaceButton();
    inputBar_->setEnableClickOut(true);
    inputBar_->setEmotionCustomButtonTitle("发送");
    inputBarDelegation_ = base::delegation(inputBar_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  }
  return true;
}

void ZABubbleListScreen::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setBackBarButton("",
                                     base::weakly(this,
                                                  [](ZABubbleListScreen& me) {
                                                    if (me.context()) me.context()->popWidget(&me);
                                                  }),
                                     false);
  inputBar_->setReturnIsCommit(true);
  inputBar_->setPlaceHoldString(kPlaceholder);
  listTable()->setTableHeaderBgColor(gfx::Color::clear());
}

// The cover is read again on each appearance, so a change made elsewhere shows on return. Without
// one the view is hidden and the tile is seen.
void ZABubbleListScreen::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kDocked);
  auto info = ZAConfigs::sharedInstance().myUserInfo();
  std::string cover = info ? info->coverUrl().value_or("") : "";
  bgImageView_->setHidden(cover.empty());
  if (!cover.empty()) bgImageView_->setImageUrl(cover, gfx::Image());
}

void ZABubbleListScreen::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kClosed);
}

void ZABubbleListScreen::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Loads and read marks in flight; sends belong to the chat connection.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZABubbleListScreen::widgetDidPop() {
  ZEListScreen::widgetDidPop();
  if (inputBar_) {
    // The delegation is ended before the bar is let go. After this inputBar_ is null, which is why
    // the appear and disappear methods check it.
    inputBarDelegation_.reset();
    inputBar_->removeFromSuperview();
    inputBar_.reset();
  }
}

void ZABubbleListScreen::commentInputViewWillChangeFrame(ZAUICommentInputView&, const gfx::Rect& frame) {
  // The table ends 3 points under the bar's top, as tall as the screen allows.
  const auto& table = listTable();
  if (!table) return;
  auto root = view();
  const double top = root->convertRectTo(root->bounds(), nullptr).y();
  // The bar's frame is brought into the root's coordinates by taking off the root's top: a bar at
  // 464 under a top of 64 gives 464 - 64 + 3 = 403. The limit keeps the table from growing past
  // its first height.
  double height = std::min(std::floor(frame.y() - top + 3), maxTableHeight_);
  gfx::Rect at = table->frame();
  // A bar above the root's top would give a negative height, so it stops at 0.
  table->setFrame({at.x(), at.y(), at.width(), std::max(0.0, height)});
  scrollToEnd(true);
}

void ZABubbleListScreen::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
}

void ZABubbleListScreen::touchUpUniview(Uniview&, const base::Value& elementInfo, const base::Value&) {
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

ui::TableViewCellRef ZABubbleListScreen::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = reusableCell<ZAMessageDetailCell>(table, ZAMessageDetailCell::kReuseIdentifier);
  if (!cell) cell = std::make_shared<ZAMessageDetailCell>();
  // Cells are reused, so the row number and both delegates are set again each time.
  cell->setTag(indexPath.row);
  cell->setDelegate(this);
  cell->chatContentView().setDelegate(base::sharedFrom<UniviewDelegate>(this));
  if (const auto* item = bubbleAt(indexPath)) cell->setInfo(*item);
  return cell;
}

double ZABubbleListScreen::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // bubbleAt may return null, and the pointer is passed on unchecked, so the cell's height() has
  // to accept null.
  return ZAMessageDetailCell::height(bubbleAt(indexPath));
}

void ZABubbleListScreen::scrollToEnd(bool animated) {
  const auto& table = listTable();
  if (!table) return;
  const int rows = numberOfRows(*table, 0);
  // Without rows the index below would be -1.
  if (rows <= 0) return;
  table->scrollToRow(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom, animated);
}

void ZABubbleListScreen::reloadRows() {
  if (const auto& table = listTable()) table->reloadData();
}
