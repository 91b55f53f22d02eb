// The upload queue at launch: 1000 text posts are queued (each stored in its item
// file, the index rewritten at every change), the queue is dropped as at the end of
// the process, and the time to restore it from its folder is measured. Reports the
// restore time (goal: under 50 ms) and the bytes on disk per text item.
//
// The posts are text records (ZAUploadDataRecord). The API host is a closed port on
// loopback, so every upload fails at once and each item ends failed, waiting for a
// retry; a restore reads every item file, rebuilds its task and asks the category
// for what the outbox shows, as at a real launch.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SandboxWorld.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace {

constexpr int kItems = 1000;
struct Folder {
  std::uintmax_t bytes = 0;

  Folder() {
    bench_support::signInToClosedHost("tavelo-bench-upload");
    auto queue = ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();
    int answered = 0, stored = 0;
    for (int i = 0; i < kItems; ++i) {
      auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
      // A post of some 70 Chinese characters and a little Latin text, as people write them.
      std::string text = "今天天气很好，我们一起去公园散步吧。" + std::to_string(i);
      while (text.size() < 200) text += "看到了很多漂亮的花 and trees";
      using Record = ZAUploadDataRecord;
      task->argDict()->set(Record::kTxtContent, text);
      task->argDict()->set(Record::kTimestamp, base::Clock::wallSeconds());
      task->argDict()->set(Record::kPrivacy, 0);
      task->argDict()->set(Record::kStatus, static_cast<int>(Record::kStatusRecord));
      if (!queue->addTask(task,
                          [&answered, &stored](const std::optional<base::Error>& error, const std::string&) {
                            ++answered;
                            stored += !error;
                          }))
        std::abort();
      // One at a time, as a person posts.
      bench_support::waitFor([&] { return answered == i + 1; });
    }
    if (stored != kItems) std::abort();
    bench_support::waitFor([&] { return queue->numberOfFailedItems(false) == kItems; });
    for (const auto& e : std::filesystem::directory_iterator(ZEUploadQueueItemsManager::uploadItemsDir()))
      bytes += e.file_size();
  }
};

void BM_UploadQueueRestore(benchmark::State& state) {
  // Made once and kept: at exit only its files go, while the main loop and the
  // engine may already be gone.
  static Folder& folder = *new Folder;
  int restored = 0;
  for (auto _ : state) {
    ZEUploadQueueItemsManager::purgeSharedInstance();
    auto queue = ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();  // the load runs here
    restored = queue->numberOfUploadItems();
  }
  if (restored != kItems) state.SkipWithError("not every item came back");
  state.counters["items"] = restored;
  state.counters["bytes_per_item"] = static_cast<double>(folder.bytes) / kItems;
}
BENCHMARK(BM_UploadQueueRestore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
