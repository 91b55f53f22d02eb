/*
 * Joins a thread screen to the shared store and the upload queue. Selecting an item fixes
 * detailType_ and openThread_, a type 0 task asks for the first page, and the table callbacks
 * build bubbles from the stored list on demand. Those callbacks read through ownList, which is
 * empty while the store belongs to another thread. A typed reply takes a second path: it is queued
 * as an upload, inserted into the stored list at once, and later matched to the upload's outcome
 * by its tempId. Answers and upload events reach the screen through a weak reference that is
 * dropped when it pops.
 */
#include "messages/ZAMessageCenterThreadSource.h"

#include <algorithm>
#include <atomic>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItem.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/Widget.h"
#include "frame/ZENavigationController.h"
#include "layout/EditorTokens.h"
#include "messages/MessageKinds.h"
#include "messages/ZAMessageDetailCell.h"
#include "messages/ZAMessageDetailListData.h"
#include "platform/base/Check.h"
#include "platform/base/Clock.h"
#include "platform/base/WeakCallback.h"

namespace {

constexpr const char* kMessageThread = "ZAMessageDetailListData";
constexpr const char* kLeaveThread = "ZALeaveDetailListData";

// Null stands for a kind without a thread, and callers use that as their validity test before
// touching the store or the engine.
const char* categoryOf(int kind) {
  return kind == ZAMessageCenterThreadSource::kMessages     ? kMessageThread
         : kind == ZAMessageCenterThreadSource::kLeaveWords ? kLeaveThread
                                                            : nullptr;
}

// Null both for a kind without a category and for store data that is not a ZAThreadListData, so
// callers need just one check.
ZAThreadListData* listData(int kind) {
  const char* category = categoryOf(kind);
  if (!category) return nullptr;
  return dynamic_cast<ZAThreadListData*>(
      ZEDataManager::sharedInstance().getZEDataForCategory(category).get());
}

// Removes the four two-character markers and keeps what they enclose: "[#smile#]" loses "[#" in
// the first pass and "#]" in the second, leaving "smile". After an erase the search resumes at the
// same index, because the following text has moved up to it.
std::string stripTokens(std::string text) {
  for (const char* marker : {"[#", "#]", "[@", "@]"}) {
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) text.erase(at, 2);
  }
  return text;
}

}  // namespace

// The constructor is private, hence the plain new instead of make_shared. The object must be owned
// by a shared_ptr from the start, since send and processMessageAndLeaveCellSelected call
// shared_from_this.
std::shared_ptr<ZAMessageCenterThreadSource> ZAMessageCenterThreadSource::make(Widget* owner) {
  std::shared_ptr<ZAMessageCenterThreadSource> source(new ZAMessageCenterThreadSource());
  source->owner_ = owner;
  // The raw pointer is just the key under which the destructor removes the listener. The callback
  // itself holds the source weakly, so the event bus does not keep it alive.
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, source.get(),
      base::weakly(source, [](ZAMessageCenterThreadSource& s, const base::Notification& n) {
        s.uploadQueueStateChange(n.object);
      }));
  return source;
}

ZAMessageCenterThreadSource::~ZAMessageCenterThreadSource() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

// Takes the clock's milliseconds, or one more than the last id when the clock has not moved past
// it. With last at 1000, a call at 1000 gives 1001; if the clock is set back to 900, the next call
// gives 1002.
std::int64_t ZAMessageCenterThreadSource::nextTempId() {
  static std::atomic<std::int64_t> last{0};
  const auto now = static_cast<std::int64_t>(base::Clock::wallSeconds() * 1000);
  std::int64_t previous = last.load();
  std::int64_t next;
  // A failed exchange loads the id another thread has just stored into previous, so the next round
  // counts on from that one and no two callers get the same id.
  do {
    next = std::max(now, previous + 1);
  } while (!last.compare_exchange_weak(previous, next));
  return next;
}

ZEJson ZAMessageCenterThreadSource::threadList(int kind) {
  const char* category = categoryOf(kind);
  if (!category) return ZEJson::jsonWithArray();
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return ZEJson::jsonWithArray();
  return data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data");
}

