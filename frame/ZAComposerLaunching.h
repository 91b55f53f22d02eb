#pragma once

// How the floating create menu and other screens open a composer that another
// subsystem builds (the check-in flow, the voice composer): the composer's
// subsystem registers a launcher under the composer's class name
// ("ZACheckInController", "ZAAudioViewController"), and callers open it by that
// name. An unregistered name opens nothing.

#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace ui {
class ViewController;
}

class ZAComposerLaunching : public base::Object {
 public:
  // Presents the composer from `controller`. `arguments` carries what the caller
  // hands over: {"topicTitle", "checkTopic"} for the voice composer, {"topic"} (the
  // text to start with) for the record composer, {"text"} (the description) for the
  // photo upload composer (and {"act"}, the campaign it joins), {"appendText"} for the check-in flow.
  virtual void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                                     const base::Value& arguments) = 0;

  // Opens the composer registered under `className`; false when there is none or
  // no controller to present from.
  static bool launch(const std::string& className, const std::shared_ptr<ui::ViewController>& controller,
                     const base::Value& arguments = {});
};
