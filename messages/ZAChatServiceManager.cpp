/*
 * Drives the chat connection as a chain of engine tasks: the cookie answer starts the init
 * request, the init answer starts the poll, and each accepted poll answer starts the next poll.
 * Answers come back through requestSuccessForTask() and requestFailedForTask(), which sort them by
 * category and compare polls and sends with the task they are waiting for. Connection failures go
 * through autoConnect(), which tears down and schedules a fresh start. Sends move from
 * delaySendArray_ to sendQueue_ to sendInFlight_, and finishSend() pulls the next one. The state
 * has no lock, so calls belong on the main thread.
 */
#include "messages/ZAChatServiceManager.h"

#include <algorithm>
#include <cmath>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatGetRemoteTalkData.h"
#include "messages/ZAChatServiceConfig.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Log.h"
#include "platform/base/Reachability.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/Url.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_SHARED_CLASS(ZAChatServiceManager, sharedInstance);

namespace {

constexpr const char* kCookies = "ZAChatGetSystemCookies";
constexpr const char* kInit = "ZAChatInitSystem";
constexpr const char* kPoll = "ZAChatGetRemoteTalkData";
constexpr const char* kSendSingle = "ZAChatSendSingleChat";
constexpr const char* kSendGroup = "ZAChatSendGroupChat";

base::SharedSlot<ZAChatServiceManager>& slot() {
  static base::Singleton<base::SharedSlot<ZAChatServiceManager>> instance;
  return *instance;
}

// Reads what the data manager holds for a category; a category without data gives an empty ZEJson,
// so callers need no null check.
ZEJson storeOf(const std::string& category, std::int64_t id = 0) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(id) : ZEJson();
}

bool isCategory(const ZETask& task, const char* name) { return task.dataCategory().text() == name; }

}  // namespace

std::shared_ptr<ZAChatServiceManager> ZAChatServiceManager::sharedInstance() {
  bool made = false;
  auto manager =
      slot().get([] { return std::shared_ptr<ZAChatServiceManager>(new ZAChatServiceManager); }, &made);
  // Observers are attached here and not in the constructor, because the engine is given the shared
  // pointer, which exists only once construction is over. The flag keeps later calls from
  // attaching them twice.
  if (made) {
    auto& engine = ZEEngine::sharedInstance();
    for (const char* c : {kCookies, kInit, kPoll, kSendSingle, kSendGroup})
      engine.addDataObserver(manager, c);
    if (ZAConfigs::sharedInstance().logined()) manager->registerForNetworkReachabilityNotifications();
  }
  return manager;
}

std::shared_ptr<ZAChatServiceManager> ZAChatServiceManager::existingInstance() { return slot().existing(); }

void ZAChatServiceManager::purgeSharedInstance() {
  auto manager = slot().take();
  if (!manager) return;
  manager->disconnect();
  ZEEngine::sharedInstance().removeDataObserver(manager);
}

ZAChatServiceManager::ZAChatServiceManager() : connectionSender_(std::make_shared<base::Object>()) {}