// The store has one list per kind, whichever thread filled it. Comparing storedThread with
// openThread_ keeps a reply typed in one thread, or a tap on one of its rows, from landing on the
// entries of another.
ZEJson ZAMessageCenterThreadSource::ownList() const {
  auto* data = listData(detailType_);
  if (!data || data->storedThread() != openThread_) return ZEJson::jsonWithArray();
  return threadList(detailType_);
}

// Unlike ownList, this changes the store: beginThread claims it for openThread_, and a missing
// "data" array is created. A new bubble needs that, as the empty list ownList hands out for a
// foreign thread is not part of the store.
ZEJson ZAMessageCenterThreadSource::adoptOwnList() {
  auto* data = listData(detailType_);
  if (!data) return ZEJson::jsonWithArray();
  data->beginThread(openThread_, ZEBaseData::signedInUid());
  ZEJson stored = data->getZEJsonObjectForID(ZEBaseData::signedInUid());
  // An answer without "data" leaves nowhere to put a reply.
  if (!stored.getObjectForKey("data").isArray()) stored.setDataForKey(base::Array::make(), "data");
  return stored.getJsonForKey("data");
}

// The observer is registered before the task is added, so an answer that came during addTask would
// already find it. The result tells whether the engine took the task; getBeforeDetailList and
// loadFirstPage both act on a refusal.
bool ZAMessageCenterThreadSource::send(const char* category, int type, base::DictionaryRef args) {
  auto task = ZETask::createWithSender(shared_from_this(), category, type, ZEBaseData::signedInUid());
  if (args) task->setArgDict(std::move(args));
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
  return ZEEngine::sharedInstance().addTask(task);
}

// Sets detailType_ before anything else, because the request and the row callbacks depend on it.
// An item of another kind returns false with the open thread unchanged. False also comes back when
// there is no navigation stack to push on, though the first page has been requested by then.
bool ZAMessageCenterThreadSource::processMessageAndLeaveCellSelected(const ZEJson& item) {
  const int mctype = message_kinds::kindOf(item);
  const std::string name = item.getStringForKey("fname");
  std::string title;
  if (mctype == message_kinds::kPrivateMessage) {
    detailType_ = kMessages;
    title = name + "的短消息";
  } else if (mctype == message_kinds::kLeaveWord) {
    detailType_ = kLeaveWords;
    title = name + "的留言";
  } else {
    return false;
  }
  refreshDetailList(detailType_, item);
  // The delegates and the title travel inside the item, whose JSON becomes the new screen's data,
  // so they have to be set before the push.
  auto self = base::ObjectRef(shared_from_this());
  item.setDataForKey(self, "sourceDelegate");
  item.setDataForKey(self, "viewDelegate");
  item.setDataForKey(title, "navTitle");
  auto stack = owner_ ? owner_->context() : nullptr;
  return stack && stack->pushWidget(owner_, "ZAMessageDetailViewController", item.json());
}

// Reads the thread's id under the key that belongs to kind, while loadFirstPage goes by
// detailType_. The two must agree, so a caller sets detailType_ first, as
// processMessageAndLeaveCellSelected does.
void ZAMessageCenterThreadSource::refreshDetailList(int kind, const ZEJson& item) {
  auto* data = listData(kind);
  if (!data) return;
  openThread_ = item.getStringForKey(kind == kMessages ? "mid" : "thread_cid");
  // What the store holds of another thread is never shown as this one's.
  data->beginThread(openThread_, ZEBaseData::signedInUid());
  loadFirstPage();
}

void ZAMessageCenterThreadSource::loadFirstPage() {
  const char* category = categoryOf(detailType_);
  if (!category) return;
  // Loading follows what the engine answered: a refused request leaves loading_ false, since no
  // answer would come to clear it.
  loading_ = send(category, 0,
                  base::Dictionary::make({{detailType_ == kMessages ? "mid" : "thread_cid", openThread_}}));
  updateScreen();
}

