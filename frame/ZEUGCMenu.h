#pragma once

// The floating create menu, as the screen frame sees it. The compose feature
// builds it as the class registered under "UGCMenuController" (deriving from
// this interface); the frame reaches it by that name only, so until that class
// exists every call here does nothing and the alpha reads 0.

#include <memory>

#include "platform/base/Object.h"

class ZEUGCMenu : public base::Object {
 public:
  virtual void show() {}
  virtual void setHide(bool /*hide*/, bool /*animated*/) {}
  virtual void setDelayHide() {}
  virtual void setMenuAlpha(float /*alpha*/) {}
  virtual float getMenuAlpha() const { return 0; }
  virtual void setMenuEnable(bool /*enable*/) {}

  // The one instance, created by name on first use and kept; null while no
  // class of that name is registered.
  static std::shared_ptr<ZEUGCMenu> sharedInstance();
  // Forgets the instance so the next use looks the name up again (tests).
  static void purgeSharedInstance();
};

// The calls the frame makes, each doing nothing without a menu.
namespace ugc_menu {
void show();
void setHide(bool hide, bool animated);
void setDelayHide();
float getMenuAlpha();
}  // namespace ugc_menu
