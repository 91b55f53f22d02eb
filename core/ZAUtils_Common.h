#pragma once

// Small questions screens ask before they send anything: the application version,
// whether the network is up (a yes is remembered for 10 seconds), and how two
// dotted version numbers compare.

#include <optional>
#include <string>

class ZAUtils_Common {
 public:
  static ZAUtils_Common& sharedInstance();

  std::string softwareVersion() const;
  bool isNetworkAvailable();
  void isNetworkAvailableReset();
  // 0 not reachable, 1 mobile data, 2 Wi-Fi (no memo).
  int NetworkStatus() const;
  bool promptedNetworkError() { return !isNetworkAvailable(); }
  // -1 when the new version is larger, 1 when the old one is, 0 when they are equal or
  // there is no old version. Missing parts count as 0.
  static int compareOldVersion(const std::optional<std::string>& oldVersion,
                               const std::optional<std::string>& newVersion);
  // Ends the process with the reason (an uncaught "killme" error).
  [[noreturn]] void killme(const std::optional<std::string>& reason);

 private:
  double lastCheck_ = 0;
  bool lastAnswer_ = false;
};
