/*
 * Shows a record as a header above one table whose list is swapped between comments and forwards.
 * widgetWillShow reads the ids from the open data, viewDidLoad builds the header, and
 * widgetWillAppear attaches the list of the current tab, which widgetDidDisAppear drops again.
 * Scroll offsets are kept per tab across these swaps. Visitors take a separate path:
 * refreshVisitorData queues a task, requestSuccessForTask hands the stored result to the header,
 * and the header reports its new height back through headerControllerWillChangeViewFrame.
 */
#include "detail/ZARecordFinalController.h"

#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/ZACommonFinalController.h"
#include "detail/ZAObjectVisitorListData.h"
#include "feed/FeedElements.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/ZENavigationItem.h"
#include "frame/ZETiledImageView.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/TableView.h"

TAVELO_REGISTER_CLASS(ZARecordFinalController);

ZARecordFinalController::ZARecordFinalController() = default;

// Covers destruction while a list is still attached; after widgetDidDisAppear list_ is already
// null.
ZARecordFinalController::~ZARecordFinalController() {
  if (list_) list_->removeDataObserver();
}

ui::ViewRef ZARecordFinalController::loadView() {
  auto root = ZEBaseViewController::loadView();
  tiledBgView_ = std::make_shared<ZETiledImageView>(root->bounds());
  tiledBgView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tiledBgView_);
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(tableView_);
  return root;
}

bool ZARecordFinalController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  currentListType_ = 0;
  // The ids must be read before viewDidLoad and widgetWillAppear, which build the title, header
  // and list from them.
  ZEJson item = ZEJson::jsonWithObject(data());
  bRepeated_ = item.haveJsonValueForKey("sub_info");
  recordId_ = item.getIdForKey("rid").value();
  ownerId_ = item.getIdForKey("fuid").value();
  type_ = item.getIntForKey("ntype");
  // Forwards are listed under the original record, comments under the one opened. A repost with
  // rid 7 whose sub_info has rid 3 gives comments of 7 and forwards of 3; without sub_info both
  // use the same id.
  sourceRecordId_ = bRepeated_ ? item.getJsonForKey("sub_info").getIdForKey("rid").value() : recordId_;
  offsets_ = {kUnsaved, kUnsaved};
  // Registered here and removed in widgetDidPop, so visitor results still arrive while another
  // screen covers this one.
  ZEEngine::sharedInstance().addDataObserver(
      std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<ZARecordFinalController>(this)),
      ZAObjectVisitorListData::kCategory);
  visitorListData_ = ZEDataManager::sharedInstance().getZEDataForCategory(ZAObjectVisitorListData::kCategory);
  return true;
}

void ZARecordFinalController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  tiledBgView_->setImage(FeedElements::bundleImage("global_bg_tile@2x.png"));
  ZEJson item = ZEJson::jsonWithObject(data());
  navigationItem()->setTitle(std::string(item.getStringForKey("fname")) + (bRepeated_ ? "的转发" : "的记录"));
  headerController_ = std::make_shared<ZARecordHeaderController>();
  headerController_->initWithNibName(std::string("ZARecordHeaderController"));
  headerDelegation_ = base::delegation(headerController_, this);
  headerController_->setHeaderData(data());
  auto headerView = headerController_->view();
  gfx::Rect hf = headerView->frame();
  // The header lies above the table's origin and the top inset opens room for it: at a height of
  // 200 its y is -200 and the inset 200. It scrolls with the rows, whose own coordinates still
  // start at 0.
  headerView->setFrame({0, -hf.height(), hf.width(), hf.height()});
  tableView_->addSubview(headerView);
  tableView_->setContentInset({hf.height(), 0, 0, 0});
}

void ZARecordFinalController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Makes sure the view is loaded, since the list needs tableView_ and the counts need
  // headerController_.
  view();
  regiestTableViewController(currentListType_);
  // kUnsaved means this tab has not been left yet, so visitors are requested on the first
  // appearance and not on a return from a covering screen.
  if (offsets_[currentListType_] == kUnsaved) refreshVisitorData();
  ZEJson item = ZEJson::jsonWithObject(data());
  headerController_->setCommentCount(item.getCountForKey("cnum"));
  headerController_->setForwardCount(item.getCountForKey("tnum"));
}

void ZARecordFinalController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Saves only the current tab's slot; currentListType_ stays, so the next appearance reopens the
  // same tab at this offset.
  if (tableView_) offsets_[currentListType_] = static_cast<std::int32_t>(tableView_->contentOffset().y);
  listDelegation_.reset();
  if (list_) {
    list_->removeDataObserver();
    list_.reset();
  }
}

void ZARecordFinalController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // Forgets the positions, so a later showing starts fresh and requests visitors again.
  offsets_ = {kUnsaved, kUnsaved};
  ZEEngine::sharedInstance().removeDataObserver(
      std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<ZARecordFinalController>(this)));
  visitorListData_.reset();
}

