/*
 * Runs the detail page of one feed item. A single table carries the page's header in its top
 * content inset and shows either the comment list or the forward list below it. Showing the page
 * derives the ids and title from the item; appearing places the header, subscribes to the engine,
 * opens the current list and creates the input bar, and disappearing undoes this and saves the
 * scroll offset. Finished tasks come back from the engine by category and update the counts, the
 * visitors or the header inset. Taps go to media viewers, the reply input or the shared action
 * handler.
 */
#include "detail/ZACommonFinalController.h"

#include "core/AudioManager.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "detail/ZAObjectCommentListData.h"
#include "detail/ZAObjectVisitorListData.h"
#include "feed/FeedElements.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "frame/ZETiledImageView.h"
#include "layout/Uniview.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewObservers.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZACommonFinalController);

namespace {

std::int64_t idOf(const base::Value& v) { return base::Id::of(v).value(); }

}  // namespace

// The header's element view reports its taps to the page, as list cells do.
class ZACommonFinalController::ElementTaps : public UniviewDelegate {
 public:
  // Holds a plain pointer because the page owns this object and clears page_ in its destructor. A
  // header view that still keeps the delegate after that has its taps dropped by the null test.
  explicit ElementTaps(ZACommonFinalController* page) : page_(page) {}
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override {
    if (page_) page_->touchUpUniview(view, elementInfo, subGroupId);
  }
  ZACommonFinalController* page_;
};

// The page cannot hand out a shared pointer to itself while it is being constructed, so the tap
// reporter gets the raw this.
ZACommonFinalController::ZACommonFinalController() : elementTaps_(std::make_shared<ElementTaps>(this)) {}

// Cuts the links that lead back to the page: the tap reporter's pointer, the table observer
// registered under this, and the open list's engine observer.
ZACommonFinalController::~ZACommonFinalController() {
  elementTaps_->page_ = nullptr;
  if (tableView_) ui::ViewObservers::remove(*tableView_, this);
  if (objectListController_) objectListController_->removeDataObserver();
}

std::shared_ptr<ZACommonFinalController> ZACommonFinalController::self() {
  return base::sharedFrom<ZACommonFinalController>(this);
}

// Returns false without pushing when the page is in no navigation stack.
bool ZACommonFinalController::push(const std::string& uuid, const base::Value& data) {
  auto* stack = context();
  return stack && stack->pushWidget(this, uuid, data);
}

// ---- Lifecycle ----

ui::ViewRef ZACommonFinalController::loadView() {
  auto root = ZEBaseViewController::loadView();
  root->setBackgroundColor(gfx::Color::hex(0x3B6EA5));
  // The order of adding sets the layers: tiles at the back, the white panel over them, the table
  // in front. The table's clear background lets the other two show through, and adjustWhiteBGFrame
  // moves the panel as the table scrolls.
  tiledBgView_ = std::make_shared<ZETiledImageView>(root->bounds());
  tiledBgView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tiledBgView_);
  listWhiteBG_ = std::make_shared<ui::View>(root->bounds());
  listWhiteBG_->setBackgroundColor(gfx::Color::white());
  listWhiteBG_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(listWhiteBG_);
  // The table ends above the input bar that rests at the bottom.
  gfx::Rect bounds = root->bounds();
  tableView_ = std::make_shared<ui::TableView>(gfx::Rect{0, 0, bounds.width(), bounds.height() - 44});
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(tableView_);
  return root;
}

// Starts the page afresh for its item: comment list first, no saved offsets, and a new header
// controller. The old header view is taken out of the table first, so two headers cannot lie on
// top of each other. widgetWillAppear uses headerController_ without a null test and therefore
// relies on this having run.
bool ZACommonFinalController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  firstSwitchToForwardList_ = true;
  offsetOfCommentListTableView_ = 0;
  currentListType_ = kCommentList;
  headerDelegation_.reset();
  if (headerController_ && headerController_->isViewLoaded())
    headerController_->view()->removeFromSuperview();
  headerController_ = std::make_shared<ZACommonFinalHeaderController>();
  headerController_->initWithNibName(std::string("ZARecordHeaderController"));
  initServiceTypeIds();
  // kUnsaved marks a list that has not been left yet. It makes widgetWillAppear request the
  // visitors and makes the list open with the full header in view.
  offsets_ = {kUnsaved, kUnsaved};
  visitorListData_ = ZEDataManager::sharedInstance().getZEDataForCategory(ZAObjectVisitorListData::kCategory);
  return true;
}

