#pragma once

// The row of one bubble (ZAMessageDetailObj) in a 320-point table: an optional time
// line, the sender's avatar (right for the signed-in user, left for anyone else),
// the content as rich text with faces inside a stretchable bubble, and the send
// state (a spinner while sending, a mark to tap when it failed). Heights come from
// the same layout without a cell.

#include <memory>

#include "feed/ZAHeaderIconView.h"
#include "frame/ZAActivityIndicatorView.h"
#include "layout/Uniview.h"
#include "messages/ZAMessageDetailObj.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAMessageDetailCell;

class ZAMessageDetailCellDelegate {
 public:
  virtual ~ZAMessageDetailCellDelegate() = default;
  virtual void zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell&) {}
  virtual void zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell&) {}
};

class ZAMessageDetailCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZAMessageDetailCell";
  static constexpr double kTextWidth = 196;
  static constexpr double kFontSize = 14;

  ZAMessageDetailCell();

  // Lays the cell out for the item; every view that depends on it is set again.
  void setInfo(const ZAMessageDetailObj& item);
  // The row height of an item (0 for none).
  static double height(const ZAMessageDetailObj* item);
  // Whether the signed-in user sent it.
  static bool isMe(const ZAMessageDetailObj& item);
  // The size of the item's text as laid out in the bubble.
  static gfx::Size textSize(const ZAMessageDetailObj& item);

  void setDelegate(ZAMessageDetailCellDelegate* delegate) { delegate_ = delegate; }
  ZAMessageDetailCellDelegate* delegate() const { return delegate_; }

  ui::ImageView& timeBgImageView() { return *timeBgImageView_; }
  ui::Label& timeLabel() { return *timeLabel_; }
  ZAHeaderIconView& friendLogo() { return *friendLogo_; }
  ui::ImageView& chatBgImageView() { return *chatBgImageView_; }
  Uniview& chatContentView() { return *chatContentView_; }
  const std::shared_ptr<Uniview>& chatContentViewRef() const { return chatContentView_; }
  ui::Button& failedButton() { return *failedButton_; }
  ZAActivityIndicatorView& sendingFlagView() { return *sendingFlagView_; }

 private:
  double displayTimeInfo(const ZAMessageDetailObj& item, double y);
  double displayHeaderInfo(const ZAMessageDetailObj& item, double y);
  double displayChatInfo(const ZAMessageDetailObj& item, double y);

  std::shared_ptr<ui::ImageView> timeBgImageView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ZAHeaderIconView> friendLogo_;
  std::shared_ptr<ui::ImageView> chatBgImageView_;
  std::shared_ptr<Uniview> chatContentView_;
  std::shared_ptr<ui::Button> failedButton_;
  std::shared_ptr<ZAActivityIndicatorView> sendingFlagView_;
  ZAMessageDetailCellDelegate* delegate_ = nullptr;
};
