#pragma once

// The records of one user ("%@的记录") in the home feed's item layout, through the
// list controller ("dynamic_list" over "ZARecordGetList", data id "fuid"). Rows open
// their detail pages; comment, forward and like work in place as on the home feed
// (the feed-item screens' base). Opened with {"fuid", "fname"}.

#include <cstdint>
#include <string>

#include "core/FeedKind.h"
#include "feed/FeedItemsViewController.h"

class ZARecordListViewController : public FeedItemsViewController {
 public:
  std::string listCategory() const override;
  std::int64_t listDataId() const override { return fuid(); }

  void viewDidLoad() override;

  // --- What tests look at ---
  std::int64_t fuid() const;
  // The stored list of the listed user.
  ZEJson records() { return feedItems(); }

 protected:
  // Group items open nothing here.
  void openItem(const ZEJson& item) override;
  void logTap(int touchType) override;
  // Only records, photos and forwarded photos or albums can be forwarded from here.
  int forwardAction(FeedKind kind) const override;
};