// Works out which object the page is about and, for a forward, which source it repeats. A record
// with rid 50 whose sub_info has rid 20 gives objectId_ 50, sourceId_ 20 and bRepeated_ true;
// without sub_info both ids are 50. All fields are cleared first, so a kind that sets nothing
// leaves zeros and empty strings, which later code reads as no id and no title.
void ZACommonFinalController::initServiceTypeIds() {
  ZEJson json = item();
  ownerId_ = idOf(json.getObjectForKey("fuid"));
  type_ = json.getIntForKey("ntype");
  std::string name = json.getStringForKey("fname");
  objectId_ = sourceId_ = sourceOwnerId_ = 0;
  repeatType_ = 0;
  bRepeated_ = false;
  titleString_.clear();
  usageAction_.clear();
  switch (kind()) {
    case FeedKind::kRecord:
      objectId_ = idOf(json.getObjectForKey("rid"));
      usageAction_ = json.getStringForKey("ntypename") == "audio" ? "voice" : "record";
      if (json.haveJsonValueForKey("sub_info")) {
        sourceId_ = idOf(json.getJsonForKey("sub_info").getObjectForKey("rid"));
        bRepeated_ = true;
        repeatType_ = 1018;
        titleString_ = name + "的转发";
      } else {
        sourceId_ = objectId_;
        titleString_ = name + "的记录";
      }
      break;
    case FeedKind::kForward: {
      bRepeated_ = true;
      titleString_ = name + "的转发";
      // The field ntypename is text in a record but a number in a forward. Without an integer the
      // kind becomes -1, which matches neither branch below, so the ids stay 0 and no usage is
      // logged.
      int kind = json.haveIntValueForKey("ntypename") ? json.getIntForKey("ntypename") : -1;
      if (kind == 1 || kind == 6) {
        ZEJson first = json.getJsonForKey("imglist").getJsonForIndex(0);
        objectId_ = idOf(json.getObjectForKey("id"));
        // The source id comes from the first image entry: kind 6 reads albumid, kind 1 reads pid.
        // The owner of that entry becomes sourceOwnerId_, which the forward list request sends.
        sourceId_ = idOf(first.getObjectForKey(kind == 6 ? "albumid" : "pid"));
        sourceOwnerId_ = idOf(first.getObjectForKey("uid"));
        repeatType_ = kind;
        usageAction_ = "photo";
      }
      break;
    }
    case FeedKind::kCheckIn:
      objectId_ = sourceId_ = idOf(json.getObjectForKey("id"));
      titleString_ = name + "的签到";
      usageAction_ = "checkin";
      break;
    default:
      break;
  }
  if (!usageAction_.empty()) ZALogService::sharedInstance().recordDetail(usageAction_);
}

void ZACommonFinalController::setRightButton(std::shared_ptr<ui::View> button) {
  deleteButton_ = button;
  navigationItem()->setRightBarViewItem(button);
}

