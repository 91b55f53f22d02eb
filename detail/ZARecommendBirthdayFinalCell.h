#pragma once

// The row view of the new-friend, birthday and recommendation pages and of one
// user's repaste list: an avatar, a name and a line below it, and one action
// button (add as friend, send a gift) with its sending, sent and requested states.

#include <cstdint>
#include <memory>

#include "feed/ZAHeaderIconView.h"
#include "frame/ZAActivityIndicatorView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZARecommendBirthdayFinalCell;

class ZARecommendBirthdayFinalCellDelegate {
 public:
  virtual ~ZARecommendBirthdayFinalCellDelegate() = default;
  virtual void recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell&, int /*celltype*/,
                                               const base::Value& /*data*/) {}
  virtual void recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&, int /*celltype*/,
                                                   const base::Value& /*data*/) {}
};

class ZARecommendBirthdayFinalCell : public ui::View {
 public:
  enum CellType { kBirthday = 0, kRecommend = 1, kNewFriend = 2, kRepaste = 3 };
  enum CellState { kIdle = 0, kSending = 1, kSent = 2, kRequested = 3 };
  static constexpr int kTag = 1000;

  static std::shared_ptr<ZARecommendBirthdayFinalCell> instanceWithNib();
  ZARecommendBirthdayFinalCell();

  void loadData(const base::Value& json, int cellType);
  void changeState(int state);
  void toSendGift();
  void _toUserProfile();

  const base::Value& Jsondata() const { return jsondata_; }
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath path) { indexPath_ = path; }
  void setDelegate(ZARecommendBirthdayFinalCellDelegate* delegate) { delegate_ = delegate; }
  int celltype() const { return celltype_; }
  int cellstate() const { return cellstate_; }

  ui::Label& labelOfname() { return *labelOfname_; }
  ui::Label& labelOfDesc() { return *labelOfDesc_; }
  ui::Button& buttonOfSend() { return *buttonOfSend_; }
  ui::ImageView& imageViewOfRepasteTitle() { return *imageViewOfRepasteTitle_; }
  ui::Label& labelOfSucc() { return *labelOfSucc_; }
  ui::ImageView& imageViewOfStarFlag() { return *imageViewOfStarFlag_; }
  ZAHeaderIconView& headIcon() { return *headIcon_; }
  ZAActivityIndicatorView& spinner() { return *spinner_; }

  // The kind icon of a repaste list row by its "category".
  static const char* repasteIconName(int category);

 private:
  void awakeFromNib();

  std::shared_ptr<ui::Label> labelOfname_, labelOfDesc_, labelOfSucc_;
  std::shared_ptr<ui::Button> buttonOfSend_;
  std::shared_ptr<ui::ImageView> imageViewOfRepasteTitle_, imageViewOfStarFlag_;
  std::shared_ptr<ZAHeaderIconView> headIcon_;
  std::shared_ptr<ZAActivityIndicatorView> spinner_;
  base::Value jsondata_;
  ui::IndexPath indexPath_{};
  ZARecommendBirthdayFinalCellDelegate* delegate_ = nullptr;
  int celltype_ = 0;
  int cellstate_ = 0;
};
