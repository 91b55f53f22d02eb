/*
 * Has the class registry make a launcher by name and hands it the controller and arguments; true
 * means the launcher was called, not that it presented anything.
 */
#include "frame/ZAComposerLaunching.h"

#include "platform/base/ClassRegistry.h"

bool ZAComposerLaunching::launch(const std::string& className,
                                 const std::shared_ptr<ui::ViewController>& controller,
                                 const base::Value& arguments) {
  if (!controller) return false;
  auto launcher = base::ClassRegistry::createAs<ZAComposerLaunching>(className);
  if (!launcher) return false;
  launcher->presentFromController(controller, arguments);
  return true;
}
