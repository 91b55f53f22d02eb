/*
 * Makes avatar views through a replaceable function, so that callers needn't know the concrete
 * class.
 */
#include "frame/ZEAvatarView.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
std::function<std::shared_ptr<ZEAvatarView>()>& maker() {
  static base::Singleton<std::function<std::shared_ptr<ZEAvatarView>()>> slot;
  return *slot;
}
}  // namespace

std::shared_ptr<ZEAvatarView> ZEAvatarView::make() {
  // An installed maker has the last word: if it returns null, the registered class isn't tried.
  if (maker()) return maker()();
  return base::ClassRegistry::createAs<ZEAvatarView>("ZAHeaderIconView");
}

void ZEAvatarView::setMaker(std::function<std::shared_ptr<ZEAvatarView>()> m) { maker() = std::move(m); }
