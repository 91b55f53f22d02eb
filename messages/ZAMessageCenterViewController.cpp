/*
 * Runs a screen with three stacked tables, for messages, notices and chats, of which the one for
 * currentState_ is visible. Tab changes arrive in tabWillChangeTo and go through setCurrentState,
 * which shows the table and decides whether its list must be fetched. Requests leave through send
 * with this controller as their sender; answers come back on the main thread and are handed by
 * category to the list or helper concerned. The sender also serves to cancel what is pending when
 * the screen pops or is destroyed. Views may be unloaded in between, so code that uses a table or
 * the tabs checks for null.
 */
#include "messages/ZAMessageCenterViewController.h"

#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/ZAAddMoreFriendData.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "messages/ChatKeys.h"
#include "messages/MessageCenterData.h"
#include "messages/MessageCenterListData.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZAMessageCenterViewController);

namespace {

constexpr const char* kChatInit = "ZAChatInitSystem";

}  // namespace

ZAMessageCenterViewController::ZAMessageCenterViewController() = default;

// Repeats the cancellation in widgetDidPop, which covers a controller that is destroyed without
// having been popped.
ZAMessageCenterViewController::~ZAMessageCenterViewController() {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

// Falls back to an empty dictionary when the category has no data, so callers can look up keys
// without a null check.
ZEJson ZAMessageCenterViewController::storeOf(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return ZEJson::jsonWithDictonary();
  return data->getZEJsonObjectForID(ZEBaseData::signedInUid());
}

void ZAMessageCenterViewController::initWithNibName(const std::optional<std::string>& nibName) {
  ZEBaseViewController::initWithNibName(nibName);
  // The thread source keeps a plain pointer to this controller and uses it to push the thread
  // screen.
  threads_ = ZAMessageCenterThreadSource::make(this);
  // Posted from any thread: the badges follow on the main thread.
  auto updateBadges = base::weakly(this, [](ZAMessageCenterViewController& s) { s.updateBadges(); });
  noticeObservation_ = base::NotificationCenter::defaultCenter().observe(
      "NOTICE_MANAGER_NOTIFICATION",
      [updateBadges](const base::Notification&) { base::RunLoop::main().post(updateBadges); });
  // The chat connection registered for the chat information before any screen, so
  // its answer is stored before this screen hears of it.
  observe(kChatInit);
  tableIndex_ = 0;
}

// Every table gets the full bounds and lies on top of the one before. Nothing is hidden here;
// updateUI does that once a state is chosen.
ui::ViewRef ZAMessageCenterViewController::loadView() {
  auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 416});
  screen_images::tileBackground(*view, "bg@2x.png");
  view->setOpaque(true);
  for (int state : {kMessages, kNotices, kChats}) {
    auto table = std::make_shared<ZEPullRefreshTableView>(view->bounds());
    table->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
    table->setBackgroundColor(gfx::Color::clear());
    if (state == kChats) {
      table->setDataSource(&chats_);
      table->setDelegate(&chats_);
    } else {
      table->setDataSource(&itemList(state));
      table->setDelegate(&itemList(state));
      // A long list of messages or notices measures only the rows it shows.
      table->setEstimatedRowHeight(ZAMessageCenterTableViewCell::kEstimatedHeight);
    }
    table->setOpaque(state != kChats);
    view->addSubview(table);
    // The state doubles as the slot in views_.tables, which tableFor and updateUI rely on, so the
    // three state values must stay valid indexes of that array.
    views_.tables[static_cast<std::size_t>(state)] = table;
  }
  return view;
}

// The tabs have to exist before a tab is chosen, and the tab before the first refresh, since
// refreshList is given currentState_.
void ZAMessageCenterViewController::viewDidLoad() {
  views_.tabs = header_.makeTabs();
  navigationItem()->setTitleView(views_.tabs);
  const base::Value& data = this->data();
  if (data.isDictionary() && data.dictionaryValue()->contains("TabChange")) {
    const int tab = static_cast<int>(data.dictionaryValue()->get("TabChange").intValue());
    // The requested tab is used once. Left in the data, it would win again whenever the view is
    // loaded anew, over the tab saved in viewDidUnload.
    data.dictionaryValue()->remove("TabChange");
    views_.tabs->changeTabTo(tab);
  } else {
    switchToTab();
  }
  updateUI();
  refreshList(currentState_);
  updateBadges();
  cakes_.start(*view(), weak_from_this());
}

void ZAMessageCenterViewController::viewDidUnload() {
  // The index must be saved before views_ is cleared, as the tabs go with it. switchToTab passes
  // it on when the view is loaded again.
  if (views_.tabs) tableIndex_ = views_.tabs->currentTabIndex();
  views_ = {};
  ZEBaseViewController::viewDidUnload();
}

bool ZAMessageCenterViewController::widgetWillShow(bool animated) {
  ZALogService::sharedInstance().recordMsgCenter(std::string("in"));
  return ZEBaseViewController::widgetWillShow(animated);
}

void ZAMessageCenterViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive);
  refreshOnlineFriendList();
}

void ZAMessageCenterViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  replies_.drop();
}

