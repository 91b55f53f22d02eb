#pragma once

// A signed-in client against the sandbox with the real upload queue, and a record
// of what the engine reports for the comment, reply and forward uploads.

#include <filesystem>
#include <vector>

#include "../core/EngineSandbox.h"
#include "core/ZEDataObserver.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "detail/CommentUploadKeys.h"
#include "platform/base/Paths.h"

namespace comment_test {

using engine_test::kDemoUid;

class Outcomes : public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { succeeded.push_back(task); }
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override {
    failed.push_back(task);
    errors.push_back(error);
  }
  std::vector<std::shared_ptr<ZETask>> succeeded, failed;
  std::vector<base::Error> errors;
};

class CommentSandboxTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    // The user's folder exists once the feed has cached anything; the drafts live there.
    std::filesystem::create_directories(base::Paths::documentsDir() / std::to_string(kDemoUid));
    // The lists of an open page exist before its uploads end.
    for (const char* c : {"ZAObjectCommentListData", "ZARecordForwardListData", "ZAObjectForwardListData"})
      ZEDataManager::sharedInstance().getZEDataForCategory(c);
    ZEUploadQueueItemsManager::installHandlers();
    ZEUploadQueueItemsManager::sharedInstance();
    for (const char* c : {comment_upload::kCommentCategory, comment_upload::kReplyCategory,
                          comment_upload::kForwardCategory, comment_upload::kRecordForwardCategory})
      ZEEngine::sharedInstance().addDataObserver(outcomes_, c);
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(outcomes_);
    server_->setFaults({});
    ZEUploadQueueItemsManager::purgeSharedInstance();
    EngineSandboxTest::TearDown();
  }
  static bool idle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }
  // Queues the upload and waits for its outcome.
  bool upload(const char* category, std::int64_t dataId, const base::DictionaryRef& args) {
    auto task = ZETask::createWithSender(nullptr, category, 0, dataId);
    task->setArgDict(args);
    std::size_t before = outcomes_->succeeded.size() + outcomes_->failed.size();
    if (!task->addToUploadQueue()) return false;
    return waitFor([&] { return outcomes_->succeeded.size() + outcomes_->failed.size() > before && idle(); });
  }
  // A refresh (or get-more) of a list, waited for.
  bool load(const char* category, std::int64_t dataId, int type, const base::DictionaryRef& args) {
    auto task = ZETask::createWithSender(nullptr, category, type, dataId);
    task->setArgDict(args);
    auto heard = std::make_shared<Outcomes>();
    ZEEngine::sharedInstance().addDataObserver(heard, category);
    task->addToEngine();
    bool done = waitFor([&] { return heard->succeeded.size() + heard->failed.size() > 0 && idle(); });
    ZEEngine::sharedInstance().removeDataObserver(heard);
    return done && heard->failed.empty();
  }

  std::shared_ptr<Outcomes> outcomes_ = std::make_shared<Outcomes>();
};

}  // namespace comment_test
