/*
 * Holds replies written under a comment that has no server id yet and sends them once that id is
 * known. A comment is recorded with track() and a reply to it with waitFor(). When the comment's
 * upload succeeds, the topic's comment list is requested, and resolve() finds the comment there by
 * its words and queues the reply with its id. An entry without an upload is one still waiting, and
 * the methods rely on that test. A queued reply can itself be the parent of others, so the same
 * steps repeat down a chain.
 */
#include "groups/ZATeamWaitingReplies.h"

#include <set>
#include <vector>

#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"
#include "layout/RichText.h"
#include "platform/base/Check.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/ProgressHUD.h"

namespace {

constexpr const char* kCommentCategory = "ZATeamPostComment";
constexpr const char* kLocalKey = "local_key";

base::SharedSlot<ZATeamWaitingReplies>& slot() {
  static base::Singleton<base::SharedSlot<ZATeamWaitingReplies>> s;
  return *s;
}

std::string text(const ZEJson& json, const char* key) { return std::string(json.getStringForKey(key)); }

std::int64_t topicNumber(const std::string& topicid) {
  return base::Id::parse(topicid).value_or(base::Id()).value();
}

ZEJson heldComments(std::int64_t topicId) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamCommentListData::kCategory);
  return data ? data->getZEJsonObjectForID(topicId).getJsonForKey("data").getJsonForKey("comment_list")
              : ZEJson();
}

// The words of a comment without its author in front: the server puts the
// author and a colon before them, a comment written here only the author.
std::string wordsOf(const ZEJson& comment) {
  const ZEJson& content = comment.getJsonForKey("content");
  std::size_t i = 0, n = content.count();
  // Server content [author, colon, words] is read from index 2 and local content [author, words]
  // from index 1, so both give the same words for the comparison.
  if (i < n && text(content.getJsonForIndex(0), "t") == "2") ++i;
  if (i < n && text(content.getJsonForIndex(static_cast<std::int32_t>(i)), "t") == "1" &&
      text(content.getJsonForIndex(static_cast<std::int32_t>(i)), "c") == ":")
    ++i;
  auto rest = base::Array::make();
  for (; i < n; ++i) rest->push(content.getJsonForIndex(static_cast<std::int32_t>(i)).json());
  return RichText(base::Value(rest)).richString();
}

std::string typedWords(const std::string& words) {
  return RichText(base::Value(ZEStringExtend::richTextContent(words))).richString();
}

}  // namespace

std::shared_ptr<ZATeamWaitingReplies> ZATeamWaitingReplies::shared() {
  bool made = false;
  // The listener is added only when an object is made, so later calls do not add it again.
  auto keeper = slot().get([] { return std::make_shared<ZATeamWaitingReplies>(); }, &made);
  if (made) {
    // Another user's replies are not sent in this one's name.
    ZAUtils_EventBus::addEventListener("notify_user_logout", keeper.get(),
                                       [](const base::Notification&) { purgeSharedInstance(); });
  }
  return keeper;
}

void ZATeamWaitingReplies::purgeSharedInstance() {
  // Emptying the slot first makes the next shared() start a new object, while gone keeps this one
  // alive until it is unhooked. A second call finds the slot empty and returns.
  auto gone = slot().take();
  if (!gone) return;
  ZAUtils_EventBus::removeEventListenerWithTarget(gone.get());
  ZEEngine::sharedInstance().removeDataObserver(gone);
  ZEEngine::sharedInstance().cancelAllTaskBySender(gone.get());
  // The uploads it holds name it as their sender: let go of them so both can go.
  gone->entries_.clear();
  gone->questions_.clear();
}

void ZATeamWaitingReplies::observe() {
  if (observing_) return;
  observing_ = true;
  auto me = std::static_pointer_cast<ZEDataObserver>(base::sharedFrom<ZATeamWaitingReplies>(this));
  ZEEngine::sharedInstance().addDataObserver(me, kCommentCategory);
  ZEEngine::sharedInstance().addDataObserver(me, ZATeamCommentListData::kCategory);
}

std::shared_ptr<ZETask> ZATeamWaitingReplies::queueComment(const base::ObjectRef& sender, const Topic& topic,
                                                           const std::string& objtype,
                                                           const std::string& objid,
                                                           const std::string& words) {
  auto task = ZETask::createWithSender(sender, std::string_view(kCommentCategory), 0, 0);
  task->setArgDict(base::Dictionary::make({{"objtype", objtype},
                                           {"objid", objid},
                                           {"title", "评论" + topic.title},
                                           {"fuid", ZEBaseData::currentUserId()},
                                           {"gid", topic.gid},
                                           {"topicid", topic.topicid},
                                           {"content", words}}));
  task->addToUploadQueue();
  return task;
}

