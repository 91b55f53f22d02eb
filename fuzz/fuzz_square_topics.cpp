// libFuzzer target: hostile answers of the square's topic, debate and horoscope
// calls through their data categories (a refresh and a next page each, read back
// as the screens read them: the opinions as bubbles, the fortunes on the horoscope
// page in both periods with the week's readings), and hostile bytes as the user's
// sign file.
//
// Input: byte 0 picks the call (the last pick is the sign file); the rest is the
// JSON answer or the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageDownloader.h"
#include "square/FortuneSigns.h"
#include "square/LuckyData.h"
#include "square/ZALatestTopicData.h"
#include "square/ZAPKActivityController.h"
#include "square/ZAPKRecordCell.h"
#include "square/ZASearchTopicData.h"
#include "square/ZEFortuneController.h"

namespace {

// One id serves the sign-in, the tasks and the reads below, so each read asks for the very list
// the passes merged.
constexpr std::int64_t kOwner = 7;

void setUp() {
  // Pictures the answers name are never fetched: every request goes to a closed local port.
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  // A no_proxy list inherited from the environment could exempt hosts from the closed port set
  // above.
  unsetenv("no_proxy");
  gfx::TextMeasurer::setCurrent(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  (void)base::Preferences::standard().set(ZEFortuneController::kShowAlertKey, base::Value(true));
  auto dir = std::filesystem::temp_directory_path() / "tavelo-fuzz-square-topics";
  std::filesystem::create_directories(dir);
  base::Paths::setDataDirOverride(dir);
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken("fuzz-token", "fuzz-secret", std::to_string(kOwner));
  std::filesystem::create_directories(documents_dir_path() + "/" + std::to_string(kOwner));
}

const char* const kCategories[] = {"ZASearchTopicData",
                                   "ZAHotForwardRecordsData",
                                   "ZATopicInfoData",
                                   "ZALatestTopicData",
                                   "ZAPKInfoData",
                                   "PKRecordData",
                                   "PKVoteData",
                                   "ZEGetLuckyByStarname",
                                   "ZALuckyGetConstellation"};
// One more than the table holds: byte 5 or 15 picks entry 5, while byte 9 or 19 gives 9, one past
// the table's end, which stands for the sign file.
constexpr int kPicks = static_cast<int>(std::size(kCategories)) + 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A function static is initialised on the first call alone, so the folder and the sign-in carry
  // over from one input to the next.
  static const bool ready = (setUp(), true);
  (void)ready;
  // Without a first byte there is no pick, and size - 1 would wrap round to a huge length.
  if (size < 1) return 0;
  const int pick = data[0] % kPicks;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // This branch has to return before the table lookup below, where this pick would be out of
  // range.
  if (pick == kPicks - 1) {
    if (!base::FileUtil::writeAtomically(FortuneSigns::filePath(std::to_string(kOwner)), rest)) return 0;
    auto index = FortuneSigns::storedIndex(std::to_string(kOwner));
    // Bytes that yield no index are acceptable; an index that does come back must have a name.
    if (index && !FortuneSigns::nameByIndex(*index)) __builtin_trap();
    return 0;
  }
  const char* category = kCategories[pick];
  ZEJson answer = ZEJson::jsonWithJsonString(std::string(rest));
  if (!answer.json()) return 0;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!store) __builtin_trap();
  // The third pass merges the same page once more, into a list that already holds its items.
  for (int type : {0, 1, 1}) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(category), type, kOwner);
    task->argDict()->set("topic", "#话题#");
    task->argDict()->set("kBaseData_Int32_Num", 20);
    task->argDict()->set(ZALuckyGetConstellation::kArgUid, std::to_string(kOwner));
    // Each pass gets its own deep copy, so a store that keeps or changes what it is given cannot
    // alter the next pass's input.
    store->processRawDataZEJson(ZEJson::jsonWithObject(answer.json().deepCopy()), task);
    (void)store->canGetMoreForID(kOwner);
    (void)store->objectListCountForID(kOwner);
  }
  if (auto topics = std::dynamic_pointer_cast<ZALatestTopicData>(store)) {
    ZEJson list = topics->topicList(kOwner);
    for (std::size_t i = 0; i < list.count() && i < 100; ++i)
      (void)list.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("tword");
  }
  if (auto feed = std::dynamic_pointer_cast<ZASearchTopicData>(store)) (void)feed->storedTopic(kOwner);
  // 5 is the position of PKRecordData in kCategories; reordering the table means changing this
  // number too.
  if (pick == 5) {
    ZEJson list = store->getZEJsonObjectForID(kOwner).getJsonForKey("data").getJsonForKey("recordlist");
    // One cell takes all the records in turn, so each is set over what the previous one left.
    auto bubble = ZAPKRecordCell::instanceWithNib();
    for (std::size_t i = 0; i < list.count() && i < 60; ++i) {
      bubble->setPktype(i % 2 ? "1" : "0");
      bubble->setData(list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
    }
  }
  if (auto lucky = std::dynamic_pointer_cast<ZEGetLuckyByStarname>(store)) {
    auto page = std::make_shared<ZEFortuneController>();
    page->view();
    page->takeAnswer(1, lucky->dictionary());
    page->takeAnswer(4, lucky->dictionary());
    page->onSwitchButtonClicked();
    auto& table = *page->fortuneTableView();
    // The row count is asked again on each turn, and 50 caps the time a long answer can take.
    for (int row = 0; row < page->numberOfRows(table, 0) && row < 50; ++row) {
      (void)page->heightForRow(table, ui::IndexPath::forRow(row, 0));
      (void)page->cellForRow(table, ui::IndexPath::forRow(row, 0));
    }
    // Index 0 is read without checking the count, so an empty or missing result list takes this
    // path too.
    ZEJson reading =
        ZEJson::jsonWithObject(lucky->dictionary()).getJsonForKey("starinfo").getJsonForKey("result");
    (void)ZEFortuneController::shareBody("", reading.getJsonForIndex(0).getStringForKey("content"));
  }
  ui::ImageDownloader::shared().cancelAll();
  // The sign file outlives an input, so this may read one that an earlier sign-file pick wrote.
  auto index = FortuneSigns::storedIndex(std::to_string(kOwner));
  if (index && !FortuneSigns::nameByIndex(*index)) __builtin_trap();
  // Queued work runs while the stores still hold this input's data; they are emptied afterwards so
  // that the next input does not merge into it.
  base::RunLoop::main().runUntilIdle();
  ZEDataManager::sharedInstance().clearAllMemory();
  return 0;
}
