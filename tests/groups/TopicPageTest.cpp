// The group topic page against the sandbox: what it asks for and in which order,
// a deleted topic, the header's arithmetic, replies that keep their comment
// across a refresh or wait for one written here (also after the page has gone,
// and saying so when they cannot go), the menus of author,
// administrator and member with their actions, and the group lists patched once
// per comment.

#include <gtest/gtest.h>

#include "GroupScreens.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "groups/ZATeamDetailCommentTableViewCell.h"
#include "groups/ZATeamRepasteViewController.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"
#include "groups/ZATeamWaitingReplies.h"
#include "layout/Uniview.h"
#include "platform/ui/Label.h"

namespace group_screen_test {
namespace {

using Page = ZATeamRepasteViewController;

constexpr std::int64_t kOwnTopic = GroupRoutes::kFirstTopicId;  // written by the demo user
constexpr std::int64_t kAdminsTopic =
    GroupRoutes::kFirstTopicId + 4;                                  // 4 comments, the demo user administers
constexpr std::int64_t kCollected = GroupRoutes::kFirstTopicId + 1;  // collected by the demo user
constexpr std::int64_t kMembersTopic = GroupRoutes::kFirstTopicId + 25;  // a group the demo user only joined

base::Value entry(std::int64_t topic, std::int64_t gid = GroupRoutes::kAdminGid) {
  return base::Value(base::Dictionary::make({{"topicid", std::to_string(topic)},
                                             {"gid", std::to_string(gid)},
                                             {"fuid", "10005"},
                                             {"title", "张伟的发言"}}));
}

std::int64_t groupOf(std::int64_t topic) {
  std::int64_t k = topic - GroupRoutes::kFirstTopicId;
  static const std::int64_t kTopicGroups[] = {104, 108, 113, GroupRoutes::kBigGid, 120};
  return k < 25 ? GroupRoutes::kAdminGid : kTopicGroups[k % 5];
}

class TopicPageTest : public GroupScreenTest {
 protected:
  void SetUp() override {
    GroupScreenTest::SetUp();
    registerScreen("ZATeamRepasteViewController",
                   {"ZAProfileViewController", "ZATeamFriendListViewController"});
    keepQueuedUploads();
  }
  void TearDown() override {
    ZETask::setUploadQueueHandler({});
    ZATeamWaitingReplies::purgeSharedInstance();
    GroupScreenTest::TearDown();
  }
  std::shared_ptr<Page> openTopic(std::int64_t topic) {
    auto page = openScreen<Page>("ZATeamRepasteViewController", entry(topic, groupOf(topic)));
    EXPECT_TRUE(page);
    return page;
  }
  std::string queuedArg(std::size_t i, const char* key) {
    return std::string(ZEJson::jsonWithObject(base::Value(queued_.at(i)->argDict())).getStringForKey(key));
  }
  static void commit(Page& page, const std::string& text) {
    page.commentInputViewCommitString(*page.inputBar(), text);
  }
  // The comments the page holds, as "<comment_id or local>:<source>".
  static std::vector<std::string> threads(Page& page) { return threads(page.commentList()); }
  static std::vector<std::string> threads(const ZEJson& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.count(); ++i) {
      const ZEJson& c = list.getJsonForIndex(static_cast<std::int32_t>(i));
      std::string id = c.getStringForKey("comment_id");
      out.push_back((id.empty() ? std::string("new") : id) + ":" +
                    std::string(c.getStringForKey("source_comment_id")));
    }
    return out;
  }
};

TEST_F(TopicPageTest, LoadsTheTopicThenItsCommentsThenItsCollectors) {
  auto recorder = std::make_shared<engine_test::RecordingObserver>();
  for (const char* c : {ZATeamGetTopicDetailData::kCategory, ZATeamCommentListData::kCategory,
                        ZATeamTopicCollectListData::kCategory})
    ZEEngine::sharedInstance().addDataObserver(recorder, c);
  auto page = openTopic(kAdminsTopic);
  std::vector<std::string> added;
  for (const auto& e : recorder->events())
    if (e.kind == "added") added.push_back(e.task->dataCategory().text());
  ZEEngine::sharedInstance().removeDataObserver(recorder);
  EXPECT_EQ(added,
            (std::vector<std::string>{ZATeamGetTopicDetailData::kCategory, ZATeamCommentListData::kCategory,
                                      ZATeamTopicCollectListData::kCategory}));

  EXPECT_EQ(page->commentLabel().text(), "评论 4");
  EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), 4);
  EXPECT_FALSE(page->likeButton().isEnabled() && page->detail().getBoolForKey("like_flag"));
  EXPECT_TRUE(page->shareButton().isEnabled());  // no voice clip
  // Switching tabs asks for nothing.
  page->favButtonPressed();
  advance(0.1);
  EXPECT_TRUE(engineIdle());
  EXPECT_EQ(page->numberOfRows(*page->tableView(), 0), 1);  // the empty collectors row
  double header = page->headerView().frame().height();
  double expected = std::floor(page->tableView()->bounds().height() - header);
  EXPECT_EQ(page->heightForRow(*page->tableView(), ui::IndexPath::forRow(0, 0)),
            expected > 0 ? expected : 100);
}

