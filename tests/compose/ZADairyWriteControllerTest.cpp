// The diary composer: the limits, when it may be sent, drafts per user, the sent
// text, and the diary item's request and outbox line.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ZADairyWriteController.h"
#include "compose/ZAUploadDataDiary.h"
#include "core/ZEDataRequest.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/ui/NavigationController.h"

namespace {

class DiaryTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    signIn("10001");
    captureUploads();
  }
  // Lets go of the composer while the base fixture's shell still exists, then has the base take
  // the rest down.
  void TearDown() override {
    diary_.reset();
    ComposeTest::TearDown();
  }
  void open() {
    diary_ = ZADairyWriteController::presentFromController(shell_->container);
    advance(0.5);
  }
  // otherIndex counts from the sheet's first ordinary button: 0 keeps the draft, 1 drops it. The
  // sheet goes without animation, so the half second is for the composer's own closing.
  void leaveWith(int otherIndex) {
    diary_->_onLeftNavigationButtonClick();
    ASSERT_TRUE(diary_->actionSheet());
    EXPECT_EQ(diary_->actionSheet()->title(), "是否保存日记");
    diary_->actionSheet()->dismissWithClickedButtonIndex(
        diary_->actionSheet()->firstOtherButtonIndex() + otherIndex, false);
    advance(0.5);
  }

  std::shared_ptr<ZADairyWriteController> diary_;
  // Serves only as the sender in the face callbacks. Its own delegate is empty, so the tests call
  // the composer's methods themselves.
  std::shared_ptr<ZAFaceInputView> panel_ = std::make_shared<ZAFaceInputView>(
      gfx::Rect(0, 0, 320, 216), std::weak_ptr<ZAFaceInputViewDelegate>(), 1);
};

TEST_F(DiaryTest, LimitsAndWhenItMayBeSent) {
  open();
  auto& title = diary_->textfieldOfTitle();
  auto& text = diary_->textviewOfContent();
  title.setText(std::string(49, 't'));
  title.setSelectedRange({49, 0});
  EXPECT_TRUE(title.insertText("x"));
  EXPECT_FALSE(title.insertText("y"));               // 50 is the end
  EXPECT_FALSE(diary_->submitButton().isEnabled());  // a title alone is not enough
  text.setText(std::string(9998, 'c'));
  text.setSelectedRange({9998, 0});
  // 9998 + 3 = 10001 is too long, while the single line break that follows makes 9999 and fits.
  EXPECT_FALSE(text.insertText("abc"));  // refused whole
  EXPECT_TRUE(text.insertText("\n"));    // line breaks are fine here
  EXPECT_TRUE(diary_->submitButton().isEnabled());
  text.setText("");
  text.setSelectedRange({0, 0});
  // A face with no other text is enough to send; once it is deleted, the title that is still there
  // does not keep the button enabled.
  diary_->faceInputViewFaceSelect(*panel_, "微笑");
  EXPECT_TRUE(diary_->submitButton().isEnabled());
  diary_->faceInputViewBackWord(*panel_, nullptr);  // the delete key takes the whole face
  EXPECT_EQ(text.text(), "");
  EXPECT_FALSE(diary_->submitButton().isEnabled());
}

TEST_F(DiaryTest, PostsTheTextWithoutMarksAndTheEncodedPlace) {
  open();
  diary_->textfieldOfTitle().setText("周末");
  auto& text = diary_->textviewOfContent();
  text.insertText("去爬山 ");
  diary_->faceInputViewFaceSelect(*panel_, "太阳");
  // x is the longitude and y the latitude. One comes as a string with & and = in it, the other as
  // a number, so both kinds of value pass through the request.
  diary_->lbsDetailControllerDidSelected(
      *shell_->container, base::Dictionary::make({{"name", "香山"}, {"x", "116.1&a=b"}, {"y", 39.9}}));
  diary_->_onRightNavigationButtonClick();
  ASSERT_EQ(queued_.size(), 1u);
  auto args = queued_[0]->argDict();
  // The face reaches the task as (#太阳), without the outer marks it has in the text view.
  EXPECT_EQ(args->get(ZAUploadDataDiary::kContent).stringValue(), "去爬山 (#太阳)");
  EXPECT_EQ(args->get(ZAUploadDataDiary::kTitle).stringValue(), "周末");

  // The request is built from the queued task by an object that has never met the composer, so
  // title, text and place must all come from the task's arguments.
  auto request = std::make_shared<ZAUploadDataDiary>()->getDataRequestForTask(queued_[0]);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  std::string rurl = request->requestParams()->get("rurl").stringValue();
  EXPECT_NE(rurl.find("/diary/post_multipart.php?&uid=10001&title=%E5%91%A8%E6%9C%AB&content="),
            std::string::npos)
      << rurl;
  EXPECT_EQ(rurl.find("&verify="), std::string::npos);
  // The coordinates are encoded: a longitude cannot add a field.
  EXPECT_NE(rurl.find("&location=%E9%A6%99%E5%B1%B1&lat=39.9&lon=116.1%26a%3Db"), std::string::npos) << rurl;
  auto info = std::make_shared<ZAUploadDataDiary>()->getUploadQueueItemDetailInfoForTask(*queued_[0]);
  EXPECT_EQ(info->description(), "写日记:周末");
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());
}

TEST_F(DiaryTest, DraftsPerUser) {
  open();
  diary_->textfieldOfTitle().setText("只有标题");
  leaveWith(0);  // 保存草稿
  EXPECT_FALSE(shell_->container->presentedViewController());
  open();
  EXPECT_EQ(diary_->textfieldOfTitle().text(), "只有标题");
  EXPECT_TRUE(diary_->textfieldOfTitle().isFirstResponder());  // no text: the keyboard stays in the title
  // Dismissing from outside skips the question about saving, so the stored draft stays as it was
  // for the return of 10001 below.
  shell_->container->dismissViewController(false);
  signIn("20002");
  open();
  EXPECT_EQ(diary_->textfieldOfTitle().text(), "");
  diary_->_onLeftNavigationButtonClick();  // nothing written: no question
  EXPECT_FALSE(diary_->actionSheet());
  advance(0.5);
  signIn("10001");
  open();
  // leaveWith asserts that a sheet appears, which happens only if the draft of 10001 came back
  // after the other user's visit. Declining then removes the stored draft too.
  leaveWith(1);  // 不保存
  open();
  EXPECT_EQ(diary_->textfieldOfTitle().text(), "");
}

}  // namespace
