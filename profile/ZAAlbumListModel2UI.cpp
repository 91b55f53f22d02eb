/*
 * Lays out one album row as a list of views: cover, optional icon, title line, time line. A call
 * that only wants the height returns before a view is made. The icon comes from iconOf, where the
 * title is looked at before the privacy value, and the same two titles decide in itemData whether
 * the title line moves right.
 */
#include "profile/ZAAlbumListModel2UI.h"

#include "core/ZEJson.h"
#include "feed/FeedElements.h"
#include "feed/ZATextCache.h"
#include "frame/ZACommonSampleImageView.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAAlbumListModel2UI);

using namespace FeedElements;

namespace {

// Both names are matched against the whole title, so an album called "手机相册2" is an ordinary one.
constexpr const char* kPhoneAlbum = "手机相册";
constexpr const char* kCheckInAlbum = "签到专辑";

}  // namespace

const char* ZAAlbumListModel2UI::privacyIcon(std::int64_t privacy) {
  switch (privacy) {
    case 1:
      return "profile_album_icon_friendsvisible@2x.png";
    case 2:
      return "profile_album_icon_passwords@2x.png";
    case 3:
      return "profile_album_icon_locked@2x.png";
    default:
      return nullptr;
  }
}

std::string ZAAlbumListModel2UI::iconOf(const ZEJson& album) {
  std::string title(album.getStringForKey("title"));
  // The title wins over the privacy: a "手机相册" album with privacy 2 gets the phone picture, not the
  // password one.
  if (title == kPhoneAlbum) return "profile_album_icon_phonealbum@2x.png";
  if (title == kCheckInAlbum) return "profile_album_icon_sign@2x.png";
  const char* icon = privacyIcon(album.getLongLongForKey("privacy"));
  // A std::string must not be built from a null pointer, so no picture becomes "".
  return icon ? icon : "";
}

base::DictionaryRef ZAAlbumListModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                  bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), kHeight};
  if (onlyComputeHeight) return cellInfo(size, nullptr, item);
  ZEJson album = ZEJson::jsonWithObject(item);
  auto& fonts = ZATextCache::sharedInstance();
  auto list = base::Array::make();

  // The view may come back from an earlier row with its picture, so each of the three cases below
  // sets a new one.
  auto cover = Uniview::getCachedUIView<ZACommonSampleImageView>();
  cover->setFrame({6, 3, 49, 49});
  std::int64_t privacy = album.getLongLongForKey("privacy");
  const base::Value& coverUrl = album.getObjectForKey("coverpic130");
  // An application picture first drops whatever the reused view was loading.
  auto showResource = [&](const char* name) {
    cover->setImageUrl("", gfx::Image());
    cover->setImage(bundleImage(name));
  };
  // This case comes first so that a password album hides its cover even when "coverpic130" is
  // filled. The row does not know the owner, so the own list shows the password picture as well.
  if (privacy == 2) {
    showResource("profile_album_photo_passwordaccess@2x.png");
  } else if (coverUrl.isString() && !coverUrl.stringValue().empty()) {
    cover->setImageUrl(std::string(coverUrl.stringValue()), gfx::Image());
  } else {
    showResource("global_no_avatar@2x.png");
  }
  addView(*list, cover);

  // A kind or privacy icon moves the title right; an unknown privacy keeps the
  // room without a picture.
  std::string title(album.getStringForKey("title"));
  bool named = title == kPhoneAlbum || title == kCheckInAlbum;
  double titleX = 60;
  // An ordinary title with privacy 0 starts at x 60; with privacy 3 the lock is drawn at 60 and
  // the title starts at 80; with privacy 7 nothing is drawn and the title still starts at 80.
  if (named || privacy != 0) {
    if (std::string icon = iconOf(album); !icon.empty()) addImage(*list, icon, {60, 6, 23, 23});
    titleX = 80;
  }
  addText(*list, title + "(" + std::to_string(album.getCountForKey("picnum")) + ")",
          {titleX, 8, 230, lineHeight(fonts.font15())},
          {.font = fonts.font15(), .color = ZATextCache::color333333(), .lineBreak = kTruncateTail});
  addText(*list, std::string(album.getStringForKey("mtime")) + "更新",
          {60, 31, 230, lineHeight(fonts.font12())},
          {.font = fonts.font12(),
           .color = ZATextCache::colorB4B4B4(),
           .shadow = ZATextCache::colorTxtShadow(),
           .shadowOffset = {0, 1}});
  return cellInfo(size, list, item);
}
