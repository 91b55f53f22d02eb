// The group post composer: its two modes, what a post queues (text, tokens,
// pictures, voice), the posts it refuses, the picture viewer's delete, the face
// keyboard's delete and a draft of its own beside the record composer's.

#include <gtest/gtest.h>

#include "compose/ComposeTestSupport.h"
#include "compose/ComposerDraft.h"
#include "compose/ZAWriteRecordController.h"
#include "compose/ZEAudioPlayerView.h"
#include "core/AmrManager.h"
#include "core/AudioManager.h"
#include "core/AudioTestSupport.h"
#include "core/ZAConfigs.h"
#include "groups/ZATeamPostTopic.h"
#include "groups/ZATeamWriteMessageViewController.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Renderer.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace {

using Ctl = ZATeamWriteMessageViewController;

// A small picture in one opaque colour. Its red value serves as a name: after queueing or saving,
// redOf tells which picture came through and in which place.
gfx::Image picture(std::uint8_t red) {
  std::vector<std::uint32_t> px(8 * 6, gfx::premultiply(red, 90, 40, 255));
  return gfx::Image::fromPixels(8, 6, std::move(px));
}

// The red of a picture's first pixel, 0 to 255.
long redOf(const gfx::Image& image) { return std::lround(image.colorAt(0, 0).r * 255); }

// Opens a real composer in the test shell, drives it through its public calls and moves time on
// with advance. Posts are captured in queued_, so a test reads the arguments of a post instead of
// sending it.
class GroupPostComposerTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    signIn("10001");
    // The uid is read from ZAConfigs at the time of each call, so the provider follows a later
    // sign-in; without a user it gives an empty text.
    ZEBaseData::setUserIdProvider([] { return ZAConfigs::sharedInstance().uid().value_or(""); });
    captureUploads();
  }
  void TearDown() override {
    // Recording and playback stop while the composer and the shared recorder still exist. The
    // composer is released before the base class takes down the shell it was shown in.
    AudioManager::sharedInstance().stopRecording();
    AudioManager::sharedInstance().stopPlaying();
    AmrManager::purgeSharedInstance();
    composer_.reset();
    ZEAudioPlayerView::resetCurrentPlayerView();
    ComposeTest::TearDown();
  }
  // Shows a new composer for group 101 and lets its opening run to the end, so the frames and the
  // keyboard have settled when a test looks at them.
  std::shared_ptr<Ctl> open(bool audio) {
    composer_ = Ctl::presentFromController(shell_->container, "101", "在猫咪小组说点什么", audio);
    advance(0.8);
    return composer_;
  }
  // The result tells whether the text view took the text. It is false for the return key, which
  // sends, and for text past the limit.
  bool type(const std::string& text) { return composer_->inputTextView().insertText(text); }
  void answerSheet(int index) {
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_TRUE(composer_->actionSheet());
    composer_->actionSheet()->dismissWithClickedButtonIndex(index, false);
    advance(0.6);
  }
  void record(double seconds) {
    // The sound must be in place before the recording starts, and it lasts a second longer than
    // the clip so that it does not run out first.
    audio_.hear(voice_test::sine(seconds + 1));
    composer_->audioRecordStart();
    ASSERT_EQ(composer_->state(), Ctl::kRecording);
    advance(seconds);
    auto& info = AmrManager::sharedInstance().shareAudioRecorder()->audioInfo();
    // Waits for the length the recorder itself has measured, not just for the clock: for 3.2
    // seconds it must have reached 3200 ms before the stop.
    base::RunLoop::current().runUntil([&] { return info.record_time_msec_cur >= seconds * 1000; }, 20);
    composer_->audioRecordStop();
    // The clip is finished some time after the stop, so the state is awaited before anyone reads
    // the file path or the length.
    base::RunLoop::current().runUntil([&] { return composer_->state() != Ctl::kRecording; }, 120);
    advance(0.6);
  }
  // Writes a picture of the window for a person to look at. The test fails only if it cannot be
  // written; nothing is compared.
  void render(const std::string& name) {
    auto dir = testing_support::outputDir("groups");
    ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, dir / (name + ".png"), 2)));
  }

  voice_test::FakeAudio audio_;
  std::shared_ptr<Ctl> composer_;
};

