// The record composer: the 400 rule and token deletion, the sent text, drafts per
// user with their privacy, the two modes, the upload arguments, the share
// switches through kit doubles, and cancelling.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ZAWriteRecordController.h"
#include "compose/ZAWriteRecordPictureEditController.h"
#include "core/ZAUploadDataRecord.h"
#include "platform/base/CredentialStore.h"
#include "platform/base/Preferences.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/NavigationController.h"
#include "support/HostileFiles.h"

namespace {

using Ctl = ZAWriteRecordController;

// Plays the Weibo kit without a network. A sign-in is only counted by logIn() and stays pending
// until the test calls finishLogin(), so the state in between can be checked.
struct FakeWeibo : services::WeiboSharingKit {
  bool isLoggedIn() const override { return loggedIn; }
  void logIn() override { ++logins; }
  services::SharingKitAuthorization authorization() const override {
    return {"weibo-token", "2030-01-01 00:00:00", "55", "weibo-refresh"};
  }
  void sendRequest(const std::string& method, const std::string& path,
                   const base::DictionaryRef& p) override {
    // Each request becomes one line of method, path and status, with " +pic" when a picture is
    // attached, so a single comparison covers the whole post.
    posts.push_back(method + " " + path + " " + p->get("status").stringValue() +
                    (p->contains("pic") ? " +pic" : ""));
  }
  void setListener(std::weak_ptr<services::SharingKitListener> l) override { listener = std::move(l); }
  void finishLogin() {
    // The state changes before the listener is told, so a listener that asks isLoggedIn() during
    // the callback already gets true.
    loggedIn = true;
    if (auto l = listener.lock()) l->kitDidLogIn();
  }
  bool loggedIn = false;
  int logins = 0;
  std::vector<std::string> posts;
  std::weak_ptr<services::SharingKitListener> listener;
};

// Plays the QQ kit. It has no helper to finish a sign-in: a test sets valid and then calls
// kitDidLogIn() on the listener itself, in that order.
struct FakeQQ : services::QQSharingKit {
  bool isSessionValid() const override { return valid; }
  void authorize(const std::vector<std::string>& permissions, bool inBrowser) override {
    asked = permissions;
    browser = inBrowser;
  }
  services::SharingKitAuthorization authorization() const override {
    return {"qq-token", "2030", "open-1", ""};
  }
  void addShare(const base::DictionaryRef& p) override { shares.push_back(p->get("summary").stringValue()); }
  void uploadPic(const base::DictionaryRef&) override {}
  void setListener(std::weak_ptr<services::SharingKitListener> l) override { listener = std::move(l); }
  bool valid = false;
  // Starts as true so that reading false later proves that authorize() was called and asked for a
  // sign-in outside the browser.
  bool browser = true;
  std::vector<std::string> asked, shares;
  std::weak_ptr<services::SharingKitListener> listener;
};

class RecordComposerTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    signIn("10001");
    captureUploads();
  }
  // The composer goes first, then the kits are set back to none. They are installed through a
  // static call and outlive a test, and the test without kits relies on finding none.
  void TearDown() override {
    composer_.reset();
    services::SharingKits::install(nullptr, nullptr);
    ComposeTest::TearDown();
  }
  // Presents a composer on the shell and lets the presentation run. composer_ is replaced on each
  // call, so the helpers below act on the latest one.
  std::shared_ptr<Ctl> open(int type = Ctl::kRecord) {
    composer_ = Ctl::presentFromController(shell_->container, type);
    advance(0.4);
    return composer_;
  }
  // Types through the text view as a keyboard would.
  bool type(const std::string& text) { return composer_->inputAreaView().insertText(text); }
  void backspace() { composer_->inputAreaView().deleteBackward(); }
  std::string text() { return composer_->inputAreaView().text(); }
  // Takes the sheet's absolute button index, so callers ask the sheet itself for its first
  // ordinary, cancel or destructive index.
  void answerSheet(int index) {
    ASSERT_TRUE(composer_->actionSheet());
    composer_->actionSheet()->dismissWithClickedButtonIndex(index, false);
  }

  std::shared_ptr<Ctl> composer_;
  std::shared_ptr<ZAFaceInputView> panel_ = std::make_shared<ZAFaceInputView>(
      gfx::Rect(0, 0, 320, 216), std::weak_ptr<ZAFaceInputViewDelegate>(), 1);
};

