// The voice composer: its states over a real recording, the short-clip discard,
// errors, the 90 s stop, cancel and leave, the meter and rings, the hot topic and
// the upload arguments of a post, the picture in the paging viewer; screens
// rendered to PNG.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/ZAAudioViewController.h"
#include "compose/ZEAudioPlayerView.h"
#include "core/AmrManager.h"
#include "core/AudioManager.h"
#include "core/AudioTestSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace {

using Ctl = ZAAudioViewController;

// Runs the composer against the real audio manager with a sound device that plays prepared
// samples. Tests either record in real steps with record(), or feed recorderTimechanged() by hand
// to reach an exact time. The state is what they wait on: a recording leaves kRecording only once
// its end has been processed, not when the stop is asked for.
class VoiceComposerTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    signIn("10001");
    captureUploads();
    // The topic is a shared instance, so one left set by another test would change the default
    // text here.
    ZAVoiceTopic::sharedInstance()->setTopic(false, 0, "", "");
  }
  void TearDown() override {
    // Sound is stopped before the composer goes, so that recorder and player have finished with
    // it. The base class comes last, as the steps before still use what it set up.
    AudioManager::sharedInstance().stopRecording();
    AudioManager::sharedInstance().stopPlaying();
    // A recording still ending must not report to the next test's composer.
    AmrManager::purgeSharedInstance();
    composer_.reset();
    ZEAudioPlayerView::resetCurrentPlayerView();
    ComposeTest::TearDown();
  }
  std::shared_ptr<Ctl> open(const std::string& title = "", bool checkTopic = false) {
    // checkTopic decides whether the hot topic is looked up on opening; it is off by default so
    // that most tests run without one.
    composer_ = Ctl::presentFromController(shell_->container, title, checkTopic);
    advance(0.6);
    return composer_;
  }
  // Records `seconds` of a tone through the audio manager: the ticks count the time.
  void record(double seconds) {
    // One second more than needed, so that the sound does not run out before the stop.
    audio_.hear(voice_test::sine(seconds + 1));
    composer_->audioRecordStart();
    // A fatal failure in a helper leaves just the helper. The test goes on, which is why some
    // callers check the state again themselves.
    ASSERT_EQ(composer_->state(), Ctl::State::kRecording);
    advance(seconds);
    // The engine captures on its own threads, as fast as the double hands it sound.
    auto& info = AmrManager::sharedInstance().shareAudioRecorder()->audioInfo();
    // Two clocks have to agree: advance() moved the composer's ticks, and this waits until the
    // engine has captured as much sound. Stopping earlier could leave a file shorter than the time
    // shown.
    base::RunLoop::current().runUntil([&] { return info.record_time_msec_cur >= seconds * 1000; }, 20);
    composer_->audioRecordStop();
    finishRecording();
    ASSERT_EQ(composer_->state(), Ctl::State::kRecorded) << composer_->recordDuration();
  }
  void finishRecording() {
    auto done = [&] { return composer_->state() != Ctl::State::kRecording; };
    // Returns at once when the state has already left kRecording, for instance after an error. The
    // pause after it then gives late messages time to arrive.
    base::RunLoop::current().runUntil(done, 120);
    advance(0.6);
  }
  void answerSheet(int other) {
    ASSERT_TRUE(composer_->actionSheet());
    auto& sheet = *composer_->actionSheet();
    // `other` counts from 0 among the sheet's other buttons; the offset turns it into the sheet's
    // own index. The sheet must already be up.
    sheet.dismissWithClickedButtonIndex(sheet.firstOtherButtonIndex() + other, false);
  }
  void render(const std::string& name) {
    auto dir = testing_support::outputDir("compose");
    // Succeeds when the picture could be drawn and written. Nothing compares it with a stored one,
    // so a changed layout does not fail here.
    ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, dir / (name + ".png"), 2)));
  }

  voice_test::FakeAudio audio_;
  std::shared_ptr<Ctl> composer_;
};

