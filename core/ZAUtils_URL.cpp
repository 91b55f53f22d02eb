/*
 * Rewrites API paths and image URLs by plain text replacement, without parsing them; the user id
 * and version come from ZAConfigs, the system version and machine name from base::DeviceInfo.
 */
#include "core/ZAUtils_URL.h"

#include "core/ZAConfigs.h"
#include "platform/base/DeviceInfo.h"
#include "platform/base/Singleton.h"
#include "platform/base/Strings.h"

TAVELO_SHARED_INSTANCE(ZAUtils_URL, sharedInstance)

std::string ZAUtils_URL::convertTo20URL(const std::string& path, int) const {
  auto& configs = ZAConfigs::sharedInstance();
  std::string version = configs.appVersionString();
  std::string suffix = "&api_version=" + version + "&version=iphone-" + version +
                       "&rt=json&byte_order=0&deviceOS=iOS" + base::DeviceInfo::systemVersion();
  // Signed out, the uid stays empty rather than reading "(null)".
  std::string out = base::replaceAll(path, "&uid=", "&uid=" + configs.uid().value_or(""));
  out = base::replaceAll(out, "&verify=", "");
  return out + suffix;
}

std::optional<std::string> ZAUtils_URL::imageUrlWithSize(const std::optional<std::string>& url,
                                                         const std::string& size) {
  if (!url) return std::nullopt;
  static const std::string bbs = "i3/client/app/zozododo3/bbs";
  // The "bbs" folder is tested first and gets the size as a subfolder: ".../bbs/a.jpg" with "100"
  // becomes ".../bbs/100/a.jpg". A URL with neither folder comes back unchanged.
  if (url->find(bbs) != std::string::npos) return base::replaceAll(*url, bbs, bbs + "/" + size);
  return base::replaceAll(*url, "s/f/zozododo3", "t/" + size + "/f/zozododo3");
}

std::string ZAUtils_URL::machineName() const { return base::DeviceInfo::machine(); }
