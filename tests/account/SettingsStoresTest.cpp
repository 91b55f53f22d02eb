/*
 * Checks the local stores behind the settings screens and input fields, without any screen or
 * server: push settings in a preferences domain, share options in one property list, and unsent
 * texts in a file per user and kind. Each test works in a temporary data directory. Purging
 * ZASettingConfig serves as an app restart, since the next sharedInstance() has to load from disk
 * again, and this shows which values were really stored.
 */
#include <gtest/gtest.h>

#include "account/ZAInputCacheManager.h"
#include "account/ZASettingConfig.h"
#include "account/ZAUserConfigManager.h"
#include "core/ZAConfigs.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "support/TempDir.h"

namespace {

class SettingsStoresTest : public ::testing::Test {
 protected:
  // The directory is redirected before the purge, so the next config instance reads from the
  // temporary folder.
  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    ZASettingConfig::purgeSharedInstance();
  }
  void TearDown() override { ZASettingConfig::purgeSharedInstance(); }
  testing_support::TempDir dir_;
};

TEST_F(SettingsStoresTest, FirstRunValuesStayUnwrittenUntilSynchronize) {
  auto& config = ZASettingConfig::sharedInstance();
  EXPECT_TRUE(config.pushStatus());
  EXPECT_TRUE(config.gamePush());
  EXPECT_TRUE(config.lastGamePush());
  EXPECT_TRUE(config.repastePush());
  EXPECT_FALSE(config.fortunePush());
  EXPECT_FALSE(config.settingIsShakeMode());
  EXPECT_EQ(config.settingPushStartTime(), 0);
  EXPECT_EQ(config.settingPushEndTime(), 23);
  // Looks at the stored domain past the singleton: the first-run values exist in memory only.
  auto* domain = base::Preferences::suite(ZASettingConfig::kDomain);
  EXPECT_FALSE(domain->contains("settingPushStatus"));

  // A change without synchronize is lost at the next start; one with it stays.
  config.setFortunePush(true);
  ZASettingConfig::purgeSharedInstance();
  EXPECT_FALSE(ZASettingConfig::sharedInstance().fortunePush());
  ZASettingConfig::sharedInstance().setFortunePush(true);
  ZASettingConfig::sharedInstance().setSettingPushEndTime(24);
  ASSERT_TRUE(ZASettingConfig::sharedInstance().synchronize());
  EXPECT_EQ(domain->getInt("settingPushEndTime"), 24);
  // synchronize() writes the untouched settings as well, and a switch is stored as a bool, not as
  // a number.
  EXPECT_TRUE(domain->get("settingGamePush").isBool());
  ZASettingConfig::purgeSharedInstance();
  EXPECT_TRUE(ZASettingConfig::sharedInstance().fortunePush());
  EXPECT_EQ(ZASettingConfig::sharedInstance().settingPushEndTime(), 24);
}

TEST_F(SettingsStoresTest, AKeyMissingFromAnOlderDomainReadsAsOffOrZero) {
  auto* domain = base::Preferences::suite(ZASettingConfig::kDomain);
  // One stored key is enough for the domain to count as existing, so the first-run values no
  // longer apply: push status reads false instead of true and the end 0 instead of 23. The key
  // must be stored before the first sharedInstance().
  EXPECT_TRUE(domain->set("settingPushStartTime", 7));
  EXPECT_TRUE(domain->synchronize());
  auto& config = ZASettingConfig::sharedInstance();
  EXPECT_EQ(config.settingPushStartTime(), 7);
  EXPECT_FALSE(config.pushStatus());
  EXPECT_EQ(config.settingPushEndTime(), 0);
}

