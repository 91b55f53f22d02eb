/*
 * Connects two list screens of people to their data: each reads a user id from the entry data,
 * names the category, id and list the shared base screen opens, and sets its title once the view
 * has loaded. The id must be read before binding() is asked for, since it goes into the binding.
 */
#include "profile/ZAProfilePeopleListControllers.h"

#include "core/ZEBaseData.h"
#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "profile/ZAProfileFriendListData.h"
#include "profile/ZAProfileVisitorData.h"

TAVELO_REGISTER_CLASS(ZAProfileVisitorListController);
TAVELO_REGISTER_CLASS(ZAProfileFriendListController);

void ZAProfileVisitorListController::readEntry(const base::Value& data) {
  fuid_ = ZEJson::jsonWithObject(data).getIdForKey(kFuid).value();
}

ZAProfileListScreen::Binding ZAProfileVisitorListController::binding() const {
  return {ZAProfileVisitorData::kCategory, fuid_, "profile_visitor_list", true};
}

void ZAProfileVisitorListController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  setTitle("最近来访");
}

// titleFor(true, "Lee", false) gives "我的好友", the name being ignored; titleFor(false, "Lee", true)
// gives "Lee的粉丝".
std::string ZAProfileFriendListController::titleFor(bool own, const std::string& name, bool publicAccount) {
  return (own ? std::string("我") : name) + "的" + (publicAccount ? "粉丝" : "好友");
}

void ZAProfileFriendListController::readEntry(const base::Value& data) {
  ZEJson entry = ZEJson::jsonWithObject(data);
  ownerId_ = entry.getIdForKey("UNIVIEW_USER_UID").value();
  // A signed-in id of 0 is not taken as a match, so an owner id of 0 does not get the "我" title.
  std::int64_t me = ZEBaseData::signedInUid();
  title_ = titleFor(me != 0 && me == ownerId_, std::string(entry.getStringForKey("UNIVIEW_USER_NAME")),
                    entry.getLongLongForKey("UNIVIEW_USER_TYPE") != 0);
}

ZAProfileListScreen::Binding ZAProfileFriendListController::binding() const {
  return {ZAProfileFriendListData::kCategory, ownerId_, "profile_friend_list", true};
}

void ZAProfileFriendListController::viewDidLoad() {
  ZAProfileListScreen::viewDidLoad();
  setTitle(title_);
}