void ZAMessageCenterThreadSource::getBeforeDetailList(int kind) {
  const char* category = categoryOf(kind);
  if (!category) return;
  // The category refuses an older page when nothing of the thread is stored.
  if (!send(category, 1, nullptr) && kind == detailType_) loadFirstPage();
}

// Builds one row's bubble afresh from the stored entry, or nothing for a row outside the list. The
// bounds are checked on each call because the list turns empty as soon as another thread takes
// over the store.
std::optional<ZAMessageDetailObj> ZAMessageCenterThreadSource::bubble(int row, bool forHeight) const {
  if (!categoryOf(detailType_)) return std::nullopt;
  ZEJson list = ownList();
  if (row < 0 || static_cast<std::size_t>(row) >= list.count()) return std::nullopt;
  const ZEJson& entry = list.getJsonForIndex(row);
  ZAMessageDetailObj item = ZAMessageDetailObj::data();
  // A bubble built for measuring is never marked as the first item, so row 0 gets its height
  // without that flag.
  item.isFirstItem = !forHeight && row == 0;
  item.fuid = entry.getStringForKey("fuid");
  item.fname = entry.getStringForKey("fname");
  item.flogo = entry.getStringForKey("flogo");
  if (detailType_ == kMessages && !forHeight) item.flogo50 = entry.getStringForKey("flogo50");
  item.ctime = entry.getLongLongForKey("ctime");
  item.showTime = entry.getBoolForKey("showTime");
  item.chatContentKxJson = entry.getJsonForKey("detail_info").getObjectForKey("intro");
  // Entries whose "content" is not a string leave chatContentString as data() made it; the
  // structured "intro" above is handed over either way.
  if (entry.getObjectForKey("content").isString())
    item.chatContentString = std::string(entry.getStringForKey("content"));
  item.chatState = entry.getIntForKey("chatState");
  item.tempId = entry.getObjectForKey("tempId");
  return item;
}

// The table's row count is where this object learns which screen it serves. Until it has been
// asked, detailScreen_ is empty, and updateScreen and the answers below do nothing to the screen.
int ZAMessageCenterThreadSource::messageDetailViewNumberOfRows(ZAMessageDetailViewController& view, int) {
  detailViewController_ = &view;
  detailScreen_ = base::weakFrom(&view);
  return static_cast<int>(ownList().count());
}

// The returned pointer refers to current_, which the next call overwrites. A caller has to finish
// with one row's item, or copy it, before asking for another.
const ZAMessageDetailObj* ZAMessageCenterThreadSource::messageDetailViewItem(
    ZAMessageDetailViewController& view, ui::IndexPath indexPath) {
  detailViewController_ = &view;
  auto item = bubble(indexPath.row, false);
  if (!item) return nullptr;
  current_ = std::move(*item);
  return &current_;
}

// Measures through a local bubble and leaves current_ alone, so asking for a height does not
// disturb an item that was just handed out.
int ZAMessageCenterThreadSource::messageDetailViewHeightForRow(ZAMessageDetailViewController& view,
                                                               ui::IndexPath indexPath) {
  detailViewController_ = &view;
  auto item = bubble(indexPath.row, true);
  return item ? static_cast<int>(ZAMessageDetailCell::height(&*item)) : 0;
}

bool ZAMessageCenterThreadSource::messageDetailViewIsLoading(ZAMessageDetailViewController&) {
  return loading_;
}

// Both references are cleared, as later answers test both before they touch the screen. Loads and
// uploads under way continue and still update loading_ and the stored entries.
void ZAMessageCenterThreadSource::zaMessageDetailViewDidPop(ZAMessageDetailViewController&) {
  detailViewController_ = nullptr;
  detailScreen_.reset();
}

void ZAMessageCenterThreadSource::zaMessageDetailViewNeedsRefresh(ZAMessageDetailViewController&) {
  loadFirstPage();
}

void ZAMessageCenterThreadSource::zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) {
  getBeforeDetailList(detailType_);
}

