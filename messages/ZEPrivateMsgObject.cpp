/*
 * Runs a chain of requests in which each answer starts the next. open() chooses the message file
 * and starts getPrivateMsg(), which is repeated until an answer has an empty list; that answer's
 * login data then starts polling. handleAnswer() decides the next step, and handleList() passes
 * messages to observers and the store. A failure goes through scheduleRetry() back to the offline
 * stage. running_ gates the chain, and the request address, user id and poll host must be set
 * before open().
 */
#include "messages/ZEPrivateMsgObject.h"

#include <ctime>
#include <random>

#include "core/Utils.h"
#include "core/UtilsOauth.h"
#include "messages/SQLMessageHelper.h"
#include "messages/ZAChatGetRemoteTalkData.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Saturating.h"
#include "platform/base/Url.h"
#include "platform/base/WeakCallback.h"

namespace {

// A host name part: letters, digits, "-" and ".".
bool isHostPart(const std::string& text) {
  // DNS allows no host name longer than 253 characters.
  if (text.empty() || text.size() > 253) return false;
  // A "/", ":" or "@" is refused, so a part cannot add a path, a port or a user name to the poll
  // address.
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return true;
}

std::string encoded(const std::string& text) { return Utils::urlEncodeString(std::string_view(text)); }

}  // namespace

// Members are made in the order of their declaration, view_ before listWiring_, and the wiring
// needs the finished list. Keep that order in the class.
ZEPrivateMsgObject::ZEPrivateMsgObject(const gfx::Rect& viewFrame)
    : view_(std::make_shared<ZEPrivateMsgView>(viewFrame)),
      // The list lives as long as its view: a pointer that shares the view's ownership reaches it.
      listWiring_(ui::wiring(std::shared_ptr<ui::TableView>(view_, &view_->listView()), this, this)) {}

ZEPrivateMsgObject::~ZEPrivateMsgObject() { close(); }

// A running client must be closed before it can open another conversation file. The face id and
// running_ are set before getPrivateMsg(), which puts the one in its URL and returns at once
// without the other.
bool ZEPrivateMsgObject::open(const std::string& faceid) {
  if (running_) return false;
  auto file = SQLMessageHelper::messageFile(useruid_, faceid);
  if (!file) return false;
  queue_ = SQLMessageHelper::open(*file);
  if (!queue_) return false;
  userfaceid_ = faceid;
  running_ = true;
  pullQueue_ = base::HttpQueue::createOnMainLoop(2);
  getPrivateMsg(0);
  return true;
}

// Stops the waiting retry as well as the requests, and drops the requests without their callbacks,
// so neither restarts the chain. queue_ stays set: the store functions use it after closing too.
void ZEPrivateMsgObject::close() {
  base::RunLoop::main().cancelCalls(this);
  running_ = false;
  if (pullQueue_) pullQueue_->cancelAllOperationsWithoutCallback();
  pullQueue_.reset();
  userfaceid_.clear();
}

std::string ZEPrivateMsgObject::offlineUrl(int start) const {
  auto params =
      base::Dictionary::make({{"start", std::to_string(start)}, {"num", "30"}, {"faceid", userfaceid_}});
  UtilsOauth::utilityAppendPublicArgs(params, requesturl_, false, "x2.0");
  std::string query;
  for (const auto& [key, value] : params->entries()) {
    // The signing left its own values encoded; the others are encoded here.
    std::string text = value.isString() ? std::string(value.stringValue()) : value.description();
    // Encoding a signed value twice would spoil it: "%2B" would become "%252B".
    bool signedValue = std::string_view(key).rfind("oauth_", 0) == 0 || key == "sig";
    query += (query.empty() ? "" : "&") + std::string(key) + "=" + (signedValue ? text : encoded(text));
  }
  return requesturl_ + "?" + query;
}

void ZEPrivateMsgObject::getPrivateMsg(int start) {
  // A fetch started now replaces the waiting retry; otherwise both would run and each would lead
  // to a poll of its own.
  base::RunLoop::main().cancelCalls(this, "retry");
  if (!running_ || !base::isHttpUrl(requesturl_)) return;
  auto request = base::HttpRequest::requestWithURL(offlineUrl(start));
  request->setCompletionBlock(
      base::weakly(this, [](ZEPrivateMsgObject& me, const std::shared_ptr<base::HttpRequest>& r) {
        // The offline answer brings its own login data, so an empty one is passed here.
        me.handleAnswer("offline_msg", r->responseString(), ZEJson());
      }));
  request->setFailedBlock(base::weakly(
      this, [](ZEPrivateMsgObject& me, const std::shared_ptr<base::HttpRequest>&) { me.scheduleRetry(); }));
  pullQueue_->addOperation(request);
}