bool ZATeamWaitingReplies::insertIntoHeld(std::int64_t topicId, const base::DictionaryRef& comment,
                                          const std::string& sourceId) {
  base::ArrayRef list = heldComments(topicId).json().arrayValue();
  if (!list || !list->isMutable()) {
    auto held = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamCommentListData::kCategory);
    if (!held || sourceId != "0") return false;
    // Nothing held yet for the topic: the comment starts the list.
    base::DictionaryRef stored =
        held->dataDict()->get(ZEBaseData::getIDFromLongLong(topicId)).dictionaryValue();
    if (!stored || !stored->isMutable()) return false;
    list = base::Array::make();
    stored->set("data", base::Dictionary::make({{"comment_list", base::Value(list)}}));
  }
  if (sourceId == "0") return list->insert(0, base::Value(comment));
  // A reply goes directly below its parent: with entries 7 and 9 and source 7 the order becomes 7,
  // reply, 9. The search also matches local_key, so a comment written here can be found before its
  // server id is known. An absent parent gives false.
  for (std::size_t i = list->count(); i-- > 0;) {
    ZEJson entry = ZEJson::jsonWithObject(list->at(i));
    if (text(entry, "comment_id") == sourceId || text(entry, kLocalKey) == sourceId)
      return list->insert(i + 1, base::Value(comment));
  }
  return false;
}

// Success and failure find the entry by comparing this upload pointer, so the task passed in has
// to be the one that was queued.
std::string ZATeamWaitingReplies::track(const Topic& topic, const std::string& words,
                                        const std::shared_ptr<ZETask>& upload) {
  std::string key = "local-" + std::to_string(++count_);
  entries_[key] = Entry{topic, words, ZEBaseData::currentUserId(), upload, false, {}, {}};
  observe();
  return key;
}

std::string ZATeamWaitingReplies::waitFor(const std::string& parentKey, const std::string& words) {
  auto parent = entries_.find(parentKey);
  if (parent == entries_.end()) return {};
  std::string key = "local-" + std::to_string(++count_);
  // The null upload marks the reply as waiting, and its topic is taken from the parent.
  Entry reply{parent->second.topic, words, ZEBaseData::currentUserId(), nullptr, false, parentKey, {}};
  bool ready = parent->second.sent;
  entries_[key] = std::move(reply);
  observe();
  // Its comment went out already: its id is one question away.
  if (ready) askComments(entries_[parentKey]);
  return key;
}

std::size_t ZATeamWaitingReplies::waiting(const std::string& topicid) const {
  std::size_t n = 0;
  for (const auto& [key, e] : entries_) n += !e.upload && e.topic.topicid == topicid;
  return n;
}

std::shared_ptr<ZETask> ZATeamWaitingReplies::uploadOf(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.upload;
}

void ZATeamWaitingReplies::askComments(const Entry& parent) {
  const std::string& topicid = parent.topic.topicid;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamCommentListData::kCategory),
                                       0, topicNumber(topicid));
  task->setArgDict(base::Dictionary::make({{"topicid", topicid}, {"gid", parent.topic.gid}}));
  // A newer question replaces an older one for the same topic, so a failure counts only when it
  // belongs to the latest task stored here.
  questions_[topicid] = task;
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamWaitingReplies::sent(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.sent) return;
  it->second.sent = true;
  // One answer serves all replies to this comment, so a single waiting one is enough to ask and
  // the loop stops. With none waiting nothing is asked; a later waitFor() sees the sent flag and
  // asks itself.
  for (const auto& [k, e] : entries_)
    if (!e.upload && e.parentKey == key) {
      askComments(it->second);
      return;
    }
}

void ZATeamWaitingReplies::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == kCommentCategory) {
    for (const auto& [key, e] : entries_)
      if (e.upload == task) {
        sent(key);
        return;
      }
  } else if (category == ZATeamCommentListData::kCategory) {
    std::string topicid = std::to_string(task->dataID());
    // After its own question, whichever answer comes next for the topic (a refresh
    // asked later takes the place of the question) settles the waiting replies.
    bool decisive = questions_.erase(topicid) > 0;
    // A list answer with no question open can still settle replies whose comment it shows, but it
    // leaves the others waiting.
    resolve(topicid, decisive);
  }
}