ZAChatServiceManager::~ZAChatServiceManager() {
  // Timers and listeners are filed under this address, so they are removed before it goes out of
  // use.
  base::RunLoop::main().cancelCalls(this);
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

void ZAChatServiceManager::perform(std::string_view operation, const base::Value&) {
  if (operation == "start") start();
  if (operation == "stop") stop();
  if (operation == "reset") reset();
}

base::Value ZAChatServiceManager::answer(std::string_view query, const base::Value&) {
  if (query == "isRunning") return isRunning();
  if (query == "status") return status_;
  return {};
}

// ---- Connecting ----

void ZAChatServiceManager::start() {
  if (!isRunning()) connect();
}

void ZAChatServiceManager::stop() {
  if (isRunning()) disconnect();
}

void ZAChatServiceManager::reset() {
  // stop() does nothing while idle, yet a reconnect may still be scheduled in that state; the
  // cancelCalls() below it removes that one too.
  stop();
  base::RunLoop::main().cancelCalls(this);
  // The waiting sends are copied out and both lists emptied before anyone is told, so a failure
  // handler that sends again does not change the list being walked. The send in flight is not
  // among them: it ends with the engine's own answer.
  std::vector<std::shared_ptr<ZETask>> dropped(delaySendArray_.begin(), delaySendArray_.end());
  dropped.insert(dropped.end(), sendQueue_.begin(), sendQueue_.end());
  delaySendArray_.clear();
  sendQueue_.clear();
  pollFailures_ = 0;
  connectFailures_ = 0;
  failDropped(dropped);
  // The next user starts from nothing: no cookie, no answers, their own store.
  ZAChatServiceConfig::sharedInstance().clear();
  ZAChatDataManager::sharedInstance().reset();
  ZAChatDBManager::sharedInstance()->reset();
}

std::shared_ptr<ZETask> ZAChatServiceManager::connectionTask(const char* category) {
  return ZETask::createWithSender(connectionSender_, category);
}

void ZAChatServiceManager::connect() {
  if (isRunning()) return;
  // A direct start replaces a scheduled one; otherwise the timer would remain pending beside the
  // new attempt.
  base::RunLoop::main().cancelCalls(this, "autoConnecting");
  // The status changes before the task is added, so an answer is handled as part of a running
  // connection. If the engine refuses the task, autoConnect() sets the status back to idle.
  setStatus(kConnecting);
  if (!ZEEngine::sharedInstance().addTask(connectionTask(kCookies))) autoConnect();
}

void ZAChatServiceManager::disconnect() {
  auto& loop = base::RunLoop::main();
  loop.cancelCalls(this, "autoConnecting");
  loop.cancelCalls(this, "poll");
  // Status and pollTask_ are cleared before the cancel. Should cancelling report failures,
  // requestFailedForTask() then finds an idle connection and no matching poll, and does not
  // schedule another reconnect.
  setStatus(kIdle);
  pollTask_.reset();
  ZEEngine::sharedInstance().cancelAllTaskBySender(connectionSender_.get());
}

// Counts from one: failure 1 gives 2^0 = 1 s, failure 4 gives 8 s, and failure 7 gives 64, cut to
// 60 s. The clamp also makes 0 act like 1.
double ZAChatServiceManager::pollRetryDelay(int failures) {
  return std::min(60.0, std::ldexp(1.0, std::clamp(failures - 1, 0, 6)));
}

// Counts from zero: 0 gives 2 s, 3 gives 16 s, and 5 gives 64, cut to 60 s.
double ZAChatServiceManager::reconnectDelay(int failures) {
  return std::min(60.0, 2.0 * std::ldexp(1.0, std::clamp(failures, 0, 5)));
}

void ZAChatServiceManager::autoConnect() {
  if (!isAllowAutoConnect_) return;
  // Back to idle first, or connect() would return early when the timer fires.
  disconnect();
  // The delay is taken before the count goes up, so the first failure waits 2 s and the second 4
  // s. Stopping the count at 16 changes no delay, since the ceiling is reached at 5.
  double delay = reconnectDelay(connectFailures_);
  connectFailures_ = std::min(connectFailures_ + 1, 16);
  scheduleAutoConnecting(delay);
}

void ZAChatServiceManager::scheduleAutoConnecting(double delay) {
  base::RunLoop::main().callLater(
      this, delay, base::weakly(this, [](ZAChatServiceManager& m) { m.autoConnecting(); }), "autoConnecting");
}

void ZAChatServiceManager::autoConnecting() {
  // A timer that fires when nobody is logged in ends the chain of retries here.
  if (!ZAConfigs::sharedInstance().logined()) return;
  if (networkUsable()) {
    connect();
    return;
  }
  // Nothing goes out while there is no network: look again at the first pace.
  scheduleAutoConnecting(reconnectDelay(0));
}

bool ZAChatServiceManager::networkUsable() const {
  if (ZAUtils_Common::sharedInstance().isNetworkAvailable()) return true;
  // A service on this machine is there without any network.
  auto api = base::Url::parse(ZAConfigs::sharedInstance().apiHostStr());
  // An API address that cannot be parsed counts as no usable network.
  return api && ZAChatGetRemoteTalkData::isLoopbackHost(api->host);
}

void ZAChatServiceManager::registerForNetworkReachabilityNotifications() {
  // Listening twice would make each network change reconnect twice.
  if (listensToNetwork_) return;
  listensToNetwork_ = true;
  base::Reachability::reachabilityForInternetConnection()->startNotifier();
  ZAUtils_EventBus::addEventListener(
      base::Reachability::kChangedNotification, this,
      base::weakly(this, [](ZAChatServiceManager& m, const base::Notification& n) {
        auto monitor = n.object.objectAs<base::Reachability>();
        // A notification that carries no Reachability object is taken as unreachable.
        m.handleNetworkChange(monitor && monitor->isReachable());
      }));
}

void ZAChatServiceManager::handleNetworkChange(bool reachable) {
  if (reachable && ZAConfigs::sharedInstance().logined()) {
    // What failed without a network says nothing of the one that came back.
    connectFailures_ = 0;
    // This also runs when already connected: the old poll is cancelled and the cookie fetched
    // again after reconnectDelay(0), 2 s.
    autoConnect();
  } else {
    disconnect();
  }
}

// ---- Polling ----

void ZAChatServiceManager::activeGetRemoteTalk() {
  // A retry still waiting is dropped, since this call does its work now.
  base::RunLoop::main().cancelCalls(this, "poll");
  // One poll at a time: every init answer, whoever asked for it, comes here.
  if (!pollTask_) {
    pollTask_ = connectionTask(kPoll);
    if (!ZEEngine::sharedInstance().addTask(pollTask_)) {
      // pollTask_ must not keep a task the engine refused, or the check above would take it for a
      // running poll and no other would start. The refusal is handled as a refused chat host.
      pollTask_.reset();
      refuseChatHost();
      return;
    }
  }
  sendDelayMessage();
}

void ZAChatServiceManager::sendDelayMessage() {
  // Runs in a later turn of the main loop, so the list is looked at again there. The tasks join
  // the end of sendQueue_ in their order, and the waiting list is emptied before pumping, so a
  // send made by a failure handler can go straight to the queue.
  base::RunLoop::main().post(base::weakly(this, [](ZAChatServiceManager& m) {
    if (m.delaySendArray_.empty()) return;
    for (auto& task : m.delaySendArray_) m.sendQueue_.push_back(std::move(task));
    m.delaySendArray_.clear();
    m.pumpSends();
  }));
}

void ZAChatServiceManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (isCategory(*task, kSendSingle) || isCategory(*task, kSendGroup)) {
    // Only the send in flight may advance the queue; an answer to another task of these categories
    // is ignored.
    if (task == sendInFlight_) finishSend(task, true);
    return;
  }
  // An answer that arrives while idle opens the connection again.
  if (!isRunning()) start();
  if (isCategory(*task, kCookies)) {
    auto& config = ZAChatServiceConfig::sharedInstance();
    // The answer is stored before the check because chatHost() reads from the stored copy.
    config.setChatCookiesJson(storeOf(kCookies));
    if (!ZAChatGetRemoteTalkData::isAcceptableChatHost(config.chatHost())) {
      refuseChatHost();
      return;
    }
    if (!ZEEngine::sharedInstance().addTask(connectionTask(kInit))) autoConnect();
  } else if (isCategory(*task, kInit)) {
    ZAChatDataManager::sharedInstance().setChatInitJson(storeOf(kInit));
    setStatus(kConnected);
    // Forgotten only once init has succeeded: a cookie that arrives while init keeps failing must
    // not restart the delays at 2 s.
    connectFailures_ = 0;
    activeGetRemoteTalk();
  } else if (isCategory(*task, kPoll)) {
    if (task != pollTask_) return;
    // Cleared before activeGetRemoteTalk(), which starts no poll while this is set.
    pollTask_.reset();
    pollFailures_ = 0;
    ZAChatDataManager::sharedInstance().setChatRemoteTalkJson(storeOf(kPoll));
    activeGetRemoteTalk();
  }
}

