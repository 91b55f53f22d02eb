#pragma once

// What the rows of the message centre's messages and notices lists do. A tap opens
// what the item is about: its thread, the visitor list, a group, a group topic or
// the object of another item. Row buttons reply (in the reply bar), chat, like, send
// gifts, add friends and answer friend requests; a request's row shows it pending,
// and its answer finds the row again by the request's id or user, since the list may
// have been refreshed meanwhile. Avatars and names open profiles.

#include <string>

#include "core/ZEJson.h"

class ZAMessageCenterViewController;
class ZETask;

class MessageCenterActions {
 public:
  explicit MessageCenterActions(ZAMessageCenterViewController& screen) : screen_(screen) {}

  // Whether a row of the messages or notices list reacts to a tap.
  static bool cellCanSelect(const ZEJson& item);
  // The opening data of a chat with a person of a list ("fname", "fuid", "flogo_120").
  static base::Value chatWith(const ZEJson& person);
  // The opening data of a profile.
  static base::Value profileData(const std::string& uid, const std::string& name, const std::string& logo);

  void didSelectItem(const ZEJson& item);
  // A row button on the stored item of its row: a reply to a thread opens the thread.
  void rowButton(const ZEJson& item, int actionType);
  // Carries out a row button on an item.
  void processCellAction(const ZEJson& item, int actionType);
  void avatarTapped(const ZEJson& item);
  // A touched group of a row's rich text.
  void richTextTapped(const base::Value& elementInfo);
  // The visitor at `index` of the visitors row, or them all.
  void openVisitor(int index);
  void openVisitorList();

  // The answers of the requests sent from rows.
  void friendRequestAnswered(const ZETask& task, bool accepted);
  void addFriendAnswered(const ZETask& task);

 private:
  void answerFriendRequest(int actionType, const ZEJson& item);
  void addFriend(const ZEJson& item);
  void like(const ZEJson& item);
  void sendGift(const ZEJson& item);
  void openGroup(const ZEJson& item);
  // The common tail of a friend request sent from a row: the row shows it pending.
  void markAddingFriend(const ZEJson& list, int row, const char* category);

  ZAMessageCenterViewController& screen_;
};