TEST_F(TopicPageTest, ADeletedTopicSaysSoAndClosesWhileOtherTopicsAnswersLeaveThePageAlone) {
  auto page = openTopic(kAdminsTopic);
  // A deleted topic answered for someone else is not this page's.
  auto other =
      ZETask::createWithSender(nullptr, std::string_view(ZATeamGetTopicDetailData::kCategory), 0, 999);
  other->setArgDict(base::Dictionary::make({{"fuid", "10001"}, {"topicid", "999"}, {"gid", "101"}}));
  ZEEngine::sharedInstance().addTask(other);
  settle();
  advance(1.0);
  EXPECT_EQ(top(), "ZATeamRepasteViewController");
  EXPECT_FALSE(overlayShows("发言已删除"));
  stack_->popWidget(page.get(), false);

  auto gone = open<Page>("ZATeamRepasteViewController", entry(999));
  ASSERT_TRUE(waitUi([&] { return overlayShows("发言已删除"); }));
  EXPECT_EQ(gone->commentLabel().text(), "评论");  // the header was never filled
  EXPECT_EQ(stack_->currentWidget(), gone);
  advance(0.6);
  EXPECT_EQ(top(), "Root");
}

// The stored topic is changed and the header laid out again.
struct HeaderCase {
  const char* name;
  const char* detail;
  bool picture;
  int avatars;
  const char* count;  // "" when the count button is hidden
  const char* comments;
  const char* collectors;
};