void ZACommonFinalController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  // The delete button appears just for a record owned by the signed-in user. Uid 0 is ruled out
  // before the comparison, so an owner id of 0 cannot pass as the owner when nobody is signed in.
  if (kind() != FeedKind::kRecord || ZEBaseData::signedInUid() == 0 ||
      idOf(item().getObjectForKey("fuid")) != ZEBaseData::signedInUid())
    return;
  auto button = ZANavigationButtonHelper::createNavButton(
      FeedElements::bundleImage("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -3});
  button->addTarget(this, base::weakly(this, &ZACommonFinalController::deleteRecord), ui::kTouchUpInside);
  setRightButton(button);
}

void ZACommonFinalController::viewDidUnload() {
  // The observer has to go while the table still exists; after the reset there is no view left to
  // remove it from.
  if (tableView_) ui::ViewObservers::remove(*tableView_, this);
  tableView_.reset();
  tiledBgView_.reset();
  listWhiteBG_.reset();
  ZEBaseViewController::viewDidUnload();
}

// Subscribes one observer to the visitors, the comment and forward lists and the uploads. The
// callbacks at the end of the class tell them apart by category, and widgetDidDisAppear withdraws
// the subscription.
void ZACommonFinalController::observeEngine() {
  auto& engine = ZEEngine::sharedInstance();
  auto me = std::static_pointer_cast<ZEDataObserver>(self());
  for (const char* category :
       {ZAObjectVisitorListData::kCategory, kCommentCategory, kRecordForwardCategory, kObjectForwardCategory,
        kForwardUploadCategory, kRecordForwardUploadCategory, kCommentUploadCategory})
    engine.addDataObserver(me, category);
}

void ZACommonFinalController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  ugcDelegation_.reset();
  auto root = view();
  tiledBgView_->setImage(FeedElements::bundleImage("global_bg_tile@2x.png"));

  auto headerView = headerController_->view();
  headerController_->headerUniview()->setDelegate(elementTaps_);
  headerDelegation_ = base::delegation(headerController_, this);
  // The header is given its data before its frame is read below, because the inset must match the
  // height of the filled header.
  headerController_->setHeaderData(data());
  gfx::Rect hf = headerView->frame();
  // The header sits above the table's origin. With a height of 300 its frame starts at y -300 and
  // the inset is 300, so row 0 stays at y 0 and an offset of -300 shows the header from its top
  // edge.
  headerView->setFrame({0, -hf.height(), hf.width(), hf.height()});
  tableView_->addSubview(headerView);
  tableView_->setContentInset({hf.height(), 0, 0, 0});

  if (!titleString_.empty()) navigationItem()->setTitle(titleString_);
  adjustWhiteBGFrame();
  // The page can appear many times with the same table. Removing the observer before adding it
  // keeps a single registration.
  ui::ViewObservers::remove(*tableView_, this);
  ui::ViewObservers::add(*tableView_, this,
                         base::weakly(this, [](ZACommonFinalController& me, ui::View&, std::string_view key) {
                           if (key == "contentOffset") me.adjustWhiteBGFrame();
                         }));

  observeEngine();
  regiestTableViewController(currentListType_);
  // An unsaved offset means a first appearance. On return from a pushed page the offset was stored
  // by widgetDidDisAppear, so the visitors are not requested again.
  if (offsets_[currentListType_] == kUnsaved) refreshVisitorData();
  setCommentAndForwardCount();

  // The input bar is created through its registered class name and may be null, which is why other
  // methods test inputController_ before using it. It lasts for one appearance and is dropped in
  // widgetWillDisAppear.
  inputController_ =
      base::ClassRegistry::createAs<DynamicFinalInputControlling>(DynamicFinalInputControlling::kClassName);
  if (inputController_) {
    inputController_->initWithStyle(kind() == FeedKind::kCheckIn
                                        ? DynamicFinalInputControlling::kStyleLikeOnly
                                        : DynamicFinalInputControlling::kStyleForwardAndLike);
    setActionParam(inputDataDictionary());
    inputDelegation_ = base::delegation(inputController_, this);
    // The bar docks itself in the window, at the foot of the screen.
  }
}

// These are the counts the item itself carried. countsFromStore replaces them once the lists have
// answered.
void ZACommonFinalController::setCommentAndForwardCount() {
  ZEJson json = item();
  headerController_->setCommentCount(json.getCountForKey("cnum"));
  headerController_->setForwardCount(json.getCountForKey("tnum"));
}

// Collects what the input bar needs to act on this item: the object with its owner, the source
// with its owner, and the like and privacy values. Object and source come from the parsed feed
// metadata rather than from objectId_ and sourceId_. The ntypename field is passed for forwards
// alone.
base::DictionaryRef ZACommonFinalController::inputDataDictionary() {
  ZEJson json = item();
  auto meta = ZAUtils_Dynamic::parseFeedTypeMetaData(json);
  ZEJson m = ZEJson::jsonWithObject(meta);
  ZEJson objectUser = m.getJsonForKey(ZAUtils_Dynamic::kObjectUserInfo);
  ZEJson sourceUser = m.getJsonForKey(ZAUtils_Dynamic::kSourceUserInfo);
  auto param = base::Dictionary::make();
  param->set(input_comment::kAppId, json.getObjectForKey("ntype"));
  if (feedKindOf(json) == FeedKind::kForward)
    param->set(input_comment::kNTypeName, json.getObjectForKey("ntypename"));
  param->set(input_comment::kObjectId, m.getObjectForKey(ZAUtils_Dynamic::kObjectId));
  param->set(input_comment::kObjectUid, objectUser.getObjectForKey("UNIVIEW_USER_UID"));
  param->set(input_comment::kObjectUName, objectUser.getObjectForKey("UNIVIEW_USER_NAME"));
  param->set(input_comment::kSourceId, m.getObjectForKey(ZAUtils_Dynamic::kSourceObjectId));
  param->set(input_comment::kSourceOUid, sourceUser.getObjectForKey("UNIVIEW_USER_UID"));
  param->set(input_comment::kSourceUName, sourceUser.getObjectForKey("UNIVIEW_USER_NAME"));
  param->set(input_comment::kObjectName, m.getObjectForKey(ZAUtils_Dynamic::kCategoryName));
  param->set(input_comment::kSourceName, m.getObjectForKey(ZAUtils_Dynamic::kSourceCategoryName));
  param->set(input_comment::kZan, std::string(json.getStringForKey("zan")));
  param->set(input_comment::kPrivacy, std::string(json.getStringForKey("privacy")));
  return param;
}

