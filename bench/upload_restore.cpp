// The upload queue at launch: 1000 text posts are queued (each stored in its item
// file, the index rewritten at every change), the queue is dropped as at the end of
// the process, and the time to restore it from its folder is measured. Reports the
// restore time (goal: under 50 ms) and the bytes on disk per text item.
//
// The posts belong to a text category whose requests the engine refuses, so every
// item ends failed and waits for a retry; a restore reads every item file, rebuilds
// its task and asks the category for what the outbox shows, as at a real launch.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/ZAProjectData.h"
#include "core/ZETaskArgCoding.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"

namespace {

constexpr int kItems = 1000;

// A text post: its arguments stored as text, the title shown in the outbox. No
// request leaves the machine.
class ZEBenchTextUpload : public ZAProjectData, public ZETaskArgCoding {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>&) override { return nullptr; }
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(const ZETask& task) override {
    auto info = std::make_shared<ZEUploadQueueItemDetailInfo>();
    const std::string& text = task.argDict()->get("content").stringValue();
    info->setDescription(text);
    info->addRun(0, text);
    info->setUploadtime(std::strtod(task.argDict()->get("UPLOAD_TIME").stringValue().c_str(), nullptr));
    return info;
  }
  base::DictionaryRef serialize(const ZETask& task) override {
    auto out = base::Dictionary::make();
    for (const auto& [k, v] : *task.argDict())
      if (v.isString()) out->set(k, v);
    return out;
  }
  base::DictionaryRef unserialize(const base::Value& stored) override {
    return stored.isDictionary() ? stored.dictionaryValue() : base::Dictionary::make();
  }
};
TAVELO_REGISTER_CLASS(ZEBenchTextUpload);

struct Folder {
  std::filesystem::path home;
  std::uintmax_t bytes = 0;

  Folder() {
    home = std::filesystem::temp_directory_path() / ("tavelo-bench-upload-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    base::Paths::setDataDirOverride(home);
    base::Log::setLevel(base::Log::Level::Error);
    auto queue = ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();
    int stored = 0;
    for (int i = 0; i < kItems; ++i) {
      auto task = ZETask::createWithSender(nullptr, "ZEBenchTextUpload", 1, 0);
      // A post of 70 Chinese characters and a little Latin text, as people write them.
      std::string text = "今天天气很好，我们一起去公园散步吧。" + std::to_string(i);
      while (text.size() < 200) text += "看到了很多漂亮的花 and trees";
      task->argDict()->set("content", text);
      task->argDict()->set("pic_name", "");
      queue->addTask(task, [&stored](const std::optional<base::Error>& error, const std::string&) { stored += !error; });
      // One at a time, as a person posts.
      base::RunLoop::main().runUntil([&] { return stored == i + 1; }, 10);
    }
    base::RunLoop::main().runUntil([&] { return !queue->isUploading(); }, 10);
    if (queue->numberOfFailedItems(false) != kItems) std::abort();
    for (const auto& e : std::filesystem::directory_iterator(ZEUploadQueueItemsManager::uploadItemsDir()))
      bytes += e.file_size();
  }
  ~Folder() {
    ZEUploadQueueItemsManager::purgeSharedInstance();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

void BM_UploadQueueRestore(benchmark::State& state) {
  static Folder folder;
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