TEST_F(RecordComposerTest, FourHundredRuleAndWholeTokenDeletion) {
  open();
  auto& view = composer_->inputAreaView();
  ASSERT_TRUE(type(std::string(399, 'a')));
  EXPECT_TRUE(type("b"));  // the 400th
  EXPECT_FALSE(type("c"));
  view.setText(std::string(396, 'a'));
  view.setSelectedRange({396, 0});
  // 396 + 5 = 401. The length check after it shows that no part of the paste went in.
  EXPECT_FALSE(type("12345"));  // a paste past 400 is refused whole, not cut
  EXPECT_EQ(view.length(), 396u);
  view.setText(std::string(398, 'a'));
  // Replacing 3 of 398 units by 5 would leave exactly 400, yet it is refused, because the rule
  // adds the new text to the whole current length: 403.
  view.setSelectedRange({10, 3});
  EXPECT_FALSE(type("12345"));  // 398 + 5 > 400: the replaced range does not count
  view.setSelectedRange({10, 3});
  EXPECT_TRUE(type(""));                // deleting always fits
  EXPECT_FALSE(view.insertText("\n"));  // no line breaks: the keyboard goes
  // Faces are put in by the composer and pass the limit.
  view.setText(std::string(399, 'a'));
  view.setSelectedRange({399, 0});
  // The face is 9 units long in the text, [#(#微笑)#], so 399 becomes 408.
  composer_->faceInputViewFaceSelect(*panel_, "微笑");
  EXPECT_GT(view.length(), 400u);

  // Faces and mentions put in by the pickers go whole with one backspace; the same
  // text typed is text.
  struct Case {
    // True for the face 微笑, false for the mention of Ann.
    bool face;
    // True when the token comes through the picker's callback, false when the same characters are
    // typed.
    bool picked;
    std::size_t fromEnd;  // backspace removes the unit before the caret
    std::string after;
  };
  // Behind the x, the face covers units 1 to 9. With fromEnd 5 the caret is at 5, in the middle of
  // the token, and one backspace still takes all of it. In the typed mention, fromEnd 1 puts the
  // caret before the closing bracket, so only the @ goes.
  for (const Case& c : {Case{true, true, 0, "x"}, Case{true, true, 1, "x"}, Case{true, true, 5, "x"},
                        Case{false, true, 0, "x"}, Case{false, true, 1, "x"}, Case{false, true, 2, "x"},
                        Case{true, false, 0, "x[#(#微笑)#"}, Case{false, false, 1, "x[@@123(#Ann#)]"}}) {
    view.setText("x");
    view.setSelectedRange({1, 0});
    if (c.picked && c.face)
      composer_->faceInputViewFaceSelect(*panel_, "微笑");
    else if (c.picked)
      composer_->zaFriendSelectDidSelected(
          *shell_->container, base::Array::make({base::Dictionary::make({{"fuid", 123}, {"fname", "Ann"}})}));
    else
      type(c.face ? "[#(#微笑)#]" : "[@@123(#Ann#)@]");
    view.setSelectedRange({view.length() - c.fromEnd, 0});
    backspace();
    EXPECT_EQ(view.text(), c.after) << c.face << c.picked << " " << c.fromEnd;
  }
  // The face panel's delete key takes the same road.
  view.setText("x");
  view.setSelectedRange({1, 0});
  composer_->faceInputViewFaceSelect(*panel_, "微笑");
  view.setSelectedRange({view.length(), 0});
  composer_->faceInputViewBackWord(*panel_, nullptr);
  EXPECT_EQ(view.text(), "x");
  // After a whole token is deleted, the caret stands where the token began, right behind the x.
  EXPECT_EQ(view.selectedRange().location, 1u);
}