void ZACommonFinalController::setActionParam(const base::DictionaryRef& param) {
  if (inputController_) inputController_->setActionType(input_comment::kComment, param);
}

void ZACommonFinalController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  AudioManager::sharedInstance().stopPlaying();
  headerDelegation_.reset();
  inputDelegation_.reset();
  if (inputController_) {
    // The bar is docked in the window and not in this page's view, so it would stay on screen
    // after the page has gone unless it is removed here.
    if (auto bar = inputController_->commentInputView()) bar->removeFromSuperview();
    inputController_.reset();
  }
}

// Runs once the page is off screen. The offset is stored for the current list before its
// controller is released, and widgetWillAppear reopens the list at that offset with a new
// controller.
void ZACommonFinalController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
  if (tableView_) {
    ui::ViewObservers::remove(*tableView_, this);
    offsets_[currentListType_] = static_cast<std::int32_t>(tableView_->contentOffset().y);
  }
  listDelegation_.reset();
  if (objectListController_) {
    objectListController_->removeDataObserver();
    objectListController_.reset();
  }
}

// Releases what belongs to the shown item, the header, title, visitor store and offsets. A later
// show rebuilds them in widgetWillShow.
void ZACommonFinalController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  headerDelegation_.reset();
  if (headerController_) {
    headerController_->cancelImageDownloading();
    if (headerController_->isViewLoaded()) headerController_->view()->removeFromSuperview();
  }
  headerController_.reset();
  offsets_ = {kUnsaved, kUnsaved};
  titleString_.clear();
  visitorListData_.reset();
  ZEEngine::sharedInstance().removeDataObserver(std::static_pointer_cast<ZEDataObserver>(self()));
}

// ---- Lists ----

void ZACommonFinalController::regiestTableViewController(int listType) {
  if (!tableView_) return;
  if (listType == kCommentList) {
    listCategory_ = kCommentCategory;
    listDataId_ = objectId_;
  } else {
    listCategory_ = kind() == FeedKind::kRecord ? kRecordForwardCategory : kObjectForwardCategory;
    // Comments belong to the object on the page, forwards to the source it repeats. If record 50
    // forwards record 20, the page lists the comments of 50 and the forwards of 20.
    // countsFromStore applies the same choice when it compares a task's id, so the two must change
    // together.
    listDataId_ = bRepeated_ ? sourceId_ : objectId_;
  }
  // The list's own pull header sits above the page's header.
  // The list rests below the page's header, whatever inset a loading list left on the table.
  gfx::EdgeInsets resting = tableView_->contentInset();
  if (headerController_ && headerController_->isViewLoaded())
    resting.top = headerController_->view()->frame().height();
  objectListController_ =
      ObjectListModelController::open({.table = tableView_,
                                       .category = listCategory_,
                                       .dataId = listDataId_,
                                       .listId = listType == kCommentList ? kCommentListId : kForwardListId,
                                       .delegate = this,
                                       .context = context(),
                                       .currentController = this,
                                       .options = {.top = static_cast<int>(resting.top), .insets = resting}});
  listDelegation_ = base::delegation(objectListController_, this);
  if (listType == kForwardList && firstSwitchToForwardList_) {
    tableView_->setContentOffset({0, static_cast<double>(offsetOfCommentListTableView_)});
    firstSwitchToForwardList_ = false;
  }
  objectListController_->displayToOffset(offsets_[currentListType_]);
  if (listType == kCommentList) objectListController_->loadData(0);
  // This comes after displayToOffset so that it has the last word on the inset. A list without a
  // saved offset is moved to show the whole header; one with a saved offset stays where
  // displayToOffset put it.
  keepHeaderInset(offsets_[currentListType_] == kUnsaved);
}

// The list's pull header opens and closes the table's top inset for itself alone;
// the page's header sits in that inset and must stay in it.
void ZACommonFinalController::keepHeaderInset(bool showHeader) {
  if (!tableView_ || !headerController_ || !headerController_->isViewLoaded()) return;
  // The header's current height is the one source for the inset. An offset of minus that height is
  // the top of the page, while offset 0 puts the first row at the top edge and hides the header.
  double h = headerController_->view()->frame().height();
  if (tableView_->contentInset().top != h) tableView_->setContentInset({h, 0, 0, 0});
  if (showHeader) tableView_->setContentOffset({0, -h});
}

// A finished refresh puts the list back at its top: for the page that is above its header.
void ZACommonFinalController::keepHeaderInsetLater() {
  // Posting lets the current callback finish first, so the inset is corrected after the list has
  // handled the same task. The weak binding drops the call if the page has gone by then.
  base::RunLoop::main().post(base::weakly(this, [](ZACommonFinalController& me) {
    // Offset 0 is the list's own top, so the page moves on to show its header. At another offset
    // the user has scrolled, and just the inset is restored.
    if (me.tableView_) me.keepHeaderInset(me.tableView_->contentOffset().y == 0);
  }));
}

