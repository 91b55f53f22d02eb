// The detail pages' bottom bar: buttons by style and state, what each commit
// queues, the drafts of comments and replies kept apart, and a like that the
// server refuses given back.

#include <gtest/gtest.h>

#include "CommentSandbox.h"
#include "detail/DynamicFinalInputController.h"
#include "detail/DynamicInputDraft.h"
#include "detail/ZAObjectCommentListData.h"
#include "platform/ui/Window.h"

namespace {

using namespace comment_test;
using namespace input_comment;
namespace up = comment_upload;
using base::Dictionary;

// Drives a DynamicFinalInputController in a visible window on top of the sandbox that
// CommentSandboxTest sets up. The tests take two paths. After capture(), tasks handed to the
// upload queue stop in queued_, where arg() reads their arguments; without it, a like goes through
// to the sandbox server and the test reads its database. commit() calls the same delegate method
// that the input bar calls, so no key events are needed. The action set in SetUp is the starting
// point to which the bar returns after each commit or click outside.
class DynamicFinalInputControllerTest : public CommentSandboxTest {
 protected:
  void SetUp() override {
    CommentSandboxTest::SetUp();
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
    bar_ = std::make_shared<DynamicFinalInputController>();
    bar_->initWithStyle(DynamicFinalInputControlling::kStyleForwardAndLike);
    bar_->setActionType(kComment, record());
  }
  void TearDown() override {
    bar_.reset();
    window_.reset();
    // Puts the regular handlers back, because the lambda from capture() holds this and would write
    // into a destroyed fixture if a later test queued a task.
    ZEUploadQueueItemsManager::installHandlers();
    CommentSandboxTest::TearDown();
  }
  void capture() {
    // The completion is left unnamed and is never called, so a captured task counts as accepted
    // but is never reported finished.
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
  }
  std::string arg(std::size_t i, const char* key) {
    // at() throws when nothing was queued at that index, so a missing upload fails the test
    // instead of reading past the end. Values are read as strings, which lets one table compare
    // ids and words alike.
    return std::string(ZEJson::jsonWithObject(base::Value(queued_.at(i)->argDict())).getStringForKey(key));
  }
  void commit(const std::string& text) { bar_->commentInputViewCommitString(*bar_->bar(), text); }
  // Each call builds its own dictionary, so a test may set keys on the result without changing the
  // next one. Object and source are the same record here, and kZan 0 means not liked yet.
  static base::DictionaryRef record() {
    return Dictionary::make({{kAppId, 1018},
                             {kObjectId, 500003},
                             {kObjectUid, 10005},
                             {kObjectUName, "刘洋"},
                             {kObjectName, "记录"},
                             {kSourceId, 500003},
                             {kSourceOUid, 10005},
                             {kSourceUName, "刘洋"},
                             {kSourceName, "记录"},
                             {kZan, 0}});
  }
  static base::Value replyTo(int thread) {
    return base::Value(Dictionary::make({{ZAObjectCommentListData::kThreadId, thread},
                                         {ZAObjectCommentListData::kThreadUsername, "张伟"},
                                         {ZAObjectCommentListData::kThreadUid, 10002}}));
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<DynamicFinalInputController> bar_;
  std::vector<std::shared_ptr<ZETask>> queued_;
};

TEST_F(DynamicFinalInputControllerTest, ButtonsFollowStyleAndTyping) {
  auto& buttons = bar_->bar()->commonButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].get(), &bar_->forwardButton());
  EXPECT_EQ(buttons[1].get(), &bar_->likeButton());
  EXPECT_EQ(bar_->bar()->placeHoldString(), "评论刘洋的记录");
  bar_->startInput();
  ASSERT_EQ(bar_->bar()->commonButtons().size(), 2u);
  // The count is 2 both before and during input, so only the identity of the first button shows
  // that the set was swapped.
  EXPECT_EQ(bar_->bar()->commonButtons()[0].get(), &bar_->atButton());
  bar_->exitInput(false);
  auto checkIn = std::make_shared<DynamicFinalInputController>();
  checkIn->initWithStyle(DynamicFinalInputControlling::kStyleLikeOnly);
  ASSERT_EQ(checkIn->bar()->commonButtons().size(), 1u);
  EXPECT_EQ(checkIn->bar()->commonButtons()[0].get(), &checkIn->likeButton());
  // A forbidden forward does not open the input.
  auto locked = record();
  locked->set(kPrivacy, 1);
  bar_->setActionType(kComment, locked);
  bar_->forwardButtonClicked();
  EXPECT_EQ(bar_->actionType(), kComment);
  EXPECT_FALSE(bar_->bShowInput());
}

