#include "messages/ZAMessageDetailViewController.h"

#include <cmath>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZAMessageDetailViewController);

ZAMessageDetailViewController::~ZAMessageDetailViewController() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  if (inputBar_) {
    inputBar_->setDelegate({});
    inputBar_->removeFromSuperview();
  }
}

ZAMessageDetailViewSourceDelegate* ZAMessageDetailViewController::source() const {
  return dynamic_cast<ZAMessageDetailViewSourceDelegate*>(sourceDelegate_.lock().get());
}

ZAMessageDetailViewDelegate* ZAMessageDetailViewController::actions() const {
  return dynamic_cast<ZAMessageDetailViewDelegate*>(viewDelegate_.lock().get());
}

ui::ViewRef ZAMessageDetailViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  auto tile = std::make_shared<ZATiledImageView>(ui::BundleImages::named("bg@2x.png"));
  tile->setFrame(root->bounds());
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tile);
  bgImageView_ = std::make_shared<ZACommonImageView>(gfx::Rect{0, 0, root->bounds().width(), 160});
  bgImageView_->hideImageCoverFrame();
  root->addSubview(bgImageView_);
  maxTableHeight_ = root->bounds().height() - 50;
  detailListTableView_ =
      std::make_shared<ZEPullRefreshTableView>(gfx::Rect{0, 0, root->bounds().width(), maxTableHeight_});
  detailListTableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(detailListTableView_);
  return root;
}

bool ZAMessageDetailViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  ZEJson open = ZEJson::jsonWithObject(data());
  sourceDelegate_ = open.getObjectForKey("sourceDelegate").objectAs<base::Object>();
  viewDelegate_ = open.getObjectForKey("viewDelegate").objectAs<base::Object>();
  if (!inputBar_) {
    inputBar_ = ZAUICommentInputView::inputView(1);
    inputBar_->addFaceButton();
    inputBar_->setDelegate(std::dynamic_pointer_cast<ZAUICommentInputDelegate>(shared_from_this()));
    inputBar_->setEnableClickOut(true);
    inputBar_->setEmotionCustomButtonTitle("发送");
  }
  return true;
}

void ZAMessageDetailViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setBackBarButton("",
                                     base::weakly(this,
                                                  [](ZAMessageDetailViewController& me) {
                                                    if (me.context()) me.context()->popWidget(&me);
                                                  }),
                                     false);
  inputBar_->setReturnIsCommit(true);
  inputBar_->setPlaceHoldString("说点什么吧~");
  detailListTableView_->setTableHeaderBgColor(gfx::Color::clear());
  detailListTableView_->setDataSource(this);
  detailListTableView_->setDelegate(this);
}

void ZAMessageDetailViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kDocked);
  auto info = ZAConfigs::sharedInstance().myUserInfo();
  std::string cover = info ? info->coverUrl().value_or("") : "";
  bgImageView_->setHidden(cover.empty());
  if (!cover.empty()) bgImageView_->setImageUrl(cover, gfx::Image());
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("navTitle")));
}

void ZAMessageDetailViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kClosed);
}

void ZAMessageDetailViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZAMessageDetailViewController::widgetDidPop() {
  if (auto* a = actions()) a->zaMessageDetailViewDidPop(*this);
  ZEBaseViewController::widgetDidPop();
  if (inputBar_) {
    inputBar_->setDelegate({});
    inputBar_->removeFromSuperview();
    inputBar_.reset();
  }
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

void ZAMessageDetailViewController::commentInputViewWillChangeFrame(ZAUICommentInputView&,
                                                                    const gfx::Rect& frame) {
  auto root = view();
  const double top = root->convertRectTo(root->bounds(), nullptr).y();
  double height = std::min(std::floor(frame.y() - top + 3), maxTableHeight_);
  gfx::Rect table = detailListTableView_->frame();
  detailListTableView_->setFrame({table.x(), table.y(), table.width(), std::max(0.0, height)});
  const int rows = numberOfRows(*detailListTableView_, 0);
  if (rows > 0)
    detailListTableView_->scrollToRow(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom,
                                      true);
}

void ZAMessageDetailViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
}

void ZAMessageDetailViewController::zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) {
  if (auto* a = actions()) a->zaMessageDetailViewLogoClicked(*this, ui::IndexPath::forRow(cell.tag(), 0));
}

void ZAMessageDetailViewController::zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) {
  if (auto* a = actions()) a->zaMessageDetailViewShouldRetrySend(*this, ui::IndexPath::forRow(cell.tag(), 0));
}

void ZAMessageDetailViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                   const base::Value&) {
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

int ZAMessageDetailViewController::numberOfRows(ui::TableView&, int section) {
  auto* s = source();
  return s ? s->messageDetailViewNumberOfRows(*this, section) : 0;
}

ui::TableViewCellRef ZAMessageDetailViewController::cellForRow(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ZAMessageDetailCell>(
      table.dequeueReusableCell(ZAMessageDetailCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZAMessageDetailCell>();
  cell->setTag(indexPath.row);
  cell->setDelegate(this);
  cell->chatContentView().setDelegate(std::dynamic_pointer_cast<UniviewDelegate>(shared_from_this()));
  if (auto* s = source())
    if (const auto* item = s->messageDetailViewItem(*this, indexPath)) cell->setInfo(*item);
  return cell;
}

double ZAMessageDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto* s = source();
  return s ? static_cast<double>(s->messageDetailViewHeightForRow(*this, indexPath)) : 0;
}

void ZAMessageDetailViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  if (auto* a = actions()) a->zaMessageDetailViewNeedsGetBefore(*this);
}
