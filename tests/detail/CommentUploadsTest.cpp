// Comments, replies and forwards through the upload queue to the sandbox, and the
// lists below an item that page them and take the user's own rows at once.

#include <gtest/gtest.h>

#include "CommentSandbox.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "detail/DynamicInputDraft.h"
#include "detail/ZAObjectCommentListData.h"
#include "detail/ZAObjectForwardListData.h"
#include "detail/ZAUploadCommentPost.h"
#include "platform/base/FileUtil.h"
#include "platform/base/TimeZone.h"
#include "sandbox/CommentRoutes.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace comment_test;
using namespace comment_upload;
using base::Dictionary;

// The returned object works as a handle on the stored data: tests that keep one see rows and
// totals change in it after an upload. After a refresh they take a new one.
ZEJson held(const char* category, std::int64_t id) {
  return ZEDataManager::sharedInstance().getZEDataForCategory(category)->getZEJsonObjectForID(id);
}

// The cast result is dereferenced at once, so the category must be registered with this exact
// class. The reference stays valid after the temporary pointer goes because the manager keeps the
// list object.
ZAObjectCommentListData& comments() {
  return *std::dynamic_pointer_cast<ZAObjectCommentListData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAObjectCommentListData::kCategory));
}

// Leaving num at 0 means no page size is given, and the request then falls back to 20. For a
// get-more the start passed here is not what goes out: the list works it out from the main
// comments it holds.
base::DictionaryRef listArgs(std::int64_t record, int start = 0, int num = 0) {
  return Dictionary::make({{ZAObjectCommentListData::kType, 1018},
                           {ZAObjectCommentListData::kObjectId, static_cast<long long>(record)},
                           {ZAObjectCommentListData::kFuid, 10002},
                           {ZEBaseData::kBaseData_Int32_Start, start},
                           {ZEBaseData::kBaseData_Int32_Num, num}});
}

// Builds the request a task would send and returns its inner path without sending anything, so a
// test can check paging and escaping without the sandbox answering.
std::string rurlOf(const char* category, int type, std::int64_t id, const base::DictionaryRef& args) {
  auto task = ZETask::createWithSender(nullptr, category, type, id);
  task->setArgDict(args);
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return std::string(data->getDataRequestForTask(task)->requestParams()->get("rurl").stringValue());
}

using CommentUploadsTest = CommentSandboxTest;

