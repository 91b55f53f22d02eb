#pragma once

// Shared pieces of the engine and category tests: a data folder of its own, a
// signed-in user for the caches, waits for the engine's threads, and an observer
// that records what it hears.

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZEBaseData.h"
#include "core/ZEDataObserver.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageDownloader.h"
#include "support/TempDir.h"

namespace engine_test {

inline std::string& signedInUser() {
  static std::string uid;
  return uid;
}

// Waits until everything posted to the thread before now has run.
inline void flush(base::Thread& thread) {
  std::promise<void> done;
  thread.post([&done] { done.set_value(); });
  done.get_future().wait();
}
// Hands the marked cache writes to the data thread first, as a waiting process does.
inline void flushDataThread() {
  if (base::RunLoop::isMainThread()) ZEBaseData::flushCacheWrites();
  flush(ZEEngine::sharedInstance().engineDataThread());
}

// Main thread, before a test's data folder goes: every write bound for it lands
// now, so that none brings the folder back once it is removed. The categories'
// cache writes, the pictures' disk writes (a lookup of a key that is on no disk
// queues behind them and fails) and the preferences, which would otherwise be
// written at exit into the folder they were read from.
inline void settleDataFolderWrites() {
  flushDataThread();
  struct Heard : ui::ImageDownloaderDelegate {
    bool done = false;
    void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult&) override {
      done = true;
    }
    void imageDownloaderDidFail(ui::ImageDownloader&, const std::string&, const base::Error&,
                                const base::DictionaryRef&) override {
      done = true;
    }
  };
  auto& downloader = ui::ImageDownloader::shared();
  downloader.cancelAll();
  auto heard = std::make_shared<Heard>();
  downloader.download("tavelo-test:settled", heard, 0, ui::ImageDownloadKind::File);
  base::RunLoop::main().runUntil([&heard] { return heard->done; }, 60);
  base::Preferences::synchronizeAll();
}

// Sets up a fresh documents folder and the signed-in user id the caches read.
class DataFolder {
 public:
  explicit DataFolder(std::string uid = "1001") {
    base::Paths::setDataDirOverride(dir_.path());
    signedInUser() = std::move(uid);
    ZEBaseData::setUserIdProvider([] { return signedInUser(); });
  }
  ~DataFolder() {
    settleDataFolderWrites();
    ZEEngine::installSessionProviders();
  }
  const testing_support::TempDir& dir() const { return dir_; }

 private:
  testing_support::TempDir dir_;
};

class RecordingObserver : public ZEDataObserver {
 public:
  struct Event {
    std::string kind;
    std::shared_ptr<ZETask> task;
    base::Error error;
    bool onMainThread = false;
  };
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { record("success", task, {}); }
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override {
    record("failed", task, error);
  }
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override { record("modify", task, {}); }
  void taskAddedToEngine(const std::shared_ptr<ZETask>& task) override { record("added", task, {}); }

  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::size_t count(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : events_) n += e.kind == kind;
    return n;
  }

 private:
  void record(const char* kind, const std::shared_ptr<ZETask>& task, const base::Error& error) {
    std::lock_guard lock(mutex_);
    events_.push_back({kind, task, error, base::RunLoop::isMainThread()});
  }
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

}  // namespace engine_test
