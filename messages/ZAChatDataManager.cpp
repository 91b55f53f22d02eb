#include "messages/ZAChatDataManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatServiceConfig.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"

namespace {

std::string myUid() { return ZAConfigs::sharedInstance().uid().value_or(""); }

bool connectionRuns() { return ZENamedService::ask("ZAChatServiceManager", "isRunning").boolValue(); }

}  // namespace

ZAChatDataManager& ZAChatDataManager::sharedInstance() {
  static base::Singleton<ZAChatDataManager> instance([] { return new ZAChatDataManager; });
  return *instance;
}

void ZAChatDataManager::setChatInitJson(const ZEJson& json) {
  chatInitJson_ = json;
  // The unread messages of single chats: those that came while nobody listened.
  std::vector<ZAChatDBManager::Incoming> unread;
  const ZEJson& fmsgs = json.getJsonForKey("messages").getJsonForKey("fmsgs");
  if (fmsgs.json().isDictionary()) {
    for (const auto& key : fmsgs.json().dictionaryValue()->keys()) {
      // Newest first: taken in oldest first.
      const ZEJson& msgs = fmsgs.getJsonForKey(key).getJsonForKey("msgs");
      for (std::size_t i = msgs.count(); i-- > 0;) {
        ZEJson event = msgs.getJsonForIndex(static_cast<std::int32_t>(i));
        if (!event.json().isDictionary()) continue;
        // Listed under its sender: a message that does not name one is theirs.
        if (event.getStringForKey("uid").empty()) {
          event = ZEJson::jsonWithObject(event.json().deepCopy());
          event.setDataForKey(std::string(key), "uid");
        }
        unread.push_back({singleChatJsonData(event), false});
      }
    }
  }
  if (!unread.empty()) take(std::move(unread));
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, json.json());
}

void ZAChatDataManager::setChatRemoteTalkJson(const ZEJson& json) {
  chatRemoteTalkJson_ = json;
  initRemoteTalkJson();
}

void ZAChatDataManager::initRemoteTalkJson() {
  const ZEJson answer = chatRemoteTalkJson_;
  std::string kind = answer.getStringForKey("t");
  auto& config = ZAChatServiceConfig::sharedInstance();
  if (kind == "refresh") {
    if (answer.haveIntValueForKey("seq") && config.chatImSeq() != answer.getIntForKey("seq"))
      config.setChatImSeq(answer.getIntForKey("seq"));
    return;
  }
  if (kind != "inform") return;
  updateChatInitialiseInfo();
  config.setChatImSeq(answer.getIntForKey("seq"));
  const ZEJson& infos = answer.getJsonForKey("infos");
  // The messages of the answer, stored together at the next turn, after the join
  // and quit events of the same answer.
  std::vector<ZEJson> events;
  std::vector<bool> groups;
  for (std::size_t i = 0; i < infos.count(); ++i) {
    const ZEJson& info = infos.getJsonForIndex(static_cast<std::int32_t>(i));
    std::string c = info.getStringForKey("c");
    ZEJson event = info.getJsonForKey("o");
    if (c == "chat.msg" || c == "tchat.msg" || c == "gchat.msg") {
      events.push_back(std::move(event));
      groups.push_back(c != "chat.msg");
    } else if (c == "tchat.added") {
      ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserJoin, event.json());
    } else if (c == "tchat.quit" || c == "gchat.out") {
      ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserQuit, event.json());
      ZAChatDBManager::sharedInstance()->onGroupChatUserQuit(event);
    }
  }
  if (events.empty()) return;
  base::RunLoop::main().post(
      [this, events = std::move(events), groups = std::move(groups), generation = generation_] {
        if (generation != generation_) return;
        std::vector<ZAChatDBManager::Incoming> messages;
        messages.reserve(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
          messages.push_back(
              {groups[i] ? groupChatJsonData(events[i]) : singleChatJsonData(events[i]), groups[i]});
        take(std::move(messages));
      });
}

