#pragma once

// The profile card's calls: a user's daily tasks and the level description
// ("upgrade.getDailyTaskInfo"), the level ranking around a user
// ("upgrade.getTopUsers": the demo user's has a gap after the first ten, anybody
// else's is short, with a gap among its few entries), the signed-in user's level
// activities ("account.getLevelActivityList") and the change of one's own personal
// fields ("account.updateInfos": year, month and day together, city, mobile, gender),
// kept per user and shown in the user's information afterwards.

#include <cstdint>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;
class SandboxDatabase;

class ProfileCardRoutes {
 public:
  static constexpr const char* kDailyTaskMethod = "upgrade.getDailyTaskInfo";
  static constexpr const char* kTopUsersMethod = "upgrade.getTopUsers";
  static constexpr const char* kActivityMethod = "account.getLevelActivityList";
  static constexpr const char* kUpdateInfosMethod = "account.updateInfos";
  // The demo user's place in the ranking, after the first ten and a gap.
  static constexpr int kDemoRank = 58;
  static constexpr int kActivities = 4;

  static void install(SandboxServer& server);
  // The personal fields of a user record of "/friend/getuserinfos.php": the defaults of
  // the demo world, then the user's own changes.
  static void addPersonalFields(base::Dictionary& user, SandboxDatabase& db, std::int64_t uid);
};

}  // namespace sandbox