// Follows one comment and one reply from upload to the held list, then refreshes to show that the
// server's count agrees with the rows added locally.
TEST_F(CommentUploadsTest, ACommentAndAReplyReachTheServerAndJoinTheHeldList) {
  // The demo record 500003 carries three main comments and a reply under the first.
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500003, 0, listArgs(500003)));
  ZEJson list = held(ZAObjectCommentListData::kCategory, 500003);
  // Four rows are three main comments plus one reply. "total" counts replies too, while
  // countOfMainthread leaves them out, hence 4 against 3.
  ASSERT_EQ(list.getJsonForKey("comments").count(), 4u);
  EXPECT_EQ(list.getIntForKey("total"), 4);
  EXPECT_EQ(comments().countOfMainthread(500003), 3);

  // "&" and "#" survive the inner path.
  const std::string text = "好看&真的#不错 (#微笑)";
  // A new comment is queued with data id 0, so the record it belongs to is found only through
  // kThreadId, which holds the record's id here and not a thread's.
  ASSERT_TRUE(upload(kCommentCategory, 0,
                     Dictionary::make({{kThreadId, "500003"},
                                       {kOuid, "10005"},
                                       {kAppId, "1018"},
                                       {kContent, text},
                                       {kOwnerName, "刘洋"},
                                       {kObjectName, "记录"}})));
  ASSERT_EQ(outcomes_->succeeded.size(), 1u);
  // The id the server gave the comment is read back from the task's own arguments, where it stands
  // under kResultCid once the upload has succeeded.
  std::int64_t cid =
      ZEJson::jsonWithObject(base::Value(outcomes_->succeeded[0]->argDict())).getLongLongForKey(kResultCid);
  ASSERT_NE(cid, 0);
  EXPECT_EQ(server_->database().commentById(cid)->content, text);
  // The handle was taken before the upload, so finding the comment at index 0 shows that it was
  // put at the front of the list already held, without a reload.
  ZEJson first = list.getJsonForKey("comments").getJsonForIndex(0);
  EXPECT_EQ(first.getIntForKey("mainthread"), 1);
  EXPECT_EQ(first.getLongLongForKey("thread_cid"), cid);
  EXPECT_EQ(first.getLongLongForKey("fuid"), kDemoUid);
  // The text was sent as a plain string, but the row must carry it as an array of runs, the shape
  // the comment rows are laid out from.
  EXPECT_TRUE(first.getObjectForKey("abscont").isArray());
  EXPECT_EQ(list.getIntForKey("total"), 5);

  // A reply to the oldest thread (the list's last) goes at the end; after a
  // refresh the server's list holds both.
  std::int64_t lastThread = list.getJsonForKey("comments").getJsonForIndex(4).getLongLongForKey("thread_cid");
  // Unlike a comment, a reply is queued under the record's id, and kThreadId names the thread it
  // answers. The thread is taken from index 4, the last of the five rows now held.
  ASSERT_TRUE(upload(kReplyCategory, 500003,
                     Dictionary::make({{kThreadId, std::to_string(lastThread)},
                                       {kFuid, "10005"},
                                       {kType, "1018"},
                                       {kId, "500003"},
                                       {kContent, "同意"},
                                       {kReplyName, "张伟"}})));
  // Five rows become six. The thread's last row was also the list's last, so the reply lands at
  // index 5, and mainthread 0 marks it as a reply.
  ASSERT_EQ(list.getJsonForKey("comments").count(), 6u);
  EXPECT_EQ(list.getJsonForKey("comments").getJsonForIndex(5).getIntForKey("mainthread"), 0);
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500003, 0, listArgs(500003)));
  // The list is looked up again after the refresh, so the checks below read the server's answer
  // and not the rows added locally.
  list = held(ZAObjectCommentListData::kCategory, 500003);
  // The server agrees with the local sums: 4 + 1 comment + 1 reply = 6 rows in total, and 3 + 1 =
  // 4 main comments.
  EXPECT_EQ(list.getIntForKey("total"), 6);
  EXPECT_EQ(list.getIntForKey("main_num"), 4);
  EXPECT_EQ(list.getJsonForKey("comments").getJsonForIndex(0).getLongLongForKey("thread_cid"), cid);
}

// The server's label of a comment's time and the one the page makes when it takes
// the comment in read alike, in a zone of a half-hour offset, neither the host's
// nor China's.
TEST_F(CommentUploadsTest, TheServersTimeLabelIsInTheZoneThePageShowsItsOwn) {
  base::TimeZone::setDevice(*base::TimeZone::byId("America/St_Johns"));
  // The device zone is shared by the whole process. Resetting it in a destructor also covers a
  // failed ASSERT, which returns from the test early and would otherwise leave later tests in this
  // zone.
  struct Reset {
    ~Reset() { base::TimeZone::resetDevice(); }
  } reset;
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500003, 0, listArgs(500003)));
  ASSERT_TRUE(upload(kCommentCategory, 0,
                     Dictionary::make({{kThreadId, "500003"},
                                       {kOuid, "10005"},
                                       {kAppId, "1018"},
                                       {kContent, "几点了"},
                                       {kOwnerName, "刘洋"},
                                       {kObjectName, "记录"}})));
  ZEJson own = held(ZAObjectCommentListData::kCategory, 500003).getJsonForKey("comments").getJsonForIndex(0);
  // The id is copied out before the refresh, since it must identify the same comment in the list
  // that comes back.
  const std::int64_t cid = own.getLongLongForKey("thread_cid");
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500003, 0, listArgs(500003)));
  ZEJson served =
      held(ZAObjectCommentListData::kCategory, 500003).getJsonForKey("comments").getJsonForIndex(0);
  // Without this check the labels of two different comments could be compared, if the refreshed
  // list began with another row.
  ASSERT_EQ(served.getLongLongForKey("thread_cid"), cid);
  // "MM-dd HH:mm" from the server, "HH:mm" (or a day before it) from the page.
  const std::string server(served.getStringForKey("stime"));
  // The page's label is made from the served "ctime", so both labels describe the same instant and
  // can differ only by format or zone.
  const std::string page =
      ZAUtils_Time::convert2ChatTime(static_cast<double>(served.getLongLongForKey("ctime")));
  // Guards the subtraction below: with fewer than five characters, size() - 5 would wrap round to
  // a huge position and substr would throw.
  ASSERT_GE(server.size(), 5u);
  // Only the closing "HH:mm" is common to both formats. The half-hour offset makes a wrong zone
  // show in the minutes too: 14:50 UTC is 22:50 in China but 11:20 in St. John's standard time.
  EXPECT_EQ(server.substr(server.size() - 5), page.substr(page.size() - 5)) << server << " / " << page;
}