// For the stamp 1700000123, the face id "77" and seq 5 the path is "/k/1700000123/77/5". Both host
// parts are checked because "web" comes from the server's answer.
std::optional<std::string> ZEPrivateMsgObject::pollUrl(const ZEJson& login) const {
  std::string web = login.getStringForKey("web");
  if (!isHostPart(web) || !isHostPart(pollhost_)) return std::nullopt;
  const std::string host = web + "." + pollhost_;
  // The presence cookie goes with the poll: encrypted, or to this machine only.
  const std::string scheme = ZAChatGetRemoteTalkData::isLoopbackHost(host) ? "http" : "https";
  static std::mt19937 random{std::random_device{}()};
  // The random part, 0 to 999999, makes it unlikely that two polls in the same second share a URL.
  const long long stamp = static_cast<long long>(std::time(nullptr)) + (random() % 1000000);
  // A seq below 1 is raised to 1.
  const int seq = std::max(1, login.getIntForKey("seq"));
  return scheme + "://" + host + "/k/" + std::to_string(stamp) + "/" + encoded(userfaceid_) + "/" +
         std::to_string(seq);
}

// Needs a running client, a dictionary of login data and an acceptable host; otherwise it returns
// without a request or a retry.
void ZEPrivateMsgObject::startPollMessage(const ZEJson& login) {
  if (!running_ || !login.json().isDictionary()) return;
  auto url = pollUrl(login);
  if (!url) return;
  auto request = base::HttpRequest::requestWithURL(*url);
  // A long poll may be held until the host has news, so the limit has to be generous.
  request->setTimeOutSeconds(60);
  request->addRequestHeader("Cookie", "presence_zem=" + std::string(login.getStringForKey("cookie")));
  request->setCompletionBlock(
      base::weakly(this, [login](ZEPrivateMsgObject& me, const std::shared_ptr<base::HttpRequest>& r) {
        me.handleAnswer("online_msg", r->responseString(), login);
      }));
  request->setFailedBlock(base::weakly(
      this, [](ZEPrivateMsgObject& me, const std::shared_ptr<base::HttpRequest>&) { me.scheduleRetry(); }));
  pullQueue_->addOperation(request);
}

// The call carries the "retry" name so that getPrivateMsg() can cancel it alone, while close()
// cancels all calls of this object.
void ZEPrivateMsgObject::scheduleRetry() {
  if (!running_) return;
  // Asks for the offline messages again, which leads back to polling.
  base::RunLoop::main().callLater(
      this, kRetrySeconds, base::weakly(this, [](ZEPrivateMsgObject& me) { me.getPrivateMsg(0); }), "retry");
}

void ZEPrivateMsgObject::handleAnswer(const std::string& kind, const std::string& body, const ZEJson& login) {
  ZEJson answer = ZEJson::jsonWithJsonString(body);
  const ZEJson& result = answer.getJsonForKey("result");
  // An empty body, one that is not a JSON object and a nonzero "ret" are treated like a failed
  // request: wait, then start from the offline messages.
  if (body.empty() || !answer.json().isDictionary() || result.getIntForKey("ret") != 0) {
    scheduleRetry();
    return;
  }
  if (kind == "offline_msg") {
    const ZEJson& data = result.getJsonForKey("data");
    const base::Value& unread = data.getObjectForKey("unread");
    // Posted before the list is looked at, so the badge is updated even when no messages come with
    // it.
    if (unread.isContainer()) base::NotificationCenter::defaultCenter().post("message_badge", unread);
    const ZEJson& list = data.getJsonForKey("list");
    if (list.count() > 0) {
      handleList(list);
      getPrivateMsg(static_cast<int>(list.count()));
      return;
    }
    // The copy lets seq be filled in without changing the answer it came from.
    ZEJson next = ZEJson::jsonWithObject(data.getJsonForKey("login").json().deepCopy());
    if (next.getIntForKey("seq") == 0) next.setIntValue(1, "seq");
    startPollMessage(next);
    return;
  }
  const std::string t = answer.getStringForKey("t");
  ZEJson next = ZEJson::jsonWithObject(login.json().deepCopy());
  // Polling again with the same login data is not tried; the offline request's answer supplies the
  // data for the next poll.
  if (t == "error") {
    scheduleRetry();
  } else if (t == "inform") {
    const ZEJson& infos = answer.getJsonForKey("infos");
    handleList(infos);
    // seq advances by the number of entries received, including any that handleList() skips: seq 7
    // with 3 entries polls next with 10. The sum stops at the integer limit instead of wrapping.
    next.setIntValue(base::saturatingAdd(next.getIntForKey("seq"), static_cast<std::int32_t>(infos.count())),
                     "seq");
    startPollMessage(next);
  } else if (t == "refresh") {
    // A nonzero seq from the server replaces ours; with zero the poll is repeated from the same
    // place.
    if (answer.getIntForKey("seq") != 0) next.setIntValue(answer.getIntForKey("seq"), "seq");
    startPollMessage(next);
  }
}

