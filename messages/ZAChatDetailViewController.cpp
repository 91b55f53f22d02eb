/*
 * Runs one open conversation as a list of bubbles in chatListArray_, oldest at the top. The
 * opening data sets the chat type, record and ids; loading then asks for a history page, whose
 * answer comes back through listAnswered and is merged in at the top. Messages announced on the
 * event bus and texts the user sends are appended at the bottom. Two ids tie these paths together:
 * tempId leads a send's answer back to its bubble, and cmid, taken from the server, keeps a
 * message from being shown twice.
 */
#include "messages/ZAChatDetailViewController.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZENavigationController.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatServiceManager.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZAChatDetailViewController);

using namespace chat_keys;

namespace {

// The same names create or observe the tasks, tell their answers apart and find the stores the
// answers land in, so each text has to match the engine's category exactly.
constexpr const char* kSingleHistory = "ZAChatGetSingleHistoryChat";
constexpr const char* kGroupHistory = "ZAChatGetGroupHistoryChat";
constexpr const char* kSendSingle = "ZAChatSendSingleChat";
constexpr const char* kSendGroup = "ZAChatSendGroupChat";

std::string myUid() { return ZAConfigs::sharedInstance().uid().value_or(""); }

// "yyyy-MM-dd HH:mm:ss" read in China's time (UTC+8 all year); 0 when unreadable.
std::int64_t timeStampOf(const std::string& text) {
  std::tm tm{};
  char tail = 0;
  // The extra %c catches trailing text: a seventh match makes the count 7, and a missing field
  // leaves it below 6, so both end as 0.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return 0;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, so the eight hours come off afterwards, whatever zone the
  // device is in: "2020-01-01 08:00:00" gives 1577865600 - 28800 = 1577836800.
  return static_cast<std::int64_t>(timegm(&tm)) - 8 * 3600;
}

// A value's text as the engine sends it.
std::string textOf(const base::Value& v) {
  return v.isString() ? std::string(v.stringValue()) : v.description();
}

// A category without data gives an empty object, so callers can read keys without a null check.
ZEJson storeOf(const std::string& category, std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(id) : ZEJson();
}

}  // namespace

std::string ZAChatDetailViewController::convertChatString(const std::string& text, bool* isSystem) {
  // Cleared first, so both early returns below report an ordinary message.
  if (isSystem) *isSystem = false;
  if (text.find("{#系统消息") == std::string::npos) return text;
  auto cut = text.find("):");
  // A system line without its "):" is kept whole.
  if (cut == std::string::npos) return text;
  std::string rest = text.substr(cut + 2);
  // The search restarts from the beginning after each removal, so a pair formed by the removal
  // goes too: "a##}}" becomes "a#}" and then "a".
  for (auto at = rest.find("#}"); at != std::string::npos; at = rest.find("#}")) rest.erase(at, 2);
  if (isSystem) *isSystem = true;
  return rest;
}

void ZAChatDetailViewController::addTimeTags(std::vector<ZAMessageDetailObj>& list) {
  std::int64_t last = 0;
  for (auto& item : list) {
    // The gap is measured from the last item that showed its time, not from the neighbour. With
    // times 1000, 1200 and 1301, the first shows, the second is 200 s away and does not, and the
    // third shows because 301 is over 300; exactly 300 would not.
    item.showTime = last == 0 || std::llabs(item.ctime - last) > static_cast<std::int64_t>(kTimeLineGap);
    if (item.showTime) last = item.ctime;
  }
}

bool ZAChatDetailViewController::widgetWillShow(bool animated) {
  ZABubbleListScreen::widgetWillShow(animated);
  ZEJson open = ZEJson::jsonWithObject(data());
  chatType_ = open.getIntForKey("chatType");
  record_ = open.getJsonForKey("json");
  chatId_ = open.getStringForKey("chatid");
  // Has to follow chatType_ and record_, since isGroup() reads the first and the id is taken from
  // the second.
  conversationId_ = record_.getStringForKey(isGroup() ? "gid" : "otheruid");
  return true;
}

