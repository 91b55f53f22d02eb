/*
 * Turns one feed item into the dictionary a feed row is drawn from. The item's kind, and for some
 * kinds its ntypename, selects a layout function, whose elements join the avatar's in one list
 * while its height sets the row and bubble sizes. The same path serves measuring and drawing: the
 * onlyComputeHeight flag is handed down to the layout, and the height pass leaves out the avatar
 * and the packing. An item without a layout still gives a row, with the avatar alone at the
 * minimum height.
 */
#include "feed/ZAFeedModel2UI.h"

#include <algorithm>

#include "core/FeedKind.h"
#include "core/ZAUtils_URL.h"
#include "feed/FeedElements.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAUtils_Dynamic.h"
#include "layout/PackedElements.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAFeedModel2UI);

using namespace FeedElements;

namespace {

using Layout = base::DictionaryRef (*)(const ZEJson&, ui::IndexPath, int, bool);

// The kinds table: the layout of an item, or none.
Layout layoutOf(const ZEJson& item) {
  switch (feedKindOf(item)) {
    case FeedKind::kNotice: {
      std::string name = item.getStringForKey("ntypename");
      if (name == "addfriend") return &ZAFeedModel2UI::addFriendData;
      if (name == "recommandfriend") return &ZAFeedModel2UI::recommendFriendData;
      if (name == "birthdaynotice") return &ZAFeedModel2UI::recommendBirthdayData;
      if (name == "updatelogo") return &ZAFeedModel2UI::modifyLogoData;
      return nullptr;
    }
    case FeedKind::kPhoto:
      return &ZAFeedModel2UI::photoData;
    case FeedKind::kDiary:
      return &ZAFeedModel2UI::dirayData;
    case FeedKind::kGroup:
      // A group item other than addgroup takes the team layout; that includes topicnews, whose
      // avatar placeAvatar treats apart.
      return item.getStringForKey("ntypename") == "addgroup" ? &ZAFeedModel2UI::joinTeamData
                                                             : &ZAFeedModel2UI::teamData;
    case FeedKind::kGift:
      return &ZAFeedModel2UI::giftData;
    case FeedKind::kRecord:
      return item.getStringForKey("ntypename") == "audio" ? &ZAFeedModel2UI::audioData
                                                          : &ZAFeedModel2UI::recordData;
    case FeedKind::kRepaste:
      return &ZAFeedModel2UI::repeastData;
    case FeedKind::kCheckIn:
      return &ZAFeedModel2UI::checkInData;
    case FeedKind::kForward: {
      // Read as a number here, not as a name as in the kinds above; parseFeedServiceName maps the
      // same two values, 1 and 6, to its texts for photo and album.
      std::int64_t sub = item.getLongLongForKey("ntypename");
      return sub == 1 || sub == 6 ? &ZAFeedModel2UI::repeatPhotoOrAlbumData : nullptr;
    }
    default:
      return nullptr;
  }
}

void placeAvatar(base::Array& list, const ZEJson& item, bool ownersFeed) {
  // The closure copies the item and the flag, because the view is made when the row is shown,
  // after this call has returned.
  addView(list, [item, ownersFeed] {
    auto avatar = Uniview::getCachedUIView<ZAHeaderIconView>();
    if (feedKindOf(item) == FeedKind::kGroup && item.getStringForKey("ntypename") == "topicnews") {
      // The group's picture. A user's own feed shows it as the owner's avatar would
      // stand (style 0, the address as sent); the home feed in its small group size.
      // Without a group there is neither a picture nor a page to open.
      ZEJson group = item.getJsonForKey("glist").getJsonForIndex(0);
      bool hasGroup = group.json().isDictionary();
      avatar->setIconTypeFrameOriginAnchor(ownersFeed ? 0 : 10, {8, 10});
      avatar->setOpaque(true);
      avatar->setTouchEnable(hasGroup);
      avatar->setParam(hasGroup ? touch(ZAFeedModel2UI::kTouchGroup, group.json()) : base::Value());
      std::string icon(group.getStringForKey("icon"));
      // If no sized address comes back, the empty string stands in for it.
      if (!ownersFeed) icon = ZAUtils_URL::imageUrlWithSize(icon, "s80x80").value_or("");
      avatar->setImageWithURL(hasGroup ? icon : std::string(), 0);
    } else {
      auto user = ZAUtils_Dynamic::feedUserInfoOfData(item);
      avatar->setIconTypeFrameOriginAnchor(0, {8, 10});
      // The tap needs a uid of at least 1, so an item without a usable author shows an avatar that
      // does nothing; the tap info is set in either case.
      avatar->setTouchEnable(!ownersFeed && base::Id::of(user->get(ZAUtils_Dynamic::kUserUid)).value() >= 1);
      avatar->setParam(touch(ZAFeedModel2UI::kTouchUser, user));
      avatar->setImageWithURL(user->get(ZAUtils_Dynamic::kUserLogo), 0);
    }
    return avatar;
  });
}

}  // namespace

