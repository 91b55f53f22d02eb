#pragma once

// The avatar view used across all screens, as the screen frame sees it. The feed
// builds the avatar; start-up installs the maker that wraps it, and without one
// the class registered under "ZAHeaderIconView" is made by name. With neither
// there is no avatar view and make() answers null.

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

class ZEAvatarView : public ui::View {
 public:
  using ui::View::View;

  // Fades a first picture in or not.
  virtual void setUseAnimation(bool /*on*/) {}
  // Sets the style and its size, placing the frame origin at the anchor shifted by the style's border.
  virtual void setIconType(int /*type*/, gfx::Point /*frameOriginAnchor*/) {}
  // The user's avatar; the default picture of the sex when the URL is empty.
  virtual void setImageWithURL(const std::string& /*url*/, int /*sex*/) {}
  virtual void setTouchEnable(bool /*on*/) {}
  // A tap on the avatar calls the action with the avatar view.
  virtual void setTouchDelegate(std::function<void(ZEAvatarView&)> /*action*/) {}

  static std::shared_ptr<ZEAvatarView> make();
  // Start-up's maker (nullptr: back to the name).
  static void setMaker(std::function<std::shared_ptr<ZEAvatarView>()> maker);
};
