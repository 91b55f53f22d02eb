#pragma once

// A signed-in client against the in-process sandbox with a fresh chat connection,
// data manager and store, and a record of the messages announced to the screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineSandbox.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatServiceConfig.h"
#include "messages/ZAChatServiceManager.h"
#include "sandbox/ChatRoutes.h"
#include "sandbox/DemoWorld.h"

namespace chat_test {

using engine_test::kDemoUid;
inline constexpr std::int64_t kPeerUid = sandbox::DemoWorld::kPeerUid;

class ChatSandboxTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    freshChat();
    // Short holds, so that a poll the test leaves behind does not keep a worker long.
    server_->chat().setHoldSeconds(3);
    ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, this, [this](const base::Notification& n) {
      ZEJson json = ZEJson::jsonWithObject(n.object);
      if (json.haveStringValueForKey("_uid") || json.haveIntValueForKey("_uid"))
        arrived.push_back(json);
      else
        initAnswers++;
    });
  }
  void TearDown() override {
    ZAUtils_EventBus::removeEventListenerWithTarget(this);
    ZAChatServiceManager::purgeSharedInstance();
    EngineSandboxTest::TearDown();
    freshChat();
  }
  static void freshChat() {
    ZAChatServiceManager::purgeSharedInstance();
    ZENamedService::purgeAll();  // it keeps the instance it handed out
    ZAChatDataManager::sharedInstance().reset();
    ZAChatServiceConfig::sharedInstance().clear();
    ZAChatDBManager::sharedInstance()->reset();
  }
  static ZAChatServiceManager& chat() { return *ZAChatServiceManager::sharedInstance(); }
  bool connected() {
    return waitFor([] { return chat().status() == ZAChatServiceManager::kConnected && chat().isPolling(); });
  }
  // The texts announced so far, in order.
  std::vector<std::string> arrivedTexts() const {
    std::vector<std::string> out;
    for (const auto& r : arrived)
      out.push_back(
          ZEJson::jsonWithJsonString(std::string(r.getStringForKey("_content"))).getStringForKey("content"));
    return out;
  }
  void signInAs(std::int64_t uid) {
    auto token = server_->database().issueToken(uid);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(uid));
  }

  std::vector<ZEJson> arrived;
  int initAnswers = 0;
};

}  // namespace chat_test