// The task carries recordId_ as its data id, which requestSuccessForTask compares to recognise its
// own answer.
void ZARecordFinalController::refreshVisitorData() {
  auto task =
      ZETask::createWithSender(nullptr, std::string_view(ZAObjectVisitorListData::kCategory), 0, recordId_);
  task->setArgDict(
      base::Dictionary::make({{ZAObjectVisitorListData::kType, type_},
                              {ZAObjectVisitorListData::kObjectId, static_cast<long long>(recordId_)},
                              {ZAObjectVisitorListData::kOwnerId, static_cast<long long>(ownerId_)}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZARecordFinalController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // As an engine observer this screen may hear of other records' visitors too; a result with
  // another category or id is ignored.
  if (!task || task->dataCategory().text() != ZAObjectVisitorListData::kCategory ||
      task->dataID() != recordId_)
    return;
  if (visitorListData_ && headerController_)
    headerController_->fillVisitorViewWithData(visitorListData_->getZEJsonObjectForID(recordId_));
}

// Attaches a new list to the shared table. Any list already attached must be detached first,
// because list_ and its delegation are simply overwritten. Type 0 means comments and any other
// value forwards, but offsets_ has room only for 0 and 1.
void ZARecordFinalController::regiestTableViewController(int listType) {
  if (!tableView_) return;
  listCategory_ = listType == 0 ? ZACommonFinalController::kCommentCategory
                                : ZACommonFinalController::kRecordForwardCategory;
  listDataId_ = listType == 0 ? recordId_ : sourceRecordId_;
  list_ =
      ObjectListModelController::open({.table = tableView_,
                                       .category = listCategory_,
                                       .dataId = listDataId_,
                                       .listId = listType == 0 ? "comment_list" : "forward_list",
                                       .delegate = this,
                                       .context = context(),
                                       .currentController = this,
                                       .options = {.top = static_cast<int>(tableView_->contentInset().top),
                                                   .insets = tableView_->contentInset()}});
  listDelegation_ = base::delegation(list_, this);
  // Passes kUnsaved for a tab that has not been left yet, otherwise the saved offset.
  list_->displayToOffset(offsets_[listType]);
}

void ZARecordFinalController::unrigesterTableListController(int listType) {
  if (!tableView_) return;
  auto y = static_cast<std::int32_t>(tableView_->contentOffset().y);
  offsets_[listType] = y;
  // Tabs already visited share one scroll position, as both lie under the same header. Leaving
  // comments at 120 gives {120, kUnsaved}; leaving forwards at 300 then gives {300, 300}, so
  // comments reopen at 300. An unvisited tab stays kUnsaved.
  for (auto& slot : offsets_)
    if (slot != kUnsaved) slot = y;
  listDelegation_.reset();
  if (list_) {
    list_->removeDataObserver();
    list_.reset();
  }
}

bool ZARecordFinalController::headerControllerWillChangeListTo(ZACommonFinalHeaderController&, int listType) {
  // Returning false for the tab already shown keeps its list and offset untouched.
  if (listType == currentListType_) return false;
  // The old list goes first, while the table still has its offset and currentListType_ still names
  // its slot.
  unrigesterTableListController(currentListType_);
  currentListType_ = listType;
  regiestTableViewController(listType);
  return true;
}

void ZARecordFinalController::headerControllerWillChangeViewFrame(ZACommonFinalHeaderController& header,
                                                                  const gfx::Rect& frame, bool) {
  // The isViewLoaded test comes before header.view(), so a frame report does not itself load the
  // header.
  if (!tableView_ || !header.isViewLoaded()) return;
  double h = frame.height();
  auto headerView = header.view();
  headerView->setFrame({0, -h, headerView->frame().width(), h});
  tableView_->setContentInset({h, 0, 0, 0});
  // The list was opened with the old inset, so it is told the new one; with no list attached, the
  // next regiestTableViewController reads it from the table.
  if (list_) {
    list_->setTop(static_cast<int>(h));
    list_->setInsert(tableView_->contentInset());
  }
}

void ZARecordFinalController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  // Only comment requests need the extra arguments; forward requests pass unchanged.
  if (!task || task->dataCategory().text() != ZACommonFinalController::kCommentCategory) return;
  auto args = task->argDict();
  // A task may come without arguments, so a dictionary is attached before the type, record and
  // owner are added; existing entries under other keys are kept.
  if (!args) {
    args = base::Dictionary::make();
    task->setArgDict(args);
  }
  args->set(ZACommonFinalController::kCommentListType, static_cast<long long>(type_));
  args->set(ZACommonFinalController::kCommentListObjectId, static_cast<long long>(recordId_));
  args->set(ZACommonFinalController::kCommentListFuid, static_cast<long long>(ownerId_));
}