void ZAChatServiceManager::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (isCategory(*task, kSendSingle) || isCategory(*task, kSendGroup)) {
    if (task == sendInFlight_) finishSend(task, false);
    return;
  }
  if (isCategory(*task, kCookies) || isCategory(*task, kInit)) {
    // The sender check leaves out cookie and init requests made by others: their success is used,
    // but their failure does not break this connection.
    if (isRunning() && task->senders()->contains(connectionSender_.get())) autoConnect();
    return;
  }
  if (!isCategory(*task, kPoll) || task != pollTask_) return;
  pollTask_.reset();
  if (!isRunning()) return;
  if (error.userInfo && error.userInfo->contains("errorJson")) {
    // An answer came and was refused ("t" "error" among them): start over.
    autoConnect();
    return;
  }
  // Raised before use, unlike connectFailures_, because pollRetryDelay() counts from one. The
  // status stays as it is, so sends still go out between retries.
  pollFailures_ = std::min(pollFailures_ + 1, 16);
  base::RunLoop::main().callLater(this, pollRetryDelay(pollFailures_),
                                  base::weakly(this,
                                               [](ZAChatServiceManager& m) {
                                                 if (m.isRunning()) m.activeGetRemoteTalk();
                                               }),
                                  "poll");
}

// ---- Sending ----