TEST_F(TopicPageTest, HeaderArithmetic) {
  auto page = openTopic(kAdminsTopic);
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetTopicDetailData::kCategory);
  std::string likers9 = "[";
  for (int i = 0; i < 9; ++i)
    likers9 += std::string(i ? "," : "") + R"({"uid":"1000)" + std::to_string(i) + R"("})";
  likers9 += "]";
  const std::string nineLikers = R"({"content":[],"upnum":99,"list":)" + likers9 + "}";
  const HeaderCase cases[] = {
      {"bare", R"({"content":[],"cnum":0,"collectnum":0})", false, 0, "", "评论", "收藏"},
      {"empty first picture", R"({"content":[],"image":[""],"cnum":5,"collectnum":99})", false, 0, "",
       "评论 5", "收藏 99"},
      {"picture", R"({"content":[],"image":["http://127.0.0.1:1/p.png"],"cnum":100,"collectnum":100})", true,
       0, "", "评论 99+", "收藏 99+"},
      {"99 likes", nineLikers.c_str(), false, 8, "99", "评论", "收藏"},
      {"100 likes", R"({"content":[],"upnum":"100","list":[{"uid":"10003"}]})", false, 1, "99+", "评论",
       "收藏"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->dataDict()->set(ZEBaseData::getIDFromLongLong(kAdminsTopic),
                           base::Dictionary::make({{"data", detail_page_test::json(c.detail).json()}}));
    page->_updateHeaderUI();
    // No text pulls everything up by 7 from the text's place at 66.
    double y = 66 - 7;
    if (c.picture) y += 6 + 233;
    double bottom = c.avatars ? y + 56 : y + 10;
    EXPECT_EQ(page->headerBgColorView().frame().height(), bottom);
    EXPECT_EQ(page->headerView().frame().height(), bottom + 37);
    EXPECT_EQ(page->reportButton().frame().y(), bottom + 11);
    EXPECT_EQ(page->imageView().isHidden(), !c.picture);
    int shown = 0;
    for (int i = 0; i < Page::kLikerAvatars; ++i) shown += page->visitorLogo(i).isHidden() ? 0 : 1;
    EXPECT_EQ(shown, c.avatars);
    EXPECT_EQ(page->visitoreButton().isHidden(), std::string(c.count).empty());
    if (c.avatars) {
      EXPECT_EQ(page->visitoreButton().title(ui::kStateNormal), c.count);
    }
    EXPECT_EQ(page->commentLabel().text(), c.comments);
    EXPECT_EQ(page->favLabel().text(), c.collectors);
  }
  // Text lays out below the line and pushes the rest down by its height.
  store->dataDict()->set(
      ZEBaseData::getIDFromLongLong(kAdminsTopic),
      base::Dictionary::make(
          {{"data", detail_page_test::json(R"({"content":[{"t":"1","c":"好"}]})").json()}}));
  page->_updateHeaderUI();
  double text = page->repasteContentView().frame().height();
  EXPECT_GT(text, 0);
  EXPECT_EQ(page->headerBgColorView().frame().height(), 66 + text + 10);
}

// A topic answer whose "image" is not a list has no pictures: the header shows none
// and a viewer opened on the pictures before finds none to show.
TEST_F(TopicPageTest, PicturesThatAreNotAListCountAsNone) {
  auto page = openTopic(kAdminsTopic);
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetTopicDetailData::kCategory);
  auto answer = [&](const std::string& image) {
    auto task = ZETask::createWithSender(nullptr, std::string_view(ZATeamGetTopicDetailData::kCategory), 0,
                                         kAdminsTopic);
    EXPECT_TRUE(store->processRawDataZEJson(
        ZEJson::jsonWithJsonString(R"({"ret":1,"data":{"content":[],"image":)" + image + "}}"), task));
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
    settle();
  };
  answer(R"(["http://127.0.0.1:1/p.png"])");
  ASSERT_FALSE(page->imageView().isHidden());
  page->_imageButtonPressed();
  auto viewer = page->pictureDetailView();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(page->ZAPictureDetailNumOfPicture(*viewer), 1);

  answer(R"({"0":"http://127.0.0.1:1/p.png"})");
  EXPECT_TRUE(page->imageView().isHidden());
  EXPECT_EQ(page->ZAPictureDetailNumOfPicture(*viewer), 0);
  EXPECT_TRUE(page->ZAPictureDetailImageFromIndex(*viewer, ui::IndexPath::forRow(0, 0)).empty());
  page->ZAPictureDetailLeftButtonClick(*viewer, 0);
  advance(1);
}

TEST_F(TopicPageTest, CommentRowsIndentRepliesAndCloseThreadsWithLines) {
  ZEJson main =
      detail_page_test::json(R"({"comment_id":"1","source_comment_id":"0","content":[{"t":"1","c":"a"}]})");
  ZEJson reply =
      detail_page_test::json(R"({"comment_id":"2","source_comment_id":"1","content":[{"t":"1","c":"a"}]})");
  ZATeamDetailCommentTableViewCell cell;
  cell.setInfo(&reply);
  EXPECT_TRUE(cell.replyButton().isHidden());
  EXPECT_EQ(cell.contentUniView().frame().x(), 95);
  EXPECT_EQ(cell.contentUniView().frame().width(), 185);
  cell.setInfo(&main);
  EXPECT_FALSE(cell.replyButton().isHidden());
  EXPECT_EQ(cell.contentUniView().frame().x(), 50);
  EXPECT_EQ(ZATeamDetailCommentTableViewCell::height(&main), cell.contentUniView().frame().height() + 33);
  EXPECT_EQ(ZATeamDetailCommentTableViewCell::height(nullptr), 56);

  auto page = openTopic(kAdminsTopic);
  auto& table = *page->tableView();
  auto row = [&](int r) {
    return std::dynamic_pointer_cast<ZATeamDetailCommentTableViewCell>(
        page->cellForRow(table, ui::IndexPath::forRow(r, 0)));
  };
  // Every sandbox comment starts a thread: lines under each but the last.
  EXPECT_FALSE(row(0)->lineView1().isHidden());
  EXPECT_TRUE(row(3)->lineView1().isHidden());
}

TEST_F(TopicPageTest, AReplyKeepsItsCommentAcrossARefresh) {
  auto page = openTopic(kAdminsTopic);
  ASSERT_EQ(page->commentList().count(), 4u);
  std::string answered = page->commentList().getJsonForIndex(2).getStringForKey("comment_id");
  std::string name = page->commentList().getJsonForIndex(2).getJsonForKey("user").getStringForKey("name");
  page->_cellReplyButtonPressed(2);
  EXPECT_EQ(page->inputBar()->placeHoldString(), "回复" + name + "的评论");
  EXPECT_EQ(page->inputBar()->state(), ZAUICommentInputView::kTyping);

  // A refresh lands while the user types and puts a new comment first.
  auto list = page->commentList().json().arrayValue();
  list->insert(0, detail_page_test::json(
                      R"({"comment_id":"1","source_comment_id":"0","user":{"uid":"10009"},"content":[]})")
                      .json());
  page->tableView()->reloadData();
  commit(*page, "同意");
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queuedArg(0, "objtype"), "2");
  EXPECT_EQ(queuedArg(0, "objid"), answered);
  EXPECT_EQ(queuedArg(0, "topicid"), std::to_string(kAdminsTopic));
  EXPECT_EQ(queuedArg(0, "title"), "评论张伟的发言");
  // Shown right after the comment it answers.
  auto shown = threads(*page);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[3], answered + ":0");
  EXPECT_EQ(shown[4], "new:" + answered);
  EXPECT_EQ(page->inputBar()->tag(), Page::kTopicTag);
  EXPECT_EQ(page->inputBar()->commonButtons().size(), 1u);  // only the like button until a tap outside
  EXPECT_EQ(page->detail().getIntForKey("cnum"), 5);
}