// Applies layoutItem's defaults, a minimum height of 50 and the home feed's avatar rules.
base::DictionaryRef ZAFeedModel2UI::itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                                             bool onlyComputeHeight) {
  return layoutItem(ZEJson::jsonWithObject(item), indexPath, width, onlyComputeHeight);
}

base::DictionaryRef ZAFeedModel2UI::layoutItem(const ZEJson& item, ui::IndexPath indexPath, int width,
                                               bool onlyComputeHeight, int minHeight, bool ownersFeed) {
  auto elements = base::Array::make();
  if (!onlyComputeHeight) placeAvatar(*elements, item, ownersFeed);
  base::DictionaryRef kind;
  if (Layout layout = layoutOf(item)) kind = layout(item, indexPath, width, onlyComputeHeight);

  int h = minHeight;
  auto info = base::Dictionary::withCapacity(5);
  base::Value tap, urls;
  if (kind) {
    UniviewArray::combineRichTextElementGroupInfo(*elements, kind->get(kElements).arrayValue());
    // The height is clamped as a 64-bit value before the cast, so a huge or negative one can't
    // wrap when narrowed to int. With the default minimum, a kind height of 30 gives h 50, while
    // 230 stays 230.
    h = std::max(static_cast<int>(std::clamp<std::int64_t>(kind->get(kHeight).intValue(), 0, 1 << 30)),
                 minHeight);
    // Tap info and addresses have to be read before kind is released below.
    tap = kind->get(kUniviewInfo);
    urls = kind->get(kDownloadUrls);
    // The kind's own list lets go of the elements, so that only this list holds them.
    kind.reset();
  }
  // The height pass answers a list nobody shows; the drawing pass keeps its list
  // packed until a row shows it.
  if (onlyComputeHeight)
    info->set("elements", elements);
  else
    info->set("elements", PackedElements::pack(elements));
  elements.reset();
  // The bubble starts at y 10, so it is 10 shorter than the row: h 50 gives 266 by 40.
  UniviewValue::setSize(*info, kBubbleSize, {266, static_cast<double>(h - 10)});
  UniviewValue::setSize(*info, "size", {static_cast<double>(width), static_cast<double>(h)});
  // Both entries are left out when the layout gave none, so a reader has to expect them to be
  // missing.
  if (tap) info->set("univiewInfo", std::move(tap));
  if (urls) info->set("r", base::Dictionary::make({{"i", std::move(urls)}}));
  return info;
}

std::string ZAFeedModel2UI::parseFeedServiceName(const ZEJson& item) {
  // Follows layoutOf's cases, except that groups have a layout but no name and end in the empty
  // string.
  switch (feedKindOf(item)) {
    case FeedKind::kNotice: {
      std::string name = item.getStringForKey("ntypename");
      if (name == "addfriend") return "添加好友";
      if (name == "recommandfriend") return "推荐好友";
      if (name == "birthdaynotice") return "生日提醒";
      if (name == "updatelogo") return "头像";
      return {};
    }
    case FeedKind::kPhoto:
      return "照片";
    case FeedKind::kDiary:
      return "日记";
    case FeedKind::kGift:
      return "礼物";
    case FeedKind::kRecord:
      return "记录";
    case FeedKind::kRepaste:
      return "转帖";
    case FeedKind::kCheckIn:
      return "签到";
    case FeedKind::kForward: {
      std::int64_t sub = item.getLongLongForKey("ntypename");
      return sub == 1 ? "照片" : (sub == 6 ? "专辑" : "");
    }
    default:
      return {};
  }
}
