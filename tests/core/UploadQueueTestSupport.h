#pragma once

// The upload queue against the in-process sandbox: a test-only upload category
// whose request posts its "text" to "/test/upload.php", a route that records what
// it received and answers, fails or holds its answer by the text, a manual clock,
// and helpers to read the queue's files.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineSandbox.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZETaskArgCoding.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/PropertyList.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/ScopedManualClock.h"

namespace upload_test {

inline constexpr const char* kCategory = "ZETestUploadData";
inline constexpr const char* kRoute = "/test/upload.php";

// Upload category of the tests. Text "fail..." is refused by the server, "held..."
// is answered once the test releases it (heldAnswers()); "drop..." failures are not kept for retry; "silent"
// items are silent; an argument "unstorable" makes serialisation fail.
class ZETestUploadData : public ZAUploadDataBase {
 public:
  // Texts of the tasks whose kept files the queue asked to delete.
  static std::vector<std::string>& discarded() {
    static std::vector<std::string> texts;
    return texts;
  }
  // The signed-in user at the last such request (the kept files lie in that user's folder).
  static std::string& discardedFor() {
    static std::string uid;
    return uid;
  }
  void discardUploadFiles(const ZETask& task) override {
    discarded().push_back(task.argDict()->get("text").stringValue());
    discardedFor() = currentUserId();
  }

  // Sent along as "session" when set, so the server can tell which process sent a request.
  static std::string& sessionTag() {
    static std::string tag;
    return tag;
  }

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override {
    auto request = agentRequest(task, std::string(kRoute) + "?");
    request->setHttpMethod(1);
    request->setQueueType(1);
    for (const char* key : {"text", "uploadID", "UPLOAD_TIME"}) {
      const auto& v = task->argDict()->get(key);
      if (v.isString()) request->requestParams()->set(key, v.stringValue());
    }
    if (!sessionTag().empty()) request->requestParams()->set("session", sessionTag());
    return request;
  }
  bool shouldAddToFailedUploadQueueForTask(const ZETask& task, const base::Error&) const override {
    return task.argDict()->get("text").stringValue().rfind("drop", 0) != 0;
  }
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override {
    auto info = std::make_shared<ZEUploadQueueItemDetailInfo>();
    info->setDescription(task.argDict()->get("text").stringValue());
    info->setUploadtime(std::strtod(task.argDict()->get("UPLOAD_TIME").stringValue().c_str(), nullptr));
    info->setIsSilence(task.argDict()->get("silent").stringValue() == "1");
    return info;
  }
  base::DictionaryRef serialize(const ZETask& task) override {
    if (task.argDict()->contains("unstorable")) return nullptr;
    auto out = base::Dictionary::make();
    for (const auto& [k, v] : *task.argDict())
      if (v.isString()) out->set(k, v);
    return out;
  }
  base::DictionaryRef unserialize(const base::Value& stored) override {
    return stored.isDictionary() ? stored.dictionaryValue() : base::Dictionary::make();
  }
};

// What the upload route received.
struct Received {
  std::string text;
  std::string uploadID;
  std::string uploadTime;
  std::int64_t uid = 0;
};

class UploadLog {
 public:
  void add(Received r) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(r));
  }
  std::vector<Received> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Received> calls_;
};

inline UploadLog& uploadLog() {
  static UploadLog log;
  return log;
}

// The answers to "held..." uploads wait here until the test releases them, so a
// test sees the upload running for as long as it needs, whatever the machine's load.
class HeldAnswers {
 public:
  // Holds answers from now on (each test starts so).
  void hold() {
    std::lock_guard lock(mutex_);
    released_ = false;
  }
  // Lets the waiting answers and every later one go.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // The route's side; a forgotten release cannot hang the server for good.
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = true;
};

inline HeldAnswers& heldAnswers() {
  static HeldAnswers held;
  return held;
}

inline void addUploadRoute(sandbox::SandboxServer& server) {
  server.addInnerRoute(kRoute, [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
    std::string text = call.arg("text");
    uploadLog().add({text, call.arg("uploadID"), call.arg("UPLOAD_TIME"), call.uid});
    if (text.rfind("held", 0) == 0) heldAnswers().wait();
    if (text.rfind("fail", 0) == 0 || text.rfind("drop", 0) == 0)
      return sandbox::SandboxServer::errorAnswer(20001, "refused");
    return base::Value(base::Dictionary::make({{"ret", 1}}));
  });
}