TEST_F(GroupPostComposerTest, TextModeAndVoiceModeSetUpTheirOwnScreen) {
  // One row per mode. Text mode starts with the send button off, as nothing is written yet. Voice
  // mode starts with it on even without a clip, because pressing it then tells the user what is
  // missing.
  struct Case {
    bool audio;
    double textHeight;
    bool recorderShown, sendEnabled, keyboardUp;
  } cases[] = {{false, 108, false, false, true}, {true, 58, true, true, false}};
  for (const auto& c : cases) {
    open(c.audio);
    EXPECT_EQ(composer_->inputTextView().frame().height(), c.textHeight) << c.audio;
    // The recorder counts as shown only if it is neither hidden nor fully transparent.
    EXPECT_EQ(!composer_->recordView().isHidden() && composer_->recordView().alpha() > 0, c.recorderShown);
    EXPECT_EQ(composer_->sendButton().isEnabled(), c.sendEnabled) << c.audio;
    EXPECT_EQ(composer_->inputTextView().isFirstResponder(), c.keyboardUp) << c.audio;
    EXPECT_EQ(composer_->inputTextView().placeholder(), "在猫咪小组说点什么");
    if (c.audio) {
      EXPECT_EQ(composer_->recordTime().text(), "0\"");
      EXPECT_TRUE(composer_->playerView().isHidden());
    }
    render(c.audio ? "group_post_voice" : "group_post_text");
    // Closed before the next row, so the second mode opens on an empty shell.
    composer_->exit();
    advance(0.6);
    EXPECT_TRUE(closed());
  }
}

// Builds a post from a friend, a face, plain text and pictures after a refused attempt, then
// checks the queued arguments one by one.
TEST_F(GroupPostComposerTest, APostQueuesTheTextWithItsTokensAndThePictures) {
  open(false);
  // White space alone posts nothing; the return key sends.
  type("  ");
  EXPECT_FALSE(composer_->sendButton().isEnabled());
  // The return key is not inserted, hence the false. It tries to send, and the two spaces are
  // refused with the notice checked next.
  EXPECT_FALSE(type("\n"));
  EXPECT_EQ(overlayText(), Ctl::kEmptyPost);
  EXPECT_TRUE(queued_.empty());
  EXPECT_FALSE(closed());

  // Removes the spaces, which would otherwise stand at the front of the content expected below.
  composer_->inputTextView().setText("");
  composer_->zaFriendSelectDidSelected(
      *composer_,
      base::Array::make({base::Value(base::Dictionary::make({{"fuid", "10002"}, {"fname", "王芳"}}))}));
  // The face keyboard exists once this has been called, and the next lines need it.
  composer_->toEmotional();
  ASSERT_TRUE(composer_->emoticonInput());
  composer_->faceInputViewFaceSelect(*composer_->emoticonInput(), "微笑");
  type("好&");
  // Three from the album, then a camera photo takes their place.
  composer_->useAlbumPictures({picture(1), picture(2), picture(3)});
  EXPECT_EQ(composer_->imageLabel().text(), "共3张");
  EXPECT_EQ(composer_->images().size(), 3u);
  // Taking a photo replaces the album choice: one picture is left, not four. Choosing from the
  // album again replaces the photo in turn.
  composer_->useProcessPhoto(picture(9));
  EXPECT_EQ(composer_->images().size(), 1u);
  composer_->useAlbumPictures({picture(1), picture(2), picture(3)});
  advance(0.8);
  render("group_post_pictures");
  composer_->rightButtonClicked();
  advance(0.6);
  EXPECT_TRUE(closed());
  auto args = lastArgs();
  ASSERT_TRUE(args);
  EXPECT_EQ(queued_.back()->dataCategory().text(), ZATeamPostTopic::kCategory);
  // The friend is sent as "@10002(#王芳#) " with a space behind it, and the face as "(#微笑)", without
  // the outer marks it has in the text view. The "&" is still plain here, since the arguments hold
  // unencoded text.
  EXPECT_EQ(args->get("content").stringValue(), "@10002(#王芳#) (#微笑)好&");
  EXPECT_EQ(args->get("gid").stringValue(), "101");
  EXPECT_EQ(args->get("uid").stringValue(), "10001");
  EXPECT_TRUE(args->get("timestamp").isDouble());
  EXPECT_FALSE(args->get("hasAudio").boolValue());
  EXPECT_EQ(args->get("audio_length").intValue(), 0);
  // Without a voice the key is left out altogether, not set to an empty path.
  EXPECT_FALSE(args->contains("audio"));
  EXPECT_TRUE(args->get("haspic").boolValue());
  EXPECT_EQ(args->get("num").intValue(), 3);
  // Reds 1, 2 and 3 under keys 0, 1 and 2 show that the order was kept and that the photo with red
  // 9 is gone.
  for (int i = 0; i < 3; ++i) {
    auto object = args->get(ZATeamPostTopic::pictureKey(i)).objectAs<gfx::ImageObject>();
    ASSERT_TRUE(object);
    EXPECT_EQ(redOf(object->image()), i + 1);
  }
}

