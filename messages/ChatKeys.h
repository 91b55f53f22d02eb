/*
 * Gives one shared spelling to the strings by which separate parts of the chat code find each
 * other's data. A value stored under one of these strings is found again only under the same text,
 * so a changed text has to change for writer and reader together. The constants are inline, so the
 * header can be included in many source files and still define each of them once. They are plain
 * char pointers: comparing two with == compares addresses, so text has to be compared as
 * std::string or with strcmp.
 */
#pragma once

// Names shared by the chat calls, the connection, the store and the screens:
// task arguments, record keys and events.

namespace chat_keys {

// Events.
inline constexpr const char* kNewChatArrive = "kEventChatNewChatArrive";
inline constexpr const char* kGroupUserJoin = "kEventGroupChatUserJoin";
inline constexpr const char* kGroupUserQuit = "kEventGroupChatUserQuit";
inline constexpr const char* kClearUnread = "kEventChatClearUnreadMessage";
inline constexpr const char* kInsertGroupInfo = "kEventChatInsertGroupInfo";
inline constexpr const char* kClearHistory = "kEventChatClearHistory";
inline constexpr const char* kClearAllInfo = "kEventChatClearAllInfo";

// Record keys of the dictionary form that are not columns.
inline constexpr const char* kIsGroup = "kChatDataKeyIsGroup";
// Differs from kGroupGID below in its text as well as its name, so a value stored under one is not
// found under the other.
inline constexpr const char* kGroupID = "kChatDataKeyGroupID";

// Sends.
inline constexpr const char* kSendSingleContents = "kChatSendSingleContents";
inline constexpr const char* kSendSingleUID = "kChatSendSingleUID";
inline constexpr const char* kSendGroupContents = "kChatSendGroupContents";
inline constexpr const char* kSendGroupID = "kChatSendGroupID";
inline constexpr const char* kSendGroupChatId = "kChatSendGroupChatId";
// The text contains "Group" although the constant's name does not; lookups go by the text.
inline constexpr const char* kSendTempId = "kChatSendGroupTempId";

// Multi-person chats.
inline constexpr const char* kCreateGroupChatId = "kChatDataCreateGroupChatId";
inline constexpr const char* kCreateGroupUIDS = "kChatDataCreateGroupUIDS";
inline constexpr const char* kGroupExitGroupId = "kChatDataGroupExitGroupId";
inline constexpr const char* kGetGroupInfoGroupId = "kChatDataGetGroupInfoGroupId";
inline constexpr const char* kGroupInviteChatId = "kChatDataGroupInviteChatId";
inline constexpr const char* kGroupInviteGroupId = "kChatDataGroupInviteGroupId";
inline constexpr const char* kGroupInviteUids = "kChatDataGroupInviteUids";

// History and read marks.
inline constexpr const char* kSingleOtherUID = "kChatDataSingleOtherUID";
inline constexpr const char* kSingleCMIDS = "kChatDataSingleCMIDS";
inline constexpr const char* kSingleMaxCMID = "kChatDataSingleMaxCMID";
inline constexpr const char* kGroupGID = "kChatDataGroupGID";
inline constexpr const char* kGroupChatID = "kChatDataGroupChatID";
inline constexpr const char* kGroupCMID = "kChatDataGroupCMID";

}  // namespace chat_keys
