#pragma once

// The location calls against the in-process sandbox, signed in as the demo user:
// tasks sent with a recording observer, and the answers of the demo world around
// the demo position.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/EngineSandbox.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "sandbox/DemoWorld.h"

namespace lbs_test {

using engine_test::kDemoUid;
inline constexpr double kLat = sandbox::DemoWorld::kDemoLatitude;
inline constexpr double kLon = sandbox::DemoWorld::kDemoLongitude;

class LbsSandboxTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    observer_ = std::make_shared<engine_test::RecordingObserver>();
    for (const char* category :
         {"ZANearbyData", "ZAGetPoisData", "ZALBSLocationAddData", "ZALBSLocationDelData"})
      ZEEngine::sharedInstance().addDataObserver(observer_, category);
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(observer_);
    EngineSandboxTest::TearDown();
  }
  // Sends the task and waits for its end; answers whether it succeeded.
  bool send(const std::shared_ptr<ZETask>& task) {
    auto ended = [&] {
      for (const auto& e : observer_->events())
        if (e.task == task && (e.kind == "success" || e.kind == "failed")) return true;
      return false;
    };
    task->addToEngine();
    if (!waitFor(ended)) return false;
    for (const auto& e : observer_->events())
      if (e.task == task && e.kind == "success") return true;
    return false;
  }
  static std::shared_ptr<ZETask> task(const char* category, int type, std::int64_t id,
                                      const base::Value& args = {}) {
    auto t = ZETask::createWithSender(nullptr, category, type, id);
    if (args.isDictionary())
      for (const auto& [k, v] : *args.dictionaryValue()) t->argDict()->set(k, v);
    return t;
  }

  std::shared_ptr<engine_test::RecordingObserver> observer_;
};

}  // namespace lbs_test