TEST_F(VoiceComposerTest, ARecordingOfMoreThanTwoSecondsIsKeptForReplay) {
  open();
  EXPECT_EQ(composer_->state(), Ctl::State::kReady);
  EXPECT_EQ(composer_->recordTime().text(), "0\"");
  // 3.2 seconds are counted as 3 in whole seconds, and that number has to agree in the duration,
  // the label and the player.
  record(3.2);
  ASSERT_EQ(composer_->state(), Ctl::State::kRecorded);
  EXPECT_EQ(composer_->recordDuration(), 3);
  EXPECT_EQ(composer_->recordTime().text(), "3\"");
  EXPECT_GT(voice_test::fileSize(composer_->filepath()), 6u);
  // The clip waits among the record upload's files, not in the picture cache.
  auto folder = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUploadDataRecord")->getCacheDir();
  // Compares the folders themselves and not their spelling, so two ways of writing the same path
  // still match.
  EXPECT_TRUE(
      std::filesystem::equivalent(std::filesystem::path(composer_->filepath()).parent_path(), folder));
  EXPECT_EQ(composer_->inputAreaView().text(), Ctl::kDefaultTitle);
  EXPECT_FALSE(composer_->playerView().isHidden());
  EXPECT_EQ(composer_->playerView().times(), 3u);
  EXPECT_EQ(composer_->playerView().filePath(), composer_->filepath());
  // The start and stop act only in their own states.
  composer_->audioRecordStart();
  EXPECT_EQ(composer_->state(), Ctl::State::kRecorded);
}

TEST_F(VoiceComposerTest, ShortClipsAndErrorsReturnToReadyWithoutTheirFile) {
  open();
  struct Case {
    std::uint32_t ms;
    Ctl::State state;
  } cases[] = {{2999, Ctl::State::kReady},
               {2000, Ctl::State::kReady},
               {0, Ctl::State::kReady},
               {3000, Ctl::State::kRecorded}};
  for (auto c : cases) {
    composer_->setState(Ctl::State::kReady);
    audio_.hear(voice_test::sine(1));
    composer_->audioRecordStart();
    // The path is taken while recording, because discarding the clip clears it in the composer and
    // the file could no longer be looked up.
    std::string clip = composer_->filepath();
    // The time is given by hand, so the reported duration decides and not the amount of sound the
    // device delivered.
    composer_->recorderTimechanged(c.ms, -60);
    composer_->audioRecordStop();
    finishRecording();
    EXPECT_EQ(composer_->state(), c.state) << c.ms;
    EXPECT_EQ(base::FileUtil::exists(clip), c.state == Ctl::State::kRecorded) << c.ms;
  }
  composer_->setState(Ctl::State::kReady);
  composer_->audioRecordStart();
  std::string clip = composer_->filepath();
  // An error takes effect inside the call: state, path and file are checked without waiting for
  // the recording to end.
  composer_->recorderErrorOccur("录音错误");
  EXPECT_EQ(composer_->state(), Ctl::State::kReady);
  EXPECT_TRUE(composer_->filepath().empty());
  EXPECT_FALSE(base::FileUtil::exists(clip));
}

TEST_F(VoiceComposerTest, WithoutAMicrophoneTheRecordButtonSaysSo) {
  open();
  audio_.sound().failure = media::kAudioNoHardware;
  // As many failures as there are attempts. With tries at 0, 200, 400 and 600 ms the last one is
  // over within the 0.8 seconds below; one failure fewer would let the recording start.
  audio_.sound().startFailures = 4;
  composer_->recordButton().sendActionsForControlEvents(ui::kTouchUpInside);
  std::string clip = composer_->filepath();
  // The sound device is asked four times, 200 ms apart, before the error comes.
  advance(0.8);
  ASSERT_TRUE(
      base::RunLoop::current().runUntil([&] { return composer_->state() == Ctl::State::kReady; }, 20));
  EXPECT_EQ(overlayText(), AudioRecord::kNoMicrophoneMessage);
  EXPECT_FALSE(base::FileUtil::exists(clip));
  // The recording's end that follows does not call it too short.
  finishRecording();
  EXPECT_EQ(overlayText(), AudioRecord::kNoMicrophoneMessage);
}

