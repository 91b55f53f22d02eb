#pragma once

// A row of the game and tool list and of the recommended apps (54 high): the app's
// framed icon (loaded by itself, blank until it arrives), its name and its one-line description; without a
// description the name sits in the middle of the row.

#include <memory>

#include "core/ZEJson.h"
#include "friends/ZAFriendLogoView.h"
#include "square/SquareListCell.h"

class ZAAppListTableViewCell : public SquareListCell {
 public:
  static constexpr const char* kIdentifier = "ZAAppListTableViewCell";
  static double height() { return 54; }
  // "largelogo", else "logo", else "icon".
  static std::string iconUrlOf(const ZEJson& app);

  ZAAppListTableViewCell();
  void setInfo(const ZEJson& app);
  ZAFriendLogoView& iconView() { return *iconView_; }

 private:
  std::shared_ptr<ZAFriendLogoView> iconView_;
};