void ZEPrivateMsgObject::handleList(const ZEJson& list) {
  for (std::size_t i = 0; i < list.count(); ++i) {
    ZEJson message = list.getJsonForIndex(static_cast<std::int32_t>(i)).getJsonForKey("o");
    if (!message.json().isDictionary()) continue;
    // Observers are keyed by the decimal text of the user id, so the sender 42 is looked up as
    // "42".
    const std::string sender = std::to_string(message.getJsonForKey("user").getLongLongForKey("uid"));
    for (const auto& [key, weak] : observers_) {
      if (key != sender && key != kAllMessages) continue;
      if (auto observer = weak.lock()) {
        observer->receiveMessage(message, key);
        // Set before the message is stored, so what a live observer received is saved as read. An
        // observer later in the map's order already sees the mark.
        message.setIntValue(1, "has_read");
      }
    }
    SQLMessageHelper::insertOrUpdateMessageInfo(message, queue_.get());
  }
  // Told once for the whole list, after the messages went to the store, so the box list is queried
  // with them in place. running_ is tested here because an observer may have closed the client
  // during the loop.
  if (list.count() > 0 && running_)
    if (auto observer = listObserver_.lock()) observer->updateMesageList(localMessageBoxList());
}

bool ZEPrivateMsgObject::insertMessage(const ZEJson& message) {
  return SQLMessageHelper::insertOrUpdateMessageInfo(message, queue_.get());
}

bool ZEPrivateMsgObject::insertMeSendMessage(const ZEJson& message, std::int64_t friendId,
                                             const ZEJson& friendInfo) {
  return SQLMessageHelper::insertMeSendMessage(message, friendId, friendInfo, queue_.get());
}

void ZEPrivateMsgObject::deleteMessage(std::int64_t newsid, std::int64_t friendUid) {
  // Observers hear of a removal only when the store reports success, so a message still stored
  // does not vanish from their display.
  if (!SQLMessageHelper::deleteMessageItem(newsid, friendUid, queue_.get())) return;
  for (const auto& [key, weak] : observers_)
    if (key == std::to_string(friendUid) || key == kAllMessages)
      if (auto observer = weak.lock()) observer->messageDidRemoved(newsid);
}

// Unlike deleteMessage(), this calls no observer; the caller has to refresh what it shows.
void ZEPrivateMsgObject::deleteFriendMessages(std::int64_t friendUid) {
  SQLMessageHelper::deleteAllMessageOfUser(friendUid, queue_.get());
}

void ZEPrivateMsgObject::resetUnreadCount(std::int64_t friendUid) {
  SQLMessageHelper::updateAllUnreadMessageOfUser(friendUid, queue_.get());
}

ZEJson ZEPrivateMsgObject::localMessageBoxList() const {
  return SQLMessageHelper::queryMessageBoxListInDBQueue(queue_.get());
}

// There is one observer for each key: a second registration under the same key replaces the first.
void ZEPrivateMsgObject::addObserver(std::weak_ptr<ZEPrivateMsgObserver> observer,
                                     const std::string& sessionUser) {
  observers_[sessionUser.empty() ? kAllMessages : sessionUser] = std::move(observer);
}

// Removes whichever observer holds the key. The empty key must map as in addObserver(), or the
// observer of all messages could not be removed that way.
void ZEPrivateMsgObject::removeObserverForSessionUser(const std::string& sessionUser) {
  observers_.erase(sessionUser.empty() ? kAllMessages : sessionUser);
}
