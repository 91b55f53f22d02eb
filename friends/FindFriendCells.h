#pragma once

// The rows of people the user may add: people you may know (ZAMaybeKnowTableViewCell,
// 54 points) and search results (ZASearchFriendTableViewCell, 64 points). Both show
// the framed avatar, the name, one or two lines of information and, on the right,
// the add state: the add button (0), the spinner (1), "已请求" (2), and for search
// results nothing at all (3, a friend or the user). Other states change nothing.

#include <functional>
#include <memory>
#include <string>

#include "frame/ZAActivityIndicatorView.h"
#include "friends/ZAFriendLogoView.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZAAddStateCell : public ui::TableViewCell {
 public:
  static constexpr const char* kRequested = "已请求";

  int state() const { return state_; }
  void setState(int state);

  ui::Button& addButton() { return *addButton_; }
  ui::Label& finfishAddedLabel() { return *finfishAddedLabel_; }
  ZAActivityIndicatorView& loadingView() { return *loadingView_; }
  ZAFriendLogoView& friendLogoView() { return *friendLogoView_; }
  ui::Label& nameLabel() { return *nameLabel_; }
  ui::Label& infoLabel() { return *infoLabel_; }

 protected:
  struct Shape {
    double height;
    double logoSide;  // 35 or 45
    double textX;
    bool knowsFriends;  // state 3 hides everything
  };
  ZAAddStateCell(std::string reuseIdentifier, const Shape& shape);
  void fill(const std::string& name, const std::string& logo, int cellState);
  static std::shared_ptr<ui::Label> infoLine(const gfx::Rect& frame, double fontSize);

  Shape shape_;
  std::shared_ptr<ui::View> line1View_, line2View_;
  std::shared_ptr<ZAFriendLogoView> friendLogoView_;
  std::shared_ptr<ui::Label> nameLabel_, infoLabel_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::Label> finfishAddedLabel_;
  std::shared_ptr<ZAActivityIndicatorView> loadingView_;
  int state_ = 0;
};

class ZAMaybeKnowTableViewCell : public ZAAddStateCell {
 public:
  explicit ZAMaybeKnowTableViewCell(std::string reuseIdentifier);
  static double height() { return 54; }
  // A person of people-you-may-know: "name", "icon120", "bycontact", "gender",
  // "samefriends", "cellState".
  void setInfo(const base::Value& info);
};

class ZASearchFriendTableViewCell : public ZAAddStateCell {
 public:
  explicit ZASearchFriendTableViewCell(std::string reuseIdentifier);
  static double height() { return 64; }
  // A search result: "name", "icon120", "city", "samefriends", "cellState".
  void setInfo(const base::Value& info);
  void setHighlighted(bool highlighted, bool animated) override;

  ui::Label& infoLabel2() { return *infoLabel2_; }
  ui::ImageView& selectedImageView() { return *selectedImageView_; }

 private:
  std::shared_ptr<ui::Label> infoLabel2_;
  std::shared_ptr<ui::ImageView> selectedImageView_;
};
