/*
 * Lays out grid rows of up to four people, drawing the avatar, name, online badge and, where the
 * subclass asks for it, a time. The flat list is first cut into rows of kPerRow; itemData then
 * receives one such row as an array. The subclasses differ only in the name key, the row height
 * and the time line passed to the constructor.
 */
#include "profile/ZAProfilePeopleModel2UI.h"

#include "core/ZAUtils_Time.h"
#include "feed/FeedElements.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "platform/base/ClassRegistry.h"
#include "profile/ZAAlbumPhotoListModel2UI.h"

TAVELO_REGISTER_CLASS(ZAProfileVisitorModel2UI);
TAVELO_REGISTER_CLASS(ZAProfileFriendModel2UI);

// The rows of the people grids add nothing to ZECell.
class ZAProfileVisitorCell : public ZECell {};
TAVELO_REGISTER_CLASS(ZAProfileVisitorCell);

using namespace FeedElements;

namespace {

constexpr int kAvatarStyle = 8;  // 65 points with a 1-point border

}  // namespace

// "uid", "type" and "gender" are copied as they came and left out when absent, so a reader can
// tell a missing value from 0. Name and logo are set in any case, as strings.
base::DictionaryRef ZAProfilePeopleModel2UI::userInfoOf(const ZEJson& person, const char* nameKey) {
  auto info = base::Dictionary::make();
  if (base::Value uid = person.getObjectForKey("uid"); !uid.isAbsent()) info->set("UNIVIEW_USER_UID", uid);
  info->set("UNIVIEW_USER_NAME", std::string(person.getStringForKey(nameKey)));
  info->set("UNIVIEW_USER_LOGO", std::string(person.getStringForKey("icon120")));
  if (base::Value type = person.getObjectForKey("type"); !type.isAbsent())
    info->set("UNIVIEW_USER_TYPE", type);
  if (base::Value gender = person.getObjectForKey("gender"); !gender.isAbsent())
    info->set("UNIVIEW_USER_GENDER", gender);
  return info;
}

base::ArrayRef ZAProfilePeopleModel2UI::groupedDataOfListData(const base::ArrayRef& list) {
  return ZAAlbumPhotoListModel2UI::groupRows(list, kPerRow, nullptr);
}

base::DictionaryRef ZAProfilePeopleModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                      bool onlyComputeHeight) {
  gfx::Size size{static_cast<double>(width), static_cast<double>(height_)};
  // The height is fixed per subclass, so a height query returns before a view is taken from the
  // cache or a text is laid out.
  if (onlyComputeHeight) return cellInfo(size);
  auto& fonts = ZATextCache::sharedInstance();
  auto list = base::Array::make();
  ZEJson row = ZEJson::jsonWithObject(item);
  // A row that is not an array counts as empty and still takes the full row height.
  int n = row.json().isArray() ? static_cast<int>(row.count()) : 0;
  double nameHeight = lineHeight(fonts.font15());
  for (int i = 0; i < n && i < kPerRow; ++i) {
    ZEJson person = row.getJsonForIndex(i);
    // Columns start at 8, 88, 168 and 248; the last 65-point avatar ends at 313, inside a
    // 320-point row.
    double x = 8 + 80 * i;
    auto info = userInfoOf(person, nameKey_);
    auto avatar = Uniview::getCachedUIView<ZAHeaderIconView>();
    avatar->setIconTypeFrameOriginAnchor(kAvatarStyle, {x, 10});
    avatar->setTouchEnable(true);
    avatar->setParam(touch(1, base::Value(info)));
    avatar->setImageWithURL(info->get("UNIVIEW_USER_LOGO"),
                            static_cast<int>(person.getLongLongForKey("gender")));
    addView(*list, avatar);
    addText(*list, std::string(info->get("UNIVIEW_USER_NAME").stringValue()), {x, 77, 59, nameHeight},
            {.font = fonts.font15(), .color = gfx::Color::hex(0x000000), .lineBreak = kTruncateTail});
    if (person.getLongLongForKey("online") != 0)
      addImage(*list, "friends_list_online_icon@2x.png", {x + 43, 74, 24, 24});
    if (showsTime_) {
      // The time stands right under the name, cut to a whole point: a name height of 18.4 gives
      // 95.4, so y is 95.
      double y = static_cast<int>(nameHeight + 77);
      addText(*list, ZAUtils_Time::convert2ShortTime(static_cast<double>(person.getLongLongForKey("time"))),
              {x, y, 63, lineHeight(fonts.font11())},
              {.font = fonts.font11(),
               .color = ZATextCache::colorB4B4B4(),
               .shadow = ZATextCache::colorTxtShadow(),
               .shadowOffset = {0, 1}});
    }
  }
  return cellInfo(size, list);
}
