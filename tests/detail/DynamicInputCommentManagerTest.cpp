// The list input: what each commit queues, drafts kept on cancel and found again,
// mentions, and the group topic's empty comment refused.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "detail/CommentUploadKeys.h"
#include "detail/DynamicInputCommentManager.h"
#include "detail/DynamicInputDraft.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using namespace input_comment;
namespace up = comment_upload;
using base::Dictionary;

// Drives a DynamicInputCommentManager for user 10001 with its data in a temporary directory and no
// server. The upload handler set in SetUp collects every queued task in queued_, where arg() reads
// its arguments as strings. open() chooses the action and its parameters and then shows the input;
// commit() or a click outside ends it. What lasts from one open() to the next within a test is
// queued_ and the stored drafts, which are found by action and object.
class DynamicInputCommentManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before documentsDir() is asked for, so that the user's folder below is created in the
    // temporary home.
    base::Paths::setDataDirOverride(home_.path());
    ZEEngine::installSessionProviders();
    ZAConfigs::resetSharedInstance();
    ZAConfigs::sharedInstance().setUid("10001");
    // The folder carries the uid set just above; the two must stay equal if either is changed.
    std::filesystem::create_directories(base::Paths::documentsDir() / "10001");
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
    manager_ = std::make_shared<DynamicInputCommentManager>();
  }
  void TearDown() override {
    manager_->exitInput(true);
    manager_.reset();
    // Replaces the handler that holds this before the loop is drained, while the window and the
    // configuration still exist for work that is left.
    ZEUploadQueueItemsManager::installHandlers();
    base::RunLoop::current().runUntilIdle();
    window_.reset();
    ZAConfigs::resetSharedInstance();
  }
  void open(int action, const base::DictionaryRef& params) {
    // The reset loads the placeholder, buttons and any draft for the action, so it goes before the
    // input is shown.
    manager_->resetActionType(action, params);
    manager_->startInput();
  }
  void commit(const std::string& text) { manager_->commentInputViewCommitString(*manager_->bar(), text); }
  std::string arg(std::size_t i, const char* key) {
    return std::string(ZEJson::jsonWithObject(base::Value(queued_.at(i)->argDict())).getStringForKey(key));
  }

  static base::DictionaryRef record() {
    return Dictionary::make({{kAppId, 1018},
                             {kObjectId, "500003"},
                             {kObjectUid, 10005},
                             {kPlaceholder, "评论刘洋的记录"},
                             {kObjectUName, "刘洋"},
                             {kObjectName, "记录"},
                             {kSourceName, "记录"},
                             {kSourceUName, "刘洋"}});
  }

  // Members are destroyed in reverse order, so the temporary directory, declared first, outlasts
  // the clock, the window and the manager.
  testing_support::TempDir home_;
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_;
  std::vector<std::shared_ptr<ZETask>> queued_;
  std::shared_ptr<DynamicInputCommentManager> manager_;
};

TEST_F(DynamicInputCommentManagerTest, EachActionQueuesItsUpload) {
  open(kComment, record());
  EXPECT_TRUE(manager_->bShowInput());
  EXPECT_EQ(manager_->bar()->placeHoldString(), "评论刘洋的记录");
  commit("  好看 \n");
  EXPECT_FALSE(manager_->bShowInput());
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_[0]->dataCategory().text(), up::kCommentCategory);
  EXPECT_EQ(arg(0, up::kContent), "好看");
  // A comment on the record itself carries the record's own id as its thread.
  EXPECT_EQ(arg(0, up::kThreadId), "500003");
  EXPECT_EQ(arg(0, up::kAppId), "1018");
  EXPECT_EQ(arg(0, up::kOwnerName), "刘洋");
  // The draft's name travels with the upload. The id is given as the string "500003" in the
  // parameters and still yields the same name as the number.
  EXPECT_EQ(arg(0, up::kDraftName), DynamicInputDraft::managerName(kComment, 500003));

  // An empty comment sends nothing; an empty forward sends the default words; a
  // record forward carries the record's own words after the user's.
  open(kComment, record());
  commit("   ");
  EXPECT_EQ(queued_.size(), 1u);
  open(kForward, record());
  commit("");
  ASSERT_EQ(queued_.size(), 2u);
  EXPECT_EQ(arg(1, up::kForwardContent), "转发记录");
  auto params = record();
  // With source words present, an empty forward sends exactly these words; the default 转发记录 seen
  // in the forward above is not put in front.
  params->set(kSourceWords, " ‖ @10005(#刘洋#)：出去走走");
  open(kRecordForward, params);
  commit("");
  ASSERT_EQ(queued_.size(), 3u);
  EXPECT_EQ(queued_[2]->dataCategory().text(), up::kRecordForwardCategory);
  EXPECT_EQ(arg(2, up::kRecordContent), " ‖ @10005(#刘洋#)：出去走走");
  EXPECT_EQ(arg(2, up::kRecordId), "500003");
}

