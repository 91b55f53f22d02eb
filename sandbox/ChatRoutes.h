#pragma once

// The sandbox's chat service: the IM calls of the agent endpoint, the long poll
// "/chat/k/<rand>/<uid>/<seq>" and the context call "/chat/g/<rand>/<uid>/ctx" on
// the sandbox's own address.
//
// Every message is an event in the log of each user who should hear of it (the
// receiver, the sender's other sessions, the members of a multi-person chat), under
// that user's next sequence number. A poll carrying sequence S is answered at once
// with the events from S on ("inform", and the sequence to ask for next), or held
// until one arrives or kHoldSeconds pass ("refresh"). A poll whose cookie is not the
// one issued to that user is answered "error". A user's newer poll releases their
// older ones, and at most kMaxHeldPollsPerUser of one user's are held at a time, so
// that no user takes the others' place; kMaxHeldPolls in all keep held polls from
// taking every worker of the server. A poll past either is answered 503 at once.
//
// The chats live in a SQLite database of their own beside the sandbox's.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Database.h"
#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;

class ChatHub {
 public:
  static constexpr int kHoldSeconds = 25;
  static constexpr int kMaxHeldPolls = 16;
  static constexpr int kMaxHeldPollsPerUser = 2;
  static constexpr const char* kCookieName = "tvim";

  // ":memory:" or a file.
  explicit ChatHub(const std::string& dbPath);
  ~ChatHub();
  bool open();
  // Adds the demo world's chats when they are not there yet.
  bool seed(double nowSeconds);

  // The name and 120-pixel avatar of a user, for the message objects.
  using People = std::function<std::pair<std::string, std::string>(std::int64_t uid)>;
  void setPeople(People people);

  // The next poll of `uid` (or of anyone, 0) is answered "error" (once).
  void failNextPoll(std::int64_t uid = 0);
  // How long polls are held (tests shorten it).
  void setHoldSeconds(double seconds);
  int heldPolls() const;
  // Wakes every held poll for good (the server stops).
  void stop();

  // A new cookie for the user and the sequence its first poll carries.
  std::pair<std::string, std::int64_t> issueCookie(std::int64_t uid);
  // The poll: status and JSON body.
  std::pair<int, std::string> poll(std::int64_t uid, std::int64_t seq, const std::string& cookieHeader);
  // The context call "/chat/g/<rand>/<uid>/ctx": {"t": "ctx", "seq": the sequence the
  // next poll should carry}, or "error" for a cookie not issued to that user.
  std::pair<int, std::string> context(std::int64_t uid, const std::string& cookieHeader);

  // Stores a single-chat message and tells both sides; the message's object.
  base::Value sendSingle(std::int64_t from, std::int64_t to, const std::string& text, std::int64_t time);
  // A line of a multi-person chat, told to every member; nothing for a non-member.
  std::optional<base::Value> sendGroup(std::int64_t from, const std::string& gid, const std::string& text,
                                       std::int64_t time);
  std::string createGroup(std::int64_t owner, const std::vector<std::int64_t>& members, std::int64_t time);
  bool addMembers(const std::string& gid, const std::vector<std::int64_t>& members);
  bool quitGroup(std::int64_t uid, const std::string& gid);
  std::vector<std::int64_t> members(const std::string& gid);
  std::string groupName(const std::string& gid);
  std::string groupChatId(const std::string& gid);
  std::vector<std::string> groupsOf(std::int64_t uid);

  // Messages to `uid` from `from` not yet marked read, newest first (message objects).
  std::vector<base::Value> unreadFrom(std::int64_t uid, std::int64_t from);
  std::vector<std::int64_t> unreadSenders(std::int64_t uid);
  void markRead(std::int64_t uid, std::int64_t from, const std::vector<std::int64_t>& cmids);
  std::int64_t groupUnread(std::int64_t uid, const std::string& gid);
  void clearGroupUnread(std::int64_t uid, const std::string& gid);
  // A page of a conversation, newest first: before `maxcmid` (0: the newest).
  struct Row {
    std::int64_t cmid = 0, from = 0, to = 0, time = 0;
    std::string text;
  };
  std::vector<Row> history(std::int64_t uid, std::int64_t other, std::int64_t maxcmid, int count);
  std::vector<Row> groupHistory(const std::string& gid, int count);
  std::size_t messageCount(std::int64_t a, std::int64_t b);

  // Private-message ("msg") and leave-word ("leave") threads between two parties,
  // who alone read and write them: a thread (its parties are kept once), an item's
  // id, and a page of at most `n` items oldest first, the newest or those before `pos`.
  bool addThread(const std::string& kind, const std::string& thread, std::int64_t a, std::int64_t b);
  bool isThreadParty(const std::string& kind, const std::string& thread, std::int64_t uid);
  std::int64_t addThreadItem(const std::string& kind, const std::string& thread, std::int64_t uid,
                             const std::string& text, std::int64_t time);
  std::vector<Row> threadPage(const std::string& kind, const std::string& thread, std::int64_t pos, int n);
  bool threadExists(const std::string& kind, const std::string& thread);

  // The JSON text of a message body {"content": text}.
  static std::string body(const std::string& text);

 private:
  std::int64_t nextSeqLocked(std::int64_t uid);
  // Whether the header carries the chat cookie issued to `uid`.
  bool cookieOfLocked(std::int64_t uid, const std::string& cookieHeader);
  void addEventLocked(std::int64_t uid, const std::string& kind, const base::Value& object);
  base::Value messageObjectLocked(std::int64_t cmid, std::int64_t from, std::int64_t to,
                                  const std::string& gid, const std::string& chatid, const std::string& text,
                                  std::int64_t time);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  base::Database db_;
  bool stopping_ = false;
  double holdSeconds_ = kHoldSeconds;
  int held_ = 0;
  std::set<std::int64_t> failNext_;
  std::map<std::int64_t, std::uint64_t> pollGeneration_;
  std::map<std::int64_t, int> heldOf_;
  People people_;
};

class ChatRoutes {
 public:
  static void install(SandboxServer& server, ChatHub& hub);
};

}  // namespace sandbox
