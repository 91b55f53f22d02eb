#pragma once

// The sandbox's message centre: the unread counts (which change only when something
// happens: a reply arrives, a list's newest page is read, a friend request is
// answered), the messages and notices lists
// with every kind of row, friend requests answered by their "smid", one user's name
// and avatar, and the server's reminders.
//
// Each user has a message centre of their own, kept in the sandbox's database. The
// demo user's holds the demo world's items: the notices list starts with 8 recent
// visitors and 3 pending friend requests, which only the demo user answers. Every
// other user's starts empty. Reminders are empty until a test or the walk puts some
// for a user.

#include <cstdint>
#include <string>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;

class MessageCenterRoutes {
 public:
  static constexpr int kFriendRequests = 3;
  static constexpr int kVisitors = 8;

  static void install(SandboxServer& server);
  // The reminders the user gets from now on (the "data" array of the answer).
  static void setReminders(SandboxServer& server, std::int64_t uid, base::ArrayRef items);
  // An update ("0", cancel or a link), a forced update ("3") and a later one ("2").
  static base::ArrayRef demoReminders(const std::string& link);
  // The "smid" of pending friend request i (0-based) and its sender.
  static std::string requestSmid(int i);
  static std::int64_t requestSender(int i);
  // A new reply to the user's records: the user's unread message count grows by one.
  static void addReply(SandboxServer& server, std::int64_t uid);
  // The count polls of the user answered so far.
  static int countPolls(SandboxServer& server, std::int64_t uid);
};

}  // namespace sandbox