TEST_F(RecordComposerTest, SendsTheWireTextAndTheUploadArguments) {
  open();
  type("hi ");
  composer_->faceInputViewFaceSelect(*panel_, "微笑");
  type(" ");
  composer_->zaFriendSelectDidSelected(
      *shell_->container, base::Array::make({base::Dictionary::make({{"fuid", 123}, {"fname", "Ann"}})}));
  type("!");
  // The text view holds the marked form of both tokens; the form that is sent is made on submit.
  // The mention brings no space of its own before the exclamation mark.
  EXPECT_EQ(text(), "hi [#(#微笑)#] [@@123(#Ann#)@]!");
  EXPECT_TRUE(composer_->sendButton().isEnabled());
  composer_->setPicUrlString("http://pics.example/1.jpg");
  composer_->writePicture(gfx::Image::create(40, 30));
  composer_->lbsDetailControllerDidSelected(
      *shell_->container, base::Dictionary::make({{"name", "西湖"}, {"x", "120.15"}, {"y", "30.28"}}));
  EXPECT_EQ(composer_->labelOfLocation().text(), "位于 西湖");
  composer_->toPrivacy();  // the wheel opens on the current level and takes a tap on a row
  ASSERT_NE(composer_->privacyPicker(), nullptr);
  EXPECT_EQ(composer_->privacyPicker()->selectedRow(0), 0);
  // Row 1 of the wheel's only tested column. The choice is read from the queued arguments below,
  // after the confirm call.
  composer_->privacyPicker()->pickRow(1, 0);
  composer_->toPrivacyConfrim();
  composer_->_onSubmitRecord();

  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_[0]->dataCategory().text(), "ZAUploadDataRecord");
  auto args = lastArgs();
  // Collecting the keys in iteration order lets one comparison pin both which arguments are sent
  // and their order; an extra key would fail it as well.
  std::vector<std::string> keys;
  for (const auto& [k, v] : *args) keys.push_back(k);
  using R = ZAUploadDataRecord;
  EXPECT_EQ(keys,
            (std::vector<std::string>{R::kTxtContent, R::kTimestamp, R::kPrivacy, R::kPicUrl, R::kHasPic,
                                      R::kPicContent, R::kLocation, R::kLat, R::kLon, R::kStatus}));
  // The face loses its outer [# and #]. The mention loses [@ in front, and its closing @] turns
  // into a space, which is why a space stands before the exclamation mark.
  EXPECT_EQ(args->get(R::kTxtContent).stringValue(), "hi (#微笑) @123(#Ann#) !");
  EXPECT_EQ(args->get(R::kPrivacy).intValue(), 1);
  EXPECT_TRUE(args->get(R::kHasPic).boolValue());
  EXPECT_TRUE(args->get(R::kPicContent).objectAs<gfx::ImageObject>());
  // The place's y goes out as latitude and its x as longitude; swapping them would still give two
  // plausible numbers.
  EXPECT_EQ(args->get(R::kLat).stringValue(), "30.28");
  EXPECT_EQ(args->get(R::kLon).stringValue(), "120.15");
  // A record is sent with status 2; the signature mode, tested further down, sends 1.
  EXPECT_EQ(args->get(R::kStatus).intValue(), 2);
  advance(0.5);
  EXPECT_TRUE(closed());
}

