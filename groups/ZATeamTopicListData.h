#pragma once

// The topic lists of one group in four orders (data id = the group; "gid",
// "start", "num"), and the signed-in user's collected topics (data id = that
// user). Auto-cached; a first page replaces the held answer, a further page is
// appended to the held list. Every screen asks for 20 topics a page, and an answer
// keeps no more than that of its list.
//
// Before an answer is kept, every comment shown under a topic gets an author
// element in front of its "content" segments ({"t": "2", "c": {"uid", "name"
// with a full-width colon, "gender", "logo"}}, all text), so the layout draws
// the name before the comment.
//
// Patches after the server took a change (each runs once per finished task and
// announces its own category for the patched id; nothing changes and nothing is
// announced when the list or the topic is not held): a posted topic goes first in
// the newest list; a comment goes first in its topic's comments and counts once
// it is really in; a deleted topic leaves every list; a cancelled collection
// leaves the collected list.

#include <cstdint>
#include <memory>
#include <string>

#include "groups/ZATeamData.h"

class ZATeamTopicListBase : public ZATeamData {
 public:
  static constexpr int kPageSize = 20;
  using ZATeamData::ZATeamData;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The author element of a server comment (its author at the top level).
  static base::Value authorElement(const ZEJson& comment);
  // A comment written here: "user" the signed-in user (name with an ASCII colon),
  // "content" that user's element and then the text's segments.
  static base::DictionaryRef buildCommentItem(const std::string& commentId, const base::Value& content);

  // The patches on this list's own store.
  void onPostTopicComment(const std::shared_ptr<ZETask>& task);
  void onTopicDelete(const std::shared_ptr<ZETask>& task);
  // On the four group lists, newest, today's hottest, latest reply, hottest.
  static void postTopicCommentOnAll(const std::shared_ptr<ZETask>& task);
  static void topicDeleteOnAll(const std::shared_ptr<ZETask>& task);
  // A comment the user posted on a topic (a finished "ZATeamPostComment"), on every
  // list that shows topics: the group's four and the collected one. Every screen
  // that hears of the success calls it; each list takes the comment once per task,
  // however many screens are open.
  static void onTopicCommentPosted(const std::shared_ptr<ZETask>& task);

 protected:
  // The held list's id for a patch task.
  virtual std::int64_t patchedID(const ZETask& task) const;
  bool insertComment(const std::shared_ptr<ZETask>& task, std::int64_t dataID);
  bool removeTopic(const std::shared_ptr<ZETask>& task, std::int64_t dataID, const char* name);
};

class ZATeamGetTopicListReply : public ZATeamTopicListBase {
 public:
  static constexpr const char* kCategory = "ZATeamGetTopicListReply";
  ZATeamGetTopicListReply();
};

class ZATeamGetTopicListNew : public ZATeamTopicListBase {
 public:
  static constexpr const char* kCategory = "ZATeamGetTopicListNew";
  ZATeamGetTopicListNew();
  // The topic that the finished post task's answer carries goes first.
  static void onPostTopic(const std::shared_ptr<ZETask>& task);
};

class ZATeamGetTopicListHot : public ZATeamTopicListBase {
 public:
  static constexpr const char* kCategory = "ZATeamGetTopicListHot";
  ZATeamGetTopicListHot();
};

class ZATeamGetTopicListTodayHot : public ZATeamTopicListBase {
 public:
  static constexpr const char* kCategory = "ZATeamGetTopicListTodayHot";
  ZATeamGetTopicListTodayHot();
};

class ZATeamGetMyCollectListData : public ZATeamTopicListBase {
 public:
  static constexpr const char* kCategory = "ZATeamGetMyCollectListData";
  ZATeamGetMyCollectListData();
  static std::shared_ptr<ZATeamGetMyCollectListData> instance();
  std::string innerPathForTask(const ZETask& task) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  static void onPostComment(const std::shared_ptr<ZETask>& task);
  static void onCancelCollect(const std::shared_ptr<ZETask>& task);

 protected:
  std::int64_t patchedID(const ZETask& task) const override;
};
