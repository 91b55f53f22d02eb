/*
 * Checks version comparison, the remembered network answer, reachability news, device model names
 * and the OAuth text helpers. The pure functions are driven by tables or literal strings, while
 * the network tests go step by step. Those steps share one process-wide status override, so each
 * network test ends by setting it back to nullopt.
 */
#include <gtest/gtest.h>

#include "core/UIDeviceHardware.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEAuthorize.h"
#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Reachability.h"
#include "support/ScopedManualClock.h"

namespace {

TEST(ZAUtilsCommon, CompareOldVersion) {
  struct Case {
    std::optional<std::string> oldV, newV;
    int expected;
  };
  // Parts compare as numbers, so "1.2.10" is newer than "1.2.9" although it sorts earlier as text.
  // Missing parts count as 0: "1.2" equals "1.2.0", but "3.8" is older than "3.8.8". Surrounding
  // white space is ignored, a part such as "x" ranks below 1, and a missing version gives 0.
  const Case cases[] = {
      {"1.2.10", "1.2.9", 1},   {"1.2", "1.2.0", 0}, {"3.8.8\n", "3.8.9", -1}, {"3.8.8", "3.8.8", 0},
      {std::nullopt, "1.0", 0}, {"2.x", "2.1", -1},  {"10.0", "9.99", 1},      {" 1.0 ", "1.0", 0},
      {"3.8", "3.8.8", -1},     {"3.8.8", "3.8", 1}, {"3.8.0.1", "3.8", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZAUtils_Common::compareOldVersion(c.oldV, c.newV), c.expected) << c.oldV.value_or("nil");
}

TEST(ZAUtilsCommon, OnlyAYesIsRememberedForTenSeconds) {
  testing_support::ScopedManualClock clock;
  auto& common = ZAUtils_Common::sharedInstance();
  // Drops a yes that an earlier test may have left.
  common.isNetworkAvailableReset();
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  EXPECT_FALSE(common.isNetworkAvailable());
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  EXPECT_TRUE(common.isNetworkAvailable());  // a no is asked again at once
  EXPECT_EQ(common.NetworkStatus(), 2);
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  // The yes was taken at 0. At 9.5 it still stands against the real status, and at 10.5 it has run
  // out.
  clock->advance(9.5);
  EXPECT_TRUE(common.isNetworkAvailable());  // remembered
  EXPECT_FALSE(common.promptedNetworkError());
  clock->advance(1.0);
  EXPECT_FALSE(common.isNetworkAvailable());
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWWAN);
  EXPECT_TRUE(common.isNetworkAvailable());
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  // The clock has not moved since the last yes, so only the reset can explain the no that follows.
  common.isNetworkAvailableReset();
  EXPECT_FALSE(common.isNetworkAvailable());
  base::Reachability::setStatusOverride(std::nullopt);
}

TEST(Reachability, ChangesAreAnnouncedWithTheMonitor) {
  auto monitor = base::Reachability::reachabilityForInternetConnection();
  // WiFi is the starting point. It is set before the observer is added, so seen holds only the
  // later changes.
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWiFi);
  monitor->startNotifier();
  std::vector<int> seen;
  // Only its address matters, as the identity by which the observer is removed.
  int owner = 0;
  base::NotificationCenter::defaultCenter().addObserver(&owner, base::Reachability::kChangedNotification,
                                                        [&](const base::Notification& n) {
                                                          auto m = n.object.objectAs<base::Reachability>();
                                                          // A failed ASSERT returns from this lambda only, so
                                                          // the status is not recorded but the test goes on.
                                                          ASSERT_EQ(m, monitor);
                                                          seen.push_back(m->currentReachabilityStatus());
                                                        });
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);
  base::Reachability::setStatusOverride(base::Reachability::NotReachable);  // no change, no news
  base::Reachability::setStatusOverride(base::Reachability::ReachableViaWWAN);
  // Three settings give two announcements, 0 for no network and 1 for WWAN, as the repeated one is
  // silent.
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  base::NotificationCenter::defaultCenter().removeObserver(&owner);
  monitor->stopNotifier();
  base::Reachability::setStatusOverride(std::nullopt);
}

TEST(UIDeviceHardware, ModelNames) {
  // Some models have a name of their own, while "iPhone5,2" yields just its family. Underscore and
  // space are part of the expected names.
  const std::pair<const char*, const char*> cases[] = {
      {"iPhone3,1", "iPhone_4"}, {"iPad1,1", "iPad 1"}, {"iPhone5,2", "iPhone"},
      {"iPod7,1", "iPod"},       {"i386", "Simulator"}, {"x86_64", "Simulator"},
  };
  for (const auto& [model, name] : cases) EXPECT_EQ(UIDeviceHardware::platformStringFor(model), name);
  EXPECT_TRUE(UIDeviceHardware::hasMicrophoneFor("iPhone2,1"));
  EXPECT_FALSE(UIDeviceHardware::hasMicrophoneFor("iPhone4,1"));
}

TEST(ZEAuthorize, HelpersAndSignatureKeys) {
  auto params = base::Dictionary::make({{"b", "2"}, {"A", "a b"}, {"c", base::Value(3)}});
  // The number under "c" is left out because only text values are taken. Keys are sorted with
  // capitals first, whereas the header form below gives "b" before "A".
  EXPECT_EQ(ZEAuthorize::stringFromDictionary(params), "A=a%20b&b=2");
  EXPECT_EQ(ZEAuthorize::stringFromDictionaryForOAuthRequestHeadField(params), "OAuth b=\"2\",A=\"a%20b\"");
  auto info = ZEAuthorize::infoFromOAuthRequestReturnString("oauth_token=t&x&a=b=c&user_id=5");
  // "x" has no equals sign and "a=b=c" has two, so both are skipped and two pairs remain.
  EXPECT_EQ(info->count(), 2u);
  EXPECT_EQ(info->get("user_id").stringValue(), "5");

  ZEAuthorize a;
  auto noSecret = a.getSignatureWithAccessToken("t", "ck", "HMAC-SHA1", "cs", std::nullopt, "1", "n", "1.0",
                                                "/p", "/r?x=1", "c", "GET");
  auto emptySecret = a.getSignatureWithAccessToken("t", "ck", "HMAC-SHA1", "cs", std::string(), "1", "n",
                                                   "1.0", "/p", "/r?x=1", "c", "GET");
  EXPECT_NE(noSecret, emptySecret);  // "cs" against "cs&"
  // An HMAC-SHA1 digest has 20 bytes, which Base64 turns into 28 characters.
  EXPECT_EQ(noSecret.size(), 28u);
}

}  // namespace
