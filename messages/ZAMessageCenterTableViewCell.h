#pragma once

// The rows of the message centre's messages and notices lists: one item with its
// avatar, time, title, main and sub lines, an optional picture and up to two action
// buttons (ZAMessageCenterTableViewCell), and the recent-visitors summary that heads
// the notices list (ZARecentVisitorsCell). Rows report taps to their delegate.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "feed/ZAHeaderIconView.h"
#include "layout/Uniview.h"
#include "layout/UniviewProtocols.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAMessageCenterTableViewCell;
class ZARecentVisitorsCell;

// Action types of the row buttons.
enum ZAMessageCenterAction : int {
  kMsgActionReply = 0,
  kMsgActionChat = 1,
  kMsgActionComment = 2,
  kMsgActionLike = 3,
  kMsgActionGift = 4,
  kMsgActionViewAll = 5,
  kMsgActionAccept = 6,
  kMsgActionRefuse = 7,
  kMsgActionAddFriend = 9,
  kMsgActionEnterGroup = 10,
};

class ZAMessageCenterTableViewCellDelegate {
 public:
  virtual ~ZAMessageCenterTableViewCellDelegate() = default;
  virtual void zaMessageCenterTableViewCellActionType(ZAMessageCenterTableViewCell&, int /*actionType*/) {}
  virtual void zaMessageCenterTableViewCellFriendLogoTouched(ZAMessageCenterTableViewCell&) {}
  virtual void zaMessageCenterTableViewCellTouchUpUniview(ZAMessageCenterTableViewCell&, Uniview&,
                                                          const base::Value& /*elementInfo*/,
                                                          const base::Value& /*subGroupId*/) {}
};

class ZAMessageCenterTableViewCell : public ui::TableViewCell,
                                     public UniviewDelegate,
                                     public ui::ImageDownloaderDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "MessageCell";
  static constexpr double kMinHeight = 53;
  // What a row is taken to be before its item is measured: a title, a line and
  // the buttons.
  static constexpr double kEstimatedHeight = 91;

  explicit ZAMessageCenterTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
  ~ZAMessageCenterTableViewCell() override;

  void setInfo(const ZEJson& item);
  // The row height of an item, cached in the item as "cacheHeight".
  static double height(const ZEJson& item);

  // Whether the item has a picture, and its address.
  static std::string pictureOf(const ZEJson& item);
  static int maxWidth(const ZEJson& item) { return pictureOf(item).empty() ? 253 : 200; }

  void setDelegate(ZAMessageCenterTableViewCellDelegate* delegate) { delegate_ = delegate; }
  ui::IndexPath indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath path) { indexPath_ = path; }
  bool canSelected() const { return canSelected_; }
  void setCanSelected(bool on) { canSelected_ = on; }

  ZAHeaderIconView& flogoView() { return *flogoView_; }
  Uniview& titleIntroView() { return *titleIntroView_; }
  Uniview& mainIntroView() { return *mainIntroView_; }
  Uniview& subIntroView() { return *subIntroView_; }
  ui::Label& timeLabel() { return *timeLabel_; }
  ui::ImageView& picImageView() { return *picImageView_; }
  ui::View& addingFriendView() { return *addingFriendView_; }
  ui::View& line2View() { return *line2View_; }
  // The two action buttons (hidden when unused).
  const std::array<std::shared_ptr<ui::Button>, 2>& opButtons() const { return opButtonArray_; }

  void setHighlighted(bool highlighted, bool animated = false) override;
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) override;

 private:
  struct Button {
    const char* title;
    int width;
    int tag;
    int x;
  };
  static std::vector<Button> buttonsOf(const ZEJson& item);
  int layoutLine(Uniview& view, const base::Value& segments, int y, int width, double fontSize,
                 gfx::Color color);
  void replaceOpButtons(const ZEJson& item, int y);
  void processPic(const ZEJson& item);

  std::shared_ptr<ui::View> line1View_, line2View_, addingFriendView_;
  std::shared_ptr<ui::ImageView> selectedImageView_, picBgImageView_, picImageView_;
  std::shared_ptr<ZAHeaderIconView> flogoView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<Uniview> titleIntroView_, mainIntroView_, subIntroView_;
  std::array<std::shared_ptr<ui::Button>, 2> opButtonArray_;
  ZAMessageCenterTableViewCellDelegate* delegate_ = nullptr;
  ui::IndexPath indexPath_;
  bool canSelected_ = true;
  std::string picUrl_;
};

class ZARecentVisitorsCellDelegate {
 public:
  virtual ~ZARecentVisitorsCellDelegate() = default;
  virtual void zaRecentVisitorsCellIndex(ZARecentVisitorsCell&, int /*index*/) {}
  virtual void zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell&) {}
};

class ZARecentVisitorsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "recntVisitors";

  explicit ZARecentVisitorsCell(std::string reuseIdentifier = kReuseIdentifier);

  // Only a recent-visitors item is drawn; anything else leaves the row.
  void setInfo(const ZEJson& item);
  static double height(const ZEJson& item) { return item.getCountForKey("total") == 0 ? 55 : 100; }
  static std::string mainText(const ZEJson& item);

  void setDelegate(ZARecentVisitorsCellDelegate* delegate) { delegate_ = delegate; }
  ui::Label& mainIntroView() { return *mainIntroView_; }
  ui::Button& moreButton() { return *moreButton_; }
  const std::vector<std::shared_ptr<ZAHeaderIconView>>& friendLogoViewArray() const {
    return friendLogoViewArray_;
  }

  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  std::shared_ptr<ui::View> line1View_, line2View_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
  std::shared_ptr<ZAHeaderIconView> logoView_;
  std::shared_ptr<ui::Label> timeLabel_, titleIntroView_, mainIntroView_;
  std::shared_ptr<ui::Button> moreButton_;
  std::vector<std::shared_ptr<ZAHeaderIconView>> friendLogoViewArray_;
  ZARecentVisitorsCellDelegate* delegate_ = nullptr;
};
