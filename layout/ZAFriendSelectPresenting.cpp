/*
 * Finds the friend picker by its registered name and presents it.
 */
#include "layout/ZAFriendSelectPresenting.h"

#include "platform/base/ClassRegistry.h"
#include "platform/ui/ViewController.h"

bool ZAFriendSelectPresenting::open(const std::shared_ptr<ui::ViewController>& controller,
                                    std::weak_ptr<ZAFriendSelectDelegate> delegate,
                                    std::vector<std::string> withOut, int maxNum) {
  if (!controller) return false;
  auto picker = base::ClassRegistry::createAs<ZAFriendSelectPresenting>(kClassName);
  if (!picker) return false;
  if (!picker->presentFromController(controller, std::move(withOut), maxNum)) return false;
  // Set only once the picker is presented, so a failed attempt leaves the shared picker's earlier
  // delegate in place.
  picker->setDelegate(std::move(delegate));
  return true;
}
