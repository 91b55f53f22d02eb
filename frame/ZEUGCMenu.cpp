#include "frame/ZEUGCMenu.h"

#include "platform/base/ClassRegistry.h"

namespace {
std::shared_ptr<ZEUGCMenu>& instance() {
  static std::shared_ptr<ZEUGCMenu> menu;
  return menu;
}
}  // namespace

std::shared_ptr<ZEUGCMenu> ZEUGCMenu::sharedInstance() {
  auto& menu = instance();
  if (!menu) menu = base::ClassRegistry::createAs<ZEUGCMenu>("UGCMenuController");
  return menu;
}

void ZEUGCMenu::purgeSharedInstance() { instance().reset(); }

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
