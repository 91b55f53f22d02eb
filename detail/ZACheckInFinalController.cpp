/*
 * Runs one table's list through the screen's life cycle. The data observer is registered from
 * widgetWillShow to widgetDidPop, while the list lives only from widgetWillAppear to
 * widgetDidDisAppear. offset_ bridges the gap: it takes the scroll position when the list is
 * dropped and hands it to the next one.
 */
#include "detail/ZACheckInFinalController.h"

#include "core/ZEEngine.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/TableView.h"

TAVELO_REGISTER_CLASS(ZACheckInFinalController);

ZACheckInFinalController::~ZACheckInFinalController() {
  // Covers destruction while the list is still open, without a widgetDidDisAppear before it.
  if (list_) list_->removeDataObserver();
}

ui::ViewRef ZACheckInFinalController::loadView() {
  auto root = ZEBaseViewController::loadView();
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tableView_);
  return root;
}

bool ZACheckInFinalController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  offset_ = kUnsaved;
  ZEEngine::sharedInstance().addDataObserver(
      std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<ZACheckInFinalController>(this)),
      "TemplateData");
  return true;
}

void ZACheckInFinalController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
  // tableView_ is set in loadView, so the view has to exist before the list is opened on it.
  view();
  list_ = ObjectListModelController::open({.table = tableView_,
                                           .category = "TemplateData",
                                           .listId = "demo",
                                           .context = context(),
                                           .currentController = this});
  list_->displayToOffset(offset_);
}

void ZACheckInFinalController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Whole points are kept; a y of 120.5 is saved as 120.
  if (tableView_) offset_ = static_cast<std::int64_t>(tableView_->contentOffset().y);
  if (list_) list_->removeDataObserver();
  list_.reset();
}

void ZACheckInFinalController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // Forgets the position, so a later show does not start from the old one.
  offset_ = kUnsaved;
  ZEEngine::sharedInstance().removeDataObserver(
      std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<ZACheckInFinalController>(this)));
}