void ZATeamWaitingReplies::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  // Keys are gathered first because fail() erases from entries_, which must not happen while these
  // loops walk it.
  std::vector<std::string> failed;
  if (category == kCommentCategory) {
    // The comment could not be sent: whatever answers it cannot name it.
    for (const auto& [key, e] : entries_)
      if (e.upload == task)
        for (const auto& [k, w] : entries_)
          if (!w.upload && w.parentKey == key) failed.push_back(k);
  } else if (category == ZATeamCommentListData::kCategory) {
    std::string topicid = std::to_string(task->dataID());
    auto question = questions_.find(topicid);
    if (question == questions_.end() || question->second != task) return;
    questions_.erase(question);
    for (const auto& [k, w] : entries_) {
      if (w.upload || w.topic.topicid != topicid) continue;
      // Replies whose comment is still uploading stay, because the success of that upload will ask
      // again.
      auto parent = entries_.find(w.parentKey);
      if (parent != entries_.end() && parent->second.sent) failed.push_back(k);
    }
  }
  for (const auto& key : failed) fail(key);
}

void ZATeamWaitingReplies::resolve(const std::string& topicid, bool decisive) {
  std::string me = ZEBaseData::currentUserId();
  ZEJson list = heldComments(topicNumber(topicid));
  // Ids already found for comments written here belong to those comments.
  std::set<std::string> claimed;
  for (const auto& [k, e] : entries_)
    if (!e.id.empty()) claimed.insert(e.id);
  std::vector<std::string> ready, missing;
  for (auto& [key, e] : entries_) {
    if (e.upload || e.topic.topicid != topicid) continue;
    auto parent = entries_.find(e.parentKey);
    if (parent == entries_.end() || !parent->second.sent) continue;
    ready.push_back(key);
  }
  bool changed = false;
  for (const auto& key : ready) {
    Entry& reply = entries_[key];
    Entry& parent = entries_[reply.parentKey];
    // A reply written by another user than the one now signed in is dropped without a message.
    if (reply.user != me) {
      entries_.erase(key);
      continue;
    }
    // The user's own comment with the same words; the newest first, as the server lists them.
    std::string id = parent.id;
    // An id found earlier is used as it is, so a second reply to the same comment skips the
    // search.
    for (std::size_t i = 0; i < list.count() && id.empty(); ++i) {
      const ZEJson& c = list.getJsonForIndex(static_cast<std::int32_t>(i));
      std::string cid = text(c, "comment_id");
      // Suppose the user wrote "ok" twice, listed as 12 and then 11. The first comment looked up
      // takes 12; that id is then claimed, so the other one takes 11.
      if (cid.empty() || text(c.getJsonForKey("user"), "uid") != me || claimed.count(cid)) continue;
      if (wordsOf(c) == typedWords(parent.words)) id = cid;
    }
    if (id.empty()) {
      if (decisive) missing.push_back(key);
      continue;
    }
    claimed.insert(id);
    parent.id = id;
    // Setting the upload ends the waiting state, so a later run does not send the reply again, and
    // its success leads to sent() for replies waiting on it.
    reply.upload = queueComment(shared_from_this(), reply.topic, "2", id, reply.words);
    auto shown = ZATeamTopicListBase::buildCommentItem(id, base::Value(reply.words));
    shown->set(kLocalKey, key);
    changed = insertIntoHeld(topicNumber(topicid), shown, id) || changed;
  }
  // Failing waits until the loop above is done, because it erases entries that the loop reaches by
  // key and reference.
  for (const auto& key : missing) fail(key);
  if (!changed) return;
  // The pages showing the topic show the reply under its comment again.
  auto announce = ZETask::createWithSender(nullptr, std::string_view(ZATeamCommentListData::kCategory), 0,
                                           topicNumber(topicid));
  // No request goes out here; observers are just told. If this object hears it too, the replies
  // just queued have uploads and are passed over, so they cannot cause a second announcement.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(announce);
}

void ZATeamWaitingReplies::fail(const std::string& key) {
  std::vector<std::string> dropped{key};
  // The list grows while it is walked: failing A also drops B, which replies to A, and then C,
  // which replies to B, since neither can get an id to answer. Replies that already have an upload
  // are left.
  for (std::size_t i = 0; i < dropped.size(); ++i)
    for (const auto& [k, e] : entries_)
      if (!e.upload && e.parentKey == dropped[i]) dropped.push_back(k);
  bool any = false;
  // The erase stands before || so that it runs for each key. The message shows once for the whole
  // group, and not at all when nothing was left to drop.
  for (const auto& k : dropped) any = entries_.erase(k) > 0 || any;
  if (any) ZALumapaneHelper::buildFailedHUB(kFailedText)->flashInKeyWindow(1.0);
}
