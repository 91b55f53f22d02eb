/*
 * Turns a message item into the id of a screen and the dictionary that screen opens with.
 * objectTarget branches on the item's "appid" and hands over to a builder for that object type;
 * the photo, diary, album and repaste builders then branch on "mctype" to settle whose object it
 * is. The builders read the nested "source" and "source2" objects and share the small helpers that
 * shape user, photo, diary and repaste data. groupTopicTarget and groupTarget are separate entry
 * points that look at neither field. Most of the code only reads, but a feed item is changed in
 * place by useLargeThumbnails before its JSON is handed on.
 */
#include "messages/MessageCenterTargets.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "friends/ZAFriendDataManager.h"
#include "messages/MessageKinds.h"
#include "platform/base/StringNumber.h"

namespace message_center_targets {

namespace {

namespace mk = message_kinds;

// Keys of the album screen's opening data. albumTarget and forwardTarget both fill all four:
// kAlbumUser with a user() dictionary, kAlbumFuid with a number, kAlbumId and kAlbumTitle with
// text.
constexpr const char* kAlbumUser = "kProfileAlbumPhotoList_User";
constexpr const char* kAlbumFuid = "kProfileAlbumPhotoList_Int64_Fuid";
constexpr const char* kAlbumId = "kProfileAlbumPhotoList_Int64_AlbumId";
constexpr const char* kAlbumTitle = "kProfileAlbumPhotoList_Str_AlbumTitle";

// The signed-in user's details as plain strings; a detail that isn't known is empty.
struct Me {
  std::string uid, name, logo120;
};

// The uid is read apart from the user information, so it can be set while the name and logo are
// still empty.
Me me() {
  Me out;
  out.uid = ZAConfigs::sharedInstance().uid().value_or("");
  if (auto info = ZAConfigs::sharedInstance().myUserInfo()) {
    out.name = info->name().value_or("");
    out.logo120 = info->logoWidth120Url().value_or("");
  }
  return out;
}

// Returns an owned copy, so the result outlives a temporary argument, as in text(friendOf(id),
// "fname").
std::string text(const ZEJson& json, const char* key) { return std::string(json.getStringForKey(key)); }

// Whether the item holds an object under the key (a missing one reads as empty).
bool has(const ZEJson& item, const char* key) { return item.getObjectForKey(key).isDictionary(); }

// The owner entry that the photo and album screens share. All three arguments are strings, so
// swapping two of them still compiles: the order is name, uid, logo.
base::Value user(const std::string& name, const std::string& uid, const std::string& logo) {
  return base::Dictionary::make(
      {{"UNIVIEW_USER_NAME", name}, {"UNIVIEW_USER_UID", uid}, {"UNIVIEW_USER_LOGO", logo}});
}

// The friend record of `uid` when the friend list or the user store has it.
ZEJson friendOf(const std::string& uid) {
  // Text that isn't a number and the id 0 give an empty object without asking the friend manager.
  // Callers recognise a miss by an empty "fname".
  auto id = base::parseInt64(uid);
  if (!id || *id == 0) return {};
  return ZEJson::jsonWithObject(ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(*id));
}

// Builds the photo screen's data for a message item. The album id and title are each taken from
// "source2" first and from "source" when empty, independently of each other: with albumid "7" but
// no title in source2, and the title "Trip" in source, the result is 7 and Trip.
base::Value photoData(const ZEJson& item, const ZEJson& source, const ZEJson& source2, base::Value who,
                      base::Value photos) {
  std::string album = text(source2, "albumid");
  if (album.empty()) album = text(source, "albumid");
  std::string albumName = text(source2, "albumtitle");
  if (albumName.empty()) albumName = text(source, "albumtitle");
  return base::Dictionary::make({{"msgid", static_cast<long long>(item.getLongLongForKey("id"))},
                                 {"index", "0"},
                                 {"albumid", album},
                                 {"albumname", albumName},
                                 {"photos", std::move(photos)},
                                 {"canForward", true},
                                 {"needRefresh", "1"},
                                 {"user", std::move(who)}});
}

// A one-element list holding the message item itself, not its "source"; the photo screen gets it
// as its "photos".
base::Value onlyItem(const ZEJson& item) { return base::Array::make({item.json()}); }

// Decides whose photo it is, and so which "user" goes along: the signed-in user for kComment and
// kOnMine, the owner named in "source2" for kCommentReply, and the item's own "fname" fields for
// the rest. It gives a target for every mctype, which is why it returns no optional.
Target photoTarget(const ZEJson& item, int mctype) {
  const ZEJson& source = item.getJsonForKey("source");
  const ZEJson& source2 = item.getJsonForKey("source2");
  if (mctype == mk::kComment || mctype == mk::kOnMine) {
    const Me m = me();
    return {"ZAPhotoFinalController",
            photoData(item, source, source2, user(m.name, m.uid, m.logo120), onlyItem(item))};
  }
  if (mctype == mk::kCommentReply) {
    const std::string uid = text(source2, "uid");
    ZEJson f = friendOf(uid);
    const std::string name = text(f, "fname");
    // A known friend supplies the name and logo, and the item itself serves as the photo.
    if (!name.empty())
      return {"ZAPhotoFinalController",
              photoData(item, source, source2, user(name, uid, text(f, "flogo_120")), onlyItem(item))};
    // Without a friend name only ids are left: the owner's uid now comes from "source" instead of
    // "source2", the name and logo stay empty, and the photo is reduced to its "pid".
    return {"ZAPhotoFinalController",
            photoData(item, source, source2, user("", text(source, "uid"), ""),
                      base::Array::make({base::Dictionary::make({{"pid", text(source, "pid")}})}))};
  }
  return {"ZAPhotoFinalController",
          photoData(item, source, source2,
                    user(text(item, "fname"), text(item, "fuid"), text(item, "flogo_120")), onlyItem(item))};
}

// Takes the owner's name and makes the title here, so "Ann" becomes "Ann的日记". repaste() differs in
// that it expects a finished title.
base::Value diary(const std::string& id, const std::string& fuid, const std::string& ownerName) {
  return base::Dictionary::make({{"diaryId", id}, {"fuid", fuid}, {"diaryTitle", ownerName + "的日记"}});
}

base::Value repaste(const std::string& id, const std::string& title, const std::string& fuid) {
  return base::Dictionary::make({{"repasteId", id}, {"repasteTitle", title}, {"fuid", fuid}});
}

std::optional<Target> diaryTarget(const ZEJson& item, int mctype) {
  const ZEJson& source = item.getJsonForKey("source");
  const bool hasSource = has(item, "source");
  const Me m = me();
  // For a comment the item's own "id" is the diary's id; for kOnMine it is the "rid" of "source".
  if (mctype == mk::kComment) return Target{"ZADetailViewController", diary(text(item, "id"), m.uid, m.name)};
  if (mctype == mk::kOnMine)
    return Target{"ZADetailViewController", diary(text(source, "rid"), m.uid, m.name)};
  // From here on only kCommentReply is left.
  if (mctype != mk::kCommentReply) return std::nullopt;
  std::string name = text(item, "fname");
  if (hasSource) {
    // With a "source", its uid names the diary's owner, so the friend record's name is preferred;
    // the item's "fname" stays when the look-up finds none.
    const std::string found = text(friendOf(text(source, "uid")), "fname");
    if (!found.empty()) name = found;
  }
  // The id and the owner must come from the same object: "did" and "uid" of "source" when there is
  // one, otherwise "id" and "fuid" of the item.
  return Target{
      "ZADetailViewController",
      diary(hasSource ? text(source, "did") : text(item, "id"),
            hasSource ? text(source, "uid") : std::to_string(item.getLongLongForKey("fuid")), name)};
}

std::optional<Target> albumTarget(const ZEJson& item, int mctype) {
  const ZEJson& source = item.getJsonForKey("source");
  const Me m = me();
  // These values are the kComment case as it stands; the branches below overwrite only what
  // differs for the other kinds.
  auto data = base::Dictionary::make({{kAlbumUser, user(text(item, "oname"), text(item, "ouid"), m.logo120)},
                                      {kAlbumFuid, static_cast<long long>(ZEBaseData::signedInUid())},
                                      {kAlbumId, text(item, "id")},
                                      {kAlbumTitle, text(item, "appname")}});
  if (mctype == mk::kCommentReply) {
    // A reply keeps the item's id and title but belongs to the item's "fuid" rather than to the
    // signed-in user.
    data->set(kAlbumFuid, static_cast<long long>(item.getLongLongForKey("fuid")));
  } else if (mctype == mk::kOnMine) {
    // The owner stays the signed-in user, while the album itself is described by "source".
    data->set(kAlbumId, text(source, "rid"));
    data->set(kAlbumTitle, text(source, "title"));
  } else if (mctype != mk::kComment) {
    return std::nullopt;
  }
  return Target{"ZAAlbumPhotoListController", data};
}

// The repaste's id sits in a different place by kind: "urpid" of "source" for kComment and
// kCommentReply, "urpid" of "source2" for kPlainNotice, and "rid" of "source" for kOnMine.
std::optional<Target> repasteTarget(const ZEJson& item, int mctype) {
  const ZEJson& source = item.getJsonForKey("source");
  const Me m = me();
  switch (mctype) {
    case mk::kComment:
      return Target{"ZADetailViewController", repaste(text(source, "urpid"), "我的转帖", m.uid)};
    case mk::kCommentReply: {
      std::string fuid = text(item, "fuid");
      std::string name = text(item, "fname");
      // The item's "fuid" and "fname" are only starting values. A "source" replaces the uid
      // outright, but the name only when the friend look-up finds one.
      if (has(item, "source")) {
        fuid = text(source, "uid");
        const std::string found = text(friendOf(fuid), "fname");
        if (!found.empty()) name = found;
      }
      return Target{"ZADetailViewController", repaste(text(source, "urpid"), name + "的转帖", fuid)};
    }
    case mk::kPlainNotice: {
      // A plain notice takes both the id and the owner from "source2", not from the signed-in
      // user.
      const ZEJson& source2 = item.getJsonForKey("source2");
      return Target{"ZADetailViewController",
                    repaste(text(source2, "urpid"), "我的转帖", text(source2, "fuid"))};
    }
    case mk::kOnMine:
      return Target{"ZADetailViewController", repaste(text(source, "rid"), "我的转帖", m.uid)};
    default:
      return std::nullopt;
  }
}

Target feedItemTarget(const ZEJson& source2) {
  // The pictures are swapped before the JSON is taken, so the screen opens with the large one.
  useLargeThumbnails(source2);
  return {"ZACommonFinalController", source2.json()};
}

// A forwarded photo, album or diary; a forwarded check-in comes as a feed item.
std::optional<Target> forwardTarget(const ZEJson& item) {
  const ZEJson& source = item.getJsonForKey("source");
  // Without a "source" there is one case left: a "source2" whose "ntype" equals kFeedItemApp, an
  // app id constant that is compared with an "ntype" here.
  if (!has(item, "source")) {
    const ZEJson& source2 = item.getJsonForKey("source2");
    if (has(item, "source2") && source2.getIntForKey("ntype") == mk::kFeedItemApp)
      return feedItemTarget(source2);
    return std::nullopt;
  }
  const Me m = me();
  const base::Value owner = user(text(item, "oname"), text(item, "ouid"), m.logo120);
  // The forwarded object's type is the app id of its kind.
  switch (source.getIntForKey("type")) {
    case mk::kPhotoApp:
      // Like photoData, but without "msgid" and with the album fields read from "source" alone.
      return Target{"ZAPhotoFinalController",
                    base::Dictionary::make({{"index", "0"},
                                            {"albumid", text(source, "albumid")},
                                            {"albumname", text(source, "albumtitle")},
                                            {"photos", onlyItem(item)},
                                            {"canForward", true},
                                            {"needRefresh", "1"},
                                            {"user", owner}})};
    case mk::kAlbumApp:
      return Target{
          "ZAAlbumPhotoListController",
          base::Dictionary::make({{kAlbumUser, owner},
                                  {kAlbumFuid, static_cast<long long>(source.getLongLongForKey("ouid"))},
                                  {kAlbumId, text(source, "albumid")},
                                  {kAlbumTitle, text(source, "title")}})};
    case mk::kDiaryApp:
      // The owner's uid comes from "source", but the name for the title comes from the item's
      // "oname".
      return Target{"ZADetailViewController",
                    diary(text(source, "objid"), text(source, "ouid"), text(item, "oname"))};
    default:
      return std::nullopt;
  }
}

}  // namespace

// Unknown app ids, and kinds the chosen builder doesn't handle, come back as nullopt, so callers
// must test the result before using it.
std::optional<Target> objectTarget(const ZEJson& item) {
  const int mctype = item.getIntForKey("mctype");
  switch (item.getIntForKey("appid")) {
    case mk::kForwardApp:
      return forwardTarget(item);
    case mk::kRecordApp:
    case mk::kFeedItemApp: {
      const ZEJson& source2 = item.getJsonForKey("source2");
      // The feed item is the whole opening data, so without "source2" there is nothing to show.
      if (!has(item, "source2")) return std::nullopt;
      return feedItemTarget(source2);
    }
    case mk::kPhotoApp:
      return photoTarget(item, mctype);
    case mk::kDiaryApp:
      return diaryTarget(item, mctype);
    case mk::kAlbumApp:
      return albumTarget(item, mctype);
    case mk::kRepasteApp:
      return repasteTarget(item, mctype);
    default:
      return std::nullopt;
  }
}

// Everything comes from "source_content_info"; the "fuid" passed on is the topic author's uid, not
// that of the item's sender.
Target groupTopicTarget(const ZEJson& item) {
  const ZEJson& topic = item.getJsonForKey("source_content_info");
  const ZEJson& author = topic.getJsonForKey("user");
  return {"ZATeamRepasteViewController", base::Dictionary::make({{"fuid", text(author, "uid")},
                                                                 {"title", text(author, "name") + "的发言"},
                                                                 {"gid", text(topic, "gid")},
                                                                 {"topicid", text(topic, "topicid")}})};
}

Target groupTarget(const ZEJson& item) {
  const ZEJson& group = item.getJsonForKey("group");
  return {"ZATeamDetailViewController",
          base::Dictionary::make({{"gid", text(group, "gid")}, {"title", text(group, "name")}})};
}

// Although the argument is const, the feed item's data is changed. Only index 0 of each list is
// touched: {"thumbnail": "s", "large": "b"} ends up with the thumbnail "b", and later pictures
// keep theirs.
void useLargeThumbnails(const ZEJson& feedItem) {
  auto firstLarge = [](const ZEJson& images) {
    const ZEJson& first = images.getJsonForIndex(0);
    const std::string large = text(first, "large");
    // A picture without a "large" entry keeps the thumbnail it has.
    if (!large.empty()) first.setDataForKey(large, "thumbnail");
  };
  firstLarge(feedItem.getJsonForKey("images"));
  firstLarge(feedItem.getJsonForKey("sub_info").getJsonForKey("images"));
}

}  // namespace message_center_targets
