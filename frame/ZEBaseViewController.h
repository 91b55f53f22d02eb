#pragma once

// The base of every screen on a widget stack. A widget is a plain object that
// owns its root view (built in code by loadView, in place of a nib), its
// title-bar item, the registry id it was created under and the data it was
// opened with. The stack moves it through four display statuses, and each move
// becomes the lifecycle calls that screens override.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Widget.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ScopedObservation.h"

class ZEBaseViewController : public Widget {
 public:
  ZEBaseViewController();
  ~ZEBaseViewController() override;

  void initWithNibName(const std::optional<std::string>& nibName) override;
  const std::optional<std::string>& nibName() const { return nibName_; }

  // --- Widget ---
  const std::string& uuid() const override { return uuid_; }
  void setUuid(std::string uuid) override { uuid_ = std::move(uuid); }
  ZENavigationController* context() const override { return context_; }
  void setContext(ZENavigationController* context) override { context_ = context; }
  const base::Value& data() const override { return data_; }
  void setData(base::Value data) override { data_ = std::move(data); }
  Status status() const override { return displayStatus_; }
  void setStatus(Status status) override;
  // Loads the view (loadView, then viewDidLoad) when none is held.
  ui::ViewRef view() override;
  std::shared_ptr<ZENavigationItem> navigationItem() override;

  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  // What the screen shows over itself (a sheet, a viewer) takes it first.
  bool backOrCancel() override { return view_ && view_->backOrCancel(); }

  bool isViewLoaded() const { return view_ != nullptr; }
  virtual void viewDidLoad() {}
  // Subclasses drop their own views and call the base, which drops the root view.
  virtual void viewDidUnload() { view_.reset(); }
  void memoryWarning();

  bool autoSetDespNavigationButton() const { return autoSetDespNavigationButton_; }
  void setAutoSetDespNavigationButton(bool on) { autoSetDespNavigationButton_ = on; }
  bool shouldShowUGCMenu() const { return shouldShowUGCMenu_; }
  void setShouldShowUGCMenu(bool on) { shouldShowUGCMenu_ = on; }

  // The menu button at the left of the title bar, opening the left panel.
  void setupDesktopNavigationItem();
  void onDesktopBarClick();

  // Shake hooks ("ZADeviceShakeBegan" / "ZADeviceShake" from the window).
  void addMotionRecognizerBeganWithAction(std::function<void()> action);
  void addMotionRecognizerWithAction(std::function<void()> action);
  void removeMotionRecognizer();

 protected:
  // Builds the root view; the base makes a plain 320 x 460 view.
  virtual ui::ViewRef loadView();

 private:
  std::optional<std::string> nibName_;
  Status displayStatus_ = kHidden;
  bool autoSetDespNavigationButton_ = true;
  bool shouldShowUGCMenu_ = false;
  std::shared_ptr<ZENavigationItem> navigationItem_;
  std::string uuid_;
  base::Value data_;
  ZENavigationController* context_ = nullptr;
  ui::ViewRef view_;
  base::ScopedObservation memoryWarning_;
  std::vector<base::ScopedObservation> motionObservations_;
};