void ZAMessageCenterThreadSource::zaMessageDetailViewLogoClicked(ZAMessageDetailViewController& view,
                                                                 ui::IndexPath indexPath) {
  ZEJson list = ownList();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= list.count()) return;
  const ZEJson& entry = list.getJsonForIndex(indexPath.row);
  if (auto* stack = view.context())
    stack->pushWidget(
        &view, "ZAProfileViewController",
        base::Dictionary::make({{"UNIVIEW_USER_UID", std::string(entry.getStringForKey("fuid"))},
                                {"UNIVIEW_USER_NAME", std::string(entry.getStringForKey("fname"))}}));
}

// The task has no sender and goes to the upload queue instead of the engine, so its outcome
// arrives through uploadQueueStateChange. The tempId sent along is what ties that event to the
// bubble. A leave word's reply names its thread "thread_id", while loading uses "thread_cid".
bool ZAMessageCenterThreadSource::queueReply(const std::string& text, long long tempId) {
  const char* category = detailType_ == kLeaveWords ? "ZAUploadLeaveReply"
                         : detailType_ == kMessages ? "ZAUploadMsgReply"
                                                    : nullptr;
  if (!category) return false;
  auto task = ZETask::createWithSender(nullptr, category, 0, 0);
  task->setArgDict(base::Dictionary::make({{detailType_ == kLeaveWords ? "thread_id" : "mid", openThread_},
                                           {"content", text},
                                           {"tempId", tempId}}));
  return task->addToUploadQueue();
}

void ZAMessageCenterThreadSource::zaMessageDetailViewTextSubmit(ZAMessageDetailViewController& view,
                                                                const std::string& typed) {
  if (!categoryOf(detailType_)) return;
  const std::string text = stripTokens(typed);
  // One id goes into both the upload and the bubble; with two different ones the bubble would stay
  // in the sending state.
  const auto tempId = static_cast<long long>(nextTempId());
  queueReply(text, tempId);

  ZAMessageDetailObj item = ZAMessageDetailObj::data();
  if (auto info = ZAConfigs::sharedInstance().myUserInfo()) item.flogo = info->logoUrl().value_or("");
  item.fuid = std::to_string(ZEBaseData::signedInUid());
  // Seconds here, milliseconds in tempId: a reply sent at second 1700000000 gets that ctime and a
  // tempId near 1700000000000.
  item.ctime = static_cast<std::int64_t>(base::Clock::wallSeconds());
  item.showTime = false;
  item.chatContentString = text;
  item.chatState = ZAMessageDetailObj::kSending;
  item.tempId = tempId;
  ZEJson list = adoptOwnList();
  // The index equals the current count, so the bubble goes last: with three entries stored it is
  // inserted at index 3.
  list.insertDataAtIndex(item.convert2ZEJson().json(), static_cast<std::int32_t>(list.count()));
  view.updateEmptyView();
  if (auto table = view.detailListTableView()) {
    table->reloadData();
    const int rows = static_cast<int>(list.count());
    if (rows > 0)
      table->scrollToRow(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom, false);
  }
}

void ZAMessageCenterThreadSource::zaMessageDetailViewShouldRetrySend(ZAMessageDetailViewController& view,
                                                                     ui::IndexPath indexPath) {
  ZEJson list = ownList();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= list.count()) return;
  const ZEJson& entry = list.getJsonForIndex(indexPath.row);
  const std::string key = entry.getStringForKey("tempId");
  // Just a failed bubble that still has its id can be sent again. "0" is what
  // uploadQueueStateChange writes once a reply has been sent, so such an entry no longer stands
  // for an upload.
  if (entry.getIntForKey("chatState") != ZAMessageDetailObj::kFailed || key.empty() || key == "0") return;
  // The failed upload is still queued: it goes again. One removed from the outbox is queued anew.
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  bool retried = false;
  for (const auto& item : queue->uploadItems()) {
    // The item's own detail info is preferred, with the queue's as fallback. Its description is
    // compared with the bubble's tempId as text.
    auto info = item->uploadQueueItemDetailInfo() ? item->uploadQueueItemDetailInfo()
                                                  : queue->getUploadItemInfo(item);
    if (!info || info->description() != key) continue;
    queue->retry(item->uploadQueueItemID());
    retried = true;
    break;
  }
  // The new upload reuses the old tempId, so its outcome finds this same bubble. If it cannot be
  // queued, the bubble stays failed and can be tapped again.
  if (!retried &&
      !queueReply(std::string(entry.getStringForKey("content")), entry.getLongLongForKey("tempId")))
    return;
  entry.setDataForKey(ZAMessageDetailObj::kSending, "chatState");
  if (auto table = view.detailListTableView()) table->reloadData();
}