TEST_F(DynamicInputCommentManagerTest, AGroupTopicCommentNeedsWords) {
  auto topic = Dictionary::make({{kAppId, 88},
                                 {kObjectId, 321},
                                 {kObjectUid, 10004},
                                 {kPlaceholder, "周末"},
                                 {kGid, "77"},
                                 {kRemoveAtButton, "1"}});
  open(kComment, topic);
  // Only the face button stays.
  ASSERT_EQ(manager_->bar()->commonButtons().size(), 1u);
  EXPECT_EQ(manager_->bar()->commonButtons()[0]->tag(), ZAUICommentInputView::kFaceButtonTag);
  commit(" ");
  EXPECT_TRUE(queued_.empty());
  open(kComment, topic);
  commit("顶");
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_[0]->dataCategory().text(), "ZATeamPostComment");
  // The topic's arguments are plain keys: the id 321 becomes topicid, the placeholder becomes
  // title, and fuid is the signed-in user 10001, not the topic's owner 10004.
  EXPECT_EQ(arg(0, "topicid"), "321");
  EXPECT_EQ(arg(0, "gid"), "77");
  EXPECT_EQ(arg(0, "title"), "周末");
  EXPECT_EQ(arg(0, "fuid"), "10001");
  // Checked again after the commit, since closing the input must not bring the removed buttons
  // back.
  EXPECT_EQ(manager_->bar()->commonButtons().size(), 1u);
}

TEST_F(DynamicInputCommentManagerTest, CancelledTextComesBackAsADraft) {
  open(kComment, record());
  manager_->insertMentions(
      base::Array::make({base::Value(Dictionary::make({{"fuid", "10003"}, {"fname", "王芳"}})),
                         base::Value(Dictionary::make({{"fuid", "10004"}, {"fname", "李娜"}}))}));
  // originalText() holds each mention as a token, [@@10003(#王芳#)@], while text() gives the form
  // @10003(#王芳#) followed by a space. Both are compared because a draft restored as plain text
  // could look right in one of them.
  EXPECT_EQ(manager_->bar()->originalText(), "[@@10003(#王芳#)@][@@10004(#李娜#)@]");
  manager_->commentInputViewClickOut(*manager_->bar());
  EXPECT_FALSE(manager_->bShowInput());
  EXPECT_TRUE(queued_.empty());
  // No startInput() is needed to see the draft: the reset alone swaps the bar's text.
  manager_->resetActionType(kForward, record());
  EXPECT_EQ(manager_->bar()->originalText(), "");  // another action, another draft
  manager_->resetActionType(kComment, record());
  EXPECT_EQ(manager_->bar()->originalText(), "[@@10003(#王芳#)@][@@10004(#李娜#)@]");
  // The mentions come back as mentions, not as text that looks like them.
  EXPECT_EQ(manager_->bar()->tokens().size(), 2u);
  EXPECT_EQ(manager_->bar()->text(), "@10003(#王芳#) @10004(#李娜#) ");
  manager_->startInput();
  commit(manager_->bar()->text());
  // The draft is gone as soon as the text is committed, although the handler here never reports
  // the upload as finished.
  EXPECT_FALSE(DynamicInputDraft::load(manager_->draftName()));
}

}  // namespace
