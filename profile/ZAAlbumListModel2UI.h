#pragma once

// One album row (56 points high): the cover (the password picture for a password
// album, the default picture without a cover), a kind or privacy icon, "title(picnum)"
// and "<mtime>更新"; the row's tap info is the album.

#include <cstdint>
#include <string>

#include "core/ZEJson.h"
#include "layout/ZEModel2UI.h"

class ZAAlbumListModel2UI : public ZEModel2UI {
 public:
  static constexpr int kHeight = 56;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
  // The icon of an album row, "" for none.
  static std::string iconOf(const ZEJson& album);
  // The picture of a "privacy" value on album and diary rows (1 friends only, 2 a
  // password, 3 locked); nullptr for any other value.
  static const char* privacyIcon(std::int64_t privacy);
};
