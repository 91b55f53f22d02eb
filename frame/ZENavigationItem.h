#pragma once

// What the title bar shows for one screen: a title (or title view) in the
// middle, a left view (by default the back button) and a right view. The item
// builds one display view that the stack puts into its bar and slides or fades
// during transitions.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZENavigationController;

class ZENavigationItem : public base::Object {
 public:
  using Action = std::function<void()>;

  ZENavigationItem();
  ~ZENavigationItem() override;

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const ui::ViewRef& titleView() const { return titleView_; }
  void setTitleView(const ui::ViewRef& view);
  const ui::ViewRef& leftBarViewItem() const { return left_; }
  void setLeftBarViewItem(const ui::ViewRef& view, bool animated = false);
  const ui::ViewRef& rightBarViewItem() const { return right_; }
  void setRightBarViewItem(const ui::ViewRef& view, bool animated = false);
  bool hidesBackView() const { return hidesBackView_; }
  void setHidesBackView(bool hides, bool animated = false);
  void refresh();

  // Text buttons: the right one 74, 63 or 44 points wide for 4, 3 or other
  // character counts, the left one 64 for 3 characters and 54 otherwise. The
  // action fires on touch-down.
  void setRightBarButton(const std::string& title, Action action, bool animated);
  void setLeftBarButton(const std::string& title, Action action, bool animated);
  // A back button with this action as the left view (title and animated unused).
  void setBackBarButton(const std::string& title, Action action, bool animated);

  // Prepares the item for the stack and answers the display view of width x height.
  ui::ViewRef displayViewcheckItemsWithBack(const std::string& backTitle, ZENavigationController* stack,
                                            int width, int height);
  // Places the left, middle and right views; the offset moves only the middle one.
  void positionDisplayContent(int offset);
  const ui::ViewRef& displayView() const { return displayView_; }
  const ui::ViewRef& backBarButton() const { return backBarButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  void memoryWarning();

  // Counts layouts, so a setter that changes nothing can be seen to do nothing.
  int layoutCount() const { return layoutCount_; }

 private:
  struct Resolved {
    ui::ViewRef left, mid, right;
  };
  Resolved getNeedDisplayView();
  void checkTitleLabel();
  void computeItemSize(const Resolved& views, int offset);
  void updateIfNeeded(bool animated, ui::ViewRef removeView);
  static std::shared_ptr<ui::Button> textButton(const std::string& title, double width, Action action);
  ui::ViewRef buildBackButton(Action action);

  std::string title_;
  ui::ViewRef titleView_;
  gfx::Rect rcTitleView_;
  ui::ViewRef left_;
  ui::ViewRef right_;
  bool hidesBackView_ = false;
  ui::ViewRef backBarButton_;
  std::shared_ptr<ui::Label> titleLabel_;
  ui::ViewRef displayView_;
  int layoutCount_ = 0;
  base::ScopedObservation memoryWarning_;
};
