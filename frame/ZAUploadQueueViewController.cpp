/*
 * Shows the upload queue as a table and passes the user's choices back to it. The queue manager
 * holds the items; this controller keeps no copy and asks it again for each row, so a reload is
 * enough to bring the screen up to date. Reloads come from the state-change event and after a
 * confirmed clear. Row buttons arrive at _onDeleteCell through a weak reference, and the clear-all
 * question comes back through didDismissWithButtonIndex.
 */
#include "frame/ZAUploadQueueViewController.h"

#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/BarTitle.h"
#include "frame/UIImage_Category.h"
#include "frame/ZAUploadQueueViewCell.h"
#include "frame/ZEFrameShell.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kCellIdentifier = "CellItem";

std::shared_ptr<ui::View> barButtonView(const char* image, const void* target, std::function<void()> action) {
  auto view = ZANavigationButtonHelper::createNavView(ui::BundleImages::named(image), {0, 4, 0, 0}, 0, target,
                                                      [action](ui::Control&) { action(); });
  // Relies on the helper's view having the button as its first subview; the button is then moved 6
  // points left inside it.
  auto& button = *view->subviews().front();
  button.setCenter({button.center().x - 6, button.center().y});
  return view;
}

}  // namespace

// Returns the outbox itself, not the navigation controller that is presented around it.
std::shared_ptr<ZAUploadQueueViewController> ZAUploadQueueViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller) {
  if (!controller) return nullptr;
  auto outbox = std::make_shared<ZAUploadQueueViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(outbox);
  ZANavigationButtonHelper::addShadow(*navigation);
  controller->presentViewController(navigation, true);
  return outbox;
}

std::shared_ptr<ZAUploadQueueViewController> ZAUploadQueueViewController::presentFromContainer() {
  return presentFromController(ZEFrameShell::shared().containerControllr());
}

ZAUploadQueueViewController::ZAUploadQueueViewController() {
  // Listening starts here, before the table exists, which is why reload checks for it.
  ZAUtils_EventBus::addEventListener(kStateChangeEvent, this,
                                     [this](const base::Notification&) { reload(); });
}

ZAUploadQueueViewController::~ZAUploadQueueViewController() {
  // The listener captures a bare `this`, so it must be gone before the object is.
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

ui::ViewRef ZAUploadQueueViewController::loadView() {
  auto root = ui::ViewController::loadView();
  auto bounds = root->bounds();
  auto tile = ui::BundleImages::named("global_bg_tile@2x.png");
  // Without the tile picture there is simply no background view, and the table still works.
  if (!tile.isNull()) {
    // The table's patterned background, fixed behind its rows.
    auto background = std::make_shared<ui::ImageView>(UIImage_Category::tiledToSize(tile, bounds.size));
    background->setFrame(bounds);
    background->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    // Added before the table so that it lies behind it; the table's clear background lets it show
    // through.
    root->addSubview(background);
  }
  uploadQueueTableView_ = std::make_shared<ui::TableView>(bounds);
  uploadQueueTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  uploadQueueTableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(uploadQueueTableView_);
  return root;
}

void ZAUploadQueueViewController::viewDidLoad() {
  setLeftBarItemView(barButtonView("globle_return_btn_top@2x.png", this, [this] { _onLeftBarClick(); }),
                     true);
  setRightBarItemView(barButtonView("globle_delete_btn_top@2x.png", this, [this] { _onRighttBarClick(); }),
                      true);

  setTitleView(bar_title::titleLabel("发件箱"));

  uploadQueueTableView_->setRowHeight(kRowHeight);
  uploadQueueTableView_->setAllowsSelection(false);
  // The table needs its data source and delegate before the reload below, which asks them for the
  // rows.
  tableWiring_ = ui::wiring(uploadQueueTableView_, this, this);
  uploadQueueTableView_->reloadData();
}

void ZAUploadQueueViewController::reload() {
  if (uploadQueueTableView_) uploadQueueTableView_->reloadData();
}

// A view inside gets the first chance to handle the request; the screen closes only if none did.
// The answer is true either way, so the request stops here.
bool ZAUploadQueueViewController::backOrCancel() {
  if (!backOrCancelInView()) _onLeftBarClick();
  return true;
}

void ZAUploadQueueViewController::_onLeftBarClick() {
  // Normally the outbox sits in its own navigation controller, and dismissing that one closes the
  // whole modal screen.
  if (auto* navigation = navigationController()) {
    navigation->dismissViewController(true);
  } else {
    dismissViewController(true);
  }
}

void ZAUploadQueueViewController::_onRighttBarClick() {
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  // With an empty queue there is nothing to confirm, so no question appears.
  if (queue->numberOfUploadItems() == 0) return;
  clearAlert_ = std::make_shared<ui::AlertView>("", "确定清空发件箱吗？", this, "取消",
                                                std::vector<std::string>{"确定"});
  clearAlertDelegation_ = base::delegation(clearAlert_, this);
  clearAlert_->show();
}

void ZAUploadQueueViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // Ignores a dismissal from any alert other than the current question, such as an earlier one
  // that has since been replaced.
  if (&alert != clearAlert_.get()) return;
  // Holds the alert until this method returns: the reset below could otherwise release the object
  // that `alert` refers to.
  auto keep = clearAlert_;
  clearAlert_.reset();
  // Index 1 is the confirming button; any other answer leaves the queue as it was.
  if (index != 1) return;
  ZEUploadQueueItemsManager::sharedInstance()->removeAll();
  reload();
}