// Saves the shared table's position and then closes the list. If comments are left at offset 120
// while the forward slot holds 400, both become 120; a forward slot that is still kUnsaved stays
// so and keeps its meaning of never left.
void ZACommonFinalController::unrigesterTableListController(int listType) {
  if (!tableView_) return;
  auto y = static_cast<std::int32_t>(tableView_->contentOffset().y);
  offsets_[listType] = y;
  if (firstSwitchToForwardList_ && listType == kCommentList) offsetOfCommentListTableView_ = y;
  // The header is part of the shared table: the other list starts where this one left it.
  for (auto& slot : offsets_)
    if (slot != kUnsaved) slot = y;
  listDelegation_.reset();
  if (objectListController_) {
    objectListController_->removeDataObserver();
    objectListController_.reset();
  }
}

// Returns false when the chosen list is already open, and changes nothing. Otherwise the order
// matters: the old list is saved under the old type, then currentListType_ changes, then the new
// list opens, because regiestTableViewController looks up the saved offset by currentListType_ and
// not by its argument.
bool ZACommonFinalController::headerControllerWillChangeListTo(ZACommonFinalHeaderController&, int listType) {
  if (listType == currentListType_) return false;
  unrigesterTableListController(currentListType_);
  currentListType_ = listType;
  regiestTableViewController(listType);
  return true;
}

// Adds the ids to a list request before it is sent. A task without arguments gets a new
// dictionary, attached to it at once so that the values set below reach the task.
void ZACommonFinalController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  auto args = task->argDict();
  if (!args) {
    args = base::Dictionary::make();
    task->setArgDict(args);
  }
  const std::string& category = task->dataCategory().text();
  if (category == kCommentCategory) {
    args->set(kCommentListType, static_cast<long long>(type_));
    args->set(kCommentListObjectId, static_cast<long long>(objectId_));
    args->set(kCommentListFuid, static_cast<long long>(ownerId_));
  } else if (category == kRecordForwardCategory || category == kObjectForwardCategory) {
    args->set("type", repeatType_);
    // A repeated item asks for the forwards of its source, matching the data id chosen in
    // regiestTableViewController.
    args->set("objectid", static_cast<long long>(bRepeated_ ? sourceId_ : objectId_));
    args->set("ownerid", static_cast<long long>(bRepeated_ ? sourceOwnerId_ : ownerId_));
  }
}

// ---- Header ----

void ZACommonFinalController::headerControllerWillChangeViewFrame(ZACommonFinalHeaderController& header,
                                                                  const gfx::Rect& frame, bool animated) {
  if (!tableView_ || !header.isViewLoaded()) return;
  auto headerView = header.view();
  double h = frame.height();
  // Without animation the table jumps to the top of the resized header. The open list keeps its
  // own copy of the inset and top, so these are updated as well; otherwise it would bring back the
  // old height later.
  if (!animated) {
    headerView->setFrame({0, -h, headerView->frame().width(), h});
    tableView_->setContentInset({h, 0, 0, 0});
    tableView_->setContentOffset({0, -h});
    if (objectListController_) {
      gfx::EdgeInsets insert = objectListController_->insert();
      insert.top = h;
      objectListController_->setInsert(insert);
      objectListController_->setTop(static_cast<int>(h));
    }
  } else {
    if (objectListController_) {
      // The list puts its inset back on the table when it shows new rows.
      gfx::EdgeInsets insert = objectListController_->insert();
      insert.top = h;
      objectListController_->setInsert(insert);
      objectListController_->setTop(static_cast<int>(h));
    }
    auto table = tableView_;
    // The block captures the table and header as shared pointers, so both live until it has run.
    ui::Animation::animate(0.4, [table, headerView, h] {
      double previous = table->contentInset().top;
      headerView->setFrame({0, -h, headerView->frame().width(), h});
      table->setContentInset({h, 0, 0, 0});
      gfx::Point offset = table->contentOffset();
      // Shifts the offset by the change in height so that the header's top edge keeps its place on
      // screen and the rows move instead. Growing from 300 to 340 turns an offset of -300 into
      // -340. The previous inset must be read before the new one is set, or the difference would
      // be 0.
      table->setContentOffset({offset.x, offset.y - (h - previous)});
    });
  }
  adjustWhiteBGFrame();
}