TEST_F(SettingsStoresTest, PushWindowIsHalfOpen) {
  auto& config = ZASettingConfig::sharedInstance();
  // An hour is inside when start <= hour < end. So 22..24 takes in 23 but 0..23 does not, and 9..9
  // is empty. For 23..7 no hour can be both at least 23 and below 7.
  struct Case {
    int start, end, hour;
    bool inside;
  } cases[] = {{22, 24, 22, true}, {22, 24, 23, true}, {22, 24, 21, false}, {0, 23, 23, false},
               {0, 23, 0, true},   {9, 9, 9, false},   {23, 7, 23, false},  {23, 7, 3, false}};
  for (const auto& c : cases) {
    config.setSettingPushStartTime(c.start);
    config.setSettingPushEndTime(c.end);
    EXPECT_EQ(config.isInPushWindow(c.hour), c.inside) << c.start << ".." << c.end << " at " << c.hour;
  }
}

TEST_F(SettingsStoresTest, UserOptionsDefaultOnAndLiveInOneDeviceFile) {
  auto& options = ZAUserConfigManager::sharedInstance();
  for (const char* key : {ZAUserConfigManager::kRecordWeibo, ZAUserConfigManager::kRecordQQ,
                          ZAUserConfigManager::kPhotoWeibo, ZAUserConfigManager::kPhotoQQ})
    EXPECT_EQ(options.getConfigValueForKey(key), base::Value(true)) << key;
  // An unknown or empty key gives an absent value, which is not the same as false.
  EXPECT_TRUE(options.getConfigValueForKey("nothing").isAbsent());
  EXPECT_TRUE(options.getConfigValueForKey("").isAbsent());
  ASSERT_TRUE(options.saveConfigValue(false, ZAUserConfigManager::kRecordQQ));
  // An absent value is refused, so saving can't be used to remove an option.
  EXPECT_FALSE(options.saveConfigValue(base::Value(), "k"));
  // A default never overrides what the user chose.
  options.setDefaultConfigValue(true, ZAUserConfigManager::kRecordQQ);
  EXPECT_EQ(options.getConfigValueForKey(ZAUserConfigManager::kRecordQQ), base::Value(false));
  EXPECT_EQ(ZAUserConfigManager::filePath(), base::Paths::documentsDir() / "userConfigManager.plist");
  EXPECT_TRUE(std::filesystem::exists(ZAUserConfigManager::filePath()));
}

TEST_F(SettingsStoresTest, InputDraftsArePerUserKindAndItem) {
  auto& drafts = ZAInputCacheManager::sharedInstance();
  auto& configs = ZAConfigs::sharedInstance();
  // The user id names the folder for the drafts, so someone must be signed in before the first one
  // is added.
  configs.setupOAuthSuccesWithToken(std::string("t"), std::string("s"), std::string("10001"));
  EXPECT_EQ(drafts.cacheContentWithType(3, "55"), "");
  drafts.addOneCacheItemWithType(3, std::string("未发送的评论"), std::string("55"));
  drafts.addOneCacheItemWithType(0, std::string("回复"), std::string("55"));
  // A missing text or item id makes the call do nothing, so the draft stored before stays. An
  // empty string is different: further down it clears the draft.
  drafts.addOneCacheItemWithType(3, std::nullopt, std::string("55"));
  drafts.addOneCacheItemWithType(3, std::string("x"), std::nullopt);
  EXPECT_EQ(drafts.cacheContentWithType(3, "55"), "未发送的评论");
  EXPECT_EQ(drafts.cacheContentWithType(0, "55"), "回复");
  EXPECT_TRUE(std::filesystem::exists(base::Paths::documentsDir() / "10001" / "inputCache3.plist"));
  drafts.addOneCacheItemWithType(3, std::string(""), std::string("55"));
  EXPECT_EQ(drafts.cacheContentWithType(3, "55"), "");

  configs.setupOAuthSuccesWithToken(std::string("t"), std::string("s"), std::string("10002"));
  // Item 55 of kind 0 still has a draft under 10001, but the lookup follows the user signed in
  // now.
  EXPECT_EQ(drafts.cacheContentWithType(0, "55"), "") << "another user's drafts";
  drafts.processUserLogout();
  // Without a user id there is no folder to write to, so the draft added next is dropped.
  configs.setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
  drafts.addOneCacheItemWithType(1, std::string("x"), std::string("1"));
  EXPECT_EQ(drafts.cacheContentWithType(1, "1"), "") << "nothing is kept while nobody is signed in";
}

}  // namespace