// Loads a first page of two, then the rest, to show that the paging position follows main comments
// and not rows.
TEST_F(CommentUploadsTest, PagesAreCountedInMainComments) {
  // The demo record 500009: four main comments and a reply under the first.
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500009, 0, listArgs(500009, 0, 2)));
  EXPECT_EQ(comments().countOfMainthread(500009), 2);
  EXPECT_TRUE(comments().canGetMoreForID(500009));
  // The get-more starts after the main comments held, whatever replies sit between.
  std::string more = rurlOf(ZAObjectCommentListData::kCategory, 1, 500009, listArgs(500009));
  // Two main comments are held, so the next page starts at 2. Counting rows instead would let a
  // reply in the first page push the start to 3 and skip a main comment.
  EXPECT_NE(more.find("start=2&num=20"), std::string::npos) << more;
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500009, 1, listArgs(500009)));
  EXPECT_EQ(comments().countOfMainthread(500009), 4);
  // Four main comments and one reply make five rows, so the second page was appended without
  // repeating or losing a row.
  EXPECT_EQ(held(ZAObjectCommentListData::kCategory, 500009).getJsonForKey("comments").count(), 5u);
  EXPECT_FALSE(comments().canGetMoreForID(500009));
  // A refresh without a page size asks for 20.
  EXPECT_NE(rurlOf(ZAObjectCommentListData::kCategory, 0, 500009, listArgs(500009)).find("start=0&num=20"),
            std::string::npos);
}

// Feeds finished reply tasks straight to the list, without queue or server, so that the insert
// position can be checked for a thread in the middle, one at the end and one that is absent.
TEST_F(CommentUploadsTest, RepliesGoAfterTheLastRowOfTheirThread) {
  auto& data = comments();
  auto row = [](int main, int thread) {
    return base::Value(Dictionary::make({{"mainthread", main}, {"thread_cid", thread}}));
  };
  // The rows are main 1, reply 1, main 2 at indices 0 to 2. A reply to thread 1 goes in at index
  // 2, before main 2. One to thread 2 goes in at index 3, and thread 9 has no row to follow.
  struct Case {
    int thread;
    int at;  // -1: not inserted
  } cases[] = {{1, 2}, {2, 3}, {9, -1}};
  for (const auto& c : cases) {
    ZEJson stored = data.getZEJsonObjectForID(77);
    // The rows and the total are written afresh for each case, since the case before may have left
    // its own reply in the same stored object.
    stored.setDataForKey(base::Value(base::Array::make({row(1, 1), row(0, 1), row(1, 2)})), "comments");
    stored.setDataForKey(base::Value(3), "total");
    auto task = ZETask::createWithSender(nullptr, kReplyCategory, 0, 77);
    task->setArgDict(
        Dictionary::make({{kThreadId, std::to_string(c.thread)}, {kContent, "嗯"}, {kType, "1018"}}));
    data.requestSuccessForTask(task);
    ZEJson list = stored.getJsonForKey("comments");
    // A reply whose thread is not held leaves the rows alone; the handler must not put it at the
    // end as a fallback.
    if (c.at < 0) {
      EXPECT_EQ(list.count(), 3u) << c.thread;
      continue;
    }
    ASSERT_EQ(list.count(), 4u) << c.thread;
    EXPECT_EQ(list.getJsonForIndex(c.at).getIntForKey("mainthread"), 0) << c.thread;
    // The row's "id" is the object the list belongs to, taken from the task's data id, and not an
    // id of the reply.
    EXPECT_EQ(list.getJsonForIndex(c.at).getLongLongForKey("id"), 77);
    EXPECT_EQ(stored.getIntForKey("total"), 4);
  }
  // A comment on a list never loaded adds nothing.
  auto comment = ZETask::createWithSender(nullptr, kCommentCategory, 0, 0);
  comment->setArgDict(Dictionary::make({{kThreadId, "4242"}, {kResultCid, 5}, {kContent, "x"}}));
  data.requestSuccessForTask(comment);
  // The raw dictionary is asked by key, so the look-up itself cannot bring in the entry whose
  // absence is being checked.
  EXPECT_FALSE(data.dataDict()->contains("4242"));
}

