/*
 * Sends the settings, push token, feedback and upgrade-check requests through the task engine to
 * the sandbox server, then checks what the server's database or the client's data store holds.
 * Each request is a ZETask queued by category name; the fixture waits until the engine holds no
 * request before a test reads the outcome. Setting values come from the ZASettingConfig singleton,
 * which is purged before and after each fixture test so that no switch carries over. The version
 * comparison runs alone, without engine or server.
 */
#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "account/ZASettingConfig.h"
#include "account/ZASettingDataCheckNewVersion.h"
#include "account/ZASettingDataFeedBack.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;

class SettingsRequestsTest : public EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ZASettingConfig::purgeSharedInstance();
  }
  void TearDown() override {
    ZASettingConfig::purgeSharedInstance();
    EngineSandboxTest::TearDown();
  }
  std::map<std::string, std::string> pushConfig() {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : server_->database().pushConfig(kDemoUid)) out[k] = v;
    return out;
  }
  // Copies the arguments key by key into the task's own dictionary, then pumps until the engine's
  // request list is empty, so a caller may read the result right away. A null args adds nothing.
  void send(const char* category, std::int64_t id = 0, base::DictionaryRef args = nullptr) {
    auto task = ZETask::createWithSender(nullptr, category, 0, id);
    if (args)
      for (const auto& key : args->keys()) task->argDict()->set(key, args->get(key));
    task->addToEngine();
    EXPECT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  }
};

TEST_F(SettingsRequestsTest, PushSwitchesAndWindowReachTheServer) {
  auto& config = ZASettingConfig::sharedInstance();
  send("ZAPushSetConfigData");
  EXPECT_EQ(pushConfig(),
            (std::map<std::string, std::string>{
                {"apptype", "1"}, {"gamestatus", "1"}, {"lpush", "0"}, {"rpush", "1"}, {"status", "4095"}}));
  config.setPushStatus(false);
  config.setGamePush(false);
  config.setRepastePush(false);
  config.setFortunePush(true);
  config.setSettingPushStartTime(23);
  config.setSettingPushEndTime(7);
  send("ZAPushSetConfigData");
  send("ZASettingDataPushTime");
  auto stored = pushConfig();
  EXPECT_EQ(stored["status"], "0");
  EXPECT_EQ(stored["gamestatus"], "0");
  EXPECT_EQ(stored["lpush"], "1");
  // An hour is sent as hour times 100 without a leading zero: 23 becomes "2300" and 7 becomes
  // "700". The start may lie after the end.
  EXPECT_EQ(stored["begin"], "2300");
  EXPECT_EQ(stored["end"], "700");

  send("ZAPushGetConfigData");
  auto read =
      ZEDataManager::sharedInstance().getZEDataForCategory("ZAPushGetConfigData")->getZEJsonObjectForID(0);
  EXPECT_EQ(read.getIntForKey("begin"), 2300);
}

TEST_F(SettingsRequestsTest, PushTokenIsTrimmedAndEscaped) {
  // Only the blanks and line breaks at the two ends go; the inner space, & and = must arrive as
  // part of the value.
  send("ZAPushData", kDemoUid, base::Dictionary::make({{"token", " \n1a2b 3c&x=y\n"}}));
  EXPECT_EQ(server_->database().pushToken(kDemoUid), "1a2b 3c&x=y");
  // Sending without a token replaces the stored one with an empty string.
  send("ZAPushData", kDemoUid);
  EXPECT_EQ(server_->database().pushToken(kDemoUid), "");
}

TEST_F(SettingsRequestsTest, FeedbackKeepsAmpersandsAndSpaces) {
  send("ZASettingDataFeedBack", 0,
       base::Dictionary::make({{ZASettingDataFeedBack::kContentKey, "  a&b=c 桔瓦 "}}));
  EXPECT_EQ(server_->database().feedbacks(kDemoUid), std::vector<std::string>{"  a&b=c 桔瓦 "});
}

TEST_F(SettingsRequestsTest, UpgradeAnswerKeepsOnlyThisClientsEntry) {
  auto& db = server_->database();
  // The foreign entry has the higher version and comes first, so picking by size or position would
  // fail here.
  db.setClientVersion({1, "9.9.9", "别的平台", "http://x.test/other"});
  db.setClientVersion({2, "3.10.0", "有新版本", "https://x.test/get"});
  send("ZASettingDataCheckNewVersion");
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZASettingDataCheckNewVersion");
  EXPECT_EQ(data->getZEJsonObjectForID(0).getStringForKey("version"), "3.10.0");
  EXPECT_EQ(data->getZEJsonObjectForID(0).getStringForKey("download"), "https://x.test/get");

  db.clearClientVersions();
  send("ZASettingDataCheckNewVersion");
  // Read through the store object fetched before the second send: the old 3.10.0 must be gone.
  EXPECT_EQ(data->getZEJsonObjectForID(0).getStringForKey("version"), "")
      << "emptied by an answer without one";
}

TEST(VersionCompare, PartsAreComparedAsNumbers) {
  struct Case {
    const char* offered;
    const char* current;
    // 3.10.0 beats 3.8.8 because 10 > 8, and missing parts count as 0, so 3.8 equals 3.8.0. An
    // empty or malformed offer is not newer.
    bool newer;
  } cases[] = {{"3.8.9", "3.8.8", true}, {"3.10.0", "3.8.8", true}, {"3.8.8", "3.8.8", false},
               {"3.8", "3.8.0", false},  {"3.8.0.1", "3.8", true},  {"3.7.99", "3.8", false},
               {"", "3.8.8", false},     {"abc", "3.8.8", false},   {"3..1", "3.0", false},
               {"4", "", true}};
  for (const auto& c : cases)
    EXPECT_EQ(ZASettingDataCheckNewVersion::isNewerVersion(c.offered, c.current), c.newer)
        << c.offered << " vs " << c.current;
}

}  // namespace