void ZAChatDataManager::updateChatInitialiseInfo() {
  if (!connectionRuns()) return;
  auto task = ZETask::createWithSender(nullptr, "ZAChatInitSystem");
  task->addToEngine();
}

ZAChatJsonData ZAChatDataManager::singleChatJsonData(const ZEJson& event) {
  ZAChatJsonData r;
  r.chatId = event.getStringForKey("chatid");
  r.chatcmid = event.getStringForKey("cmid");
  r.contents = event.getStringForKey("msg");
  std::string sender = event.getStringForKey("uid");
  r.isMeChat = !sender.empty() && sender == myUid();
  r.uid = r.isMeChat ? std::string(event.getStringForKey("otheruid")) : sender;
  r.time = event.getIntForKey("t");
  r.hasRead = false;
  r.extInfo = event.toJsonString();
  r.isGroup = false;
  r.GroupId = "-1";
  return r;
}

ZAChatJsonData ZAChatDataManager::groupChatJsonData(const ZEJson& event) {
  ZAChatJsonData r = singleChatJsonData(event);
  r.uid = event.getStringForKey("uid");
  r.isGroup = true;
  r.GroupId = event.getStringForKey("gid");
  return r;
}

namespace {

// Messages that can never be stored, remembered as announced: a bound, as such
// messages are rare and a flood of them is not worth the memory.
constexpr std::size_t kMaxRemembered = 10000;

// A message's place in its conversation, for telling it apart from others.
std::string keyOf(const ZAChatDBManager::Incoming& m) {
  const auto& r = m.record;
  return (m.isGroup ? "g" + r.GroupId : "s" + r.uid) + "/" + (r.chatcmid.empty() ? r.extInfo : r.chatcmid);
}

}  // namespace

double ZAChatDataManager::keepRetryDelay(int failures) {
  return std::min(60.0, std::ldexp(1.0, std::clamp(failures - 1, 0, 6)));
}

void ZAChatDataManager::remember(const ZAChatJsonData& record, bool group) {
  (group ? groupChatJsonData_ : singleChatJsonData_) = record;
}

void ZAChatDataManager::take(std::vector<ZAChatDBManager::Incoming> messages) {
  for (const auto& m : messages) remember(m.record, m.isGroup);
  // Those waiting come first; a waiting message offered again is taken once.
  std::unordered_set<std::string> waiting;
  for (std::size_t i = front_; i < waiting_.size(); ++i) waiting.insert(keyOf(waiting_[i]));
  for (auto& m : messages) {
    if (m.record.chatType() != 1 || !waiting.insert(keyOf(m)).second) continue;
    waiting_.push_back(std::move(m));
  }
  keepWaiting();
}