TEST_F(TopicPageTest, AReplyToACommentWrittenHereWaitsForItsIdAndSaysWhenItCannotGo) {
  auto page = openTopic(kAdminsTopic);
  commit(*page, "沙发");
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queuedArg(0, "objtype"), "1");
  EXPECT_EQ(queuedArg(0, "objid"), std::to_string(kAdminsTopic));
  EXPECT_EQ(threads(*page).front(), "new:0");

  page->_cellReplyButtonPressed(0);
  commit(*page, "补充一句");
  EXPECT_EQ(queued_.size(), 1u);  // no reply with an empty id
  EXPECT_EQ(page->waitingReplies(), 1u);

  // The comment "is sent" but the server never got it: the comments asked again do
  // not list it, so the reply cannot go, and the user hears so.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(queued_[0]);
  settle();
  EXPECT_EQ(page->waitingReplies(), 0u);
  EXPECT_EQ(queued_.size(), 1u);
  EXPECT_TRUE(overlayShows(ZATeamWaitingReplies::kFailedText));
  advance(1.5);

  // A comment whose upload fails takes the replies waiting on it along.
  commit(*page, "再来");
  page->_cellReplyButtonPressed(0);
  commit(*page, "回复再来");
  ASSERT_EQ(queued_.size(), 2u);
  EXPECT_EQ(page->waitingReplies(), 1u);
  ZEEngine::sharedInstance().notifyRequestFailedForTask(queued_[1], base::Error{"test", 1, "offline", {}});
  settle();
  EXPECT_EQ(page->waitingReplies(), 0u);
  EXPECT_TRUE(overlayShows(ZATeamWaitingReplies::kFailedText));
}

// Against the server: the user replies to the comment just written and leaves at
// once; the comment goes out as the queue sends it, and the reply follows with the
// id the server gave it, shown under it in the held comments.
TEST_F(TopicPageTest, AReplyWaitingForItsCommentGoesOutWithTheServersIdAfterThePageHasGone) {
  constexpr std::int64_t kTopic = GroupRoutes::kFirstTopicId + 8;
  auto page = openTopic(kTopic);
  std::size_t before = page->commentList().count();
  commit(*page, "楼主好");
  page->_cellReplyButtonPressed(0);
  commit(*page, "我也觉得");
  ASSERT_EQ(queued_.size(), 1u);
  stack_->popWidget(page.get(), false);
  advance(0.5);

  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(queued_[0]));
  ASSERT_TRUE(waitUi([&] { return queued_.size() == 2; }));
  std::string id = std::to_string(kTopic * 1000 + static_cast<std::int64_t>(before) + 1);
  EXPECT_EQ(queuedArg(1, "objtype"), "2");
  EXPECT_EQ(queuedArg(1, "objid"), id);
  EXPECT_EQ(queuedArg(1, "content"), "我也觉得");
  EXPECT_EQ(ZATeamWaitingReplies::shared()->waiting(std::to_string(kTopic)), 0u);
  EXPECT_FALSE(overlayShows(ZATeamWaitingReplies::kFailedText));
  // The page has gone; the comments it showed are still held for the topic.
  auto shown = threads(
      held(ZATeamCommentListData::kCategory, kTopic).getJsonForKey("data").getJsonForKey("comment_list"));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], id + ":0");
  EXPECT_EQ(shown[1], "new:" + id);
}

