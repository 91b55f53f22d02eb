#pragma once

// A three-segment tab bar for a title bar (the message centre's "消息" "通知" "聊天",
// the profile card's "任务" "个人" "排行"). Each segment has a title, a pressed
// background that fades in when it is selected and a new-count badge on its top
// right corner. A touch that ends inside a segment other than the selected one
// selects it and tells the delegate; so does changeTabTo. resetTabTo only changes
// the look. The segments cover 210 points whatever the frame's width.

#include <array>
#include <memory>
#include <string>

#include "frame/ZAMsgTabNewTagView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZA3TabView;

class ZA3TabDelegate {
 public:
  virtual ~ZA3TabDelegate() = default;
  virtual void tabWillChangeTo(ZA3TabView& tab, int index, int from) = 0;
};

class ZA3TabView : public ui::ImageView {
 public:
  static constexpr int kTabCount = 3;
  static constexpr double kSegmentWidth = 70;
  static constexpr double kHeight = 29;
  static constexpr int kTitleTag0 = 100;

  explicit ZA3TabView(const gfx::Rect& frame);

  // Segments 0 to 2; other indexes change nothing.
  void setTab(int index, const std::string& titleText);
  // 0 hides the segment's badge.
  void setNewNum(unsigned count, unsigned tabIndex);
  // Selects a segment (0 to 2) without telling the delegate.
  void resetTabTo(int index);
  // Selects another segment (0 to 2) and tells the delegate.
  void changeTabTo(int index);
  int currentTabIndex() const { return currentTabIndex_; }
  // Not owned.
  void setDelegate(ZA3TabDelegate* delegate) { delegate_ = delegate; }
  ZA3TabDelegate* delegate() const { return delegate_; }

  ui::Label& tabTitle(int index) { return *titles_.at(static_cast<std::size_t>(index)); }
  ui::ImageView& tabImage(int index) { return *images_.at(static_cast<std::size_t>(index)); }
  ZAMsgTabNewTagView& tabBadge(int index) { return *badges_.at(static_cast<std::size_t>(index)); }
  // The segment under a point of the view, or -1 (on a border or outside).
  static int segmentAt(gfx::Point point);

  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}

 private:
  static void setImageViewAlpha(ui::ImageView& view);

  std::array<std::shared_ptr<ui::ImageView>, kTabCount> images_;
  std::array<std::shared_ptr<ui::Label>, kTabCount> titles_;
  std::array<std::shared_ptr<ZAMsgTabNewTagView>, kTabCount> badges_;
  int currentTabIndex_ = 0;
  ZA3TabDelegate* delegate_ = nullptr;
};
