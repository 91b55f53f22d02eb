#pragma once

// The birthday strip of the friend list's header: the avatars and names of the
// friends whose birthdays are near, five to a row, at most two rows while folded.
// With more than ten friends a small button unfolds the strip and folds it again;
// the strip tells its owner the height it needs. On unfolding the owner grows
// first and the extra tiles appear half a second later; on folding they go first.

#include <memory>

#include "friends/ZAFriendLogoView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class ZABirthAreaView;

class ZABirthAreaViewDelegate {
 public:
  virtual ~ZABirthAreaViewDelegate() = default;
  virtual void zaBirthAreaViewHeightChange(ZABirthAreaView& view, double newHeight) = 0;
};

// One tile: a small framed avatar above the name (35 x 53).
class ZABirthFriendLogoView : public ui::View {
 public:
  explicit ZABirthFriendLogoView(const gfx::Rect& frame);
  ZAFriendLogoView& friendLogoView() { return *friendLogoView_; }
  ui::Label& nameLabel() { return *nameLabel_; }

 private:
  std::shared_ptr<ZAFriendLogoView> friendLogoView_;
  std::shared_ptr<ui::Label> nameLabel_;
};

class ZABirthAreaView : public ui::View {
 public:
  static constexpr int kPerRow = 5;
  static constexpr int kFoldedCount = 10;
  static constexpr double kTileWidth = 35, kTileHeight = 53;
  static constexpr double kStepX = 45, kRowHeight = 60;
  static constexpr double kUnfoldDelay = 0.5;
  static constexpr const char* kOpenImage = "btn_open@2x.png";
  static constexpr const char* kCloseImage = "btn_close@2x.png";

  explicit ZABirthAreaView(const gfx::Rect& frame);
  ~ZABirthAreaView() override;

  // Shows a new list (copied), folded; answers the height it needs.
  double setInfo(const base::Value& list);
  const base::Value& json() const { return json_; }
  bool showAll() const { return showAll_; }
  double needsDisplayHeight() const;
  double needsMaxHeight() const;
  bool needsShowMoreButton() const { return count() > kFoldedCount; }
  void moreButtonPressed();

  // Not retained.
  void setDelegate(ZABirthAreaViewDelegate* delegate) { delegate_ = delegate; }
  ui::Button& moreButton() { return *moreButton_; }
  // The tiles shown now, in order.
  std::vector<std::shared_ptr<ZABirthFriendLogoView>> tiles() const;

 private:
  std::size_t count() const;
  void removeSubViews();
  void buildAllFriendLogo();
  void updateUI();
  void delayShow();

  base::Value json_;
  bool showAll_ = false;
  std::shared_ptr<ui::Button> moreButton_;
  ZABirthAreaViewDelegate* delegate_ = nullptr;
};
