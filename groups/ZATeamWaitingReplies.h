#pragma once

// Replies to comments the user has just written on a topic page. Such a comment
// has no id until the server lists it, and a reply must name the id it answers;
// so the reply waits here, whether or not the page that took it is still open:
// when the comment has been sent, the comments of its topic are asked again, the
// comment is found there (the user's own, with the same words) and the reply goes
// out through the upload queue with its id, shown under it again in the held list.
// When the comment cannot be sent, or the answer does not list it, the reply does
// not go out and "回复发送失败" says so; replies waiting on that reply share its
// fate.
//
// The topic pages tell it of every comment they queue, so that it knows which have
// been sent. It lives until sign-out; a reply still waiting when the client quits
// is not kept.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZETask;

class ZATeamWaitingReplies : public base::Object, public ZEDataObserver {
 public:
  static constexpr const char* kFailedText = "回复发送失败";

  struct Topic {
    std::string topicid;
    std::string gid;
    std::string title;  // "评论" + this is the upload's title
  };

  static std::shared_ptr<ZATeamWaitingReplies> shared();
  static void purgeSharedInstance();

  // A comment queued on a topic page; answers the key its local row carries.
  std::string track(const Topic& topic, const std::string& words, const std::shared_ptr<ZETask>& upload);
  // A reply to the comment of `parentKey`, which has no id yet; answers the reply's
  // key, or nothing when that comment is not known here.
  std::string waitFor(const std::string& parentKey, const std::string& words);
  // Replies of the topic that wait for an id.
  std::size_t waiting(const std::string& topicid) const;
  // The upload of a comment or reply, once it has one.
  std::shared_ptr<ZETask> uploadOf(const std::string& key) const;

  // Builds and queues a comment upload of a topic page: on the topic (objtype 1,
  // the topic's id) or a reply (objtype 2, the answered comment's id).
  static std::shared_ptr<ZETask> queueComment(const base::ObjectRef& sender, const Topic& topic,
                                              const std::string& objtype, const std::string& objid,
                                              const std::string& words);
  // Puts a comment into the held comments of its topic: a comment on the topic
  // first, a reply right after the comment it answers (searched from the end, by
  // id or local key), nowhere when that comment is not held.
  static bool insertIntoHeld(std::int64_t topicId, const base::DictionaryRef& comment,
                             const std::string& sourceId);

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  struct Entry {
    Topic topic;
    std::string words;
    std::string user;                // who wrote it: another user's replies are not sent
    std::shared_ptr<ZETask> upload;  // none while it waits for the comment it answers
    bool sent = false;
    std::string parentKey;  // a waiting reply: the comment it answers
    std::string id;         // the server's id, once found
  };

  void observe();
  // A comment has been sent: the topics with replies waiting on it are asked again.
  void sent(const std::string& key);
  void askComments(const Entry& parent);
  // The comments of a topic have arrived: waiting replies whose comment is listed go
  // out; after this page's own question, those whose comment is missing fail.
  void resolve(const std::string& topicid, bool decisive);
  // The reply and those waiting on it are dropped, and the user told once.
  void fail(const std::string& key);

  std::map<std::string, Entry> entries_;
  std::map<std::string, std::shared_ptr<ZETask>> questions_;  // topic id -> the comment refresh asked
  long long count_ = 0;
  bool observing_ = false;
};
