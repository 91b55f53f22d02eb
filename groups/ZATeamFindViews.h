#pragma once

// The pieces of the group finder: the bar at the bottom with its shake button,
// a section's header with "显示全部", the row holding a sideways strip of groups,
// and one group of a strip (picture with its badge, name under it).

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

class ZACommonImageView;
class ZATeamFindBottomView;
class ZATeamFindSectionHeaderView;

class ZATeamFindBottomViewDelegate {
 public:
  virtual ~ZATeamFindBottomViewDelegate() = default;
  virtual void bottomButtonDidPressed(ui::Button&) {}
};

class ZATeamFindSectionHeaderViewDelegate {
 public:
  virtual ~ZATeamFindSectionHeaderViewDelegate() = default;
  virtual void didPressButton(ZATeamFindSectionHeaderView&) {}
};

class ZATeamFindTableViewCellDelegate {
 public:
  virtual ~ZATeamFindTableViewCellDelegate() = default;
  virtual void singleTeamDidPressed(const ZEJson&) {}
};

class ZATeamFindBottomView : public ui::View {
 public:
  explicit ZATeamFindBottomView(const gfx::Rect& frame);
  // Not retained.
  void setDelegate(ZATeamFindBottomViewDelegate* delegate) { delegate_ = delegate; }
  ui::Button& button() { return *button_; }

 private:
  ZATeamFindBottomViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Button> button_;
};

class ZATeamFindSectionHeaderView : public ui::View {
 public:
  explicit ZATeamFindSectionHeaderView(const gfx::Rect& frame);
  // Not retained.
  void setDelegate(ZATeamFindSectionHeaderViewDelegate* delegate) { delegate_ = delegate; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Button& button() { return *button_; }

 private:
  ZATeamFindSectionHeaderViewDelegate* delegate_ = nullptr;
  std::string title_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> button_;
};

// One group of a strip, 62 x 80.
class ZATeamFindView : public ui::View {
 public:
  explicit ZATeamFindView(const gfx::Rect& frame);
  void setData(const ZEJson& group);
  const ZEJson& data() const { return data_; }
  ZACommonImageView& imageView() { return *imageView_; }
  ui::ImageView& labelImageView() { return *labelImageView_; }
  ui::Label& label() { return *label_; }

 private:
  ZEJson data_;
  std::shared_ptr<ZACommonImageView> imageView_;
  std::shared_ptr<ui::ImageView> labelImageView_;
  std::shared_ptr<ui::Label> label_;
};

class ZATeamFindTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "FindTeamCell";
  ZATeamFindTableViewCell();
  static double height() { return 110; }
  // Not retained.
  void setDelegate(ZATeamFindTableViewCellDelegate* delegate) { delegate_ = delegate; }
  // The strip is built anew: one view per group, 70 points apart.
  void setData(const ZEJson& groups);
  const ZEJson& data() const { return data_; }
  ui::ScrollView& scrollView() { return *scrollView_; }
  // The picture at `index` of the strip was tapped.
  void clicked(int index);

 private:
  ZATeamFindTableViewCellDelegate* delegate_ = nullptr;
  ZEJson data_;
  std::shared_ptr<ui::ScrollView> scrollView_;
};