// Starts the white panel at the middle of the list switch bar, leaving the tiles visible above it.
// A bar at y 200 with a height of 40 gives 220. It runs at every change of the table's offset, so
// it returns early while a view it needs is absent.
void ZACommonFinalController::adjustWhiteBGFrame() {
  if (!listWhiteBG_ || !headerController_ || !headerController_->isViewLoaded() || !isViewLoaded()) return;
  auto bar = headerController_->listSwitchContainer();
  if (!bar || !bar->superview()) return;
  gfx::Rect r = bar->convertRectTo(bar->bounds(), view().get());
  double y = r.y() + r.height() / 2;
  // The panel keeps its height, so following the bar far above the screen would uncover the tiles
  // at the bottom. A bar at y -100 with a height of 40 gives -80, which is held at -1.
  if (static_cast<int>(y) < -1) y = -1;
  gfx::Rect f = listWhiteBG_->frame();
  listWhiteBG_->setFrame({0, y, f.width(), f.height()});
}

// Requests the visitors of the object on the page. The page is the task's sender, and
// requestSuccessForTask removes it again when the answer arrives.
void ZACommonFinalController::refreshVisitorData() {
  auto task =
      ZETask::createWithSender(self(), std::string_view(ZAObjectVisitorListData::kCategory), 0, objectId_);
  task->setArgDict(
      base::Dictionary::make({{ZAObjectVisitorListData::kType, type_},
                              {ZAObjectVisitorListData::kObjectId, static_cast<long long>(objectId_)},
                              {ZAObjectVisitorListData::kOwnerId, static_cast<long long>(ownerId_)},
                              {ZAObjectVisitorListData::kIsForward, bRepeated_ ? 1 : 0}}));
  task->addToEngine();
}

// Opens the profile behind a tapped visitor icon. The icon's tag counts from kTagBase, so kTagBase
// + 2 means the third visitor. The list is read from the store at the moment of the tap and may
// differ from what was drawn, hence the range check.
void ZACommonFinalController::commonFinalHeader(ZACommonFinalHeaderController&, ui::View& icon) {
  if (!visitorListData_) return;
  ZEJson visitors = visitorListData_->getZEJsonObjectForID(objectId_).getJsonForKey("data");
  int index = icon.tag() - ZAVisitorListController::kTagBase;
  if (index < 0 || index >= static_cast<int>(visitors.count())) return;
  ZEJson visitor = visitors.getJsonForIndex(index);
  push("ZAProfileViewController",
       base::Dictionary::make({{"UNIVIEW_USER_UID", base::Id::textOf(visitor.getObjectForKey("uid"))},
                               {"UNIVIEW_USER_NAME", std::string(visitor.getStringForKey("name"))}}));
}

// ---- Taps ----

bool ZACommonFinalController::touchUpUniview(Uniview&, const base::Value& elementInfo, const base::Value&) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  ZEJson info = touch.getJsonForKey("touch_info");
  switch (touch.getIntForKey("touch_type")) {
    case 3:
      // The input bar lives in the window, so it is closed before the video page is presented.
      if (inputController_) inputController_->setInputState(DynamicFinalInputControlling::kStateClosed);
      if (auto video = base::ClassRegistry::createAs<ZAWebVideoPresenting>("ZAWebVideoViewController"))
        video->presentFromController(
            ZEFrameShell::shared().containerControllr(),
            base::Dictionary::make({{"kWebVideo_Param_Str_Link", info.getObjectForKey("link")},
                                    {"kWebVideo_Param_Int_Type", info.getObjectForKey("type")}}));
      break;
    case 8:
    case 10:
    case 12: {
      if (!headerController_ || !headerController_->isViewLoaded()) break;
      // The picture is found in the header by the tag the tap carries, and the image it already
      // shows is handed to the viewer. A missing tag, or a view of another type under that tag,
      // ends the tap without effect.
      base::Value tag = info.getObjectForKey("kFeedImage_Tag_Key");
      if (!tag.isNumber()) break;
      ui::View* found = headerController_->view()->viewWithTag(static_cast<int>(tag.intValue()));
      if (!found) break;
      auto* picture = dynamic_cast<ZACommonImageView*>(found);
      if (!picture) break;
      gfx::Image image = picture->mainImageView().image();
      if (auto photo = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView"))
        photo->showPhotoWithImage(image);
      break;
    }
    default:
      dispatchTap(elementInfo);
      break;
  }
  return false;
}

void ZACommonFinalController::dispatchTap(const base::Value& elementInfo) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  // 21 is the value of kTouchReply in ZACommentsModel2UI, which marks the reply button of a main
  // comment. The two must stay equal, or replies would fall through to the common handler.
  if (touch.getIntForKey("touch_type") == 21) {
    dealingCommentReply(touch.getObjectForKey("touch_info"));
    return;
  }
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

