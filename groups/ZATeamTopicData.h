#pragma once

// What the topic page shows of one topic, each kept per data id (the topic id):
// the topic itself and its likers (both auto-cached), its comments and the users
// who collected it (memory only; pages of 20, a further page starting at the
// number held). Each comment's "content" begins with its author ("user") and a
// colon segment before the server's segments.
//
// The topic actions: report, like (each keeps its answer), collect, cancel the
// collection, delete one's own topic, and an administrator's delete (which always
// names the signed-in user as "fuid"). Actions never cancel one another.

#include <memory>
#include <string>

#include "groups/ZATeamData.h"

class ZATeamGetTopicDetailData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetTopicDetailData";
  ZATeamGetTopicDetailData();
};

class ZATeamGetLikeTopicList : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetLikeTopicList";
  ZATeamGetLikeTopicList();
};

// The comment list and the collectors list: their first and further pages.
class ZATeamTopicPagedData : public ZATeamData {
 public:
  static constexpr int kPageSize = 20;
  ZATeamTopicPagedData(Shape shape, const char* morePath)
      : ZATeamData(firstAndMore(shape)), morePath_(morePath) {}
  std::string innerPathForTask(const ZETask& task) const override;

 private:
  // First and further pages ask and are kept; other request types have nothing to ask.
  static Shape firstAndMore(Shape shape) {
    shape.sends = shape.keeps = Types::RefreshAndMore;
    return shape;
  }

  const char* morePath_;
};

class ZATeamCommentListData : public ZATeamTopicPagedData {
 public:
  static constexpr const char* kCategory = "ZATeamCommentListData";
  ZATeamCommentListData();
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

class ZATeamTopicCollectListData : public ZATeamTopicPagedData {
 public:
  static constexpr const char* kCategory = "ZATeamTopicCollectListData";
  ZATeamTopicCollectListData();
};

class ZATeamReportTopicData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamReportTopicData";
  ZATeamReportTopicData();
};

class ZATeamDoCollectTopic : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamDoCollectTopic";
  ZATeamDoCollectTopic();
};

class ZATeamCancelCollectTopic : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamCancelCollectTopic";
  ZATeamCancelCollectTopic();
};

class ZATeamDeleteTopic : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamDeleteTopic";
  ZATeamDeleteTopic();
};

class ZATeamAdminDeleteGroupTopic : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamAdminDeleteGroupTopic";
  ZATeamAdminDeleteGroupTopic();
};
