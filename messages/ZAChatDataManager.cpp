#include "messages/ZAChatDataManager.h"

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatServiceConfig.h"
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
  const ZEJson& fmsgs = json.getJsonForKey("messages").getJsonForKey("fmsgs");
  if (fmsgs.json().isDictionary()) {
    for (const auto& key : fmsgs.json().dictionaryValue()->keys()) {
      // Newest first: taken in oldest first.
      const ZEJson& msgs = fmsgs.getJsonForKey(key).getJsonForKey("msgs");
      for (std::size_t i = msgs.count(); i-- > 0;) {
        const ZEJson& event = msgs.getJsonForIndex(static_cast<std::int32_t>(i));
        if (event.json().isDictionary()) setSingleChatJsonData(singleChatJsonData(event));
      }
    }
  }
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
  for (std::size_t i = 0; i < infos.count(); ++i) {
    const ZEJson& info = infos.getJsonForIndex(static_cast<std::int32_t>(i));
    std::string c = info.getStringForKey("c");
    ZEJson event = info.getJsonForKey("o");
    if (c == "chat.msg" || c == "tchat.msg" || c == "gchat.msg") {
      // Messages after the join and quit events of the same answer, in order.
      bool group = c != "chat.msg";
      base::RunLoop::main().post([this, event, group, generation = generation_] {
        if (generation != generation_) return;
        if (group)
          setGroupChatJsonData(groupChatJsonData(event));
        else
          setSingleChatJsonData(singleChatJsonData(event));
      });
    } else if (c == "tchat.added") {
      ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserJoin, event.json());
    } else if (c == "tchat.quit" || c == "gchat.out") {
      ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserQuit, event.json());
      ZAChatDBManager::sharedInstance()->onGroupChatUserQuit(event);
    }
  }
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

void ZAChatDataManager::keep(const ZAChatJsonData& record, bool group) {
  (group ? groupChatJsonData_ : singleChatJsonData_) = record;
  if (record.chatType() != 1) return;
  auto& store = *ZAChatDBManager::sharedInstance();
  // A message is announced the first time it arrives, and every time it could not
  // be kept (nobody signed in, a file that cannot be written): never lost unheard.
  if (store.keepChatWithData(record, group) != ZAChatDBManager::Kept::Before)
    ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive, record.convert2ZEJson().json());
}

void ZAChatDataManager::setSingleChatJsonData(const ZAChatJsonData& record) { keep(record, false); }
void ZAChatDataManager::setGroupChatJsonData(const ZAChatJsonData& record) { keep(record, true); }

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
    sum += std::max(0, counts.getJsonForKey(key).getIntForKey("chat"));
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
  chatInitJson_ = ZEJson();
  chatRemoteTalkJson_ = ZEJson();
  singleChatJsonData_ = ZAChatJsonData();
  groupChatJsonData_ = ZAChatJsonData();
}
