#pragma once

// The profile page's calls: one user's own feed items ("feed.getFeedNews" with
// "fuid", with the header summary of that user), the friendship check and the
// ending of a friendship ("friend.checkFriend", "Friend.delete"), a page's recent
// visitors ("visitor.getHomeVisitor", by visit time), a user's diaries
// ("/diary/list.php", by start index; another user's password diary opens only
// with its password, "/diary/view.php"), a user's friends or a public account's
// fans ("friend.getFriendList") and the avatar upload ("/photo/upload_logo.php").
// The demo world's visits and diaries are seeded here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;
class SandboxDatabase;
struct InnerCall;
struct DiaryRow;
struct UserRow;

class ProfileRoutes {
 public:
  static constexpr const char* kCheckFriendMethod = "friend.checkFriend";
  static constexpr const char* kDeleteFriendMethod = "Friend.delete";
  static constexpr const char* kVisitorMethod = "visitor.getHomeVisitor";
  static constexpr const char* kDiaryListPath = "/diary/list.php";
  static constexpr const char* kFriendListMethod = "friend.getFriendList";
  static constexpr const char* kUploadLogoPath = "/photo/upload_logo.php";
  // A stranger and a public account with items on their own pages.
  static constexpr std::int64_t kStrangerUid = 10011;
  static constexpr std::int64_t kPublicAccountUid = 20001;
  // The demo user's visitors and diaries; the title of the password diary and its password.
  static constexpr int kDemoVisitors = 45;
  static constexpr int kDemoDiaries = 25;
  static constexpr const char* kLockedDiaryTitle = "不给看的日记";
  static constexpr const char* kDiaryPassword = "a b&c";
  // A wrong or missing diary password.
  static constexpr int kWrongPassword = -5;

  static bool seed(SandboxDatabase& db, double nowSeconds);
  // Why `reader` may not read the diary (an error answer), or nothing.
  static std::optional<base::Value> diaryRefusal(SandboxDatabase& db, const DiaryRow& diary,
                                                 std::int64_t reader, const std::string& password);
  static void install(SandboxServer& server);
  // What the profile reads of a user record of "/friend/getuserinfos.php": the avatar,
  // the sex as the header shows it (1 a woman), city, constellation, cover and level.
  static void addUserInformation(base::Dictionary& user, SandboxServer& server, SandboxDatabase& db,
                                 const UserRow& u);
  // The records `fuid` wrote that `viewer` may read, newest first, as the feed sends
  // them: the record list of a profile and its count.
  static std::vector<base::Value> recordsOf(SandboxServer& server, SandboxDatabase& db, std::int64_t fuid,
                                            std::int64_t viewer);
  // The feed of one user with its header summary, for "feed.getFeedNews" with "fuid".
  static base::Value profileFeed(SandboxServer& server, const InnerCall& call, SandboxDatabase& db,
                                 std::int64_t fuid);
};

}  // namespace sandbox