TEST_F(VoiceComposerTest, NinetySecondsStopTheRecordingAndShowNinety) {
  open();
  audio_.hear(voice_test::sine(1));
  composer_->audioRecordStart();
  // Progress is the share of 90 seconds: 45000 / 90000 = 0.5.
  composer_->recorderTimechanged(45000, -20);
  EXPECT_DOUBLE_EQ(composer_->recordProgress().progress(), 0.5);
  // No stop is called here; reaching the limit makes the composer end the recording by itself.
  composer_->recorderTimechanged(90000, -20);
  finishRecording();
  EXPECT_EQ(composer_->state(), Ctl::State::kRecorded);
  EXPECT_EQ(composer_->recordTime().text(), "90\"");
}

TEST_F(VoiceComposerTest, ReRecordingDeletesTheClipAndLeavingDeletesItToo) {
  open();
  record(3.1);
  std::string first = composer_->filepath();
  // With a clip recorded, cancel asks first and changes nothing until the sheet is answered.
  composer_->cancel();
  answerSheet(0);  // "重新录音"
  EXPECT_EQ(composer_->state(), Ctl::State::kReady);
  EXPECT_FALSE(base::FileUtil::exists(first));
  EXPECT_TRUE(composer_->inputAreaView().text().empty());
  // Records again in the same composer, which shows that discarding a clip leaves it ready for a
  // full second round.
  record(3.1);
  std::string second = composer_->filepath();
  composer_->cancel();
  answerSheet(1);  // "放弃并退出"
  advance(0.6);
  EXPECT_TRUE(closed());
  EXPECT_FALSE(base::FileUtil::exists(second));
  EXPECT_TRUE(queued_.empty());
}

// Escape and the mouse's back button press whichever of "取消" and "关闭" shows:
// with a clip they ask (and a second press only cancels the question), without one
// the composer closes.
TEST_F(VoiceComposerTest, EscapeAsksAboutARecordedClipAndClosesWithoutOne) {
  open();
  record(3.1);
  std::string clip = composer_->filepath();
  EXPECT_TRUE(window_->backOrCancel());
  ASSERT_TRUE(composer_->actionSheet());
  EXPECT_TRUE(composer_->actionSheet()->isVisible());
  // The open sheet takes this press, so the composer below neither closes nor loses its clip.
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_FALSE(composer_->actionSheet()->isVisible());
  EXPECT_EQ(composer_->state(), Ctl::State::kRecorded);
  EXPECT_TRUE(base::FileUtil::exists(clip));
  composer_->cancel();
  answerSheet(0);  // "重新录音"
  ASSERT_EQ(composer_->state(), Ctl::State::kReady);
  // Back in kReady there is nothing to lose, so the same key now closes without a question.
  EXPECT_TRUE(window_->backOrCancel());
  advance(0.6);
  EXPECT_TRUE(closed());
}

TEST_F(VoiceComposerTest, TheMeterLiftsQuietSoundsAndTheRingsSpreadOut) {
  struct Case {
    std::int32_t level;
    int flicker;
    double height;
  } cases[] = {{0, 1, 69},
               {-160, 1, 0},
               {-40, 1, 120 * 69.0 / 160},
               {-41, 0, (119 + 0) * 69.0 / 160},
               {-100, 0, 96 * 69.0 / 160},
               {-100, 1, 97 * 69.0 / 160},
               {-159, 1, 73 * 69.0 / 160}};
  for (auto c : cases) EXPECT_NEAR(Ctl::volumeHeightForLevel(c.level, c.flicker), c.height, 1e-9) << c.level;
  open();
  composer_->setPower(-100, 0);
  // The lower edge stays put while the height changes, so the bar grows upwards.
  EXPECT_NEAR(composer_->volume().frame().maxY(), Ctl::kVolumeBottom, 1e-9);
  EXPECT_NEAR(composer_->volume().frame().height(), 96 * 69.0 / 160, 1e-9);

  // Compares with a small tolerance, since times such as 2.5 / 6 have no exact binary value.
  auto near = [](std::pair<double, double> got, double scale, double opacity) {
    return std::abs(got.first - scale) < 1e-6 && std::abs(got.second - opacity) < 1e-6;
  };
  // A ring grows from scale 1 to 1.6 and fades from 1 to 0 within 1.25 seconds, in a cycle of 2.5.
  // Ring n starts n * 2.5 / 6 later and is invisible until then: ring 2 begins at 0.833 and is
  // gone at 0.833 + 1.25 = 2.083, which is 2.5 * 5 / 6.
  EXPECT_TRUE(near(Ctl::ringFrame(0, 0), 1.0, 1));
  EXPECT_TRUE(near(Ctl::ringFrame(0, 1.25), 1.6, 0));
  EXPECT_TRUE(near(Ctl::ringFrame(1, 0.1), 1.0, 0));
  EXPECT_TRUE(near(Ctl::ringFrame(1, 2.5 / 6), 1.0, 1));
  EXPECT_TRUE(near(Ctl::ringFrame(2, 2.5 * 5 / 6), 1.6, 0));
  EXPECT_TRUE(near(Ctl::ringFrame(2, 2.5 + 2.5 / 3), 1.0, 1));  // it repeats
}