void ZACommonFinalController::dealingCommentReply(const base::Value& info) {
  ZEJson reply = ZEJson::jsonWithObject(info);
  ZEJson path = reply.getJsonForKey("index_path");
  // Remembers the cell being answered, so that commentInputViewWillChangeFrame can keep it above
  // the bar. This has to be done before startInput, which brings the bar up. The anchor is a weak
  // reference; if the cell goes away the table is simply not scrolled.
  if (tableView_ && path.haveIntValueForKey("row"))
    inputAnchorView_ =
        tableView_->cellForRow(ui::IndexPath::forRow(path.getIntForKey("row"), path.getIntForKey("section")));
  if (!inputController_) return;
  inputController_->setReplyActionWithMainThreadInfo(info);
  inputController_->startInput();
}

// ---- Input bar ----

void ZACommonFinalController::commentInputViewWillBegin(ui::View&) {
  if (!tableView_) return;
  // Kept so that finishing or cancelling the input can return the table to where it was.
  lastContentOffsetYBeforeKeyboardUp_ = static_cast<int>(tableView_->contentOffset().y);
  bool reply = inputController_ && inputController_->actionType() == input_comment::kReply;
  // A reply already has its cell as anchor from dealingCommentReply. Other input is about the item
  // itself, so the header becomes the anchor.
  if (!reply && headerController_) inputAnchorView_ = headerController_->view();
}

void ZACommonFinalController::commentInputViewWillChangeFrame(ui::View&, const gfx::Rect& frame) {
  auto anchor = inputAnchorView_.lock();
  if (!anchor || !tableView_) return;
  gfx::Rect r = anchor->convertRectTo(anchor->bounds(), nullptr);
  double bottom = r.y() + r.height();
  // For the header the list switch bar and a gap of 4 are left out, so that the item's content,
  // and not the switch, ends up just above the input bar.
  if (headerController_ && headerController_->isViewLoaded() && anchor == headerController_->view())
    bottom -= headerController_->listSwitchContainer()->frame().height() + 4;
  // The distance by which the bar covers the anchor. An anchor ending at 520 with the bar's top at
  // 400 gives 120, and an offset of 80 becomes 200. Below 1 nothing is covered and the table stays
  // put.
  int d = static_cast<int>(bottom) - static_cast<int>(frame.y());
  if (d < 1) return;
  gfx::Point offset = tableView_->contentOffset();
  tableView_->setContentOffset({offset.x, offset.y + d}, true);
}

void ZACommonFinalController::restoreContentOffset() {
  if (tableView_)
    tableView_->setContentOffset({0, static_cast<double>(lastContentOffsetYBeforeKeyboardUp_)}, true);
}

void ZACommonFinalController::commentInputViewComplete(ui::View&) { restoreContentOffset(); }

void ZACommonFinalController::commentInputViewCancel(ui::View&) { restoreContentOffset(); }

// ---- Engine ----

void ZACommonFinalController::countsFromStore(const std::shared_ptr<ZETask>& task, bool success) {
  const std::string& category = task->dataCategory().text();
  // Of the successful requests, just those of type 0 refresh the counts. Changes made in the store
  // come with success false and pass whatever their type.
  if (success && task->dataRequestType() != 0) return;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!store || !headerController_) return;
  // The engine reports by category, so tasks for other items arrive here too; the id comparison
  // keeps their totals out of this header.
  if (category == kCommentCategory && task->dataID() == objectId_) {
    ZEJson list = store->getZEJsonObjectForID(objectId_);
    headerController_->setCommentCount(list.getCountForKey("total"));
    if (success) headerController_->setForwardCount(list.getCountForKey("tnum"));
  } else if ((category == kRecordForwardCategory || category == kObjectForwardCategory) &&
             task->dataID() == (bRepeated_ ? sourceId_ : objectId_)) {
    headerController_->setForwardCount(store->getZEJsonObjectForID(task->dataID()).getCountForKey("total"));
  }
}

// Forward tasks name what they forward: the bar's by their data id, the lists'
// (data id 0) by their argument.
bool ZACommonFinalController::isForwardOfThisItem(const std::shared_ptr<ZETask>& task) const {
  // Id 0 must not match: initServiceTypeIds leaves 0 for kinds it does not recognise, and forwards
  // sent from the lists have data id 0. Without the test those two would count as the same item. A
  // forward of the source counts as well as one of the object itself.
  auto matches = [this](std::int64_t id) { return id != 0 && (id == objectId_ || id == sourceId_); };
  if (matches(task->dataID())) return true;
  if (!task->argDict()) return false;
  for (const char* key : {"kForwardPost_Int64_Objectid", "kRecordForward_Int64_RecordId"})
    if (matches(idOf(task->argDict()->get(key)))) return true;
  return false;
}

