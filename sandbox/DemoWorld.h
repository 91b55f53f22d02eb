#pragma once

// The sandbox's one demo world, shared by the tests, `scripts/run` and the screen
// walk: who exists, who can sign in, who is whose friend, and then the feed, the
// albums and the rest that the other seeders add (FeedWorld, ComposeRoutes).
//
// The people are a table: the demo user (demo@tavelo.test) and its friends, among
// them a second account that signs in (peer@tavelo.test), strangers who are
// friends of some of those friends, and public accounts the demo user follows.
// The demo user's friends have Chinese, Latin and digit names whose first letters
// (by pinyin for Chinese names) cover A to Z and "#", three of them are online and
// some have their birthday on the day of seeding or within the week after it.
//
// A part of the world that a later screen needs (groups, places, chats) is added
// as a table of its own here and a step of seed(), so that every user of the
// sandbox sees the same world.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/SandboxDatabase.h"

namespace sandbox {

struct DemoPerson {
  std::int64_t uid = 0;
  const char* name = "";
  int sex = 1;  // 1 male, 2 female
  // "YYYY-MM-DD", or nullptr for a birthday `birthdayInDays` days after the day of seeding.
  const char* birthday = nullptr;
  int birthdayInDays = 0;
  const char* state = "";
  int online = 0;  // 0 offline, 1 online, 2 online from a phone
  int type = 0;    // 0 an ordinary user, 1 a public account
  // The sign-in account; nullptr: "user<uid>@tavelo.test", which cannot sign in.
  const char* account = nullptr;
};

// One message of the demo world's chats: a single chat (to a user) or a line of a
// multi-person chat (to 0), written `minutesAgo` minutes before seeding.
struct DemoChatLine {
  std::int64_t from = 0;
  std::int64_t to = 0;
  const char* text = "";
  int minutesAgo = 0;
};

// A multi-person chat of the demo world: its id ends in "T".
struct DemoChatGroup {
  const char* gid = "";
  const char* chatid = "";
  const char* name = "";
  std::vector<std::int64_t> members;
  std::vector<DemoChatLine> lines;
};

// A private-message thread ("msg", by its mid) or a leave-word thread ("leave", by
// its cid) between two people; the lines alternate from `a`, oldest first.
struct DemoThread {
  const char* kind = "msg";
  const char* thread = "";
  std::int64_t a = 0, b = 0;
  std::vector<DemoChatLine> lines;
};

// A gift of the service's gift shop.
struct DemoGift {
  std::int64_t gid = 0;
  const char* name = "";
  const char* greeting = "";
};

// A place around the demo position ("lbs" calls): its offset from that position
// in metres (north, east), the photos taken there and the kind of place.
struct DemoPlace {
  const char* poiid = "";
  const char* name = "";
  const char* address = "";
  double north = 0, east = 0;
  int photos = 0;
  const char* type = "";  // "", "city" or "street" (only when streets are asked for)
};

// A stranger who checked in near the demo position.
struct DemoStranger {
  std::int64_t uid = 0;
  std::string name;
  int gender = 0;  // 0 male, 1 female
  int online = 0;  // 0 offline, 1 online, 2 online from a phone
  int distance = 0;
  int minutesAgo = 0;
  std::string state;
};

class DemoWorld {
 public:
  static constexpr std::int64_t kDemoUid = 10001;
  static constexpr const char* kDemoAccount = "demo@tavelo.test";
  static constexpr std::int64_t kPeerUid = 10007;
  static constexpr const char* kPeerAccount = "peer@tavelo.test";
  // The password of every account that signs in.
  static constexpr const char* kPassword = "tavelo123";
  // A half-made account (it signs in, then completes its profile) and one whose
  // sign-in the service guards with a captcha.
  static constexpr std::int64_t kHalfMadeUid = 10100;
  static constexpr const char* kHalfMadeAccount = "half@tavelo.test";
  static constexpr const char* kGuardedAccount = "guard@tavelo.test";
  // A stranger whose friend requests the service lets through only with a captcha
  // answered (friend.addFriend).
  static constexpr std::int64_t kGuardedRequestUid = 10016;
  // How many days ahead the friend list announces birthdays (today included).
  static constexpr int kBirthdayDays = 7;

  enum class Group { Friend, Stranger, PublicAccount };
  struct Member {
    DemoPerson person;
    Group group;
  };

  // Everybody of the tables, the demo user first.
  static const std::vector<Member>& people();
  static const DemoPerson* person(std::int64_t uid);
  // The demo user's friends, by uid; public accounts it follows are not friends.
  static std::vector<std::int64_t> friendsOfDemo();
  static std::vector<std::int64_t> publicAccountsOfDemo();
  // Every friendship of the world, each pair once (a following of a public account
  // is one too, as the service stores it).
  static std::vector<std::pair<std::int64_t, std::int64_t>> friendships();
  // The birthday a person is seeded with on the day of `nowSeconds` (local time).
  static std::string birthdayOn(const DemoPerson& person, double nowSeconds);
  static std::string accountOf(const DemoPerson& person);
  // The avatar a person is stored with: avatarUrl on FeedWorld::kHost, which the
  // server fills in with its own address when it answers.
  static std::string avatarOf(std::int64_t uid);
  // The picture the sandbox draws for a person's avatar, on the sandbox `host`.
  static std::string avatarUrl(const std::string& host, std::int64_t uid);
  // Days from the day of `nowSeconds` (local time) to the next time the month and
  // day of a "YYYY-MM-DD" birthday come round: 0 today, up to 365; nothing for
  // text that is no such date.
  static std::optional<int> daysToBirthday(const std::string& birthday, double nowSeconds);

  // Chats: the demo user and the peer write to each other, three people share a
  // multi-person chat, and the demo user's conversation with kLongChatUid holds
  // kLongChatMessages messages, one a minute, alternating.
  static constexpr std::int64_t kLongChatUid = 10003;
  static constexpr int kLongChatMessages = 10000;
  static const std::vector<DemoChatLine>& chatLines();
  static const std::vector<DemoChatGroup>& chatGroups();
  static const std::vector<DemoThread>& threads();

  // The gift shop, in the order its list sends it; one id needs more than 32 bits.
  static const std::vector<DemoGift>& gifts();
  static const DemoGift* gift(std::int64_t gid);

  // Places and strangers around the demo position (the position `scripts/run` and
  // the walk give the client): 30 places, one of them the whole city and three of
  // them streets; 12 with photos, one with kManyPhotos; 60 strangers whose
  // check-ins lie 40 metres apart, nearest first.
  static constexpr double kDemoLatitude = 39.9087;
  static constexpr double kDemoLongitude = 116.3975;
  static constexpr int kManyPhotos = 40;
  static const std::vector<DemoPlace>& places();
  static const DemoPlace* place(const std::string& poiid);
  static const std::vector<DemoStranger>& nearbyStrangers();
  // A place's latitude and longitude.
  static std::pair<double, double> positionOf(const DemoPlace& place);

  // Adds what is missing of the world; seeding twice changes nothing.
  static bool seed(SandboxDatabase& db, double nowSeconds);
};

}  // namespace sandbox