// Goes through three attempts in one composer: text without a clip, a clip that is dropped, and a
// clip that is sent.
TEST_F(GroupPostComposerTest, AVoicePostNeedsItsClipAndShortClipsAreDropped) {
  open(true);
  type("听听这个");
  // Text alone is not enough in voice mode; the composer stays open so that the clip can still be
  // recorded.
  composer_->rightButtonClicked();
  EXPECT_EQ(overlayText(), Ctl::kNeedsClip);
  EXPECT_TRUE(queued_.empty());
  EXPECT_FALSE(closed());

  record(1.5);
  // Dropping a short clip leads back to the starting state with no path, so the next recording
  // starts afresh.
  EXPECT_EQ(composer_->state(), Ctl::kNoClip);
  EXPECT_EQ(overlayText(), Ctl::kTooShort);
  EXPECT_TRUE(composer_->filepath().empty());

  record(3.2);
  ASSERT_EQ(composer_->state(), Ctl::kRecorded);
  std::string clip = composer_->filepath();
  EXPECT_TRUE(base::FileUtil::exists(clip));
  EXPECT_FALSE(composer_->playerView().isHidden());
  render("group_post_voice_recorded");
  composer_->rightButtonClicked();
  advance(0.6);
  auto args = lastArgs();
  ASSERT_TRUE(args);
  EXPECT_TRUE(args->get("hasAudio").boolValue());
  // The 3.2 seconds go out as the whole number 3.
  EXPECT_EQ(args->get("audio_length").intValue(), 3);
  // The post names the recorded file itself, the one seen on disk above.
  EXPECT_EQ(args->get("audio").stringValue(), clip);
  EXPECT_FALSE(args->get("haspic").boolValue());
  EXPECT_TRUE(closed());
}

TEST_F(GroupPostComposerTest, DeletingTheOnlyPictureHidesItAndChecksTheSendButtonAgain) {
  open(false);
  composer_->useProcessPhoto(picture(5));
  advance(0.8);
  EXPECT_TRUE(composer_->pictureShown());
  EXPECT_TRUE(composer_->sendButton().isEnabled());
  composer_->imageClicked();
  ASSERT_TRUE(composer_->pictureDetailView());
  EXPECT_EQ(composer_->ZAPictureDetailNumOfPicture(*composer_->pictureDetailView()), 1);
  // The viewer asks for row 3 while there is one picture; the answer is an empty image, not a read
  // past the end.
  EXPECT_TRUE(composer_->ZAPictureDetailImageFromIndex(*composer_->pictureDetailView(), {0, 3}).empty());
  composer_->ZAPictureDetailRightButtonClick(*composer_->pictureDetailView(), 0);
  advance(0.8);
  EXPECT_FALSE(composer_->pictureShown());
  EXPECT_TRUE(composer_->images().empty());
  // With no text and no picture left there is nothing to send, so the button must go off again.
  EXPECT_FALSE(composer_->sendButton().isEnabled());
  EXPECT_EQ(composer_->inputTextView().frame().width(), 287);
  // A row that is not there deletes nothing.
  composer_->useAlbumPictures({picture(1), picture(2)});
  // Both rows lie outside 0 to 1, the valid rows for two pictures.
  composer_->deletePicture(-1);
  composer_->deletePicture(7);
  EXPECT_EQ(composer_->images().size(), 2u);
}