void ZAChatServiceManager::sendChat(const std::string& id, const std::string& chatId,
                                    const std::string& content, bool isGroup, const base::Value& tempId) {
  using namespace chat_keys;
  // The sender is the manager itself and not connectionSender_, so disconnect() does not cancel
  // messages on their way.
  auto self = base::sharedFrom<base::Object>(this);
  auto task = ZETask::createWithSender(self, isGroup ? kSendGroup : kSendSingle);
  auto& args = *task->argDict();
  if (isGroup) {
    args.set(kSendGroupContents, content);
    args.set(kSendGroupID, id);
    args.set(kSendGroupChatId, chatId);
  } else {
    args.set(kSendSingleContents, content);
    args.set(kSendSingleUID, id);
  }
  args.set(kSendTempId, tempId);
  // Behind sends that wait for the connection, a send waits too: none overtakes another.
  if (isRunning() && delaySendArray_.empty()) {
    // Connecting counts as running here, so with nothing delayed a message goes out without
    // waiting for the first poll.
    sendQueue_.push_back(task);
    pumpSends();
  } else {
    delaySendArray_.push_back(task);
    start();
  }
}

void ZAChatServiceManager::pumpSends() {
  while (!sendInFlight_ && !sendQueue_.empty()) {
    auto task = sendQueue_.front();
    sendQueue_.pop_front();
    // Set before addTask(), so an answer is recognised however early it comes.
    sendInFlight_ = task;
    if (ZEEngine::sharedInstance().addTask(task)) return;
    // Cleared before the failure is told: if the notice comes back to requestFailedForTask(), it
    // no longer matches and the task is not finished twice. A handler may also send anew from
    // there, which is why the loop tests both conditions each time.
    sendInFlight_.reset();
    failDropped({task});
  }
}

void ZAChatServiceManager::finishSend(const std::shared_ptr<ZETask>& task, bool succeeded) {
  sendInFlight_.reset();
  if (succeeded) {
    // The user's own message joins the stored conversation under the server's id.
    using namespace chat_keys;
    const auto& args = ZEJson::jsonWithObject(task->argDict());
    bool group = isCategory(*task, kSendGroup);
    const ZEJson& result = storeOf(task->dataCategory().text()).getJsonForKey("result");
    ZAChatJsonData record;
    record.chatcmid = result.getStringForKey("cmid");
    // The text is stored as a JSON object in string form: hi becomes {"content":"hi"}.
    record.contents =
        ZEJson::jsonWithObject(
            base::Dictionary::make(
                {{"content", args.getStringForKey(group ? kSendGroupContents : kSendSingleContents)}}))
            .toJsonString();
    // The server's time is preferred; the device clock fills in when the answer has no integer
    // "t".
    record.time = result.haveIntValueForKey("t") ? result.getIntForKey("t")
                                                 : static_cast<std::int32_t>(ZAUtils_Time::getCurrentTime());
    record.isMeChat = true;
    record.hasRead = true;
    record.isGroup = group;
    auto& store = *ZAChatDBManager::sharedInstance();
    if (group) {
      record.chatId = args.getStringForKey(kSendGroupChatId);
      record.GroupId = args.getStringForKey(kSendGroupID);
      record.uid = ZAConfigs::sharedInstance().uid().value_or("");
      // Without a cmid from the server nothing is stored, though the send still counts as done.
      if (!record.chatcmid.empty()) store.insertGroupChatWithData(record);
    } else {
      // In a single chat uid is the other person, while in a group record it is the sender, here
      // the logged-in user.
      record.uid = args.getStringForKey(kSendSingleUID);
      record.GroupId = "-1";
      if (!record.chatcmid.empty()) store.insertSingleChatWithData(record);
    }
  }
  // Runs after success and failure alike, so one failed message does not hold up those behind it.
  pumpSends();
}

void ZAChatServiceManager::refuseChatHost() {
  base::Log::warning(
      "chat: the chat host the server named is refused (it must be https); trying again later");
  // Nothing waits for a poll that cannot go out.
  std::vector<std::shared_ptr<ZETask>> waiting(delaySendArray_.begin(), delaySendArray_.end());
  waiting.insert(waiting.end(), sendQueue_.begin(), sendQueue_.end());
  delaySendArray_.clear();
  sendQueue_.clear();
  // The teardown comes before the notices, so handlers run after the lists are emptied and the
  // retry is arranged.
  autoConnect();
  for (const auto& task : waiting)
    ZEEngine::sharedInstance().notifyRequestFailedForTask(
        task, base::Error{kErrorDomain, kChatHostRefused, "聊天服务器不安全，消息未发送", {}});
}

// These tasks were never accepted by the engine, so no request of theirs will answer; the notice
// sent through the engine is the only end they get.
void ZAChatServiceManager::failDropped(const std::vector<std::shared_ptr<ZETask>>& tasks) {
  for (const auto& task : tasks)
    ZEEngine::sharedInstance().notifyRequestFailedForTask(
        task, base::Error{kErrorDomain, kSendDropped, "未发送", {}});
}