// Checks that adding one to a stored total cannot overflow. The total is brought into the range 0
// to INT32_MAX, and stays within that top after the user's own row is added.
TEST_F(CommentUploadsTest, AbsurdTotalsAreHeldInRangeWhenTheUsersOwnRowsJoin) {
  // Totals as a hostile server writes them: beyond 64 bits, as doubles, as text, negative.
  struct Case {
    base::Value total;
    // Worked through: 2^64 as a double or as text, 1e30 and INT64_MAX end at INT32_MAX, where a
    // plain INT64_MAX + 1 would overflow. Both -5 and -1e30 count as 0, so one new row gives 1.
    long long after;
  } cases[] = {{base::Value(18446744073709551616.0), INT32_MAX},
               {base::Value(1e30), INT32_MAX},
               {base::Value("18446744073709551616"), INT32_MAX},
               {base::Value(static_cast<long long>(INT64_MAX)), INT32_MAX},
               {base::Value(-5), 1},
               {base::Value(-1e30), 1}};
  auto& data = comments();
  auto forwards = std::dynamic_pointer_cast<ZAObjectForwardListData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAObjectForwardListData::kCategory));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total.description());
    ZEJson stored = data.getZEJsonObjectForID(78);
    // The empty array makes this a list that has been loaded. A comment is not added to a list
    // never loaded, and then the total would not move either.
    stored.setDataForKey(base::Value(base::Array::make()), "comments");
    stored.setDataForKey(c.total, "total");
    auto comment = ZETask::createWithSender(nullptr, kCommentCategory, 0, 0);
    comment->setArgDict(Dictionary::make({{kThreadId, "78"}, {kResultCid, 9}, {kContent, "x"}}));
    data.requestSuccessForTask(comment);
    // Read as a 64-bit value, so a total that went past INT32_MAX shows up here and is not cut
    // down by the reading.
    EXPECT_EQ(stored.getLongLongForKey("total"), c.after);

    // Only the total is set here and no rows, because a forward joins its list even when that was
    // never loaded.
    ZEJson forwarded = forwards->getZEJsonObjectForID(79);
    forwarded.setDataForKey(c.total, "total");
    auto forward = ZETask::createWithSender(nullptr, kForwardCategory, 0, 79);
    forward->setArgDict(Dictionary::make({{kForwardContent, "x"}}));
    forwards->requestSuccessForTask(forward);
    EXPECT_EQ(forwarded.getLongLongForKey("total"), c.after);
  }
}

