#pragma once

// The status a data category keeps per data id beside its data. Categories may use a
// subclass, created by its registered name.

#include <cstdint>
#include <optional>

#include "platform/base/Date.h"
#include "platform/base/Object.h"

class ZEDataStatus : public base::Object {
 public:
  bool hasMore() const { return hasMore_; }
  void setHasMore(bool more) { hasMore_ = more; }
  // 1 after every successful server answer for the id.
  std::int32_t onlineStatus() const { return onlineStatus_; }
  void setOnlineStatus(std::int32_t status) { onlineStatus_ = status; }
  std::uint32_t total() const { return total_; }
  void setTotal(std::uint32_t total) { total_ = total; }
  // When the last successful refresh answer arrived; none before the first.
  std::optional<base::Date> lastRefreshDate() const { return lastRefreshDate_; }
  void setLastRefreshDate(std::optional<base::Date> date) { lastRefreshDate_ = date; }

 private:
  bool hasMore_ = false;
  std::int32_t onlineStatus_ = 0;
  std::uint32_t total_ = 0;
  std::optional<base::Date> lastRefreshDate_;
};
