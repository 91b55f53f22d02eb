#pragma once

// One row of the left menu: icon, title, a notice (plain text or a count in a
// bubble whose right edge stays at x = 260), a highlight while it is the current
// entry, the separators, and the birthday strip of up to two avatars.

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZADashboardViewCell : public ui::View {
 public:
  static constexpr int kBirthViewTag = 1000;
  static constexpr double kNoticeRightEdge = 260;

  // The row view of the given height (made in code in place of its interface file).
  static std::shared_ptr<ZADashboardViewCell> instanceWithNib(double height = 40);
  explicit ZADashboardViewCell(const gfx::Rect& frame);

  // "Title", "Image" (normal icon) and "Imagepress" (selected icon) of the row dictionary.
  void reloadData(const base::DictionaryRef& row);
  // flag true: the plain notice label; false: the text in the bubble.
  void setNotice(const std::string& text, bool labelOrRedNotice);
  void clearNotice();
  void setSelected(bool selected);
  bool selected() const { return selected_; }
  // Up to two avatars ("flogo" of each item) and "生日好友".
  void setBirthNotice(const base::ArrayRef& list);
  // Hides the views of an earlier birthday strip.
  void clearViews();

  int cellType() const { return cellType_; }
  void setCellType(int type) { cellType_ = type; }

  ui::Button& butonOfTitle() { return *butonOfTitle_; }
  ui::Label& labelOfTitle() { return *labelOfTitle_; }
  ui::Label& labelOfNotice() { return *labelOfNotice_; }
  ui::ImageView& imageViewOfNoticeBackGround() { return *imageViewOfNoticeBackGround_; }
  ui::Label& labelOfRedBgNotice() { return *labelOfRedBgNotice_; }
  ui::ImageView& imageViewOfSelectedBackground() { return *imageViewOfSelectedBackground_; }
  ui::ImageView& imageViewsidebar() { return *imageViewsidebar_; }
  ui::ImageView& longSideBar() { return *longSideBar_; }

 private:
  std::shared_ptr<ui::Button> butonOfTitle_;
  std::shared_ptr<ui::Label> labelOfTitle_;
  std::shared_ptr<ui::Label> labelOfNotice_;
  std::shared_ptr<ui::ImageView> imageViewOfNoticeBackGround_;
  std::shared_ptr<ui::Label> labelOfRedBgNotice_;
  std::shared_ptr<ui::ImageView> imageViewOfSelectedBackground_;
  std::shared_ptr<ui::ImageView> imageViewsidebar_;
  std::shared_ptr<ui::ImageView> longSideBar_;
  int cellType_ = 0;
  bool selected_ = false;
};