TEST_F(GroupPostComposerTest, TheFaceKeyboardsDeleteKeepsToTheText) {
  open(false);
  auto& text = composer_->inputTextView();
  // Needs the face keyboard, so it may be called only after toEmotional below.
  auto backspace = [&] { composer_->faceInputViewBackWord(*composer_->emoticonInput(), nullptr); };
  composer_->toEmotional();
  ASSERT_TRUE(composer_->emoticonInput());
  composer_->faceInputViewFaceSelect(*composer_->emoticonInput(), "微笑");
  type("ab");
  // Plain letters go one at a time: the text shrinks from "[#(#微笑)#]ab" to "[#(#微笑)#]a".
  backspace();
  EXPECT_EQ(text.text(), "[#(#微笑)#]a");
  backspace();
  EXPECT_EQ(text.text(), "[#(#微笑)#]");
  backspace();  // right after a face: the whole face
  EXPECT_EQ(text.text(), "");
  // At the start: nothing before the caret, and a selection from the start goes by itself.
  text.setText("abcd");
  text.setSelectedRange({0, 0});
  backspace();
  EXPECT_EQ(text.text(), "abcd");
  // Two units selected from the start: "ab" goes, although no text stands before the selection.
  text.setSelectedRange({0, 2});
  backspace();
  EXPECT_EQ(text.text(), "cd");
  // The text is limited to 1000 units; deleting still works.
  text.setText(std::string(1000, 'x'));
  text.setSelectedRange({1000, 0});
  EXPECT_FALSE(type("y"));
  // Replacing one unit by another would keep the length at 1000, yet a full text refuses it too.
  text.setSelectedRange({0, 1});
  EXPECT_FALSE(type("y"));
  text.setSelectedRange({1000, 0});
  backspace();
  EXPECT_EQ(text.text().size(), 999u);
}

// Saves, restores and discards a draft while a record draft lies beside it, and looks at the files
// as well as the screen.
TEST_F(GroupPostComposerTest, TheDraftIsItsOwnAndTheRecordComposersStaysApart) {
  // A record draft is not this composer's.
  auto recordDraft = ZAWriteRecordController::draftPath();
  ASSERT_TRUE(recordDraft);
  EditorTokens none;
  // Written straight to its file, so no record composer has to be opened.
  ASSERT_TRUE(composer_draft::save(*recordDraft, "日志草稿", none, gfx::Image()));
  open(false);
  EXPECT_EQ(composer_->inputTextView().text(), "");

  // Only white space typed still offers the draft; saving keeps text and first picture.
  type(" ");
  // Two pictures go in, but a draft holds one: the first, with red 7. The reopened composer
  // therefore shows one picture.
  composer_->useAlbumPictures({picture(7), picture(8)});
  composer_->leftButtonClicked();
  ASSERT_TRUE(composer_->actionSheet());
  EXPECT_EQ(composer_->actionSheet()->title(), "是否保存记录");
  answerSheet(composer_->actionSheet()->firstOtherButtonIndex());  // "保存草稿"
  EXPECT_TRUE(closed());
  // Read from the file, because the composer that saved it is already closed.
  auto saved = composer_draft::load(*Ctl::draftPath(), "test");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->text, " ");
  EXPECT_EQ(redOf(saved->picture), 7);
  // The record composer's draft is untouched.
  EXPECT_EQ(composer_draft::load(*recordDraft, "test")->text, "日志草稿");

  open(false);
  EXPECT_EQ(composer_->inputTextView().text(), " ");
  EXPECT_EQ(composer_->images().size(), 1u);
  EXPECT_TRUE(composer_->pictureShown());
  composer_->leftButtonClicked();
  // Declining to save also removes the draft the composer was opened with, so it does not come
  // back next time.
  answerSheet(composer_->actionSheet()->destructiveButtonIndex());  // "不保存"
  EXPECT_FALSE(std::filesystem::exists(*Ctl::draftPath()));
  EXPECT_TRUE(std::filesystem::exists(*recordDraft));

  // Nothing written: it closes at once.
  open(false);
  // An untouched composer has nothing to lose, so no question is asked.
  composer_->leftButtonClicked();
  EXPECT_FALSE(composer_->actionSheet());
  advance(0.6);
  EXPECT_TRUE(closed());
}

}  // namespace
