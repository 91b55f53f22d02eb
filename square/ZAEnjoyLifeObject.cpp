/*
 * Makes the entries of the enjoy-life list, either from one item of the server's answer or as the
 * fixed nearby entry.
 */
#include "square/ZAEnjoyLifeObject.h"

#include "frame/ScreenImages.h"

std::shared_ptr<ZAEnjoyLifeObject> ZAEnjoyLifeObject::convertJsonToObj(const ZEJson& json) {
  auto item = std::make_shared<ZAEnjoyLifeObject>();
  item->itemId = json.getStringForKey("id");
  item->icon = json.getStringForKey("icon");
  item->style = json.getStringForKey("style");
  item->name = json.getStringForKey("name");
  item->desc = json.getStringForKey("desc");
  item->url = json.getStringForKey("url");
  return item;
}

std::shared_ptr<ZAEnjoyLifeObject> ZAEnjoyLifeObject::nearbyEntry() {
  auto item = std::make_shared<ZAEnjoyLifeObject>();
  item->style = "local";
  item->url = "lbs";
  item->name = "附近";
  item->desc = "寻找附近与你共振的心灵…";
  // The entry has no icon address, so the picture is set here and nothing is left to download.
  item->iconImage = screen_images::image("class_btn_list_location@2x.png");
  return item;
}
