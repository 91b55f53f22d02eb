#pragma once

// Answers and argument checks the inner routes share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace sandbox {

// Code 40102 "令牌无效": the request carries no valid session.
base::Value notSignedIn();
// Code 1 "参数错误: <what>".
base::Value badArgument(const std::string& what);
// A decimal argument within [low, high]; an empty one reads as `fallback`; nothing
// when it is no number or out of range.
std::optional<long long> numberArgument(const std::string& text, long long low, long long high,
                                        long long fallback);
// An instant written for display ("MM-dd HH:mm" ...) in the zone the client shows its
// own times in, the device's: a label the sandbox sends and one the client makes
// for the same moment read alike.
std::string shownTime(std::int64_t seconds, std::string_view pattern);
// How the service writes an instant (seconds since 1970) at `now` for lists:
// "刚刚", "N分钟前", "N小时前" on the same day, else "MM月dd日" (as shownTime writes them).
std::string timeLabel(std::int64_t time, std::int64_t now);

}  // namespace sandbox