TEST_F(DynamicFinalInputControllerTest, EveryCommitQueuesItsUpload) {
  capture();
  // A null category marks a commit that must queue nothing. The reply row expects data id 500003,
  // the record, while the thread 7 travels only as an argument.
  struct Case {
    int action;
    int appId;
    const char* text;
    const char* category;
    std::int64_t dataId;
    const char* key;
    const char* expected;
  } cases[] = {
      {kComment, 1018, " 好 ", up::kCommentCategory, 500003, up::kContent, "好"},
      {kReply, 1018, "嗯", up::kReplyCategory, 500003, up::kThreadId, "7"},
      {kRecordForward, 1018, "", up::kRecordForwardCategory, 500003, up::kRecordContent, "转发记录"},
      {kForward, 1242, "", up::kForwardCategory, 500003, up::kForwardAppId, "1"},
      {kComment, 1018, "  ", nullptr, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto params = record();
    params->set(kAppId, c.appId);
    params->set(kNTypeName, 1);
    // Every case starts from commenting on a fresh record and then switches, so no action or
    // thread is carried over from the row before.
    bar_->setActionType(kComment, params);
    if (c.action == kReply)
      bar_->setReplyActionWithMainThreadInfo(replyTo(7));
    else
      bar_->switchActionType(c.action);
    // The old size is also the index of the task about to be queued: with two tasks captured,
    // before is 2 and the new one is queued_[2].
    std::size_t before = queued_.size();
    bar_->startInput();
    commit(c.text);
    // Holds for the blank comment too: the bar closes and goes back to commenting even when
    // nothing is sent.
    EXPECT_EQ(bar_->actionType(), kComment);
    EXPECT_FALSE(bar_->bShowInput());
    if (!c.category) {
      EXPECT_EQ(queued_.size(), before);
      continue;
    }
    ASSERT_EQ(queued_.size(), before + 1) << c.category;
    EXPECT_EQ(queued_.back()->dataCategory().text(), c.category);
    EXPECT_EQ(queued_.back()->dataID(), c.dataId);
    EXPECT_EQ(arg(before, c.key), c.expected) << c.category;
  }
  // Index 1 is the reply, the second row of the table; adding or moving rows above it changes this
  // number.
  EXPECT_EQ(arg(1, up::kReplyName), "张伟");
}

TEST_F(DynamicFinalInputControllerTest, ReplyAndCommentDraftsAreKeptApart) {
  bar_->startInput();
  bar_->bar()->setText("评论草稿");
  // Clicking outside is what stores the typed text as a draft, so it has to happen before the
  // switch to the reply.
  bar_->commentInputViewClickOut(*bar_->bar());
  bar_->setReplyActionWithMainThreadInfo(replyTo(7));
  EXPECT_EQ(bar_->bar()->placeHoldString(), "回复张伟的评论");
  EXPECT_EQ(bar_->bar()->originalText(), "");
  bar_->startInput();
  bar_->bar()->setText("回复草稿");
  bar_->commentInputViewClickOut(*bar_->bar());
  // Back to commenting: the comment's own draft, not one named after the thread.
  EXPECT_EQ(bar_->actionType(), kComment);
  EXPECT_EQ(bar_->bar()->originalText(), "评论草稿");
  // value_or turns a missing draft into empty text, so the check fails cleanly instead of reading
  // an empty optional.
  EXPECT_EQ(DynamicInputDraft::load(DynamicInputDraft::barName(kReply, 500003, 7))
                .value_or(DynamicInputDraft::Content{})
                .text,
            "回复草稿");
  // The last part of the name is the thread. It is 0 for a comment and would still be 7 if the
  // reply's thread had stayed behind.
  EXPECT_EQ(bar_->draftName(), DynamicInputDraft::barName(kComment, 500003, 0));
}

TEST_F(DynamicFinalInputControllerTest, ALikeIsSentOnceAndGivenBackWhenRefused) {
  // Taken before the click because the test relies on the difference, not on the sandbox starting
  // without likes.
  const std::int64_t before = server_->database().likeCount("praise", "1018", "500003");
  bar_->likeButtonClicked();
  EXPECT_FALSE(bar_->likeButton().isEnabled());
  ASSERT_TRUE(waitFor(
      [&] { return server_->database().likeCount("praise", "1018", "500003") == before + 1 && idle(); }));
  // Runs what is still posted to the main loop, so the next check sees the button after the answer
  // was handled and not merely before it arrived.
  base::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(bar_->likeButton().isEnabled());

  // An item already liked starts with the button off.
  auto liked = record();
  liked->set(kZan, 1);
  bar_->setActionType(kComment, liked);
  EXPECT_FALSE(bar_->likeButton().isEnabled());

  bar_->setActionType(kComment, record());
  // Set before the click so that this like is the one refused. The button goes off at once and
  // comes back on only when the failure is handled.
  server_->setFaults({0, 1, 0, 1});
  bar_->likeButtonClicked();
  EXPECT_FALSE(bar_->likeButton().isEnabled());
  ASSERT_TRUE(waitFor([&] { return bar_->likeButton().isEnabled(); }));
  EXPECT_EQ(ZEJson::jsonWithObject(base::Value(bar_->actionParam())).getIntForKey(kZan), 0);
}

}  // namespace
