#pragma once

// Group data against the in-process sandbox, signed in as the demo user: tasks
// sent and waited for, the inner call a category builds, and a count of the
// successes each category's observers hear.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../core/EngineSandbox.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "sandbox/GroupRoutes.h"

namespace group_test {

using engine_test::kDemoUid;
using sandbox::GroupRoutes;

inline base::DictionaryRef args(std::initializer_list<base::Dictionary::Entry> entries) {
  return base::Dictionary::make(entries);
}

inline std::shared_ptr<ZETask> makeTask(const char* category, std::int64_t id, base::DictionaryRef a,
                                        int type = 0) {
  auto t = ZETask::createWithSender(nullptr, std::string_view(category), type, id);
  t->setArgDict(a ? a : base::Dictionary::make());
  return t;
}

// The inner call ("rurl") of the request the category makes for the task.
inline std::string rurlOf(const std::shared_ptr<ZETask>& task) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(task->dataCategory());
  auto request = data ? data->getDataRequestForTask(task) : nullptr;
  return request ? std::string(request->requestParams()->get("rurl").stringValue()) : std::string();
}

class GroupDataFixture : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    observer_ = std::make_shared<engine_test::RecordingObserver>();
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(observer_);
    EngineSandboxTest::TearDown();
  }
  // Sends the task and waits for its own answer; the error when it failed.
  base::Result<> run(const std::shared_ptr<ZETask>& task) {
    auto waiter = std::make_shared<engine_test::RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(waiter, task->dataCategory().text());
    EXPECT_TRUE(ZEEngine::sharedInstance().addTask(task));
    auto mine = [&](const char* kind) {
      for (const auto& e : waiter->events())
        if (e.kind == kind && e.task == task) return true;
      return false;
    };
    bool answered = waitFor([&] { return mine("success") || mine("failed"); });
    ZEEngine::sharedInstance().removeDataObserver(waiter);
    if (!answered) return base::Error{"test", -1, "no answer", {}};
    for (const auto& e : waiter->events())
      if (e.kind == "failed" && e.task == task) return e.error;
    return {};
  }
  void runOk(const char* category, std::int64_t id, base::DictionaryRef a, int type = 0) {
    auto r = run(makeTask(category, id, std::move(a), type));
    EXPECT_TRUE(r.has_value()) << category << ": " << (r ? "" : r.error().message);
  }
  // Observes the categories; announcements are counted from now on.
  void watch(std::initializer_list<const char*> categories) {
    for (const char* c : categories) ZEEngine::sharedInstance().addDataObserver(observer_, c);
  }
  // Successes heard for the category since watch(), after the main loop settled.
  std::size_t heard(const std::string& category, std::int64_t id) {
    base::RunLoop::main().runUntilIdle();
    std::size_t n = 0;
    for (const auto& e : observer_->events())
      n += e.kind == "success" && e.task->dataCategory().text() == category && e.task->dataID() == id;
    return n;
  }
  template <class Data>
  static std::shared_ptr<Data> category() {
    return std::dynamic_pointer_cast<Data>(
        ZEDataManager::sharedInstance().getZEDataForCategory(Data::kCategory));
  }

 public:
  static ZEJson held(const char* category, std::int64_t id) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(category)->getZEJsonObjectForID(id);
  }

 protected:
  std::shared_ptr<engine_test::RecordingObserver> observer_;
};

}  // namespace group_test
