#pragma once

// The views of the connections screens: the relationship button, the row of a
// connection with its strip of common friends, the row of a common friend, and
// the segmented control of the connections filter.

#include <memory>
#include <string>
#include <vector>

#include "feed/ZAHeaderIconView.h"
#include "frame/ZACommonImageView.h"
#include "platform/base/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

// ---- Relationship button ----

class UserRelationshipViewDelegate {
 public:
  virtual ~UserRelationshipViewDelegate() = default;
  virtual void didPressButtonWithRelationship(std::int64_t relationship) = 0;
};

// One button showing where the user stands with a person: 0 and 3 add (the press
// disables it; 0 flips to the request-sent look, 3 hides it), 1 request-sent but
// pressable, 2 request sent (disabled). Other codes keep the look. Every press is
// reported to the delegate.
class UserRelationshipView : public ui::View {
 public:
  static constexpr const char* kFollowImage = "second contacts_btn_addfriends";
  static constexpr const char* kSentImage = "second contacts_btn_addfriends_yiqingqiu";
  static constexpr double kFlipDelay = 0.3, kFlipDuration = 0.5;

  explicit UserRelationshipView(const gfx::Rect& frame);

  std::int64_t relationship() const { return relationship_; }
  void setRelationship(std::int64_t relationship);
  void refreshWithRelationship(std::int64_t relationship);
  ui::Button& button();
  ui::ActivityIndicatorView& spinner();
  void buttonPressed();
  void setDelegate(UserRelationshipViewDelegate* delegate) { delegate_ = delegate; }

  static void stylizeFollowButton(ui::Button& button);
  static void stylizeMutuallyFollowButton(ui::Button& button);
  static void stylizeUnfollowButton(ui::Button& button);

 private:
  void initializeButton();
  std::int64_t relationship_ = 0;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  UserRelationshipViewDelegate* delegate_ = nullptr;
};

// ---- Connection row ----

class ZAConnectionListCell;
class ZAConnectionListCellDelegate {
 public:
  virtual ~ZAConnectionListCellDelegate() = default;
  virtual void avatarButtonDidPressed(ZAConnectionListCell&) {}
  virtual void giftButtonDidPressed(ZAConnectionListCell&) {}
  virtual void commonButtonDidPressed(ZAConnectionListCell&) {}
  virtual void addFriendButtonDidPressed(ZAConnectionListCell&) {}
};

class ZAConnectionListCell : public ui::TableViewCell, public UserRelationshipViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "ZAConnectionListCellIdentifier";
  static constexpr int kThumbnails = 20;
  static constexpr int kEllipsisFrom = 7;

  ZAConnectionListCell();
  static double height() { return 127.0; }
  // The row's picture addresses: "logo", then each common friend's "logo50".
  static std::vector<std::string> getImageDownloadArray(const base::Value& row);
  // "00后" ... "10后" from a birthday's year; "" before 1910 or without one.
  static std::string stringFormatWithString(const std::string& birthday);

  void setData(const base::Value& row);
  const base::Value& data() const { return data_; }
  // -1 the avatar, 0 to 19 the strip; other indexes are ignored.
  void setImage(const gfx::Image& image, int index);
  void resetAllImages();
  void setDelegate(ZAConnectionListCellDelegate* delegate) { delegate_ = delegate; }

  void didPressButtonWithRelationship(std::int64_t) override;

  ZAHeaderIconView& avatar() { return *avatar_; }
  ui::ImageView& genderImageView() { return *genderImageView_; }
  ui::ImageView& onlineImageView() { return *onlineImageView_; }
  ui::Label& nickLabel() { return *nickLabel_; }
  ui::Label& onlineLabel() { return *onlineLabel_; }
  ui::Label& infoLabel() { return *infoLabel_; }
  ui::Label& numLabel() { return *numLabel_; }
  UserRelationshipView& relationshipView() { return *relationshipView_; }
  ui::Button& giftButton() { return *giftButton_; }
  ui::Button& commonButton() { return *commonButton_; }
  ui::ScrollView& scrollView() { return *scrollView_; }
  ZACommonImageView& thumbnail(int i) { return *thumbnails_[static_cast<std::size_t>(i)]; }

 private:
  base::Value data_;
  ZAConnectionListCellDelegate* delegate_ = nullptr;
  std::shared_ptr<ZAHeaderIconView> avatar_;
  std::shared_ptr<ui::ImageView> genderImageView_, onlineImageView_, bgImageView_, bottomImageView_;
  std::shared_ptr<ui::Label> nickLabel_, onlineLabel_, infoLabel_, numLabel_;
  std::shared_ptr<UserRelationshipView> relationshipView_;
  std::shared_ptr<ui::Button> giftButton_, commonButton_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<ZACommonImageView>> thumbnails_;
};

// ---- Common friend row ----

class ZAConnectionCommonFriendsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZAConnectionCommonFriendsCellIdentifier";
  ZAConnectionCommonFriendsCell();
  static double height() { return 54.0; }
  void setData(const base::Value& row);
  const base::Value& data() const { return data_; }
  void setHighlighted(bool highlighted, bool animated) override;
  ZAHeaderIconView& avatarView() { return *avatarView_; }
  ui::Label& nicknameLabel() { return *nicknameLabel_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

 private:
  base::Value data_;
  std::shared_ptr<ZAHeaderIconView> avatarView_;
  std::shared_ptr<ui::Label> nicknameLabel_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
};

// ---- Segmented control ----

class ZASegmentedControl;
class ZASegmentedControlDelegate {
 public:
  virtual ~ZASegmentedControlDelegate() = default;
  virtual void segmentedControlTouchedAtIndex(ZASegmentedControl&, int /*index*/) {}
};

// A row of equal buttons of which one is selected (and disabled, so that touching
// it again does nothing); each touch of another tells the delegate.
class ZASegmentedControl : public ui::View {
 public:
  explicit ZASegmentedControl(const gfx::Rect& frame);

  void setDelegate(ZASegmentedControlDelegate* delegate) { delegate_ = delegate; }
  void setTitlesArray(std::vector<std::string> titles);
  void setImagesArray(std::vector<std::string> images);
  void setBgImagesArray(std::vector<std::string> images);
  void setSegmentCountType(int type);
  void setSelectedIndex(int index);
  void setBgImageName(const std::string& name);
  void setSeparatorImageName(const std::string& name);
  void tabButtonDidPressed(ui::Button& button);
  void restoreButtonStateWithButton(const ui::Button& button);

  int segmentCountType() const { return segmentCountType_; }
  int segmentControlType() const { return segmentControlType_; }
  void setSegmentControlType(int type) { segmentControlType_ = type; }
  int selectedIndex() const { return selectedIndex_; }
  bool isSelected() const { return isSelected_; }
  const std::vector<std::string>& titlesArray() const { return titles_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttonsArray() const { return buttons_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& separatorsArray() const { return separators_; }

 private:
  enum class Fill { Titles, Images, Backgrounds };
  void fill(Fill what);

  ZASegmentedControlDelegate* delegate_ = nullptr;
  std::vector<std::string> titles_, images_, bgImages_;
  std::string bgImageName_, separatorImageName_;
  int segmentCountType_ = 0, segmentControlType_ = 0, selectedIndex_ = 0;
  bool isSelected_ = false;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  std::vector<std::shared_ptr<ui::ImageView>> separators_;
  std::shared_ptr<ui::ImageView> backgroundImageView_;
};
