#pragma once

// What the message centre's list items are, as the server marks them: an item's
// "mctype" (its kind), a group item's "ntype", and the "appid" of the object an
// item is about. The server defines what each kind means; the names say what this
// client does with it.

#include "core/ZEJson.h"

namespace message_kinds {

// "mctype".
inline constexpr int kPrivateMessage = 30011;  // opens its thread; a reply goes by "mid"
inline constexpr int kLeaveWord = 30012;       // opens its thread; a reply goes by "thread_cid"
inline constexpr int kComment = 30013;         // on the user's own object; replied to in its thread
inline constexpr int kCommentReply = 30014;    // on a friend's object; replied to in the user's name
inline constexpr int kRecord = 30015;          // a record: commented on and liked by "rid"
inline constexpr int kPhoto = 30016;           // a photo: commented on and liked by "rid"
inline constexpr int kPlainNotice = 30017;     // no buttons
inline constexpr int kOnMine = 30018;          // about the user's own object: a gift back
inline constexpr int kRecentVisitors = 30020;  // the visitors summary heading the notices list
inline constexpr int kGift = 30023;            // a gift back
inline constexpr int kForwardOfMine = 30024;   // a gift back
inline constexpr int kFriendRequest = 30025;   // pending: accept or ignore
inline constexpr int kRequestAccepted = 30026;
inline constexpr int kRequestRefused = 30027;  // no buttons
inline constexpr int kNewFriend = 30028;       // chat or a gift

// "ntype" of an item about a group (its "ntypename" tells what about it).
inline constexpr int kGroupItem = 88;
// "ntype" of a forwarded item whose like goes to what it forwards.
inline constexpr int kForwardItem = 1242;

// "appid": the object an item is about.
inline constexpr int kPhotoApp = 1;
inline constexpr int kDiaryApp = 2;
inline constexpr int kAlbumApp = 6;
inline constexpr int kRecordApp = 1018;
inline constexpr int kRepasteApp = 1088;
inline constexpr int kFeedItemApp = 1192;
inline constexpr int kForwardApp = 1242;

inline int kindOf(const ZEJson& item) { return item.getIntForKey("mctype"); }
inline bool isGroupItem(const ZEJson& item) { return item.getIntForKey("ntype") == kGroupItem; }
// Private messages and leave words open a thread of their own.
inline bool isThread(int kind) { return kind == kPrivateMessage || kind == kLeaveWord; }

}  // namespace message_kinds