std::string ZAChatDetailViewController::friendLogo() const {
  // The profile's chat button hands the avatar over as "logo", the other openers as "logo120".
  std::string logo = record_.getStringForKey("logo120");
  return logo.empty() ? std::string(record_.getStringForKey("logo")) : logo;
}

std::string ZAChatDetailViewController::title() const {
  if (!isGroup()) return record_.getStringForKey("real_name");
  std::string gid = record_.getStringForKey("gid");
  // A gid ending in 'T' gets a fixed title and its "ginfo" name is not consulted; the empty check
  // must come first because back() on an empty string is undefined.
  if (!gid.empty() && gid.back() == 'T') return "多聊";
  return record_.getJsonForKey("ginfo").getStringForKey("name");
}

std::vector<std::string> ZAChatDetailViewController::listCategories() const { return {historyCategory()}; }

const char* ZAChatDetailViewController::historyCategory() const {
  return isGroup() ? kGroupHistory : kSingleHistory;
}

void ZAChatDetailViewController::viewDidLoad() {
  ZABubbleListScreen::viewDidLoad();
  navigationItem()->setTitle(title());
  observeLists();
  refreshRecentChatList();
  // The screen itself is the listener's target, which is what lets widgetDidPop remove it again.
  ZAUtils_EventBus::addEventListener(
      kNewChatArrive, this,
      base::weakly(this, [](ZAChatDetailViewController& me, const base::Notification& n) {
        me.onNewChatArrived(ZEJson::jsonWithObject(n.object));
      }));
  // The sends are not the list's: their answers change the bubbles, loaded or not.
  auto self = base::sharedFrom<ZEDataObserver>(this);
  auto& engine = ZEEngine::sharedInstance();
  engine.addDataObserver(self, kSendSingle);
  engine.addDataObserver(self, kSendGroup);
}

void ZAChatDetailViewController::widgetDidPop() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  ZABubbleListScreen::widgetDidPop();
}

// ---- History ----

void ZAChatDetailViewController::refreshRecentChatList(bool older) {
  // Cleared on each load, so the answer scrolls to the newest bubble unless tableViewNeedRefresh
  // sets the flag again after this call.
  userRefresh_ = false;
  const std::int64_t id = base::toInt64(conversationId_);
  auto sender = base::sharedFrom<base::Object>(this);
  std::shared_ptr<ZETask> task;
  if (isGroup()) {
    // The conversation id doubles as the task's data id: the answer is stored under it, and
    // listAnswered compares it to recognise its own pages.
    task = ZETask::createWithSender(sender, kGroupHistory, 0, id);
    task->argDict()->set(kGroupChatID, chatId_);
    task->argDict()->set(kGroupGID, conversationId_);
  } else {
    // The latest page, or the one before the oldest bubble shown.
    std::string before = "0";
    // The list runs from oldest to newest, so the first bubble with a cmid marks the oldest known
    // message. Bubbles still without a server id are passed over; if none has one, "0" stays and
    // the latest page is requested.
    if (older)
      for (const auto& item : chatListArray_)
        if (!item.cmid.empty()) {
          before = item.cmid;
          break;
        }
    task = ZETask::createWithSender(sender, kSingleHistory, 0, id);
    task->argDict()->set(kSingleOtherUID, conversationId_);
    task->argDict()->set(kSingleMaxCMID, before);
  }
  ZEEngine::sharedInstance().addTask(task);
  if (const auto& table = listTable()) table->startRefresh(true);
}

bool ZAChatDetailViewController::hasCmid(const std::string& cmid) const {
  // Bubbles being sent have no cmid yet, so an empty id must not count as a match; otherwise a
  // second pending message would be dropped as a duplicate.
  if (cmid.empty()) return false;
  for (const auto& item : chatListArray_)
    if (item.cmid == cmid) return true;
  return false;
}