// The count is patched in the comment list, once per forward however many pages of
// the item are open; every page redraws from the announcement.
void ZACommonFinalController::forwardUploaded(const std::shared_ptr<ZETask>& task) {
  if (!isForwardOfThisItem(task)) return;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(kCommentCategory);
  // The cast gives null when the store is absent or of another type, and then nothing is counted.
  if (auto comments = std::dynamic_pointer_cast<ZAObjectCommentListData>(store))
    comments->countForward(task, objectId_);
}

void ZACommonFinalController::commentUploadFailed(const std::shared_ptr<ZETask>& task,
                                                  const base::Error& error) {
  // Takes the failed comment out of the upload queue first, whether or not there is a message to
  // show.
  if (auto queue = ZEUploadQueueItemsManager::sharedInstance())
    if (auto detail = queue->getDetailInfo(task)) queue->removeUploadItemByDetailInfo(*detail);
  if (!error.userInfo) return;
  // The message comes from the answer stored under errorJson. Without user info or with an empty
  // errstring the failure passes without a notice.
  ZEJson answer = ZEJson::jsonWithObject(error.userInfo->get("errorJson"));
  std::string text = answer.getStringForKey("errstring");
  if (!text.empty()) ZALumapaneHelper::buildFailedHUB(text)->flashInKeyWindow(1.0);
}

void ZACommonFinalController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // A finished load of the open list may have changed the table's inset, so it is put right
  // whatever else the task leads to below.
  if (category == listCategory_) keepHeaderInsetLater();
  if (category == ZAObjectVisitorListData::kCategory) {
    // The page leaves the task's senders before the checks that may return early, so it is removed
    // even when the answer is for another object.
    if (task->senders()) task->senders()->remove(this);
    if (task->dataID() != objectId_ || !visitorListData_ || !headerController_) return;
    headerController_->fillVisitorViewWithData(visitorListData_->getZEJsonObjectForID(objectId_));
  } else if (category == kForwardUploadCategory || category == kRecordForwardUploadCategory) {
    forwardUploaded(task);
  } else {
    countsFromStore(task, true);
  }
}

void ZACommonFinalController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                   const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  // A failed refresh closes the list's pull header just as a successful one does, so the page's
  // inset needs the same repair.
  if (task->dataCategory().text() == listCategory_) keepHeaderInsetLater();
  if (task->dataCategory().text() == kCommentUploadCategory) commentUploadFailed(task, error);
}

void ZACommonFinalController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task) countsFromStore(task, false);
}

// ---- Deleting ----

void ZACommonFinalController::deleteRecord() {
  // Deleting takes two confirmations: this sheet leads to an alert, and the alert to the request.
  // Tag 1 marks both as part of the sequence, and the callbacks ignore other tags.
  sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "删除记录");
  sheet_->setTag(1);
  auto* window = ui::Application::shared().keyWindow();
  // Without a key window the sheet is shown in the page's own view.
  sheet_->showInView(window ? static_cast<ui::View&>(*window) : *view());
}

void ZACommonFinalController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (sheet.tag() != 1 || index != sheet.destructiveButtonIndex()) return;
  alert_ =
      std::make_shared<ui::AlertView>("", "确定删除记录", this, "取消", std::vector<std::string>{"确定"});
  alert_->setTag(1);
  alert_->show();
}

void ZACommonFinalController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (alert.tag() != 1 || index == alert.cancelButtonIndex()) return;
  auto ugc = Ugc::sharedInstance();
  // The delegation is stored before the request starts, so that deleteRecordPrepare and
  // deleteRecordFinished reach this page. It is held until the next request or the next
  // widgetWillAppear.
  ugcDelegation_ = ugc->delegation(base::sharedFrom<UgcDelegate>(this));
  ugc->deleteRecord(idOf(item().getObjectForKey("rid")), ZEBaseData::signedInUid());
}

void ZACommonFinalController::deleteRecordPrepare(std::int64_t, std::int64_t) {
  Ugc::sharedInstance()->startLoading();
}

// A failure shows its notice and leaves the page open for another try. On success the page removes
// itself from the stack, as its record no longer exists; this stays the last step, since nothing
// here may rely on the page's state afterwards.
void ZACommonFinalController::deleteRecordFinished(std::int64_t, std::int64_t, bool success) {
  auto ugc = Ugc::sharedInstance();
  if (!success) {
    ugc->alertFailed();
    return;
  }
  ugc->alertSuccess();
  if (auto* stack = context()) stack->popWidget(this);
}