TEST_F(RecordComposerTest, RemovedPlaceAndPictureSendNoKeys) {
  open();
  type("x");
  composer_->lbsDetailControllerDidSelected(*shell_->container,
                                            base::Dictionary::make({{"name", "A"}, {"x", "1"}, {"y", "2"}}));
  composer_->toLocation();  // with a place: the sheet
  ASSERT_TRUE(composer_->actionSheet());
  answerSheet(composer_->actionSheet()->firstOtherButtonIndex() + 1);  // 移除位置
  // Removing the place leaves an empty dictionary rather than a null one, so it can still be read
  // through the pointer.
  EXPECT_TRUE(composer_->locationInfo()->empty());
  EXPECT_EQ(composer_->labelOfLocation().text(), "位于...");
  composer_->writePicture(gfx::Image::create(4, 4));
  composer_->onClickRightBtn(nullptr);  // the preview's delete
  EXPECT_FALSE(composer_->hasPicture());
  composer_->_onSubmitRecord();
  auto args = lastArgs();
  ASSERT_TRUE(args);
  // The keys themselves must be absent; an empty value under one of them would fail here.
  for (auto key : {ZAUploadDataRecord::kLocation, ZAUploadDataRecord::kLat, ZAUploadDataRecord::kPicContent,
                   ZAUploadDataRecord::kPicUrl})
    EXPECT_FALSE(args->contains(key)) << key;
  EXPECT_FALSE(args->get(ZAUploadDataRecord::kHasPic).boolValue());
}

TEST_F(RecordComposerTest, PicturePreviewScrollsThePictureAndReportsTheChoice) {
  // Without a delegate a tap beside the buttons still closes it.
  auto preview = ZAWriteRecordPictureEditController::presentFromController(shell_->container);
  // The picture is set after presenting, and the scroll area takes the picture's own size, 640 ×
  // 900, which is larger than the screen.
  preview->setPicimage(gfx::Image::create(640, 900));
  advance(0.5);
  EXPECT_EQ(preview->scrollViewPicture().contentSize(), (gfx::Size{640, 900}));
  EXPECT_TRUE(window_->tapView(preview->scrollViewPicture()));
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());

  // Delete tells the composer, which drops its picture.
  open();
  composer_->writePicture(gfx::Image::create(8, 8));
  advance(1);
  preview = ZAWriteRecordPictureEditController::presentFromController(composer_);
  // Presenting from the composer does not make it the delegate; that is a separate step, and the
  // delete button's report depends on it.
  preview->setDelegate(composer_);
  preview->setPicimage(gfx::Image::create(8, 8));
  advance(0.5);
  preview->deleteButton().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.5);
  EXPECT_FALSE(composer_->hasPicture());
  // Delete closes the preview on top of the composer, while the composer itself stays open with
  // its picture gone.
  EXPECT_FALSE(composer_->presentedViewController());
}

TEST_F(RecordComposerTest, DraftKeepsTextAndPicturePerUserAndStartsEveryoneVisible) {
  open();
  type("留着明天发");
  composer_->writePicture(gfx::Image::create(40, 30));
  // A level other than the default is chosen before saving, so that the 0 read after reopening
  // shows the draft does not bring the privacy back.
  composer_->selectPrivacyRow(2);
  composer_->_onLeftBarClick();
  EXPECT_EQ(composer_->actionSheet()->title(), "是否保存记录");
  answerSheet(composer_->actionSheet()->firstOtherButtonIndex());  // 保存草稿
  advance(0.5);
  EXPECT_TRUE(closed());

  open();  // the menu's opener: text and picture come back, the privacy starts at "全部可见"
  EXPECT_EQ(text(), "留着明天发");
  EXPECT_TRUE(composer_->hasPicture());
  EXPECT_EQ(composer_->privacytype(), 0);
  EXPECT_TRUE(composer_->sendButton().isEnabled());
  // Closing through the container passes by the save question, so the draft on disk is neither
  // rewritten nor removed. The later openings for this user count on that.
  shell_->container->dismissViewController(false);

  composer_ =
      Ctl::presentFromControllerTopic(shell_->container, "#话题#");  // the topic wins, the picture stays
  EXPECT_EQ(text(), "#话题#");
  EXPECT_TRUE(composer_->hasPicture());
  shell_->container->dismissViewController(false);

  signIn("20002");  // another user sees nothing of it
  open();
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(composer_->hasPicture());
  EXPECT_EQ(composer_->privacytype(), 0);
  shell_->container->dismissViewController(false);

  signIn("10001");
  // Opened while a record draft with text and picture exists for this user. The empty text here
  // and the false picture flag in the arguments show that neither leaks into a signature.
  composer_ = Ctl::presentFromController(shell_->container, Ctl::kSignature);  // never the record draft
  EXPECT_EQ(text(), "");
  type("新签名");
  composer_->_onSubmitRecord();
  EXPECT_EQ(lastArgs()->get(ZAUploadDataRecord::kStatus).intValue(), 1);
  EXPECT_EQ(lastArgs()->get(ZAUploadDataRecord::kPrivacy).intValue(), 0);
  EXPECT_FALSE(lastArgs()->get(ZAUploadDataRecord::kHasPic).boolValue());
  advance(0.5);

  open();  // the signature left the draft alone; "不保存" removes it
  EXPECT_EQ(text(), "留着明天发");
  composer_->_onLeftBarClick();
  // The destructive button discards both what is on screen and the stored draft, which the
  // reopening and the file check below confirm.
  answerSheet(composer_->actionSheet()->destructiveButtonIndex());
  advance(0.5);
  open();
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(Ctl::draftPath() && std::filesystem::exists(*Ctl::draftPath()));
}

