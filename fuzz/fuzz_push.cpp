// libFuzzer target: hostile push payloads and links through the launched shell, as
// the platform hands them over: a payload that launched the client, one that
// arrives while it runs, and a link from each source application.
//
// Input: byte 0 selects the source application of the link (low two bits: QQ,
// Weibo, WeChat, another app); the rest is both the JSON payload and the link's text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/ZEAppDelegate.h"
#include "app/ZEAppStartup.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/ManualClock.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

// Every screen a push opens, as one plain screen.
class FuzzScreen : public ZEBaseViewController {};
TAVELO_REGISTER_CLASS(FuzzScreen);

std::shared_ptr<base::ManualClock> gClock;
std::shared_ptr<ZEAppDelegate> gShell;

void setUp() {
  // Nothing leaves the machine: the API host and any proxy are a closed local port.
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  setenv("https_proxy", "http://127.0.0.1:9", 1);
  auto dir = std::filesystem::temp_directory_path() / "tavelo-fuzz-push";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  base::Paths::setDataDirOverride(dir);
  gClock = std::make_shared<base::ManualClock>(1700000000.0);
  base::Clock::install(gClock);
  gfx::TextMeasurer::setCurrent(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  if (!base::Preferences::standard().set("api_host", "http://127.0.0.1:9")) std::abort();
  // Signed in, so that a payload is routed rather than dropped at the door.
  auto& configs = ZAConfigs::sharedInstance();
  configs.setupOAuthSuccesWithToken(std::string("token"), std::string("secret"), std::string("10001"));
  if (auto me = configs.myUserInfo()) me->setName(std::string("王小明"));
  auto rows = base::Array::make();
  for (const char* id : {"DynamicViewController", "ZAMessageCenterViewController", "ZADetailViewController",
                         "ZATeamHomePageViewController", "ZATeamDetailViewController",
                         "ZATeamRepasteViewController", "ZEFortuneController", "ZAAppListViewController"})
    rows->push(base::Value(base::Dictionary::make({{"uuid", id}, {"class", "FuzzScreen"}})));
  ZENavigationController::setRegistryRows(rows);
  gShell = ZEAppStartup::launch();
}

void runFor(double seconds) {
  for (double t = 0; t < seconds; t += 0.05) {
    gClock->advance(0.05);
    base::RunLoop::main().runUntilIdle();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  if (size < 1) return 0;
  static const char* const kSources[] = {"com.tencent.mqq", "com.sina.weibo", "com.tencent.xin",
                                         "com.example.other"};
  const char* source = kSources[data[0] & 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  base::Value payload = base::Json::parse(std::string_view(text)).value_or({});
  if (payload.isDictionary()) {
    gShell->didReceiveRemoteNotification(payload.dictionaryValue());
    gShell->handleRemoteUserInfo(payload.dictionaryValue());
  }
  gShell->openURL(text, source);
  gShell->handleOpenURL(text);
  // The main screen swaps after 0.01 s and the detail after it; the centre slides back.
  runFor(0.5);
  // Whatever was routed, the main stack holds at most the routed screen and its detail.
  if (gShell->mainNavigationController()->getControllerStackCount() > 2) __builtin_trap();
  return 0;
}
