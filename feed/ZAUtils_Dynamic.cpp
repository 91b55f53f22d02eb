/*
 * Reduces a feed item's JSON to an author dictionary and a summary of its object, owner and
 * source. kindOf() picks the id field and category by the item's ntype, and
 * parseFeedTypeMetaData() combines that with the author under the public keys. An item that
 * forwards nothing counts as its own source, so its source entries repeat the object's.
 */
#include "feed/ZAUtils_Dynamic.h"

#include <string>

#include "core/FeedKind.h"
#include "platform/base/StringNumber.h"

namespace {

// A value as the server sent it; absent for a missing key or JSON null.
base::Value asSent(const ZEJson& json, std::string_view key) {
  // The value keeps the type it was sent with. Callers test the result as a condition and leave
  // the key out when it is absent.
  base::Value v = json.getObjectForKey(key);
  if (v.isNull()) return {};
  return v;
}

// The user of the first segment of a segment array when it is a user segment.
base::DictionaryRef firstSegmentUser(const ZEJson& segments) {
  // Null means there is no user segment, and the summary then omits the source user. A user
  // segment without "uid" gives an empty dictionary instead, which is still written.
  if (segments.count() == 0) return nullptr;
  ZEJson first = segments.getJsonForIndex(0);
  if (first.getIntForKey("t") != 2) return nullptr;
  return ZAUtils_Dynamic::userInfoOfUserObject(first.getJsonForKey("c"));
}

// The parts of the summary that depend on the item's kind. The source id, user and category are
// read only when forwards is true; sourceAppid is written in both cases.
struct Kind {
  base::Value objectId;
  std::string category;
  bool forwards = false;
  base::Value sourceId;
  base::DictionaryRef sourceUser;
  std::string sourceCategory;
  std::int64_t sourceAppid = 0;
};

Kind kindOf(const ZEJson& item) {
  Kind k;
  std::int64_t ntype = item.getLongLongForKey("ntype");
  // The item's own type is the default source type. Notices reset it to 0, and forwarded photos
  // and albums replace it below. An unlisted type keeps it, with no object id and an empty
  // category.
  k.sourceAppid = ntype;
  switch (static_cast<FeedKind>(ntype)) {
    case FeedKind::kNotice: {
      // Here "ntypename" is a word, while forwards read the same key as a number. An unknown word
      // leaves the category empty.
      std::string name = item.getStringForKey("ntypename");
      if (name == "addfriend")
        k.category = "添加好友";
      else if (name == "recommandfriend")
        k.category = "推荐好友";
      else if (name == "birthdaynotice")
        k.category = "生日提醒";
      else if (name == "updatelogo")
        k.category = "头像";
      k.sourceAppid = 0;
      break;
    }
    case FeedKind::kPhoto:
      k.objectId = asSent(item, "id");
      k.category = "照片";
      break;
    case FeedKind::kDiary:
      k.objectId = asSent(item, "id");
      k.category = "日记";
      break;
    case FeedKind::kGroup:
      k.objectId = asSent(item, "topic_id");
      k.category = "发言";
      break;
    case FeedKind::kGift:
      k.category = "礼物";
      break;
    case FeedKind::kRecord: {
      k.objectId = asSent(item, "rid");
      k.category = "记录";
      // Only a record with "sub_info" is a forward. Its source is a record too, so sourceAppid
      // keeps the item's type.
      if (item.haveJsonValueForKey("sub_info")) {
        ZEJson sub = item.getJsonForKey("sub_info");
        k.forwards = true;
        k.sourceId = asSent(sub, "rid");
        k.sourceUser = firstSegmentUser(sub.getJsonForKey("intro"));
        k.sourceCategory = "记录";
      }
      break;
    }
    case FeedKind::kRepaste:
      k.category = "转帖";
      break;
    case FeedKind::kCheckIn:
      k.objectId = asSent(item, "id");
      k.category = "签到";
      break;
    case FeedKind::kGridDiary:
      // The id sits one level down and is read as text, unlike the other kinds, which keep the
      // type sent.
      k.objectId = item.getJsonForKey("diray").getStringForKey("did");
      k.category = "九宫格日记";
      break;
    case FeedKind::kForward: {
      k.objectId = asSent(item, "id");
      k.category = "转发";
      k.forwards = true;
      std::int64_t sub = item.getLongLongForKey("ntypename");
      ZEJson first = item.getJsonForKey("imglist").getJsonForIndex(0);
      // For sub 1 the source id is the first image's "pid" and sourceAppid becomes 1; for sub 6
      // they are "albumid" and 6. With any other number the item still counts as a forward, but
      // has no source id or user and an empty source category.
      if (sub == 1 || sub == 6) {
        k.sourceId = asSent(first, sub == 1 ? "pid" : "albumid");
        k.sourceUser = firstSegmentUser(item.getJsonForKey("sub_title"));
        k.sourceCategory = sub == 1 ? "照片" : "专辑";
        k.sourceAppid = sub;
      }
      break;
    }
    default:
      break;
  }
  return k;
}

}  // namespace

base::DictionaryRef ZAUtils_Dynamic::feedUserInfoOfData(const ZEJson& item) {
  // A missing "fuid" drops only the uid key; name and logo are set regardless, unlike in
  // userInfoOfUserObject().
  auto user = base::Dictionary::make();
  if (auto uid = asSent(item, "fuid")) user->set(kUserUid, uid);
  user->set(kUserName, item.getStringForKey("fname"));
  user->set(kUserLogo, item.getStringForKey("flogo"));
  if (auto type = asSent(item, "fstar")) user->set(kUserType, type);
  return user;
}

base::DictionaryRef ZAUtils_Dynamic::userInfoOfUserObject(const ZEJson& user) {
  auto info = base::Dictionary::make();
  base::Value uid = asSent(user, "uid");
  if (!uid) return info;
  info->set(kUserUid, uid);
  info->set(kUserName, user.getStringForKey("name"));
  info->set(kUserLogo, user.getStringForKey("logo"));
  if (auto type = asSent(user, "type")) info->set(kUserType, type);
  return info;
}

base::DictionaryRef ZAUtils_Dynamic::parseFeedTypeMetaData(const ZEJson& item) {
  base::DictionaryRef user;
  if (feedKindOf(item) == FeedKind::kGroup) {
    // A group item's owner is read without the account kind.
    user = base::Dictionary::make();
    // Without an owner id the whole dictionary stays empty, name and logo included.
    if (auto uid = asSent(item, "fuid")) {
      user->set(kUserUid, uid);
      user->set(kUserName, item.getStringForKey("fname"));
      user->set(kUserLogo, item.getStringForKey("flogo"));
    }
  } else {
    user = feedUserInfoOfData(item);
  }
  Kind k = kindOf(item);
  auto summary = base::Dictionary::make();
  if (k.objectId) summary->set(kObjectId, k.objectId);
  summary->set(kObjectUserInfo, user);
  summary->set(kCategoryName, k.category);
  if (k.forwards) {
    if (k.sourceId) summary->set(kSourceObjectId, k.sourceId);
    if (k.sourceUser) summary->set(kSourceUserInfo, k.sourceUser);
    summary->set(kSourceCategoryName, k.sourceCategory);
  } else {
    if (k.objectId) summary->set(kSourceObjectId, k.objectId);
    summary->set(kSourceUserInfo, user);
    summary->set(kSourceCategoryName, k.category);
  }
  // Narrowed to 32 bits before it is stored in the wider type, so 4294967297 would be written as
  // 1.
  summary->set(kSourceAppid, static_cast<long long>(static_cast<std::int32_t>(k.sourceAppid)));
  return summary;
}
