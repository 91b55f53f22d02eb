// libFuzzer target: a page of the message centre's messages or notices list, as the
// list category stores it and the centre shows it: each item's row (measured and
// laid out), the visitors row, whether a tap reacts and what it would open, and a
// friend request answered against the stored list.
// Input: byte 0 picks the list (bit 0) and whether the answer also comes as a next
// page (bit 1); the rest is the JSON answer. Nobody is signed in and the proxy
// leads nowhere, so nothing leaves the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzOffline.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "messages/MessageCenterListData.h"
#include "messages/MessageCenterTargets.h"
#include "messages/ZAMessageCenterTableViewCell.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

constexpr std::int64_t kDataId = 1;

void setUp() { fuzz_support::offline("tavelo-fuzz-message-centre"); }

void showRows(const ZEJson& list, bool notices) {
  auto cell = std::make_shared<ZAMessageCenterTableViewCell>();
  cell->setFrame({0, 0, 320, 60});
  for (std::size_t i = 0; i < list.count() && i < 40; ++i) {
    ZEJson item = ZEJson::jsonWithObject(list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
    if (notices && i == 0) {
      auto visitors = std::make_shared<ZARecentVisitorsCell>();
      visitors->setInfo(item);
      visitors->layoutIfNeeded();
      (void)ZARecentVisitorsCell::height(item);
      continue;
    }
    const double height = ZAMessageCenterTableViewCell::height(item);
    if (!(height >= 0) || height > 1e6) __builtin_trap();
    cell->setInfo(item);
    cell->layoutIfNeeded();
    (void)ZAMessageCenterViewController::cellCanSelect(item);
    if (item.getIntForKey("ntype") == 88) {
      (void)message_center_targets::groupTopicTarget(item);
      (void)message_center_targets::groupTarget(item);
    } else {
      (void)message_center_targets::objectTarget(item);
    }
    if (notices)
      ZANoticeListData::answerFriendRequest(list, std::string(item.getStringForKey("smid")), i % 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  const bool notices = data[0] & 1;
  const char* category = notices ? ZANoticeListData::kCategory : ZAMessageListData::kCategory;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!store) __builtin_trap();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int type = 0; type <= ((data[0] & 2) ? 1 : 0); ++type) {
    // Each pass parses afresh, as each answer does.
    ZEJson answer = ZEJson::jsonWithJsonString(text);
    (void)store->processJson(answer, ZETask::createWithSender(nullptr, category, type, kDataId));
  }
  showRows(store->getZEJsonObjectForID(kDataId).getJsonForKey("data"), notices);
  store->clearMemory();
  base::RunLoop::main().runUntilIdle();
  return 0;
}