TEST_F(VoiceComposerTest, PostsTheClipWithTheRewrittenTextPictureAndPlace) {
  open();
  record(4.2);
  std::string clip = composer_->filepath();
  auto& text = composer_->inputAreaView();
  text.setText("听 ");
  // Puts the caret behind the text. The range counts characters and not bytes: "听 " has two,
  // though it takes four bytes in UTF-8. The face and then the friend are inserted from there.
  text.setSelectedRange({2, 0});
  // Needed just as the sender argument; it is never shown.
  ZAFaceInputView panel({0, 0, 320, 216}, {}, 1);
  composer_->faceInputViewFaceSelect(panel, "微笑");
  composer_->zaFriendSelectDidSelected(
      *composer_,
      base::Array::make({base::Value(base::Dictionary::make({{"fuid", "42"}, {"fname", "Ann"}}))}));
  composer_->useImage(gfx::Image::create(40, 30));
  auto place = base::Dictionary::make({{"name", "西湖"}, {"x", "120.1"}, {"y", "30.2"}});
  composer_->lbsDetailControllerDidSelected(*composer_, place);
  EXPECT_EQ(composer_->labelOfLocation().text(), "位于 西湖");
  EXPECT_EQ(composer_->buttonOfLocation().frame().height(), 153);
  composer_->upload();
  advance(0.6);
  EXPECT_TRUE(closed());
  ASSERT_EQ(queued_.size(), 1u);
  auto args = lastArgs();
  // The text as sent: a face becomes (#name) and a friend @id(#name#) followed by a space.
  EXPECT_EQ(args->get(ZAUploadDataRecord::kTxtContent).stringValue(), "听 (#微笑)@42(#Ann#) ");
  EXPECT_EQ(args->get(ZAUploadDataRecord::kPrivacy).intValue(), 0);
  EXPECT_TRUE(args->get(ZAUploadDataRecord::kHasAudio).boolValue());
  EXPECT_EQ(args->get(ZAUploadDataRecord::kAudioLength).intValue(), 4);
  EXPECT_TRUE(args->get(ZAUploadDataRecord::kHasPic).boolValue());
  EXPECT_TRUE(args->get(ZAUploadDataRecord::kPicContent).objectAs<gfx::ImageObject>());
  EXPECT_EQ(args->get(ZAUploadDataRecord::kLocation).stringValue(), "西湖");
  // Latitude comes from the place's y and longitude from its x; swapping them would still give
  // plausible numbers, so both are checked.
  EXPECT_EQ(args->get(ZAUploadDataRecord::kLat).stringValue(), "30.2");
  EXPECT_EQ(args->get(ZAUploadDataRecord::kLon).stringValue(), "120.1");
  EXPECT_FALSE(args->contains(ZAUploadDataRecord::kStatus));
  EXPECT_GT(args->get(ZAUploadDataRecord::kTimestamp).doubleValue(), 0);
  // The clip now carries the name the queued item keeps, in the same folder.
  std::string sent = args->get(ZAUploadDataRecord::kAudioContent).stringValue();
  auto category = std::dynamic_pointer_cast<ZAUploadDataRecord>(
      ZEDataManager::sharedInstance().getZEDataForCategory("ZAUploadDataRecord"));
  EXPECT_EQ(sent, category->_getCacheAudio(*queued_.back()));
  EXPECT_TRUE(base::FileUtil::exists(sent));
  // The file was renamed and not copied, so closing the composer cannot delete the queued clip
  // through its old path.
  EXPECT_FALSE(base::FileUtil::exists(clip));
}

