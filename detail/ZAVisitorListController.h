#pragma once

// The visitor strip under the item on a detail page: one row of eight small avatars
// of the people who liked, commented on or looked at the item, opening to at most
// four rows, with a counter of how many there are in all at its right end.
// Heights: 0 (nobody), 42 (one row, or closed), 77, 112 or 147 (open).

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/View.h"

class ZAHeaderIconView;
class ZAVisitorListController;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// One avatar cell, 31 x 31: the avatar and, for a like, a badge.
class ZAActionHeaderIconView : public ui::View {
 public:
  // Action types of the badge.
  static constexpr int kLike = 0;
  static constexpr int kComment = 1;

  explicit ZAActionHeaderIconView(const gfx::Rect& frame);
  void setHeaderUrl(const std::string& url, int actionType);
  const std::shared_ptr<ZAHeaderIconView>& headerIconView() const { return headerIconView_; }
  const std::shared_ptr<ui::ImageView>& badge() const { return badge_; }

 private:
  std::shared_ptr<ZAHeaderIconView> headerIconView_;
  std::shared_ptr<ui::ImageView> badge_;
};

class ZAVisitorListDelegate {
 public:
  virtual ~ZAVisitorListDelegate() = default;
  // The strip starts to change its height.
  virtual void visitorListPannelWillChangeSizeTo(ZAVisitorListController& strip, gfx::Size size) = 0;
  // An avatar was tapped; its tag is 100 + the visitor's index.
  virtual void headerIconClicked(ui::View& icon) = 0;
};

class ZAVisitorListController : public ui::View {
 public:
  static constexpr int kMaxVisitors = 32;
  static constexpr int kPerRow = 8;
  static constexpr int kPitch = 35;
  static constexpr int kContainerTop = 7;
  static constexpr int kTagBase = 100;

  explicit ZAVisitorListController(const gfx::Rect& frame = {0, 0, 320, 0});
  ~ZAVisitorListController() override;

  // Rebuilds the avatars (closed height) and answers the strip's size.
  gfx::Size refreshVisitorWithData(const base::Value& visitors);
  void setVisitorTotalCount(int count);
  void openOrCloseBtnClicked();
  void removeAllVisitorsCellView();
  void fillVisitorViewsWithData(const base::Value& visitors);
  void headerClick(ui::View& avatar);

  void setDelegate(ZAVisitorListDelegate* delegate) { delegate_ = delegate; }
  int visitorCount() const { return visitorCount_; }
  int totalRows() const { return totalRows_; }
  const std::shared_ptr<ui::Button>& handleButton() const { return handleButton_; }
  const std::shared_ptr<ui::Label>& countTextLabel() const { return countTextLabel_; }
  const std::shared_ptr<ui::View>& visitorsContainer() const { return visitorsContainer_; }

 private:
  void resizeTo(double height);

  std::shared_ptr<ui::View> visitorsContainer_;
  std::shared_ptr<ui::Button> handleButton_;
  std::shared_ptr<ui::Label> countTextLabel_;
  int visitorCount_ = 0;
  int totalRows_ = 0;
  ZAVisitorListDelegate* delegate_ = nullptr;
};