// Separates the two ways an upload fails: a refusal by the server removes the item from the queue,
// while a lost answer leaves it there as a failed item to be retried.
TEST_F(CommentUploadsTest, RefusedUploadsLeaveTheQueueAndOthersWaitForARetry) {
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  const std::string draft = DynamicInputDraft::managerName(1, 500001);
  // The server's own message: dropped, and the text goes back to the input's draft.
  std::string refused = std::string("有") + sandbox::CommentRoutes::kRefusedWord;
  // upload() returns true as soon as the task has ended either way, so this says only that an
  // outcome arrived. Whether it failed is read from outcomes_ below.
  ASSERT_TRUE(upload(kCommentCategory, 0,
                     Dictionary::make({{kThreadId, "500001"},
                                       {kOuid, "10002"},
                                       {kAppId, "1018"},
                                       {kContent, refused},
                                       {kDraftName, draft}})));
  ASSERT_EQ(outcomes_->failed.size(), 1u);
  EXPECT_EQ(ZAUploadCommentPost::refusalText(outcomes_->errors[0]), sandbox::CommentRoutes::kRefusedText);
  EXPECT_EQ(queue->numberOfFailedItems(false), 0);
  // An empty Content takes the place of a missing draft, so a lost text shows as a failed
  // comparison and the optional is never dereferenced while empty.
  EXPECT_EQ(DynamicInputDraft::load(draft).value_or(DynamicInputDraft::Content{}).text, refused);
  // A draft name that is not one is never written.
  ASSERT_TRUE(upload(kCommentCategory, 0,
                     Dictionary::make({{kThreadId, "500001"},
                                       {kAppId, "1018"},
                                       {kContent, refused},
                                       {kDraftName, "../../escape.data"}})));
  EXPECT_FALSE(std::filesystem::exists(base::Paths::documentsDir() / "escape.data"));

  // Code 20 drops a forward; a lost answer keeps it for a retry, as it does a comment.
  ASSERT_TRUE(upload(kForwardCategory, 0,
                     Dictionary::make({{kForwardObjectId, "61"},
                                       {kForwardOuid, "10003"},
                                       {kForwardAppId, "1"},
                                       {kForwardContent, sandbox::CommentRoutes::kForbiddenWord}})));
  // Still 0 after three refused uploads: none of them may stay behind, or the counts of 1 and 2
  // further down would be off.
  EXPECT_EQ(queue->numberOfFailedItems(false), 0);
  server_->setFaults({0, 1, 0, 1});
  ASSERT_TRUE(upload(kForwardCategory, 0,
                     Dictionary::make({{kForwardObjectId, "61"},
                                       {kForwardOuid, "10003"},
                                       {kForwardAppId, "1"},
                                       {kForwardContent, "好"}})));
  // The queue's count is waited for and not read once, so the test does not depend on the queue
  // having recorded the failure by the time the outcome is heard.
  EXPECT_TRUE(waitFor([&] { return queue->numberOfFailedItems(false) == 1; }));
  server_->setFaults({0, 1, 0, 1});
  ASSERT_TRUE(upload(
      kCommentCategory, 0,
      Dictionary::make({{kThreadId, "500001"}, {kOuid, "10002"}, {kAppId, "1018"}, {kContent, "好"}})));
  // Two are the forward kept from before plus this comment, so a second failure does not push the
  // first one out.
  EXPECT_TRUE(waitFor([&] { return queue->numberOfFailedItems(false) == 2; }));
}

// Both forward lists start empty here. The rows first come from the finished uploads and are then
// replaced by the server's answers, which must not double them.
TEST_F(CommentUploadsTest, ForwardsJoinTheirListsEvenWhenNeverLoaded) {
  ASSERT_TRUE(
      upload(kRecordForwardCategory, 500002,
             Dictionary::make(
                 {{kRecordId, "500002"}, {kRecordContent, "转发记录"}, {kRecordSourceUserName, "王芳"}})));
  ZEJson records = held(ZARecordForwardListData::kCategory, 500002);
  // Nothing was loaded for this record, so the total starts from nothing and the forward makes it
  // 1.
  EXPECT_EQ(records.getIntForKey("total"), 1);
  ASSERT_EQ(records.getJsonForKey("data").count(), 1u);
  EXPECT_EQ(records.getJsonForKey("data").getJsonForIndex(0).getLongLongForKey("uid"), kDemoUid);
  EXPECT_FALSE(records.getJsonForKey("data").getJsonForIndex(0).haveJsonValueForKey("star"));

  ASSERT_TRUE(upload(kForwardCategory, 61,
                     Dictionary::make({{kForwardObjectId, "61"},
                                       {kForwardOuid, "10003"},
                                       {kForwardAppId, "1"},
                                       {kForwardContent, "看看"}})));
  // The two kinds of forward list keep their rows under different keys: "list" for objects, "data"
  // for records.
  ZEJson objects = held(ZAObjectForwardListData::kCategory, 61);
  EXPECT_EQ(objects.getIntForKey("total"), 1);
  EXPECT_EQ(objects.getJsonForKey("list").getJsonForIndex(0).getIntForKey("appid"), 1);

  // From the server, with the forward counted in the item's comment answer.
  ASSERT_TRUE(load(
      ZARecordForwardListData::kCategory, 500002, 0,
      Dictionary::make({{ZEBaseData::kBaseData_Int32_Start, 0}, {ZEBaseData::kBaseData_Int32_Num, 20}})));
  records = held(ZARecordForwardListData::kCategory, 500002);
  // Still 1: the answer replaced the row added locally. Had the refresh been appended, the user's
  // forward would appear twice.
  EXPECT_EQ(records.getIntForKey("total"), 1);
  EXPECT_EQ(records.getJsonForKey("data").getJsonForIndex(0).getStringForKey("name"), "桔瓦小演");
  ASSERT_TRUE(load(ZAObjectForwardListData::kCategory, 61, 0,
                   Dictionary::make({{ZAObjectForwardListData::kType, 1},
                                     {ZAObjectForwardListData::kObjectId, 61},
                                     {ZAObjectForwardListData::kOwnerId, 10003},
                                     {ZEBaseData::kBaseData_Int32_Start, 0},
                                     {ZEBaseData::kBaseData_Int32_Num, 20}})));
  EXPECT_EQ(held(ZAObjectForwardListData::kCategory, 61).getJsonForKey("list").count(), 1u);
  // The one row held is all there is, so no further page may be offered.
  EXPECT_FALSE(std::dynamic_pointer_cast<ZAObjectForwardListData>(
                   ZEDataManager::sharedInstance().getZEDataForCategory(ZAObjectForwardListData::kCategory))
                   ->canGetMoreForID(61));
  ASSERT_TRUE(load(ZAObjectCommentListData::kCategory, 500002, 0, listArgs(500002)));
  EXPECT_EQ(held(ZAObjectCommentListData::kCategory, 500002).getIntForKey("tnum"), 1);
}

