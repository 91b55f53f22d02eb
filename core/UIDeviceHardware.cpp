/*
 * Translates the machine name into a model name, first by an exact table and then by family
 * prefix.
 */
#include "core/UIDeviceHardware.h"

#include "platform/base/DeviceInfo.h"

std::string UIDeviceHardware::platform() { return base::DeviceInfo::machine(); }

// The static is filled on the first call, once even with several threads, and later calls return
// the same string.
const std::string& UIDeviceHardware::platformCache() {
  static const std::string cache = platformString();
  return cache;
}

std::string UIDeviceHardware::platformStringFor(const std::string& m) {
  static const std::pair<const char*, const char*> exact[] = {
      {"iPhone1,1", "iPhone_1"}, {"iPhone1,2", "iPhone_3G"},  {"iPhone2,1", "iPhone_3GS"},
      {"iPhone3,1", "iPhone_4"}, {"iPod1,1", "iPod_Touch_1"}, {"iPod2,1", "iPod_Touch_2"},
      {"iPad1,1", "iPad 1"},     {"iPod4,1", "iPod_Touch_4"}, {"i386", "Simulator"},
  };
  // Exact names must be tried before prefixes: "iPhone3,1" gives "iPhone_4", while "iPhone4,1"
  // falls through to "iPhone".
  for (const auto& [model, name] : exact)
    if (m == model) return name;
  for (const char* prefix : {"iPod", "iPhone", "iPad"})
    if (m.rfind(prefix, 0) == 0) return prefix;
  return "Simulator";
}

bool UIDeviceHardware::hasMicrophoneFor(const std::string& m) {
  return m == "iPhone1,1" || m == "iPhone1,2" || m == "iPhone2,1" || m == "iPhone3,1";
}
