// libFuzzer target: what the message centre reads from the server, through the
// client's code. Input: byte 0 selects the answer (counts read as every answer is,
// reminders, a friend-request row patch); the rest is its JSON text. Nobody is
// signed in and no window is up, so nothing is sent and no alert shows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzOffline.h"
#include "core/ZEJson.h"
#include "frame/ZAPulledTips.h"
#include "messages/ZANoticeManager.h"
#include "messages/ZARemindManager.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

void setUp() { fuzz_support::offline("tavelo-fuzz-notices"); }

void counts(const ZEJson& json) {
  auto manager = ZANoticeManager::make();
  manager->processJson(json);
  // Every item as a banner, as the tips would build it.
  for (const char* key : {"notices", "result"}) {
    const ZEJson& list = json.getJsonForKey(key);
    for (std::size_t i = 0; i < list.count() && i < 20; ++i) {
      ZAPulledTipsEvent event;
      event.customInfo->set("argDic", list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
      event.customInfo->set("argIndex", static_cast<long long>(i));
      manager->buildBanner(event);
    }
  }
  ZAPulledTips::purgeSharedInstance();
}

void reminders(const ZEJson& json) {
  auto manager = ZARemindManager::make();
  manager->processRemind(json.getJsonForKey("data"));
  for (const auto& alert : manager->alerts())
    alert->dismissWithClickedButtonIndex(static_cast<int>(alert->title().size() % 3), false);
  (void)manager->checkMustBeUpdate();
  std::error_code ignored;
  std::filesystem::remove(ZARemindManager::mustUpdatePath(), ignored);
  std::filesystem::remove(ZARemindManager::remindPath(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  ZEJson json = ZEJson::jsonWithJsonString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  switch (data[0] % 2) {
    case 0:
      counts(json);
      break;
    default:
      reminders(json);
      break;
  }
  base::RunLoop::main().runUntilIdle();
  return 0;
}