void ZAMessageCenterThreadSource::updateScreen() {
  if (auto screen = detailScreen_.lock(); screen && detailViewController_) screen->updateEmptyView();
}

void ZAMessageCenterThreadSource::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string category(task->dataCategory().text());
  if (category != kMessageThread && category != kLeaveThread) return;
  // Whoever sent it, a first page of the category ends the open thread's load: it was
  // that load, or it replaced it.
  if (category == categoryOf(detailType_) && task->dataRequestType() == 0) loading_ = false;
  // A screen that was popped meanwhile gets nothing.
  auto screen = detailScreen_.lock();
  if (!screen || !detailViewController_) return;
  if (category == kMessageThread)
    screen->reloadTableView();
  else if (auto table = screen->detailListTableView())
    table->reloadData();
  // A first page scrolls to its last row, the end where new replies are added. An older page skips
  // this, so the reader is not thrown to the bottom while looking back.
  if (task->dataRequestType() == 0) {
    auto table = screen->detailListTableView();
    const int rows = table ? table->numberOfRows(0) : 0;
    if (rows > 0)
      table->scrollToRow(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom, false);
  }
  // A pull that fell back to the first page ends here too.
  screen->finishRefresh();
}

void ZAMessageCenterThreadSource::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                       const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  // Failures of the other kind's category stop here, so they neither end this thread's load nor
  // its pull.
  if (!task || !categoryOf(detailType_) || task->dataCategory().text() != categoryOf(detailType_)) return;
  if (task->dataRequestType() == 0) loading_ = false;
  // The pull header stops and a thread without rows offers its retry.
  if (auto screen = detailScreen_.lock(); screen && detailViewController_) screen->finishRefresh();
}

// Searches both kinds through threadList, not ownList, so a reply is marked even when its thread
// is not the open one, as long as the store still holds it.
void ZAMessageCenterThreadSource::uploadQueueStateChange(const base::Value& queueItem) {
  TAVELO_CHECK_MAIN_THREAD();
  auto item = queueItem.objectAs<ZEUploadQueueItem>();
  if (!item) return;
  auto info = ZEUploadQueueItemsManager::sharedInstance()->getUploadItemInfo(item);
  if (!info) return;
  const std::string key = info->description();
  if (key.empty() || key == "0") return;
  // Waiting and uploading leave the bubble sending; only the end of the upload tells.
  const int status = item->status();
  if (status != ZEUploadQueueItem::kFailed && status != ZEUploadQueueItem::kSucceeded) return;
  for (int kind : {kLeaveWords, kMessages}) {
    ZEJson list = threadList(kind);
    // Goes from the end, where replies are inserted. The test comes before the decrement, so the
    // unsigned index visits 2, 1, 0 for three entries and an empty list is not entered.
    for (std::size_t i = list.count(); i-- > 0;) {
      const ZEJson& entry = list.getJsonForIndex(static_cast<std::int32_t>(i));
      if (entry.getStringForKey("tempId") != key) continue;
      // A failed reply keeps its id: the queue may still send it, or a tap sends it again.
      const bool failed = status == ZEUploadQueueItem::kFailed;
      entry.setDataForKey(failed ? ZAMessageDetailObj::kFailed : ZAMessageDetailObj::kSent, "chatState");
      // A sent reply gives up its id. Since key "0" is rejected above, no later upload event can
      // match this entry.
      if (!failed) entry.setDataForKey(0, "tempId");
      // The entry has been updated by now; the table is reloaded only if it shows this kind.
      if (auto screen = detailScreen_.lock(); screen && kind == detailType_)
        if (auto table = screen->detailListTableView()) table->reloadData();
      return;
    }
  }
}