TEST_F(RecordComposerTest, ADraftTooLargeForOneIsSetAsideAndTheComposerOpensEmpty) {
  // A valid draft whose size is mostly hole, larger than a text and a picture can be.
  auto path = Ctl::draftPath();
  ASSERT_TRUE(path);
  // No draft has been saved in this test, so the folder may not exist yet and has to be made
  // before the file is written.
  std::filesystem::create_directories(path->parent_path());
  // The file is one byte over the limit and holds a readable text. An empty composer afterwards
  // therefore comes from the size, not from broken content.
  ASSERT_TRUE(testing_support::writeSparsePropertyList(
      *path, base::Value(base::Dictionary::make({{ZAUploadDataRecord::kTxtContent, "旧草稿"}})),
      Ctl::kMaxDraftBytes + 1));
  open();
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(std::filesystem::exists(*path));
  // The file is moved, not deleted: it keeps its name in a folder "damaged" beside the drafts, and
  // the next opening finds the old path free.
  EXPECT_TRUE(std::filesystem::exists(path->parent_path() / "damaged" / path->filename()));
}

TEST_F(RecordComposerTest, SignatureModeAndCancelling) {
  open(Ctl::kSignature);
  EXPECT_EQ(composer_->titleLabel().text(), "修改个人签名");
  EXPECT_EQ(composer_->inputAreaView().placeholder(), Ctl::kSignaturePrompt);
  // The casts give the list one element type; pointers to different button classes could not be
  // deduced together in a braced list.
  for (ui::View* v :
       {static_cast<ui::View*>(&composer_->buttonOfPhoto()), static_cast<ui::View*>(&composer_->buttonOfAt()),
        static_cast<ui::View*>(&composer_->buttonOfPrivacyControl()),
        static_cast<ui::View*>(&composer_->btnLocation())})
    EXPECT_TRUE(v->isHidden());
  EXPECT_FALSE(composer_->sinaButton().isHidden());
  // With text present a record would ask before closing, so a missing sheet here is due to the
  // signature mode and not to an empty field.
  type("x");
  composer_->_onLeftBarClick();  // signature: no question
  EXPECT_FALSE(composer_->actionSheet());
  advance(0.5);
  EXPECT_TRUE(closed());

  open();
  EXPECT_EQ(composer_->inputAreaView().placeholder(), Ctl::kDefaultPrompt);
  composer_->_onLeftBarClick();  // empty: closes at once
  EXPECT_FALSE(composer_->actionSheet());
  advance(0.5);
  EXPECT_TRUE(closed());
  open();
  composer_->writePicture(gfx::Image::create(4, 4));  // a picture alone is worth asking
  composer_->_onLeftBarClick();
  ASSERT_TRUE(composer_->actionSheet());
  // Cancelling the sheet only takes back the wish to leave: the composer stays open.
  answerSheet(composer_->actionSheet()->cancelButtonIndex());
  EXPECT_FALSE(closed());
}

