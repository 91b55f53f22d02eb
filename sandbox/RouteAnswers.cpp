/*
 * Builds refusals shared by the inner routes, checks numeric arguments and writes times for
 * display; timeLabel takes both its day test and its date from shownTime, so they follow one zone.
 */
#include "sandbox/RouteAnswers.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/StringNumber.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

base::Value notSignedIn() { return SandboxServer::errorAnswer(40102, "令牌无效"); }

base::Value badArgument(const std::string& what) {
  return SandboxServer::errorAnswer(1, "参数错误: " + what);
}

std::optional<long long> numberArgument(const std::string& text, long long low, long long high,
                                        long long fallback) {
  if (text.empty()) return fallback;
  auto v = base::parseInt64(text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return *v;
}

std::string shownTime(std::int64_t seconds, std::string_view pattern) {
  return base::DateFormatter(pattern).format(base::Date(static_cast<double>(seconds)));
}

std::string timeLabel(std::int64_t time, std::int64_t now) {
  std::int64_t age = now - time;
  if (age >= 0 && age <= 60) return "刚刚";
  if (age > 60 && age <= 3600) return std::to_string(age / 60) + "分钟前";
  // Past an hour, hours count only within one calendar day: 7200 seconds gives "2小时前", but across
  // midnight the date appears, as it does for a time after `now`.
  if (age > 0 && shownTime(time, "yyyyMMdd") == shownTime(now, "yyyyMMdd"))
    return std::to_string(age / 3600) + "小时前";
  return shownTime(time, "MM月dd日");
}

}  // namespace sandbox