TEST_F(TopicPageTest, EachCommentPatchesTheGroupListsOnceAndALeftPageHearsNothing) {
  auto lists = ZETask::createWithSender(nullptr, std::string_view(ZATeamGetTopicListNew::kCategory), 0,
                                        GroupRoutes::kAdminGid);
  lists->setArgDict(base::Dictionary::make({{"gid", "101"}, {"start", "0"}, {"num", "20"}}));
  ZEEngine::sharedInstance().addTask(lists);
  settle();
  auto cnum = [] {
    ZEJson topics = held(ZATeamGetTopicListNew::kCategory, GroupRoutes::kAdminGid)
                        .getJsonForKey("data")
                        .getJsonForKey("topic_list");
    for (std::size_t i = 0; i < topics.count(); ++i)
      if (topics.getJsonForIndex(static_cast<std::int32_t>(i)).getIdForKey("topicid").value() == kAdminsTopic)
        return topics.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("cnum");
    return -1;
  };
  ASSERT_EQ(cnum(), 4);
  auto first = openTopic(kAdminsTopic);
  ASSERT_TRUE(stack_->pushWidget(first.get(), "ZATeamRepasteViewController", entry(kAdminsTopic), false));
  advance(0.35);
  settle();
  auto second = std::dynamic_pointer_cast<Page>(stack_->currentWidget());
  ASSERT_TRUE(second && second != first);
  commit(*second, "两页都开着");
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(queued_.back());
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(cnum(), 5);

  // Both pages gone: a later comment of this topic (from the feed, say) is no business of theirs.
  stack_->popWidget(second.get(), false);
  stack_->popWidget(first.get(), false);
  advance(0.5);
  auto feed = ZETask::createWithSender(nullptr, std::string_view(Page::kCommentCategory), 0, 0);
  feed->setArgDict(
      base::Dictionary::make({{"topicid", std::to_string(kAdminsTopic)}, {"gid", "101"}, {"content", "x"}}));
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(feed);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(cnum(), 5);
}

TEST_F(TopicPageTest, MenusByAuthorAndAdministrator) {
  struct Case {
    std::int64_t topic;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {kOwnTopic, {"删除", "取消"}},                   // the author, though also administrator
      {kAdminsTopic, {"删除发言", "收藏", "取消"}},    // administrator
      {kCollected, {"删除发言", "取消收藏", "取消"}},  // administrator, collected
      {kMembersTopic, {"收藏", "取消"}},               // a member
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    auto page = openTopic(c.topic);
    EXPECT_EQ(page->menuEntries(), c.entries);
    page->rightButtonClicked();
    ASSERT_TRUE(page->sheet());
    std::vector<std::string> shown;
    for (int i = 0; i < page->sheet()->numberOfButtons(); ++i)
      shown.push_back(page->sheet()->buttonTitleAtIndex(i));
    EXPECT_EQ(shown, c.entries);
    page->sheet()->dismissWithClickedButtonIndex(page->sheet()->cancelButtonIndex(), false);
    stack_->popWidget(page.get(), false);
    advance(0.5);
  }
}

