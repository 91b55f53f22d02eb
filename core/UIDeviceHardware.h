#pragma once

// The device-model facts of the platform device type.

#include <string>

class UIDeviceHardware {
 public:
  // The hardware model string (the kernel's machine name here).
  static std::string platform();
  static std::string platformString() { return platformStringFor(platform()); }
  static const std::string& platformCache();
  static bool hasMicrophone() { return hasMicrophoneFor(platform()); }

  static std::string platformStringFor(const std::string& model);
  static bool hasMicrophoneFor(const std::string& model);
};