// The paging viewer as the composer drives it: how it is opened and closed.
class RecordingViewer : public ZAPictureDetailViewing {
 public:
  void setDelegate(ZAPictureDetailViewDelegate* d) override { delegate = d; }
  void setSourceDelegate(ZAPictureDetailSourceDelegate* s) override { source = s; }
  // The two ways of opening leave different entries, so the test can tell that the composer chose
  // showInView().
  void showInWindowfromRect(const gfx::Rect&, const gfx::Image&, int) override { calls.push_back("window"); }
  void showInView(ui::View*, const gfx::Rect& rect, const gfx::Image& image) override {
    calls.push_back("status bar");
    from = rect;
    start = image;
    open = true;
  }
  void hideInView() override {
    calls.push_back("hide");
    // Cleared before the delegate hears of it, so that isOpen() already answers false during that
    // call.
    open = false;
    if (delegate) delegate->ZAPictureDetailDidHide(*this);
  }
  bool isOpen() const override { return open; }
  void showDeleteIndicator(bool show) override {
    if (show) calls.push_back("deleting");
  }
  void setBottomBarHidden(bool hidden) override { bottomHidden = hidden; }
  void reload() override {}
  ui::IndexPath currentIndexPath() const override { return {}; }

  ZAPictureDetailViewDelegate* delegate = nullptr;
  ZAPictureDetailSourceDelegate* source = nullptr;
  std::vector<std::string> calls;
  gfx::Rect from;
  gfx::Image start;
  bool open = false;
  bool bottomHidden = false;
  // Weak, so that pictureDetailView() becoming empty reflects the composer's own release and the
  // fake does not prolong the viewer's life.
  static inline std::weak_ptr<RecordingViewer> last;
};

TEST_F(VoiceComposerTest, ThePictureOpensInThePagingViewerWhoseDeleteRemovesIt) {
  // Registered before the picture is opened, as the viewer is created by this class name.
  base::ClassRegistry::add(ZAPictureDetailViewing::kClassName, typeid(RecordingViewer), [] {
    auto viewer = std::make_shared<RecordingViewer>();
    RecordingViewer::last = viewer;
    return viewer;
  });
  open();
  const gfx::Image photo = gfx::Image::create(40, 30);
  composer_->useImage(photo);
  advance(0.8);
  composer_->showPicture();
  composer_->showPicture();  // a second tap while it is up opens nothing more
  auto viewer = RecordingViewer::last.lock();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(composer_->pictureDetailView(), viewer);
  EXPECT_EQ(viewer->calls, std::vector<std::string>{"status bar"});
  EXPECT_TRUE(viewer->bottomHidden);
  EXPECT_EQ(viewer->start.pixelWidth(), 40);
  EXPECT_FALSE(viewer->from.isEmpty());
  EXPECT_EQ(viewer->source->ZAPictureDetailNumOfPicture(*viewer), 1);
  // Delete: the viewer says so and closes, the status bar is back and the picture gone.
  ui::Application::shared().setStatusBarHidden(true);
  // The order counts: the deletion is announced while the viewer is still up, and then it closes.
  viewer->delegate->ZAPictureDetailRightButtonClick(*viewer, 0);
  EXPECT_EQ(viewer->calls, (std::vector<std::string>{"status bar", "deleting", "hide"}));
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_FALSE(composer_->hasPicture());
  EXPECT_FALSE(composer_->pictureDetailView());
  EXPECT_EQ(composer_->inputAreaView().frame().width(), 287);
}