// Records the queue's bus events as (event, id, status) lines.
class EventLog {
 public:
  EventLog() {
    for (const char* e :
         {ZEUploadQueueItemsManager::kNewStateChangeEvent, "NOTIFY_UPLOADQUEUE_STATECHANGE"}) {
      std::string name = e;
      ZAUtils_EventBus::addEventListener(name, this, [this, name](const base::Notification& n) {
        auto item = n.object.objectAs<ZEUploadQueueItem>();
        lines.push_back(name + " " +
                        (item ? item->uploadQueueItemID() + " " + std::to_string(item->status()) : "-"));
      });
    }
  }
  ~EventLog() { ZAUtils_EventBus::removeEventListenerWithTarget(this); }
  std::size_t count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> lines;
};

inline std::vector<std::string> readIndex() {
  std::vector<std::string> out;
  if (auto a = base::PropertyList::readArray(ZEUploadQueueItemsManager::indexFilePath()))
    for (const auto& v : *a) out.push_back(v.stringValue());
  return out;
}

inline void writeIndex(const std::vector<std::string>& entries) {
  auto a = base::Array::make();
  for (const auto& e : entries) a->push(e);
  std::filesystem::create_directories(ZEUploadQueueItemsManager::uploadItemsDir());
  ASSERT_TRUE(base::PropertyList::writeFile(ZEUploadQueueItemsManager::indexFilePath(), base::Value(a)));
}

// An item file as the queue writes it.
inline void writeItem(const std::string& id, const std::string& text, const std::string& owner = "10001",
                      bool withOwner = true) {
  auto args =
      base::Dictionary::make({{"text", text}, {"uploadID", id}, {"UPLOAD_TIME", "1700000000.000000"}});
  auto d = base::Dictionary::make({{"dataCategory", kCategory},
                                   {"dataRequestType", "1"},
                                   {"dataID", "0"},
                                   {"argDict", base::Value(args)}});
  if (withOwner) d->set("ownerUID", owner);
  std::filesystem::create_directories(ZEUploadQueueItemsManager::uploadItemsDir());
  ASSERT_TRUE(base::PropertyList::writeFile(ZEUploadQueueItemsManager::itemFilePath(id), base::Value(d)));
}

inline bool itemFileExists(const std::string& id) {
  return std::filesystem::exists(ZEUploadQueueItemsManager::itemFilePath(id));
}

inline std::shared_ptr<ZETask> uploadTask(const std::string& text,
                                          std::initializer_list<base::Dictionary::Entry> extra = {}) {
  auto t = ZETask::createWithSender(nullptr, kCategory, 1, 0);
  t->argDict()->set("text", text);
  for (const auto& [k, v] : extra) t->argDict()->set(k, v);
  return t;
}

class UploadQueueTest : public engine_test::EngineSandboxTest {
 protected:
  static void SetUpTestSuite() {
    EngineSandboxTest::SetUpTestSuite();
    addUploadRoute(*server_);
  }

  void SetUp() override {
    EngineSandboxTest::SetUp();
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ZEUploadQueueItemsManager::installHandlers();
    ui::StatusBarOverlay::shared().reset();
    uploadLog().clear();
    heldAnswers().hold();
    ZETestUploadData::discarded().clear();
  }
  void TearDown() override {
    // Answers still on their way belong to this test's queue: let them arrive
    // before it goes, so that nothing it schedules reaches the next test.
    heldAnswers().release();
    EXPECT_TRUE(
        base::RunLoop::main().runUntil([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
    base::RunLoop::main().runUntilIdle();
    ZEUploadQueueItemsManager::purgeSharedInstance();
    EngineSandboxTest::TearDown();
    ui::StatusBarOverlay::shared().reset();
  }

  // The shared queue, with its stored items loaded.
  std::shared_ptr<ZEUploadQueueItemsManager> queue() {
    auto q = ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();
    return q;
  }
  // Starts the queue afresh, as at the next launch.
  std::shared_ptr<ZEUploadQueueItemsManager> restart() {
    ZEUploadQueueItemsManager::purgeSharedInstance();
    return queue();
  }

  // Queues the task and waits until it is stored; answers its id ("" on failure).
  std::string add(const std::shared_ptr<ZETask>& task, std::optional<base::Error>* errorOut = nullptr) {
    bool done = false;
    std::string id;
    EXPECT_TRUE(
        task->addToUploadQueue([&](const std::optional<base::Error>& error, const std::string& uploadID) {
          done = true;
          id = uploadID;
          if (errorOut) *errorOut = error;
        }));
    EXPECT_TRUE(waitFor([&] { return done; }));
    return id;
  }

  bool waitForStatus(const std::string& id, int status) {
    return waitFor([&] {
      auto item = ZEUploadQueueItemsManager::sharedInstance()->getUploadItemById(id);
      return item && item->status() == status;
    });
  }
  // Moves the manual clock and runs what came due.
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::main().runUntilIdle();
  }

  testing_support::ScopedManualClock clock_;
};

}  // namespace upload_test
