/*
 * Answers questions about the version and the network, and compares dotted versions by trimming
 * them, splitting them at the dots and reading each part's leading digits. The remembered network
 * answer lives in two fields that are used without a lock.
 */
#include "core/ZAUtils_Common.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_Time.h"
#include "platform/base/Reachability.h"
#include "platform/base/Singleton.h"

namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n\v\f");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(b, e - b + 1);
}

// Gives at least one part: "" yields one empty part and "3..8" yields "3", "" and "8". Empty parts
// later read as 0.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    auto dot = s.find('.', pos);
    out.push_back(s.substr(pos, dot - pos));
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  return out;
}

long long leadingNumber(const std::string& s) {
  long long v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // Stops before an overflow: v is at most 10^17 when multiplied, so the result stays near
    // 10^18, within long long.
    if (v > 100000000000000000LL) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

TAVELO_SHARED_INSTANCE(ZAUtils_Common, sharedInstance)

std::string ZAUtils_Common::softwareVersion() const { return ZAConfigs::bundleVersion(); }

bool ZAUtils_Common::isNetworkAvailable() {
  double now = ZAUtils_Time::getCurrentTime();
  // Just a yes is reused. After a yes at 100.0, a call at 109 answers without asking and one at
  // 110 asks again; after a no, the next call asks at once.
  if (lastAnswer_ && now - lastCheck_ < 10.0) return true;
  lastCheck_ = now;
  lastAnswer_ = NetworkStatus() != 0;
  return lastAnswer_;
}

void ZAUtils_Common::isNetworkAvailableReset() {
  lastCheck_ = 0;
  lastAnswer_ = false;
}

int ZAUtils_Common::NetworkStatus() const {
  return base::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

int ZAUtils_Common::compareOldVersion(const std::optional<std::string>& oldVersion,
                                      const std::optional<std::string>& newVersion) {
  if (!oldVersion) return 0;
  auto a = split(trim(*oldVersion));
  auto b = split(trim(newVersion.value_or("")));
  // Part by part; a version with fewer parts reads its missing ones as 0, so
  // "3.8" is older than "3.8.8" and the same as "3.8.0".
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // Parts compare as numbers: for "3.8" and "3.10", 8 is less than 10 and the result is -1.
    // "8b2" reads as 8 and "beta" as 0.
    long long x = i < a.size() ? leadingNumber(a[i]) : 0, y = i < b.size() ? leadingNumber(b[i]) : 0;
    if (x != y) return y > x ? -1 : 1;
  }
  return 0;
}

void ZAUtils_Common::killme(const std::optional<std::string>& reason) {
  std::string r = reason && !reason->empty() ? *reason : "No Reason!";
  std::fprintf(stderr, "killme: application exit reason:%s\n", r.c_str());
  std::abort();
}
