#pragma once

// A signed-in client against the in-process sandbox: a data folder of its own, the
// API host and consumer pair of the sandbox, and a session issued by the sandbox
// for the demo account (10001).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "EngineTestSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "platform/base/Paths.h"
#include "sandbox/SandboxServer.h"
#include "support/TempDir.h"

namespace engine_test {

inline constexpr const char* kConsumerKey = "ck-engine-test";
inline constexpr const char* kConsumerSecret = "cs-engine-test";
inline constexpr std::int64_t kDemoUid = 10001;

class EngineSandboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox::SandboxServer::Options options;
    options.consumers = {{kConsumerKey, kConsumerSecret}};
    server_ = new sandbox::SandboxServer(options);
    // An answer that takes a while, so that requests are surely in flight.
    server_->addInnerRoute("/test/slow.php", [](const sandbox::InnerCall&, sandbox::SandboxDatabase&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return base::Value(base::Dictionary::make({{"ret", 1}}));
    });
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() {
    server_->stop();
    delete server_;
    server_ = nullptr;
  }

  // After the derived fixture's members, which may still write, and before the folder.
  ~EngineSandboxTest() override { settleDataFolderWrites(); }

  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    ZEEngine::installSessionProviders();
    ZAConfigs::resetSharedInstance();
    auto& configs = ZAConfigs::sharedInstance();
    configs.setApiHostStr(server_->baseUrl());
    configs.setConsumerKey(kConsumerKey);
    configs.setConsumerSecret(kConsumerSecret);
    signIn();
  }
  void TearDown() override {
    ZEEngine::sharedInstance().cancelAllNetWork();
    EXPECT_TRUE(base::RunLoop::main().runUntil([] {
      return ZEEngine::sharedInstance().getAllRequest().empty();
    })) << ZEEngine::sharedInstance().getAllRequest().size()
        << " requests left";
    base::RunLoop::main().runUntilIdle();
    ZEDataManager::sharedInstance().clearAllMemory();
  }

  void signIn() {
    auto token = server_->database().issueToken(kDemoUid);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret,
                                                          std::to_string(kDemoUid));
  }
  bool waitFor(const std::function<bool()>& predicate, double seconds = 10) {
    return base::RunLoop::main().runUntil(predicate, seconds);
  }
  // Sends the task and waits for its category's outcome: whether it succeeded.
  bool sendAndWait(const std::shared_ptr<ZETask>& task) {
    auto heard = std::make_shared<RecordingObserver>();
    std::string category(task->dataCategory().text());
    ZEEngine::sharedInstance().addDataObserver(heard, category);
    task->addToEngine();
    bool done = waitFor([&] { return heard->count("success") + heard->count("failed") > 0; });
    ZEEngine::sharedInstance().removeDataObserver(heard);
    return done && heard->count("failed") == 0;
  }
  // The "data" list the category holds for the demo user.
  static ZEJson heldData(const char* category) {
    return ZEDataManager::sharedInstance()
        .getZEDataForCategory(category)
        ->getZEJsonObjectForID(kDemoUid)
        .getJsonForKey("data");
  }

  static sandbox::SandboxServer* server_;
  testing_support::TempDir dir_;
};

inline sandbox::SandboxServer* EngineSandboxTest::server_ = nullptr;

// Crash tests hand their child the data folder and a session of the demo account
// in the environment: the variables for the sandbox, and the child's sign-in from them.
inline std::map<std::string, std::string> crashChildVariables(const char* childFlag, const std::string& home,
                                                              sandbox::SandboxServer& server) {
  auto token = server.database().issueToken(kDemoUid);
  return {{childFlag, "1"},
          {"CRASH_HOME", home},
          {"CRASH_API_HOST", server.baseUrl()},
          {"CRASH_TOKEN", token.token},
          {"CRASH_SECRET", token.secret}};
}

inline void signInAsCrashChild() {
  auto var = [](const char* name) { return std::string(std::getenv(name) ? std::getenv(name) : ""); };
  base::Paths::setDataDirOverride(var("CRASH_HOME"));
  ZEEngine::installSessionProviders();
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(var("CRASH_API_HOST"));
  configs.setConsumerKey(kConsumerKey);
  configs.setConsumerSecret(kConsumerSecret);
  configs.setupOAuthSuccesWithToken(var("CRASH_TOKEN"), var("CRASH_SECRET"), std::to_string(kDemoUid));
}

}  // namespace engine_test
