// The comment screen of diaries and repastes against the sandbox: title and
// placeholder by type, the keyboard at once, comments and replies queued, and an
// empty commit that sends nothing.

#include "DetailPageFixture.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "detail/CommentUploadKeys.h"
#include "detail/ZACommentViewController.h"
#include "detail/ZACommentsModel2UI.h"
#include "detail/ZAObjectCommentListData.h"
#include "layout/Uniview.h"

namespace {

using namespace detail_page_test;
namespace up = comment_upload;

// Collects what the screen uploads instead of letting it go out: the handler set in SetUp puts
// each task into queued_, and the tests read its category and arguments back from there.
class CommentScreenTest : public DetailPageTest {
 protected:
  void SetUp() override {
    DetailPageTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}}),
                           base::Dictionary::make(
                               {{"uuid", "ZACommentViewController"}, {"class", "ZACommentViewController"}})});
    ZENavigationController::setRegistryRows(rows);
    // The completion has no name here and is never called, so a queued upload gets no result. The
    // checks after a commit therefore see only what the screen does by itself.
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
  }
  void TearDown() override {
    // The handler from SetUp captures this fixture, so it has to be replaced before the fixture is
    // destroyed; a later upload would otherwise call into a dead object.
    ZEUploadQueueItemsManager::installHandlers();
    DetailPageTest::TearDown();
  }
  std::shared_ptr<ZACommentViewController> openComments(int objectId, int type, int fuid, const char* fname) {
    return open<ZACommentViewController>(
        "ZACommentViewController",
        base::Value(base::Dictionary::make({{ZAObjectCommentListData::kObjectId, objectId},
                                            {ZAObjectCommentListData::kType, type},
                                            {ZAObjectCommentListData::kFuid, fuid},
                                            {ZAObjectCommentListData::kFname, fname}})));
  }
  // Reads the argument back as text through ZEJson, so ids can be compared with strings. at()
  // throws when no task with index i was queued.
  std::string arg(std::size_t i, const char* key) {
    return std::string(ZEJson::jsonWithObject(base::Value(queued_.at(i)->argDict())).getStringForKey(key));
  }
  std::vector<std::shared_ptr<ZETask>> queued_;
};

TEST_F(CommentScreenTest, ADiarysCommentsTakeCommentsAndReplies) {
  auto screen = openComments(500003, 1018, 10005, "刘洋");
  ASSERT_TRUE(screen);
  auto& bar = *screen->commentInputView();
  EXPECT_EQ(bar.state(), ZAUICommentInputView::kTyping);  // the keyboard at once
  EXPECT_EQ(bar.placeHoldString(), "评论刘洋的");
  // The list comes from the server.
  ASSERT_TRUE(waitUi([&] { return screen->tableView()->numberOfRows(0) >= 4 && engineIdle(); }));

  // The spaces around the text are cut off before the task is made: " 好 " is queued as "好".
  screen->commentInputViewCommitString(bar, " 好 ");
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_[0]->dataCategory().text(), up::kCommentCategory);
  EXPECT_EQ(arg(0, up::kContent), "好");
  EXPECT_EQ(arg(0, up::kThreadId), "500003");
  EXPECT_EQ(bar.state(), ZAUICommentInputView::kDocked);

  // A row's reply button.
  ZEJson list = ZEJson::jsonWithObject(ZEDataManager::sharedInstance()
                                           .getZEDataForCategory(ZAObjectCommentListData::kCategory)
                                           ->getZEJsonObjectForID(500003)
                                           .getObjectForKey("comments"));
  // Built from the first stored comment, so the tap carries the same thread_cid that the queued
  // reply is checked against below.
  auto reply = ZACommentsModel2UI::replyInfo(list.getJsonForIndex(0).json(), ui::IndexPath::forRow(0, 0));
  auto tap = base::Value(base::Dictionary::make({{"touch_type", 21}, {"touch_info", reply}}));
  auto none = std::make_shared<Uniview>();
  EXPECT_FALSE(screen->touchUpUniview(*none, tap, {}));
  EXPECT_EQ(screen->actionType(), ZACommentViewController::kActionReply);
  EXPECT_EQ(bar.placeHoldString(), "评论刘洋的评论");
  screen->commentInputViewCommitString(bar, "同意");
  ASSERT_EQ(queued_.size(), 2u);
  EXPECT_EQ(queued_[1]->dataCategory().text(), up::kReplyCategory);
  // A reply goes to the thread of the comment it answers, not to the diary's own id 500003.
  EXPECT_EQ(arg(1, up::kThreadId), std::to_string(list.getJsonForIndex(0).getLongLongForKey("thread_cid")));
  // Sending a reply puts the screen back to commenting, so the next text would go to the diary
  // again.
  EXPECT_EQ(screen->actionType(), ZACommentViewController::kActionComment);

  // Nothing for an empty text; the bar rests.
  bar.setStateAnimated(ZAUICommentInputView::kTyping, false);
  // Two spaces trim to nothing, so the count stays at 2. The bar was set to typing just before, so
  // the docked state below has to come from this commit.
  screen->commentInputViewCommitString(bar, "  ");
  EXPECT_EQ(queued_.size(), 2u);
  EXPECT_EQ(bar.state(), ZAUICommentInputView::kDocked);
}

TEST_F(CommentScreenTest, ThePopTakesTheBarOffTheWindowAndFromTheScreen) {
  auto screen = openComments(500003, 1018, 10005, "刘洋");
  ASSERT_TRUE(screen);
  // This reference keeps the bar alive after the pop, so its superview and delegate can still be
  // read once the screen has let go of it.
  const auto bar = screen->commentInputView();
  ASSERT_TRUE(bar && bar->superview());
  EXPECT_EQ(bar->delegate().get(), static_cast<ZAUICommentInputDelegate*>(screen.get()));
  ASSERT_TRUE(waitUi(engineIdle));
  stack_->popWidget(screen.get(), false);
  EXPECT_FALSE(screen->commentInputView());
  EXPECT_FALSE(bar->superview());
  EXPECT_FALSE(bar->delegate());
}

// Type 2 adds the word for a diary to both title and placeholder, while type 1018 in the first
// test ends the placeholder right after "的".
TEST_F(CommentScreenTest, TitleAndWordByType) {
  auto screen = openComments(77, 2, 10003, "王芳");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->titleString(), "评论日记");
  EXPECT_EQ(screen->commentInputView()->placeHoldString(), "评论王芳的日记");
  ASSERT_TRUE(waitUi(engineIdle));
}

}  // namespace