// Checks what the upload queue shows for each of the four categories, and which HTTP method each
// uses.
TEST_F(CommentUploadsTest, CaptionsAndDescriptions) {
  struct Case {
    const char* category;
    base::DictionaryRef args;
    std::vector<std::string> runs;
    // The item's description is its kTempId when the arguments have one. The two forwards carry
    // none and fall back to the category name.
    std::string description;
  } cases[] = {
      {kCommentCategory,
       Dictionary::make({{kOwnerName, "刘洋"}, {kObjectName, "记录"}, {kContent, "好"}, {kTempId, "1700"}}),
       {"评论", "刘洋", "的记录 ", "好"},
       "1700"},
      {kReplyCategory,
       Dictionary::make({{kReplyName, "张伟"}, {kContent, "嗯"}, {kTempId, "1701"}}),
       {"回复了", "张伟", "的评论 ", "嗯"},
       "1701"},
      {kForwardCategory,
       Dictionary::make(
           {{kForwardSourceUserName, "王芳"}, {kForwardSourceName, "照片"}, {kForwardContent, "转"}}),
       {"转发了", "王芳", "的照片", "转"},
       kForwardCategory},
      {kRecordForwardCategory,
       Dictionary::make({{kRecordSourceUserName, "李娜"}, {kRecordContent, "转"}}),
       {"转发了", "李娜", "的记录", "转"},
       kRecordForwardCategory},
  };
  for (const auto& c : cases) {
    auto task = ZETask::createWithSender(nullptr, c.category, 0, 0);
    task->setArgDict(c.args);
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(c.category);
    auto request = data->getDataRequestForTask(task);
    auto info = data->getUploadQueueItemDetailInfoForTask(*task);
    EXPECT_EQ(info->description(), c.description);
    EXPECT_FALSE(info->isSilence());
    ASSERT_EQ(info->richdescription()->count(), 4u) << c.category;
    for (int i = 0; i < 4; ++i) {
      ZEJson run = ZEJson::jsonWithObject(info->richdescription()->at(i));
      EXPECT_EQ(run.getStringForKey(ZEUploadQueueItemDetailInfo::kContentKey), c.runs[i]) << c.category;
      // Styles alternate 0, 1, 0, 1: the fixed words take style 0, and the person's name and the
      // typed text take style 1.
      EXPECT_EQ(run.getIntForKey(ZEUploadQueueItemDetailInfo::kStyleKey), i % 2);
    }
    // Comments and replies go out as GET, the two forwards do not.
    bool get = std::string(c.category) == kCommentCategory || std::string(c.category) == kReplyCategory;
    EXPECT_EQ(request->httpMethod() == ZEDataRequest::kHttpGet, get) << c.category;
  }
}