TEST_F(VoiceComposerTest, TheHotTopicFillsAnEmptyTextAndARemovedPlaceSendsNoPlace) {
  auto stored = ZAVoiceTopic::sharedInstance()->getZEJsonObjectForID(0).json().dictionaryValue();
  ASSERT_TRUE(stored);
  // Written into the stored topic before opening, as the composer looks it up while it opens. The
  // wide time window keeps the topic current whenever the test runs.
  stored->set("voice_topic", base::Dictionary::make({{"id", "77"},
                                                     {"title", "春天的声音"},
                                                     {"content", "录下你身边的春天"},
                                                     {"begintime", "2000-01-01 00:00:00"},
                                                     {"endtime", "2099-01-01 00:00:00"}}));
  open("", true);
  advance(0.6);
  EXPECT_EQ(composer_->topicTitle().text(), "春天的声音");
  EXPECT_DOUBLE_EQ(composer_->topicView().alpha(), 1);
  EXPECT_TRUE(composer_->volumeView().isHidden());
  render("voice-composer-ready");
  // Ticking the box makes the next recording fill the empty text with the title between two #
  // signs, in place of the default title.
  composer_->checkBoxSelected();
  EXPECT_TRUE(composer_->topicChecked());
  record(3.4);
  EXPECT_EQ(composer_->inputAreaView().text(), "#春天的声音#");
  composer_->lbsDetailControllerDidSelected(*composer_, base::Dictionary::make({{"name", "x"}}));
  composer_->toLocation();
  // With a place set, toLocation() asks what to do with it. Removing it restores the label and
  // shrinks the button from 153 to 33.
  answerSheet(1);  // "移除位置"
  EXPECT_EQ(composer_->labelOfLocation().text(), "位于...");
  EXPECT_EQ(composer_->buttonOfLocation().frame().height(), 33);
  // Emptied again, so that the upload has to put the topic in by itself.
  composer_->inputAreaView().setText("");
  composer_->upload();
  auto args = lastArgs();
  ASSERT_TRUE(args);
  EXPECT_EQ(args->get(ZAUploadDataRecord::kTxtContent).stringValue(), "#春天的声音#");
  EXPECT_FALSE(args->contains(ZAUploadDataRecord::kLocation));
  EXPECT_FALSE(args->contains(ZAUploadDataRecord::kLat));
  // The flag may be missing or false; both mean that no picture goes along.
  EXPECT_FALSE(args->contains(ZAUploadDataRecord::kHasPic) &&
               args->get(ZAUploadDataRecord::kHasPic).boolValue());
}

TEST(VoiceTopicTest, OnlyAnOpenWindowSetsTheTopic) {
  struct Case {
    const char* begin;
    const char* end;
    bool has;
  } cases[] = {{"2000-01-01 00:00:00", "2099-01-01 00:00:00", true},
               {"2090-01-01 00:00:00", "2099-01-01 00:00:00", false},
               {"2000-01-01 00:00:00", "2001-01-01 00:00:00", false},
               {"soon", "2099-01-01 00:00:00", false}};
  for (auto c : cases) {
    // A local topic and not the shared instance, so the cases affect neither each other nor the
    // composer's tests.
    ZAVoiceTopic topic;
    topic.parse(ZEJson::jsonWithObject(base::Value(base::Dictionary::make(
        {{"voice_topic", base::Value(base::Dictionary::make({{"id", "9"},
                                                             {"title", "t"},
                                                             {"content", "c"},
                                                             {"begintime", c.begin},
                                                             {"endtime", c.end}}))}}))));
    EXPECT_EQ(topic.hasTopic(), c.has) << c.begin << " " << c.end;
    EXPECT_EQ(topic.topicId(), c.has ? 9 : 0);
  }
}

TEST_F(VoiceComposerTest, RendersRecordingAndRecorded) {
  open();
  audio_.hear(voice_test::sine(4));
  composer_->audioRecordStart();
  advance(1.3);
  // Sets the meter by hand right before drawing, so that the picture shows a fixed level and not
  // whatever the last tick brought.
  composer_->setPower(-30, 0);
  render("voice-composer-recording");
  // Together with the 1.3 seconds before, this makes 3.3, enough for the clip to be kept and shown
  // as 3".
  advance(2.0);
  composer_->audioRecordStop();
  finishRecording();
  ASSERT_EQ(composer_->state(), Ctl::State::kRecorded);
  composer_->recorderTimechanged(0, 0);  // nothing once recorded
  EXPECT_EQ(composer_->recordTime().text(), "3\"");
  composer_->lbsDetailControllerDidSelected(*composer_, base::Dictionary::make({{"name", "西湖"}}));
  // Ends typing first, so that the picture shows the composer at rest and not in its editing
  // layout.
  composer_->inputAreaView().resignFirstResponder();
  advance(0.6);
  render("voice-composer-recorded");
}

}  // namespace