void ZAChatDataManager::keepWaiting() {
  using Kept = ZAChatDBManager::Kept;
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, "keepWaiting");
  if (heldCount() == 0) return letGo();
  auto keeping = ZAChatDBManager::sharedInstance()->keepChats(std::span(waiting_).subspan(front_),
                                                              ZAChatDBManager::kNewTablesPerBatch);
  // The batch leaves the queue before anyone hears of it; what was not kept goes back
  // to its front.
  std::vector<ZAChatDBManager::Incoming> batch(
      std::make_move_iterator(waiting_.begin() + front_),
      std::make_move_iterator(waiting_.begin() + front_ + keeping.kept.size()));
  front_ += batch.size();
  std::vector<ZAChatDBManager::Incoming> later, announced;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Kept kept = keeping.kept[i];
    if (kept == Kept::Later) {
      later.push_back(std::move(batch[i]));
      continue;
    }
    if (kept == Kept::Before) continue;
    // A message that can never be stored is announced the first time only.
    if (kept == Kept::Not) {
      if (announcedUnkept_.size() >= kMaxRemembered) announcedUnkept_.clear();
      if (!announcedUnkept_.insert(keyOf(batch[i])).second) continue;
    }
    announced.push_back(std::move(batch[i]));
  }
  if (front_ == waiting_.size()) {
    waiting_.clear();
    front_ = 0;
  } else if (front_ >= waiting_.size() / 2) {
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(front_));
    front_ = 0;
  }
  const std::size_t failedCount = later.size();
  waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(front_),
                  std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
  for (const auto& m : announced)
    ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, m.record.convert2ZEJson().json());
  // A listener may have taken more, or let go of the rest, meanwhile.
  if (failedCount == 0) {
    if (keepFailures_ > 0) base::Log::info("chat: the messages held for the store are kept now");
    keepFailures_ = 0;
    if (heldCount() > 0 && !loop.hasPendingCalls(this, "keepWaiting"))
      loop.callLater(
          this, 0, [this] { keepWaiting(); }, "keepWaiting");
    return;
  }
  keepFailures_ = std::min(keepFailures_ + 1, 16);
  const double delay = keepRetryDelay(keepFailures_);
  base::Log::warning("chat: " + std::to_string(heldCount()) + " messages cannot be stored now (" +
                     keeping.failure + "); they are held and tried again in " +
                     std::to_string(static_cast<int>(delay)) + " s");
  loop.cancelCalls(this, "keepWaiting");
  loop.callLater(
      this, delay,
      [this, generation = generation_] {
        if (generation == generation_) keepWaiting();
      },
      "keepWaiting");
}

void ZAChatDataManager::letGo() {
  base::RunLoop::main().cancelCalls(this, "keepWaiting");
  waiting_.clear();
  front_ = 0;
}

void ZAChatDataManager::setSingleChatJsonData(const ZAChatJsonData& record) { take({{record, false}}); }
void ZAChatDataManager::setGroupChatJsonData(const ZAChatJsonData& record) { take({{record, true}}); }

std::int32_t ZAChatDataManager::getSingleChatUnreadCount() const {
  const ZEJson& messages = chatInitJson_.getJsonForKey("messages");
  const ZEJson& fusers = messages.getJsonForKey("fusers");
  const ZEJson& fmsgs = messages.getJsonForKey("fmsgs");
  std::int64_t count = 0;
  for (std::size_t i = 0; i < fusers.count(); ++i) {
    std::string id = fusers.getStringForIndex(static_cast<std::int32_t>(i));
    count += static_cast<std::int64_t>(fmsgs.getJsonForKey(id).getJsonForKey("msgs").count());
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

namespace {
std::int32_t sumOfChat(const ZEJson& counts) {
  if (!counts.json().isDictionary()) return 0;
  std::int64_t sum = 0;
  for (const auto& key : counts.json().dictionaryValue()->keys())
    sum += counts.getJsonForKey(key).getCountForKey("chat");
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}
}  // namespace

std::int32_t ZAChatDataManager::getGroupChatUnreadCount() const {
  return sumOfChat(chatInitJson_.getJsonForKey("gunreads"));
}

std::int32_t ZAChatDataManager::getCircleChatUnreadCount() const {
  return sumOfChat(chatInitJson_.getJsonForKey("tunreads"));
}

std::int32_t ZAChatDataManager::getAllChatHistroyUnreadCount() const {
  if (!connectionRuns()) ZENamedService::call("ZAChatServiceManager", "start");
  std::int64_t sum =
      std::int64_t(getSingleChatUnreadCount()) + getGroupChatUnreadCount() + getCircleChatUnreadCount();
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

void ZAChatDataManager::reset() {
  ++generation_;
  base::RunLoop::main().cancelCalls(this);
  letGo();
  keepFailures_ = 0;
  announcedUnkept_.clear();
  chatInitJson_ = ZEJson();
  chatRemoteTalkJson_ = ZEJson();
  singleChatJsonData_ = ZAChatJsonData();
  groupChatJsonData_ = ZAChatJsonData();
}
