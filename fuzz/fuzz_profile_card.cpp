// libFuzzer target: hostile answers of the profile card's calls through their data
// categories and the card's tables: the user information (personal rows, the
// education and work texts, the birthday, the level header), the daily tasks and
// level description, the level ranking (sections around a gap) and the level
// activities (their cards and heights).
//
// Input: byte 0 picks the call; the rest is the JSON answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzOffline.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ImageDownloader.h"
#include "profile/ZAActivityViewController.h"
#include "profile/ZAProfileCardController.h"

namespace {

constexpr std::int64_t kOwner = 7;

void setUp() {
  fuzz_support::offline("tavelo-fuzz-profile-card");
  // The owner is the signed-in user, so that the own card's rows are drawn too.
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken("fuzz-token", "fuzz-secret", std::to_string(kOwner));
}

const char* const kCategories[] = {"ZAUserInformationData", "ZAProfileDailyTaskInfoData", "ZAProfileTopData",
                                   "ZAActivityData"};

void drawTable(ZAProfileCardController& card, ui::TableView& table) {
  int sections = card.numberOfSections(table);
  for (int s = 0; s < sections; ++s) {
    (void)card.heightForHeader(table, s);
    (void)card.viewForHeader(table, s);
    int rows = card.numberOfRows(table, s);
    for (int r = 0; r < rows && r < 200; ++r) {
      auto path = ui::IndexPath::forRow(r, s);
      (void)card.heightForRow(table, path);
      (void)card.cellForRow(table, path);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  const int pick = data[0] % static_cast<int>(std::size(kCategories));
  const char* category = kCategories[pick];
  ZEJson answer = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!answer.json()) return 0;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!store) __builtin_trap();
  for (int type : {0, 1}) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(category), type, kOwner);
    store->processRawDataZEJson(ZEJson::jsonWithObject(answer.json().deepCopy()), task);
  }
  if (pick == 3) {
    ZEJson list = store->getZEJsonObjectForID(kOwner).getJsonForKey("data");
    ZAActivityCell cell;
    for (std::size_t i = 0; i < list.count() && i < 50; ++i) {
      const ZEJson& activity = list.getJsonForIndex(static_cast<std::int32_t>(i));
      (void)ZAActivityCell::height(activity);
      cell.setInfo(activity);
    }
  } else {
    auto card = std::make_shared<ZAProfileCardController>();
    card->setData(base::Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(kOwner)}}));
    card->view();
    card->widgetWillAppear();
    card->displayFixHeader();
    drawTable(*card, card->profileTableView());
    drawTable(*card, card->tasksTableView());
    drawTable(*card, card->topTableView());
    card->widgetDidPop();
  }
  ui::ImageDownloader::shared().cancelAll();
  base::RunLoop::main().runUntilIdle();
  ZEDataManager::sharedInstance().clearAllMemory();
  return 0;
}