void ZAChatDetailViewController::buildChatList(const std::shared_ptr<ZETask>& task) {
  ZEJson reply = storeOf(task->dataCategory().text(), task->dataID());
  const ZEJson& msgs = isGroup() ? reply.getJsonForKey("result").getJsonForKey("msgs")
                                 : reply.getJsonForKey("data").getJsonForKey("msgs");
  // Newest first: each goes in at the top, so the first ends at the bottom. A page
  // loaded again, or overlapping what arrived meanwhile, adds each message once.
  for (std::size_t i = 0; i < msgs.count(); ++i) {
    const ZEJson& message = msgs.getJsonForIndex(static_cast<std::int32_t>(i));
    ZAMessageDetailObj item = isGroup() ? convertGroup(message) : convertSingle(message);
    if (hasCmid(item.cmid)) continue;
    // With m6 on screen, a page of m5, m4, m3 grows the list to m5 m6, then m4 m5 m6, then m3 m4
    // m5 m6. Inserting at the front shifts the other elements, so pointers to bubbles do not
    // survive it.
    chatListArray_.insert(chatListArray_.begin(), std::move(item));
  }
  // Worked out over the whole list again, because new items at the top change which one comes
  // first and where the gaps fall.
  addTimeTags(chatListArray_);
}

ZAMessageDetailObj ZAChatDetailViewController::ownBubble() const {
  ZAMessageDetailObj item;
  auto info = ZAConfigs::sharedInstance().myUserInfo();
  item.fuid = myUid();
  // Without user info the bubble still carries the uid, and the name and avatars keep their
  // defaults.
  if (info) {
    item.fname = info->name().value_or("");
    item.flogo = info->logoWidth120Url().value_or("");
    item.flogo50 = info->logoUrl().value_or("");
  }
  return item;
}

void ZAChatDetailViewController::fillFromHistory(ZAMessageDetailObj& item, const ZEJson& message) {
  item.ctime = timeStampOf(message.getStringForKey("ctime"));
  // A message without a text leaves chatContentString unset, which differs from an empty text.
  if (message.haveStringValueForKey("content"))
    item.chatContentString = std::string(message.getStringForKey("content"));
  item.cmid = message.getStringForKey("cmid");
  item.convertUnsupportMsg();
}

ZAMessageDetailObj ZAChatDetailViewController::convertSingle(const ZEJson& message) const {
  ZAMessageDetailObj item;
  if (std::string(message.getStringForKey("direction")) == "send") {
    // This replaces the whole item, so the time, text and id can be filled in only after the
    // branch.
    item = ownBubble();
  } else {
    item.fuid = record_.getStringForKey("otheruid");
    item.flogo = item.flogo50 = friendLogo();
    item.fname = record_.getStringForKey("real_name");
  }
  fillFromHistory(item, message);
  return item;
}

// A group message names its sender by uid alone; the name and avatar of other members come from
// the "users" table of the same stored history answer, keyed by that uid.
ZAMessageDetailObj ZAChatDetailViewController::convertGroup(const ZEJson& message) const {
  ZAMessageDetailObj item;
  std::string uid = message.getStringForKey("uid");
  if (uid == myUid()) {
    item = ownBubble();
  } else {
    const ZEJson& member = storeOf(kGroupHistory, base::toInt64(conversationId_))
                               .getJsonForKey("result")
                               .getJsonForKey("users")
                               .getJsonForKey(uid);
    item.fuid = uid;
    item.flogo = item.flogo50 = member.getStringForKey("icon120");
    item.fname = member.getStringForKey("name");
  }
  fillFromHistory(item, message);
  return item;
}

// ---- Engine ----

ZAMessageDetailObj* ZAChatDetailViewController::bubbleWithTempId(const base::Value& tempId) {
  if (tempId.isAbsent()) return nullptr;
  const std::string wanted = textOf(tempId);
  for (auto& item : chatListArray_)
    if (!item.tempId.isAbsent() && textOf(item.tempId) == wanted) return &item;
  return nullptr;
}

void ZAChatDetailViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  // Both send categories are observed directly by this screen, and other answers go on to the base
  // class. A send from elsewhere carries a tempId that matches no bubble here and changes none.
  if (category != kSendSingle && category != kSendGroup)
    return ZABubbleListScreen::requestSuccessForTask(task);
  if (auto* item = bubbleWithTempId(task->argDict()->get(kSendTempId))) {
    item->chatState = ZAMessageDetailObj::kSent;
    // From here on the bubble is known by its server id, so the echo of the message or a history
    // page containing it finds the bubble and does not add another.
    item->cmid = storeOf(category, 0).getJsonForKey("result").getStringForKey("cmid");
  }
  reloadRows();
}

void ZAChatDetailViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  // Another open conversation's page.
  if (task->dataID() != base::toInt64(conversationId_)) return;
  // The bubbles are merged before the base class handles the answer, so it already meets the new
  // row count.
  buildChatList(task);
  ZABubbleListScreen::listAnswered(list, task);
  // A page the user pulled down for leaves the list where it is, as jumping to the end would take
  // the reader away from the older messages just loaded.
  if (!userRefresh_) scrollToEnd(false);
}

void ZAChatDetailViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  if (category != kSendSingle && category != kSendGroup)
    return ZABubbleListScreen::requestFailedForTask(task, error);
  // The failed state is what zaMessageDetailCellShouldRetrySend requires before it sends the
  // bubble again.
  if (auto* item = bubbleWithTempId(task->argDict()->get(kSendTempId)))
    item->chatState = ZAMessageDetailObj::kFailed;
  reloadRows();
}

// ---- Sending and arriving ----

void ZAChatDetailViewController::sendText(const std::string& text) {
  if (text.empty()) return;
  ZAMessageDetailObj item = ownBubble();
  const double now = ZAUtils_Time::getCurrentTime();
  item.tempId = base::Value(now);
  item.ctime = static_cast<std::int64_t>(now);
  item.chatContentString = text;
  item.chatState = ZAMessageDetailObj::kSending;
  // Copied before the item is moved into the list, because the item must not be read after the
  // move.
  base::Value tempId = item.tempId;
  // The bubble goes in before the send starts, so the answer has something to find by tempId.
  appendBubble(std::move(item));
  ZAChatServiceManager::sharedInstance()->sendChat(conversationId_, chatId_, text, isGroup(), tempId);
}

void ZAChatDetailViewController::appendBubble(ZAMessageDetailObj item) {
  if (hasCmid(item.cmid)) return;
  // The array grows first, because the table's row count comes from it: with three bubbles before,
  // the size is now 4 and the inserted row is 3. Without a table the bubble is still kept.
  chatListArray_.push_back(std::move(item));
  if (const auto& table = listTable())
    table->insertRows({ui::IndexPath::forRow(static_cast<int>(chatListArray_.size()) - 1, 0)},
                      ui::TableViewRowAnimation::Right);
  scrollToEnd(true);
}

