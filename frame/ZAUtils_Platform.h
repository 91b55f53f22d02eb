#pragma once

// What device and system the client runs on. Main thread only.

#include <string>

class ZAUtils_Platform {
 public:
  static ZAUtils_Platform& sharedInstance();
  // Forgets the instance and with it the remembered screen type.
  static void purgeSharedInstance();

  std::string systemVersionName() const;  // such as "6.1.3"
  float systemVersion() const;            // "6.1.3" reads as 6.1
  std::string systemModel() const;        // such as "iPhone"
  std::string hardwarePlatform() const;
  // 0 for a screen up to 480 points tall, 1 for the 568-point screen, -1 otherwise
  // (worked out again at each call while it is -1).
  int screenType();
  bool isCurrentOSMoreThan7() const;

 private:
  int screenType_ = -1;
};
