#pragma once

// One entry of the enjoy-life list: what a tap opens is chosen by `style`
// ("local" the nearby screen, "1" the in-app browser, "0" the square web page).

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "platform/gfx/Image.h"

struct ZAEnjoyLifeObject {
  std::string itemId, icon, style, name, desc, url;
  gfx::Image iconImage;  // the fixed nearby entry's own picture

  // "id", "icon", "style", "name", "desc", "url"; missing values are empty and
  // numbers their decimal text.
  static std::shared_ptr<ZAEnjoyLifeObject> convertJsonToObj(const ZEJson& json);
  // The first entry of the list, always there: the nearby screen.
  static std::shared_ptr<ZAEnjoyLifeObject> nearbyEntry();
};
