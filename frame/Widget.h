#pragma once

// Every screen that lives on a widget stack answers this protocol; in practice
// it derives from ZEBaseViewController. The optional operations have empty
// defaults (widgetWillShow answers YES), which is what "not answered" does.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/ui/View.h"

class ZENavigationController;
class ZENavigationItem;

class Widget : public base::Object {
 public:
  // Display statuses of a widget (and of a stack); Widget::kShown and the others
  // name them directly.
  enum class Status : int { kAppearing = 0, kShown = 1, kDisappearing = 2, kHidden = 3 };
  using enum Status;

  // The registry calls this right after creating a widget by class name.
  virtual void initWithNibName(const std::optional<std::string>& /*nibName*/) {}

  virtual const std::string& uuid() const = 0;
  virtual void setUuid(std::string uuid) = 0;
  // The stack that holds the widget; not owned (the stack clears it after a pop).
  virtual ZENavigationController* context() const = 0;
  virtual void setContext(ZENavigationController* context) = 0;
  virtual const base::Value& data() const = 0;
  virtual void setData(base::Value data) = 0;

  virtual Status status() const = 0;
  virtual void setStatus(Status status) = 0;
  virtual ui::ViewRef view() = 0;
  virtual std::shared_ptr<ZENavigationItem> navigationItem() = 0;

  virtual bool widgetWillShow(bool /*animated*/) { return true; }
  virtual void widgetDidPush(bool /*animated*/) {}
  virtual void widgetWillAppear() {}
  virtual void widgetDidAppear() {}
  virtual void widgetWillDisAppear() {}
  virtual void widgetDidDisAppear() {}
  virtual void widgetDidPop() {}
  // Declared for screens; nothing calls them.
  virtual void widgetDeviceOrientation(int /*to*/, int /*from*/) {}
  virtual void widgetDeviceOrientationChanged(int /*orientation*/) {}
  virtual void widgetDidShake() {}

  // Escape and the mouse's back button (ui::View::backOrCancel): answers whether
  // the screen took the request itself. A screen whose back does more than the
  // stack's back button answers with that action; the stack goes back otherwise.
  virtual bool backOrCancel() { return false; }
};

using WidgetRef = std::shared_ptr<Widget>;