// A failed row retries; any other row leaves the queue (an upload already sent
// keeps going, its item is just no longer shown).
void ZAUploadQueueViewController::_onDeleteCell(ZAUploadQueueViewCell& cell) {
  // The item is found by its id, not its row number, so a queue that has shifted since the row was
  // drawn can't make the press hit a neighbour. The state tested is the one the row last showed.
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  if (cell.state() == ZEUploadQueueItemsManager::kStateFailed) {
    queue->retry(cell.itemId());
  } else {
    queue->removeUploadItem(cell.itemId());
  }
}

int ZAUploadQueueViewController::numberOfRows(ui::TableView&, int) {
  return ZEUploadQueueItemsManager::sharedInstance()->numberOfUploadItems();
}

ui::TableViewCellRef ZAUploadQueueViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  // The item may be null; the row is then still built, with an empty id and no texts.
  auto item = queue->getUploadItem(indexPath.row);
  auto info = item ? queue->getUploadItemInfo(item) : nullptr;
  int state = queue->getUploadItemState(indexPath.row);

  auto cell = table.dequeueReusableCell(kCellIdentifier);
  std::shared_ptr<ZAUploadQueueViewCell> row;
  if (cell) {
    // The row view is found in a reused cell by its tag, and the cast rejects a view of another
    // type.
    if (auto* tagged = dynamic_cast<ZAUploadQueueViewCell*>(cell->contentView().viewWithTag(kRowViewTag))) {
      // ref() gives shared ownership of the view that already exists; wrapping the raw pointer in
      // a new shared_ptr would delete it twice.
      row = std::static_pointer_cast<ZAUploadQueueViewCell>(tagged->ref());
    }
  }
  // A reused cell without its row view is replaced as a whole rather than repaired.
  if (!cell || !row) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    row = ZAUploadQueueViewCell::instance();
    row->setTag(kRowViewTag);
    // The table owns the rows and this controller owns the table, so a strong reference in the
    // action would form a cycle and keep all of them alive.
    std::weak_ptr<ZAUploadQueueViewController> weak = base::sharedFrom<ZAUploadQueueViewController>(this);
    row->deleteAction(this, [weak](ZAUploadQueueViewCell& view) {
      if (auto self = weak.lock()) self->_onDeleteCell(view);
    });
    cell->contentView().addSubview(row);
  }
  // Set on every pass, because the button's action reads the id from the row and a reused row
  // still carries the previous item's.
  row->setItemId(item ? item->uploadQueueItemID() : std::string());
  // Rows are always in editing mode here, which keeps the action button visible; on a reused row
  // this call changes nothing.
  row->setEditing(true);
  row->loadinfo(info, state);
  return cell;
}