TEST_F(TopicPageTest, CollectingLikingAndAnAdministratorsDelete) {
  // A topic of its own: the delete removes it from the server for the tests after.
  auto page = openTopic(GroupRoutes::kFirstTopicId + 10);
  int collectors = page->detail().getIntForKey("collectnum");
  page->rightButtonClicked();
  page->sheet()->dismissWithClickedButtonIndex(1, false);  // 收藏
  EXPECT_TRUE(overlayShows("正在收藏"));
  settle();
  EXPECT_TRUE(overlayShows("收藏成功"));
  EXPECT_FALSE(overlayShows("正在收藏"));
  EXPECT_EQ(page->detail().getIntForKey("collectnum"), collectors + 1);
  EXPECT_EQ(page->favList().getJsonForIndex(0).getStringForKey("uid"), "10001");
  EXPECT_EQ(page->menuEntries()[1], "取消收藏");
  advance(1.5);

  int likes = page->detail().getIntForKey("upnum");
  page->likeButtonClicked();
  EXPECT_FALSE(page->likeButton().isEnabled());
  EXPECT_EQ(page->detail().getIntForKey("upnum"), likes + 1);
  EXPECT_EQ(page->detail().getJsonForKey("list").getJsonForIndex(0).getStringForKey("uid"), "10001");
  EXPECT_FALSE(page->visitorLogo(0).isHidden());
  settle();
  EXPECT_FALSE(page->likeButton().isEnabled());

  // The administrator's delete names the author, says it is done (no group page
  // lies below to say it) and closes the page.
  page->rightButtonClicked();
  page->sheet()->dismissWithClickedButtonIndex(page->sheet()->destructiveButtonIndex(), false);
  ASSERT_TRUE(page->alert());
  std::string author = page->detail().getJsonForKey("author").getStringForKey("name");
  EXPECT_EQ(page->alert()->message(), "确定删除" + author + "的发言？");
  page->alert()->dismissWithClickedButtonIndex(page->alert()->firstOtherButtonIndex(), false);
  settle();
  EXPECT_TRUE(overlayShows("删除成功"));
  EXPECT_EQ(top(), "Root");
}

TEST_F(TopicPageTest, AReportTakesThePlaceOfAnEarlierOverlay) {
  auto page = openTopic(kMembersTopic);
  auto confirm = [&] {
    page->reportButtonPressed();
    ASSERT_TRUE(page->alert());
    EXPECT_EQ(page->alert()->message(), "确定要举报该发言吗？");
    page->alert()->dismissWithClickedButtonIndex(page->alert()->firstOtherButtonIndex(), false);
  };
  confirm();
  auto earlier = page->loadingHUD();
  confirm();
  ASSERT_TRUE(earlier);
  EXPECT_TRUE(earlier->isHidden() || !earlier->superview());
  settle();
  EXPECT_TRUE(overlayShows("举报成功"));
  EXPECT_FALSE(overlayShows("正在提交"));
}

// The share panel: its three icons, drawn from pictures of different sizes, stand
// at one size; a tap on the page beside the open panel closes it without reaching
// the page, and so does Escape before it leaves the page.
TEST_F(TopicPageTest, TheSharePanelsIconsAreOneSizeAndATapBesideItOrEscapeClosesIt) {
  auto page = openTopic(kAdminsTopic);
  ASSERT_TRUE(page);
  std::vector<gfx::Rect> icons;
  for (const auto& v : page->snsShareView().subviews())
    if (auto* button = dynamic_cast<ui::Button*>(v.get())) icons.push_back(button->imageRect());
  ASSERT_EQ(icons.size(), 3u);
  for (const auto& r : icons) EXPECT_EQ(r.size, (gfx::Size{Page::kShareIconSide, Page::kShareIconSide}));

  page->shareButtonPressed();
  advance(0.3);
  ASSERT_TRUE(page->sharePanelShown());
  int depth = stack_->getControllerStackCount();
  gfx::Point above = page->view()->convertPointTo({160, 120}, nullptr);
  window_->tap(above);
  advance(0.3);
  EXPECT_FALSE(page->sharePanelShown());
  EXPECT_TRUE(page->snsShareView().isHidden());
  EXPECT_EQ(stack_->getControllerStackCount(), depth);
  EXPECT_EQ(stack_->currentWidget(), page);

  page->shareButtonPressed();
  advance(0.3);
  EXPECT_TRUE(stack_->backOrCancel());
  advance(0.3);
  EXPECT_FALSE(page->sharePanelShown());
  EXPECT_EQ(stack_->currentWidget(), page);
  EXPECT_TRUE(stack_->backOrCancel());
  advance(0.5);
  EXPECT_EQ(stack_->getControllerStackCount(), depth - 1);
}

}  // namespace
}  // namespace group_screen_test
