#pragma once

// A two-tab switcher of fixed size (198 x 44), the title view of the friend
// list, read-repaste and nearby screens. A touch that ends inside one half
// selects that tab; the owner sets the titles and the first look (resetTabTo).

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZA2TabView;

class ZA2TabDelegate {
 public:
  virtual ~ZA2TabDelegate() = default;
  virtual void tabWillChangeTo(ZA2TabView& /*tab*/, int /*index*/, int /*from*/) {}
};

class ZA2TabView : public ui::ImageView {
 public:
  static constexpr double kWidth = 198;
  static constexpr double kHeight = 44;
  static constexpr int kTitleTag0 = 100;
  static constexpr int kTitleTag1 = 101;

  // Keeps the origin and takes the fixed size.
  explicit ZA2TabView(const gfx::Rect& frame = {});

  // Always the fixed size, wherever it is placed.
  void setFrame(const gfx::Rect& frame);
  void setTab(int index, const std::string& titleText);
  // The look of `index` selected (0 or 1), without telling the delegate.
  void resetTabTo(int index);
  // Selects another tab and tells the delegate.
  void changeTabTo(int index);
  int currentTabIndex() const { return currentTabIndex_; }
  void setDelegate(ZA2TabDelegate* delegate) { delegate_ = delegate; }
  ZA2TabDelegate* delegate() const { return delegate_; }

  ui::Label& tabTitle(int index) { return index == 0 ? *tabTitle0_ : *tabTitle1_; }
  ui::ImageView& tabImage(int index) { return index == 0 ? *tabImage0_ : *tabImage1_; }

  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}

  // A tab title (the three-segment bar's too): centred bold 16, white, clear, no touches.
  static std::shared_ptr<ui::Label> allocTabTitleLabel(const gfx::Rect& frame);
  // The selected title turns white over 1 s.
  static void setTextColor(ui::Label& label);

 private:
  static void setImageViewAlpha(ui::ImageView& view);

  std::shared_ptr<ui::ImageView> tabImage0_, tabImage1_;
  std::shared_ptr<ui::Label> tabTitle0_, tabTitle1_;
  int currentTabIndex_ = 0;
  ZA2TabDelegate* delegate_ = nullptr;
};
