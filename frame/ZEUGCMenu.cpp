/*
 * Keeps one menu in a slot that lives as long as the program, fills it through the class registry
 * on demand, and sends the free functions through it with a null check each time.
 */
#include "frame/ZEUGCMenu.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
base::SharedSlot<ZEUGCMenu>& instance() {
  static base::Singleton<base::SharedSlot<ZEUGCMenu>> menu;
  return *menu;
}
}  // namespace

std::shared_ptr<ZEUGCMenu> ZEUGCMenu::sharedInstance() {
  return instance().get([] { return base::ClassRegistry::createAs<ZEUGCMenu>("UGCMenuController"); });
}

// Anyone still holding the shared pointer keeps the old menu alive.
void ZEUGCMenu::purgeSharedInstance() { instance().take(); }

namespace ugc_menu {
void show() {
  if (auto m = ZEUGCMenu::sharedInstance()) m->show();
}
void setHide(bool hide, bool animated) {
  if (auto m = ZEUGCMenu::sharedInstance()) m->setHide(hide, animated);
}
void setDelayHide() {
  if (auto m = ZEUGCMenu::sharedInstance()) m->setDelayHide();
}
float getMenuAlpha() {
  auto m = ZEUGCMenu::sharedInstance();
  return m ? m->getMenuAlpha() : 0.0f;
}
}  // namespace ugc_menu
