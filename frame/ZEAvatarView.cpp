#include "frame/ZEAvatarView.h"

#include "platform/base/ClassRegistry.h"

std::shared_ptr<ZEAvatarView> ZEAvatarView::make() {
  return base::ClassRegistry::createAs<ZEAvatarView>("ZAHeaderIconView");
}
