/*
 * Checks that authorization data is split between two stores, with tokens in the credential store
 * and the expiry date in the preferences file, and that a read joins them again. The tests search
 * the raw preferences file, because a read through the class would not show where a value is kept.
 * A small counting service then goes through the by-name registry, which hands out one instance
 * per name until it is purged.
 */
#include <gtest/gtest.h>

#include "core/ZAKitAuthorization.h"
#include "core/ZENamedService.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/CredentialStore.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "support/TempDir.h"

namespace {

class ZAKitAuthorizationTest : public ::testing::Test {
 protected:
  void SetUp() override { base::Paths::setDataDirOverride(home_.path()); }
  // Runs before home_ is destroyed, so the override is gone before its folder is.
  void TearDown() override { base::Paths::setDataDirOverride({}); }
  // A file that cannot be read counts as not mentioning the text, so a false result does not prove
  // that the file exists.
  static bool preferencesFileMentions(const std::string& text) {
    auto bytes = base::FileUtil::readFile(base::Preferences::standard().filePath());
    return bytes && bytes->find(text) != std::string::npos;
  }
  testing_support::TempDir home_;
};

TEST_F(ZAKitAuthorizationTest, TokensLiveInTheCredentialStoreAndTheRestInThePreferences) {
  ASSERT_TRUE(ZAKitAuthorization::write(ZAKitAuthorization::kWeiboAuthData,
                                        base::Dictionary::make({{"AccessTokenKey", "weibo-token"},
                                                                {"refresh_token", "weibo-refresh"},
                                                                {"ExpirationDateKey", "2030-01-01"},
                                                                {"UserIDKey", "77"}})));
  EXPECT_FALSE(preferencesFileMentions("weibo-token"));
  EXPECT_FALSE(preferencesFileMentions("weibo-refresh"));
  // Shows that the file was written, so the two absences above do not come from a missing file.
  EXPECT_TRUE(preferencesFileMentions("2030-01-01"));
  auto read = ZAKitAuthorization::read(ZAKitAuthorization::kWeiboAuthData);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->get("AccessTokenKey").stringValue(), "weibo-token");
  EXPECT_EQ(read->get("refresh_token").stringValue(), "weibo-refresh");
  EXPECT_EQ(read->get("UserIDKey").stringValue(), "77");

  ZAKitAuthorization::remove(ZAKitAuthorization::kWeiboAuthData);
  EXPECT_FALSE(ZAKitAuthorization::read(ZAKitAuthorization::kWeiboAuthData));
  // Asks the credential store directly, since a failed read would not reveal a token left behind
  // there.
  EXPECT_FALSE(base::CredentialStore::standard().password("WeiboAuthData", "AccessTokenKey"));
}

TEST_F(ZAKitAuthorizationTest, TokensAnOlderClientLeftInTheClearAreMovedOver) {
  auto& prefs = base::Preferences::standard();
  EXPECT_TRUE(prefs.set("QQAuthData",
                        base::Value(base::Dictionary::make(
                            {{"AccessTokenKey", "qq-token"}, {"ExpirationDateKey", "x"}, {"OpenId", "o"}}))));
  ASSERT_TRUE(prefs.synchronize());
  // The read does the move: afterwards the token is gone from the dictionary and the file, with no
  // synchronize() call here.
  auto read = ZAKitAuthorization::read(ZAKitAuthorization::kQQAuthData);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->get("AccessTokenKey").stringValue(), "qq-token");
  EXPECT_FALSE(prefs.getDictionary("QQAuthData")->contains("AccessTokenKey"));
  EXPECT_FALSE(preferencesFileMentions("qq-token"));
  EXPECT_EQ(base::CredentialStore::standard().password("QQAuthData", "AccessTokenKey"), "qq-token");
}

// The sum lives in the instance, so 2 and then 3 giving 5 proves that both calls reached the same
// object. An unknown query answers with a default Value.
class Counter : public ZENamedService {
 public:
  void perform(std::string_view op, const base::Value& arg) override {
    if (op == "add") total += arg.intValue();
  }
  base::Value answer(std::string_view query, const base::Value&) override {
    return query == "total" ? base::Value(total) : base::Value();
  }
  long long total = 0;
};
TAVELO_REGISTER_CLASS_NAMED(Counter, "ZETestCounterService");

TEST(ZENamedService, ANamedServiceIsMadeOnceAndAnUnknownNameDoesNothing) {
  ZENamedService::purgeAll();
  ZENamedService::call("ZETestCounterService", "add", 2);
  ZENamedService::call("ZETestCounterService", "add", 3);
  EXPECT_EQ(ZENamedService::ask("ZETestCounterService", "total").intValue(), 5);
  EXPECT_EQ(ZENamedService::named("ZETestCounterService"), ZENamedService::named("ZETestCounterService"));
  EXPECT_FALSE(ZENamedService::named("ZANoSuchService"));
  ZENamedService::call("ZANoSuchService", "start");
  EXPECT_TRUE(ZENamedService::ask("ZANoSuchService", "total").isAbsent());
  ZENamedService::purgeAll();
  // The next ask after a purge makes a new instance, so the sum is 0 again.
  EXPECT_EQ(ZENamedService::ask("ZETestCounterService", "total").intValue(), 0);
}

}  // namespace