TEST_F(RecordComposerTest, ShareSwitchesWithoutTheKitsSaySoAndStayOff) {
  open();
  composer_->sinaButtonPressed();
  EXPECT_EQ(overlayText(), "未安装微博客户端");
  EXPECT_FALSE(composer_->sns().canShareWeibo());
  // The message goes away by itself within this time, so the next one is read from an empty
  // overlay.
  advance(1.5);
  EXPECT_EQ(overlayText(), "");
  composer_->qqButtonPressed();
  EXPECT_EQ(overlayText(), "未安装QQ客户端");
  EXPECT_FALSE(composer_->sns().canShareQQ());
}

TEST_F(RecordComposerTest, ShareSwitchesThroughTheKits) {
  auto weibo = std::make_shared<FakeWeibo>();
  auto qq = std::make_shared<FakeQQ>();
  // The doubles are installed before the composer opens, so its share switches meet them from the
  // start.
  services::SharingKits::install(weibo, qq);
  open();
  EXPECT_FALSE(composer_->sns().canShareWeibo());
  composer_->sinaButtonPressed();  // signed out: a sign-in starts, the switch stays off
  EXPECT_EQ(weibo->logins, 1);
  EXPECT_FALSE(composer_->sns().canShareWeibo());
  // The callback alone turns the switch on; the user does not have to press the button a second
  // time after signing in.
  weibo->finishLogin();
  EXPECT_TRUE(composer_->sns().canShareWeibo());
  // The tokens went to the credential store, not to the preferences.
  auto stored = base::Preferences::standard().getDictionary(ZASnsShare::kWeiboAuthData);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->contains("AccessTokenKey"));
  EXPECT_FALSE(stored->contains("refresh_token"));
  // Only the parts that are no secret stay in the preferences, such as the user's id;
  // readAuthorization() puts them and the stored tokens together again.
  EXPECT_EQ(stored->get("UserIDKey").stringValue(), "55");
  EXPECT_EQ(base::CredentialStore::standard().password(ZASnsShare::kWeiboAuthData, "AccessTokenKey"),
            "weibo-token");
  EXPECT_EQ(ZASnsShare::readAuthorization(ZASnsShare::kWeiboAuthData)->get("refresh_token").stringValue(),
            "weibo-refresh");
  composer_->sinaButtonPressed();  // on → off, and back on without a sign-in
  EXPECT_FALSE(composer_->sns().canShareWeibo());
  // The kit is still signed in, so the switch goes straight back on and the count of sign-ins
  // remains 1.
  composer_->sinaButtonPressed();
  EXPECT_TRUE(composer_->sns().canShareWeibo());
  EXPECT_EQ(weibo->logins, 1);

  composer_->qqButtonPressed();
  EXPECT_EQ(qq->asked,
            (std::vector<std::string>{"add_share", "get_simple_userinfo", "add_topic", "upload_pic"}));
  EXPECT_FALSE(qq->browser);
  // Here the test does by hand what finishLogin() does for Weibo: first the valid session, then
  // the callback.
  qq->valid = true;
  if (auto l = qq->listener.lock()) l->kitDidLogIn();
  EXPECT_TRUE(composer_->sns().canShareQQ());
  // Both services keep a token under the same account name, AccessTokenKey; the separate service
  // names keep them apart.
  EXPECT_EQ(base::CredentialStore::standard().password(ZASnsShare::kQQAuthData, "AccessTokenKey"),
            "qq-token");

  type("分享");
  composer_->writePicture(gfx::Image::create(4, 4));
  composer_->_onSubmitRecord();
  // Weibo gets the text behind a fixed introduction and with the picture, while QQ gets the bare
  // text as its summary.
  EXPECT_EQ(weibo->posts,
            std::vector<std::string>{"POST statuses/upload.json 我在@桔瓦网 发布了一条记录:分享 +pic"});
  EXPECT_EQ(qq->shares, std::vector<std::string>{"分享"});
  // Sharing comes on top of the normal upload: with both switches on, the record is still queued
  // exactly once.
  EXPECT_EQ(queued_.size(), 1u);
}

}  // namespace