TEST_F(CommentUploadsTest, IdsStayInsideTheirParametersOfTheInnerPath) {
  // Ids come from item JSON: whatever they hold, they never add parameters of their own.
  std::string comment = rurlOf(
      kCommentCategory, 0, 0,
      Dictionary::make({{kThreadId, "7&hidden=1"}, {kOuid, "8#x"}, {kAppId, "1018"}, {kContent, "好 & 坏"}}));
  // "&", "=" and "#" in an id are percent-encoded, so "7&hidden=1" stays one value,
  // "7%26hidden%3D1", and the parameters after it keep their places.
  EXPECT_NE(comment.find("id=7%26hidden%3D1&ouid=8%23x&type=1018&content="), std::string::npos) << comment;
  EXPECT_EQ(comment.find("hidden=1"), std::string::npos) << comment;
  std::string reply = rurlOf(
      kReplyCategory, 0, 0,
      Dictionary::make(
          {{kThreadId, "9?a=b"}, {kContent, "嗯"}, {kFuid, "10002"}, {kType, "1 2"}, {kId, "500009&uid=1"}}));
  EXPECT_NE(reply.find("thread_cid=9%3Fa%3Db&"), std::string::npos) << reply;
  // A space becomes "%20" and not "+". The order of the parameters is part of what is matched, so
  // reordering them in the request breaks this check.
  EXPECT_NE(reply.find("&fuid=10002&type=1%202&id=500009%26uid%3D1"), std::string::npos) << reply;
  // Plain numeric ids read as before.
  std::string plain =
      rurlOf(kCommentCategory, 0, 0, Dictionary::make({{kThreadId, 500009}, {kOuid, 10002}, {kAppId, 1018}}));
  // These ids are given as numbers and not as text, and must come out as bare digits all the same.
  EXPECT_NE(plain.find("id=500009&ouid=10002&type=1018&"), std::string::npos) << plain;
}

TEST_F(CommentUploadsTest, DraftsAreOfferedForTwentyMinutes) {
  EXPECT_EQ(DynamicInputDraft::managerName(3, 42), "dynamic_input_type3_object42.data");
  EXPECT_EQ(DynamicInputDraft::barName(4, 42, 7), "dynamic_final_input_type4_object42_threadid7.data");
  // These are a path before the name, a path after a well-formed name, an absolute path and an
  // empty name. The second needs the whole name matched, since its beginning is that of a real
  // draft.
  for (const char* bad : {"../x.data", "dynamic_input_type1_object2.data/..", "/etc/passwd", ""})
    EXPECT_FALSE(DynamicInputDraft::isDraftName(bad)) << bad;
  const std::string name = DynamicInputDraft::managerName(1, 42);
  {
    // The block ends the manual clock's life before the last part of the test, which writes a file
    // and needs the real time for its age.
    testing_support::ScopedManualClock clock;
    struct Case {
      // Twenty minutes are 1200 seconds, and the limit itself is already too old: 1199 is kept,
      // 1200 is not.
      double age;
      bool kept;
    } cases[] = {{1199, true}, {1200, false}};
    for (const auto& c : cases) {
      // Saved again for each case, so the age is counted from this save and not from the one
      // before.
      ASSERT_TRUE(DynamicInputDraft::save(name, {"还没写完", {}}));
      clock->advance(c.age);
      EXPECT_EQ(DynamicInputDraft::load(name).has_value(), c.kept) << c.age;
      // Checked after load(), which also deletes a draft that has grown too old; the file is gone
      // and not merely passed over.
      EXPECT_EQ(std::filesystem::exists(DynamicInputDraft::pathOf(name) + ".plist"), c.kept) << c.age;
    }
  }
  // A draft of the earlier plain form (written now, on the real clock) is still
  // offered, as text without tokens.
  ASSERT_TRUE(base::FileUtil::writeAtomically(DynamicInputDraft::pathOf(name), "[@@1(#x#)@]"));
  // The expired case above has removed the ".plist" file, so only the plain file at the bare path
  // is left for load() to find.
  auto plain = DynamicInputDraft::load(name);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->text, "[@@1(#x#)@]");
  EXPECT_TRUE(plain->tokens.empty());
}

}  // namespace
