// libFuzzer target: hostile upgrade-check answers through the data category's
// merge, and the offered version against the client's and against itself.
//
// Input: JSON, as the server's answer to "/zeapi/upgrade.php".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "account/ZASettingDataCheckNewVersion.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    auto dir = std::filesystem::temp_directory_path() / "tavelo-fuzz-upgrade";
    std::filesystem::create_directories(dir);
    base::Paths::setDataDirOverride(dir);
    return true;
  }();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Value answer = base::Json::parse(text).value_or({});
  if (!answer.isDictionary()) return 0;
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZASettingDataCheckNewVersion");
  if (!category) __builtin_trap();
  auto task = ZETask::createWithSender(nullptr, "ZASettingDataCheckNewVersion", 0, 0);
  category->processJson(ZEJson::jsonWithObject(answer), task);
  auto kept = category->getZEJsonObjectForID(0);
  std::string version = kept.getStringForKey("version");
  // A version is never later than itself, and the order is one way only.
  if (ZASettingDataCheckNewVersion::isNewerVersion(version, version)) __builtin_trap();
  if (ZASettingDataCheckNewVersion::isNewerVersion(version, "3.8.8") &&
      ZASettingDataCheckNewVersion::isNewerVersion("3.8.8", version))
    __builtin_trap();
  return 0;
}
