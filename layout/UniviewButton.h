#pragma once

// A ready-made tappable button for "UNView" elements: it carries its tap info and
// tells the element-tree view that placed it when it is tapped.

#include "layout/UniviewProtocols.h"
#include "platform/ui/Button.h"

class UniviewButton : public ui::Button, public UniviewParamClickable, public UnivewViewRevoke {
 public:
  UniviewButton();
  explicit UniviewButton(const gfx::Rect& frame);

  const base::Value& param() const override { return param_; }
  void setParam(base::Value param) { param_ = std::move(param); }

  void setTouchDelegate(TouchHandler handler) override;
  // Resets the title and the images of every state; the tap registration stays.
  void viewRevoked() override;

  // The touch-up-inside action: the handler hears of the tap.
  void clicked();

 private:
  void registerClick();
  base::Value param_;
  TouchHandler handler_;
};