void ZAChatDetailViewController::onNewChatArrived(const ZEJson& record) {
  // The same event carries the init answer, which has no "_uid".
  if (!record.haveStringValueForKey("_uid")) return;
  // Friend ids and group ids are compared as plain text below, so the kind of chat has to agree
  // first or an equal number could match the wrong conversation.
  if (record.getBoolForKey(kIsGroup) != isGroup()) return;
  ZEJson ext = ZEJson::jsonWithJsonString(std::string(record.getStringForKey("_ext")));
  if (!ext.json().isDictionary()) return;
  std::string cmid = record.getStringForKey("_cmid");
  // In a group "_uid" is the sender, so the group's id is read from the event object in "_ext"; in
  // a single chat "_uid" is the other party, also for the user's own messages.
  if (isGroup() ? std::string(ext.getStringForKey("gid")) != conversationId_
                : std::string(record.getStringForKey("_uid")) != conversationId_)
    return;
  if (std::string(ext.getStringForKey("uid")) == myUid()) {
    // The echo of the user's own message.
    for (auto& item : chatListArray_)
      if (!cmid.empty() && item.cmid == cmid) item.chatState = ZAMessageDetailObj::kSent;
    reloadRows();
    return;
  }
  // Leaving here also skips the read mark below, so a repeated event neither adds a bubble nor
  // sends another task.
  if (hasCmid(cmid)) return;
  ZAMessageDetailObj item;
  if (isGroup()) {
    // The sender varies from message to message in a group, so name and avatar come with the
    // event; a single chat takes them from the record it was opened with.
    item.fuid = ext.getStringForKey("uid");
    item.fname = ext.getStringForKey("real_name");
    item.flogo = item.flogo50 = ext.getStringForKey("logo120");
  } else {
    item.fuid = record_.getStringForKey("otheruid");
    item.fname = record_.getStringForKey("real_name");
    item.flogo = item.flogo50 = friendLogo();
  }
  ZEJson body = ZEJson::jsonWithJsonString(std::string(record.getStringForKey("_content")));
  if (body.haveStringValueForKey("content"))
    item.chatContentString = std::string(body.getStringForKey("content"));
  item.ctime = record.getLongLongForKey("_chattime");
  item.cmid = cmid;
  item.convertUnsupportMsg();
  appendBubble(std::move(item));
  // Shown, so read.
  auto sender = base::sharedFrom<base::Object>(this);
  const std::int64_t id = base::toInt64(conversationId_);
  // The clear task names just this one cmid, so each arriving message that is shown gets its own
  // mark.
  auto mark = ZETask::createWithSender(
      sender, isGroup() ? "ZAChatClearGroupHistoryChat" : "ZAChatClearSingleHistoryChat", 0, id);
  if (isGroup()) {
    mark->argDict()->set(kGroupChatID, chatId_);
    mark->argDict()->set(kGroupGID, conversationId_);
    mark->argDict()->set(kGroupCMID, cmid);
  } else {
    mark->argDict()->set(kSingleOtherUID, conversationId_);
    mark->argDict()->set(kSingleCMIDS, cmid);
  }
  ZEEngine::sharedInstance().addTask(mark);
}

// ---- Input bar ----

void ZAChatDetailViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                              const std::string& text) {
  sendText(text);
  bar.setText("");
}

// ---- Cells ----

void ZAChatDetailViewController::zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) {
  // The tag is used as the row index. A negative tag turns into a huge unsigned number, so the one
  // bounds check below rejects it as well.
  const auto row = static_cast<std::size_t>(cell.tag());
  if (row >= chatListArray_.size() || !context()) return;
  const auto& item = chatListArray_[row];
  context()->pushWidget(this, "ZAProfileViewController",
                        base::Dictionary::make({{"UNIVIEW_USER_UID", item.fuid},
                                                {"UNIVIEW_USER_NAME", item.fname},
                                                {"UNIVIEW_USER_LOGO", item.flogo}}));
}

void ZAChatDetailViewController::zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) {
  // A failed message goes out again as a new send, its bubble sending once more.
  const auto row = static_cast<std::size_t>(cell.tag());
  if (row >= chatListArray_.size()) return;
  auto& item = chatListArray_[row];
  // The state check keeps a second tap from sending again while the retry is under way, and the
  // text check guards the dereference below.
  if (item.chatState != ZAMessageDetailObj::kFailed || !item.chatContentString) return;
  item.chatState = ZAMessageDetailObj::kSending;
  // A fresh tempId ties the bubble to the new attempt; an answer carrying the previous id no
  // longer finds it.
  item.tempId = base::Value(ZAUtils_Time::getCurrentTime());
  reloadRows();
  ZAChatServiceManager::sharedInstance()->sendChat(conversationId_, chatId_, *item.chatContentString,
                                                   isGroup(), item.tempId);
}

int ZAChatDetailViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(chatListArray_.size());
}

const ZAMessageDetailObj* ZAChatDetailViewController::bubbleAt(ui::IndexPath indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row outside the list gives nullptr, so the caller has to check before using the bubble.
  return row < chatListArray_.size() ? &chatListArray_[row] : nullptr;
}

void ZAChatDetailViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  refreshRecentChatList(true);
  // Set after the call, since refreshRecentChatList clears the flag; the other order would make
  // the answer scroll to the end.
  userRefresh_ = true;
}