void ZAMessageCenterViewController::widgetDidPop() {
  // The cakes' timer goes with the screen.
  cakes_.stop();
  // Queued calls and pending requests are dropped at the pop, not left to the destructor, because
  // something else may still hold the controller for a while.
  base::RunLoop::main().cancelCalls(this);
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZAMessageCenterViewController::push(const std::string& uuid, base::Value data) {
  if (auto* stack = context()) stack->pushWidget(this, uuid, data);
}

// ---- Tabs ----

void ZAMessageCenterViewController::switchToTab() {
  // Weighs the tab shown now, or 0 without tabs, against the one saved at the last unload, and
  // lets the header choose with regard to unread items.
  const int tab =
      MessageCenterHeader::tabWithUnread(views_.tabs ? views_.tabs->currentTabIndex() : 0, tableIndex_);
  if (views_.tabs) views_.tabs->changeTabTo(tab);
  setCurrentState(currentState_);
}

void ZAMessageCenterViewController::tabWillChangeTo(ZA3TabView& tab, int index, int) {
  replies_.close();
  // Only the screen's own tabs change the state; the header's button follows the index whichever
  // tab view reports it.
  if (&tab == views_.tabs.get()) setCurrentState(index);
  header_.showButtonFor(index);
}

// Shows what is stored first, then fetches just when the list is empty or something is unread.
// With five stored notices and none unread, switching to notices sends no request; with one unread
// it does. The chats tab requests nothing here.
void ZAMessageCenterViewController::setCurrentState(int state) {
  currentState_ = state;
  updateUI();
  auto unread = [](int type) { return ZANoticeManager::sharedInstance()->numberOfMessageType(type) >= 1; };
  if (state == kNotices && (noticeList().count() == 0 || unread(ZANoticeManager::kNotices)))
    refreshList(kNotices);
  else if (state == kMessages && (messageList().count() == 0 || unread(ZANoticeManager::kMessages)))
    refreshList(kMessages);
}

// A state outside the three tabs is ignored, which would otherwise hide every table. Only the
// visible table is reloaded; the others catch up when their tab is chosen.
void ZAMessageCenterViewController::updateUI() {
  if (currentState_ < kMessages || currentState_ > kChats) return;
  for (std::size_t i = 0; i < views_.tables.size(); ++i)
    if (views_.tables[i]) views_.tables[i]->setHidden(static_cast<int>(i) != currentState_);
  if (auto* table = tableFor(currentState_)) table->reloadData();
}

void ZAMessageCenterViewController::updateBadges() {
  if (views_.tabs) header_.updateBadges(*views_.tabs);
}

// Null for a state out of range, and also for a valid one before loadView or after viewDidUnload.
ZEPullRefreshTableView* ZAMessageCenterViewController::tableFor(int state) const {
  return state >= kMessages && state <= kChats ? views_.tables[static_cast<std::size_t>(state)].get()
                                               : nullptr;
}

// ---- Requests ----

std::shared_ptr<ZETask> ZAMessageCenterViewController::task(const char* category, int requestType,
                                                            base::DictionaryRef args) {
  // Taking shared_from_this means the controller must already be owned by a shared_ptr, so no
  // request can be built in its constructor. The sender set here is what cancelAllTaskBySender
  // goes by.
  auto task = ZETask::createWithSender(shared_from_this(), category, requestType, ZEBaseData::signedInUid());
  if (args) task->setArgDict(std::move(args));
  return task;
}

void ZAMessageCenterViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

void ZAMessageCenterViewController::send(const char* category, int requestType, base::DictionaryRef args) {
  ZEEngine::sharedInstance().addTask(task(category, requestType, std::move(args)));
  observe(category);
}

// Request type 0 asks for the first page, while getMoreList sends type 1. The request goes out
// even without a table, so a list can be refreshed while the views are unloaded.
void ZAMessageCenterViewController::refreshList(int list) {
  const char* category = MessageCenterItemList::categoryOf(list);
  if (!category) return;
  if (auto* table = tableFor(list)) table->startRefresh(true);
  send(category, 0);
}

void ZAMessageCenterViewController::getMoreList() {
  const char* category = MessageCenterItemList::categoryOf(currentState_);
  if (!category) return;
  // Acts on the list of the visible tab; it is told about the load before the request goes out, so
  // an early answer cannot be overtaken by the loading mark.
  itemList(currentState_).loadingMore(true);
  send(category, 1);
}

void ZAMessageCenterViewController::refreshOnlineFriendList() {
  send(MessageCenterChatList::kFriendList, 0);
  observe(kChatInit);
}

// ---- Answers ----

void ZAMessageCenterViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  // The category decides who handles the answer, and one that matches no branch is ignored.
  // Answers may belong to a tab that is hidden by now, so the branches do not assume that their
  // list is on display.
  const std::string category(task->dataCategory().text());
  if (category == ZAMessageListData::kCategory) {
    messages_.pageStored();
  } else if (category == ZANoticeListData::kCategory) {
    notices_.pageStored();
  } else if (category == MessageCenterChatList::kFriendList || category == kChatInit) {
    if (auto* table = tableFor(kChats)) {
      // The pull header is ended even on a hidden table, but rows are reloaded only when the chats
      // are showing; otherwise updateUI reloads them on the switch to that tab.
      table->refreshFinished();
      if (currentState_ == kChats) table->reloadData();
    }
  } else if (category == ZAAddFriendWithMidData::kCategory ||
             category == ZARefuseFriendWithMidData::kCategory) {
    // Both answers to a friend request share one handler; the flag is true for the
    // ZAAddFriendWithMidData category and false for ZARefuseFriendWithMidData.
    actions_.friendRequestAnswered(*task, category == ZAAddFriendWithMidData::kCategory);
  } else if (category == ZAAddMoreFriendData::kCategory) {
    actions_.addFriendAnswered(*task);
  }
}

void ZAMessageCenterViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                         const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  // Stamps when the user was last told the network is down; the lists show nothing.
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  // Only the message and notice lists are told of a failed page.
  const std::string category(task->dataCategory().text());
  if (category == ZAMessageListData::kCategory)
    messages_.pageFailed();
  else if (category == ZANoticeListData::kCategory)
    notices_.pageFailed();
}
