#pragma once

// What the screen frame asks of the application shell and its side-panel
// container. The shell installs itself when it starts; until then (and in a
// process without a shell) every call does nothing and the queries answer
// "nothing there".

#include <memory>
#include <string>

#include "platform/base/Value.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class ZENavigationController;

class ZEFrameShell {
 public:
  // Side-panel container states; 4 means the cover panel is open.
  static constexpr int kStateCoverOpen = 4;

  virtual ~ZEFrameShell() = default;

  virtual void setAllowLeftSwipe(bool) {}
  virtual void setAllowRightSwipe(bool) {}
  virtual void setAllowCoverSwipe(bool) {}
  virtual void setCoverPanelHidden(bool /*hidden*/, bool /*animated*/) {}
  virtual int sidePanelState() const { return 0; }
  virtual std::shared_ptr<ZENavigationController> mainNavigationController() const { return {}; }
  virtual std::shared_ptr<ZENavigationController> squareNavigationController() const { return {}; }
  // The view into which the floating create menu goes.
  virtual std::shared_ptr<ui::View> sidePanelView() const { return {}; }
  virtual void showLeftNaviationController() {}
  // Slides the centre aside to show the right panel (the square).
  virtual void showRightPanelAnimated(bool /*animated*/) {}
  // Marks a row of the left menu as the current one.
  virtual void setMenuItemSelected(int /*row*/, int /*section*/) {}
  // Replaces the main screen: the main stack is emptied and the widget pushed.
  virtual void pushMainWidget(const std::string& /*uuid*/, const base::Value& /*data*/) {}
  // Shows a widget on the cover panel's stack (emptied first) and opens the panel.
  virtual void pushCoverWidget(const std::string& /*uuid*/, const base::Value& /*data*/, bool /*animated*/) {}
  // The centre container, over which application-wide screens (the outbox) are presented.
  virtual std::shared_ptr<ui::ViewController> containerControllr() const { return {}; }
  // Puts the main containers back to the window's size (after a full-screen camera).
  virtual void resetContainerFrame() {}
  // Signs the user out as the shell does (the settings screen's logout).
  virtual void requestLogout() {}

  // The push device token's text (empty before the platform gave one).
  virtual std::string pushTokenString() const { return {}; }
  // The page curl that takes the login screens away after an account login.
  virtual void animationForLogined() {}

  // The installed shell, or a shell that does nothing.
  static ZEFrameShell& shared();
  static void install(std::shared_ptr<ZEFrameShell> shell);
};
