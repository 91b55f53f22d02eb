// The clip player bar: its layout by width, its states, reuse of the playing view
// across layouts, download then play, the download cap, and what it hears when it
// leaves the window.

#include <gtest/gtest.h>

#include "compose/ZEAudioPlayerView.h"
#include "core/AmrManager.h"
#include "core/AudioManager.h"
#include "core/AudioTestSupport.h"
#include "frame/ZAActivityIndicatorView.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/LocalHttpServer.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;
using voice_test::FakeAudio;
using voice_test::sine;

// Encodes a sine tone of the given length to a temporary file and reads it back, because writeAmr
// works on a path while the test server has to answer with the bytes.
std::string amrBytes(double seconds) {
  TempDir dir;
  voice_test::writeAmr(dir / "c.amr", sine(seconds));
  std::ifstream in(dir / "c.amr", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a visible window, a data folder of its own and a fake audio output. The audio
// manager, the current player view and the AMR engine are shared by the whole process, so TearDown
// has to put them back.
class PlayerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any view exists, so that downloaded clips are kept in the test's folder and a
    // clip from an earlier run can't stand in for a download.
    base::Paths::setDataDirOverride(home_.path());
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Playback stops before the delegate and the current view are dropped. The loop is drained
    // only once the engine's threads are joined, so whatever they posted last is run here, with
    // the window and the test's data folder still in place.
    AudioManager::sharedInstance().stopPlaying();
    AudioManager::sharedInstance().setAudioPlayDelegate({});
    ZEAudioPlayerView::resetCurrentPlayerView();
    // Joins the engine's threads, so none outlives the test.
    AmrManager::purgeSharedInstance();
    base::RunLoop::current().runUntilIdle();
    window_.reset();
    base::Paths::setDataDirOverride({});
  }
  // The view is put into the window and laid out at once, so frames can be checked straight away.
  // The default width of 204 gives a trough 124 wide, the figure used in the progress checks.
  std::shared_ptr<ZEAudioPlayerView> player(double width = 204) {
    auto view = std::make_shared<ZEAudioPlayerView>(gfx::Rect(23, 120, width, 36));
    window_->addSubview(view);
    view->layoutIfNeeded();
    return view;
  }
  // Turns the run loop until the condition holds, for at most 120 seconds. Downloads and playback
  // report through this loop, so a plain sleep would never see them finish.
  static bool until(const std::function<bool()>& p) { return base::RunLoop::current().runUntil(p, 120); }

  TempDir home_;
  FakeAudio audio_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(PlayerViewTest, TheTroughAndLabelFollowTheWidth) {
  struct Case {
    double width, trough;
  } cases[] = {{204, 124}, {300, 220}, {81, 1}, {80, 0}, {40, 0}};
  // The trough takes the width less 80 and never goes below 0: 204 gives 124, 81 gives 1, and 40
  // gives 0. The label starts 5 past the trough's end, hence 45 plus its width.
  for (auto c : cases) {
    auto view = player(c.width);
    EXPECT_EQ(view->progressBg()->frame(), gfx::Rect(40, 14, c.trough, 5)) << c.width;
    EXPECT_EQ(view->totalTime()->frame(), gfx::Rect(45 + c.trough, 6, 25, 20)) << c.width;
    // Widening an existing view by 20 must move the trough too: 80 becomes 100, which leaves 20,
    // the old width less 60.
    view->setFrame({0, 0, c.width + 20, 36});
    view->layoutIfNeeded();
    EXPECT_EQ(view->progressBg()->frame().width(), std::max(0.0, c.width - 60)) << c.width;
  }
}

TEST_F(PlayerViewTest, TheLabelShowsTheLengthUnlessAPositionIsPlaying) {
  auto view = player();
  view->setTimes(12);
  EXPECT_EQ(view->totalTime()->text(), "12\"");
  // A length of 0 is ignored, so a known length isn't wiped by a caller that has none.
  view->setTimes(0);
  EXPECT_EQ(view->times(), 12u);
  EXPECT_EQ(view->totalTime()->text(), "12\"");
  view->setPlaying(true);
  // The label drops the fraction of the position while the bar keeps it: 3.7 of 12 seconds shows 3
  // but fills about 38.2 of the 124.
  view->playerTimechanged(3.7f, 12.0f);
  EXPECT_EQ(view->totalTime()->text(), "3\"");
  EXPECT_NEAR(view->progressView()->frame().width(), 3.7 / 12 * 124, 0.01);
  view->playerTimechanged(12.0f, 12.0f);
  EXPECT_EQ(view->totalTime()->text(), "12\"");
  // A position is left over on purpose. Once playing ends the label must go back to the full
  // length, and the bar to zero.
  view->setCurTimes(5);
  view->setPlaying(false);
  EXPECT_EQ(view->totalTime()->text(), "12\"");
  EXPECT_EQ(view->progressView()->frame().width(), 0);
  view->setLoading(true);
  EXPECT_TRUE(view->playBtn()->isHidden());
  EXPECT_FALSE(view->loadingView()->isHidden());
  view->setLoading(false);
  EXPECT_FALSE(view->playBtn()->isHidden());
  EXPECT_TRUE(view->loadingView()->isHidden());
}

TEST_F(PlayerViewTest, ALayoutGetsThePlayingViewBackOnlyForItsClipRecordAndTag) {
  // The three arguments are the clip's URL, the record's ID and the player's tag. The lookup
  // doesn't store the URL in the new view, so the caller has to set it, as the next line does.
  auto first = ZEAudioPlayerView::getPlayerViewByUrl("http://x/a.amr", 7, 2);
  first->setUrl("http://x/a.amr");
  EXPECT_NE(ZEAudioPlayerView::getPlayerViewByUrl("http://x/a.amr", 7, 2), first);  // not playing yet
  // Playing is what makes a view eligible for reuse. From here on the same URL, record and tag
  // return this very object, and a difference in any one of them gives a new view.
  first->setPlaying(true);
  EXPECT_EQ(ZEAudioPlayerView::getPlayerViewByUrl("http://x/a.amr", 7, 2), first);
  auto other = ZEAudioPlayerView::getPlayerViewByUrl("http://x/a.amr", 7, 1);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->rid(), 7);
  EXPECT_EQ(other->playerTag(), 1);
  EXPECT_NE(ZEAudioPlayerView::getPlayerViewByUrl("http://x/a.amr", 8, 2), first);
  EXPECT_NE(ZEAudioPlayerView::getPlayerViewByUrl("http://x/b.amr", 7, 2), first);
}

TEST_F(PlayerViewTest, AClipIsDownloadedOnceKeptAndPlayedToItsEnd) {
  std::string clip = amrBytes(1.2);
  int requests = 0;
  testing_support::LocalHttpServer server;
  server.Get("/a.amr", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content(clip, "audio/amr");
  });
  server.start();
  auto view = player();
  view->setUrl(server.url("/a.amr"));
  view->setTimes(1);
  view->play();
  // play() returns with the download merely begun. The file arrives through the run loop, and
  // playing starts by itself once it is there.
  EXPECT_TRUE(view->isDownloading());
  ASSERT_TRUE(until([&] { return view->playing(); }));
  EXPECT_FALSE(view->isDownloading());
  EXPECT_EQ(ZEAudioPlayerView::currentPlayerView(), view);
  // The clip is stored in the image cache under its URL, which is how a later setUrl() finds it
  // again.
  EXPECT_EQ(view->filePath(), ui::ImageCache::shared().cachePathForKey(server.url("/a.amr")).string());
  ASSERT_TRUE(until([&] { return !view->playing(); }));
  // AMR narrowband runs at 8000 samples a second, so 1.2 seconds are 9600 samples: the whole clip
  // was played, and only once.
  EXPECT_EQ(audio_.played().size(), 9600u);

  // A new layout sets the URL again; the kept clip plays without a download.
  view->setUrl(server.url("/a.amr"));
  view->play();
  // No turn of the run loop comes between play() and this check, so a kept clip starts within the
  // call itself.
  EXPECT_TRUE(view->playing());
  EXPECT_EQ(requests, 1);
  // Stopping is heard twice from the manager; the view ends idle once.
  view->stop();
  EXPECT_FALSE(view->playing());
  // The label shows the length given to setTimes(), not the 1.2 seconds measured from the file.
  EXPECT_EQ(view->totalTime()->text(), "1\"");
}

TEST_F(PlayerViewTest, FailedAndOversizedDownloadsPlayNothingAndTheNextTapTriesAgain) {
  int requests = 0;
  testing_support::LocalHttpServer server;
  server.Get("/big.amr", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    // The body opens with a proper AMR header, so that its size is the reason for refusing it.
    // With the 6 bytes of the header it is 16 over the cap.
    res.set_content("#!AMR\n" + std::string(ZEAudioPlayerView::kMaxClipBytes + 10, '\x3c'), "audio/amr");
  });
  server.Get("/gone.amr", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.status = 404;
  });
  server.start();
  for (const char* path : {"/big.amr", "/gone.amr"}) {
    requests = 0;
    auto view = player();
    view->setUrl(server.url(path));
    view->play();
    ASSERT_TRUE(until([&] { return requests == 1 && !base::RunLoop::current().runUntilIdle(); })) << path;
    // The condition never holds, so this runs the loop for the full 0.2 seconds and gives the
    // answer time to be handled before the checks that nothing came of it.
    base::RunLoop::current().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(view->playing()) << path;
    // The flag stays set after a failure, so it doesn't prove that a request is still out. The
    // second play() below has to send a new one in spite of it.
    EXPECT_TRUE(view->isDownloading()) << path;
    EXPECT_TRUE(view->filePath().empty()) << path;
    // A refused body must not stay in the cache, or the next layout would take it for a kept clip.
    EXPECT_FALSE(ui::ImageCache::shared().diskHasKey(server.url(path))) << path;
    view->play();
    ASSERT_TRUE(until([&] { return requests == 2; })) << path;
  }
  EXPECT_TRUE(audio_.played().empty());
}

TEST_F(PlayerViewTest, OnlyThePlayingViewKeepsHearingProgressOutOfTheWindow) {
  TempDir dir;
  // Three seconds of sound, so that the clip is still playing when its view leaves the window.
  voice_test::writeAmr(dir / "long.amr", sine(3));
  auto& manager = AudioManager::sharedInstance();
  auto idle = player();
  // This view never plays, so it is made the delegate by hand. Leaving the window must then clear
  // it.
  manager.setAudioPlayDelegate(idle);
  idle->removeFromSuperview();
  EXPECT_EQ(manager.audioPlayDelegate(), nullptr);

  auto playing = player();
  // With a file path set, play() needs no download and the view is playing as soon as the call
  // returns.
  playing->setFilePath((dir / "long.amr").string());
  playing->play();
  ASSERT_TRUE(playing->playing());
  playing->removeFromSuperview();
  // The playing view stays the delegate although no window holds it, so it still hears the
  // progress and the end of its clip, and a later layout can take it back.
  EXPECT_EQ(manager.audioPlayDelegate(), playing);
}

TEST_F(PlayerViewTest, RendersIdleLoadingAndPlaying) {
  auto idle = player();
  idle->setTimes(8);
  auto loading = player();
  // player() places every view at the same spot, so the second and third are moved down by 50 each
  // to keep the pixel counts apart.
  loading->setFrame({23, 170, 204, 36});
  loading->setTimes(31);
  loading->setLoading(true);
  auto playing = player();
  playing->setFrame({23, 220, 204, 36});
  playing->setTimes(60);
  playing->setPlaying(true);
  playing->playerTimechanged(22, 60);
  window_->setBackgroundColor(gfx::Color::white());
  auto out = testing_support::outputDir("compose");
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, out / "voice-player.png", 2)));

  gfx::Image shot = ui::Renderer::renderToImage(*window_, 2);
  // Frames are relative to the superview, while the picture covers the window, so each part's
  // bounds are converted first.
  auto inWindow = [this](const ui::View& v) { return v.convertRectTo(v.bounds(), window_.get()); };
  // The idle bar: its play icon and its length in grey.
  EXPECT_GT(testing_support::inkPixels(shot, inWindow(*idle->playBtn())), 40);
  EXPECT_GT(testing_support::pixelsNear(shot, inWindow(*idle->totalTime()), gfx::Color::hex(0xB4B4B4), 40),
            10);
  // The playing one: its bar fills 22 of 60 seconds of the trough, in another colour than the trough.
  gfx::Rect bar = inWindow(*playing->progressView()), trough = inWindow(*playing->progressBg());
  // 22 of 60 seconds of a trough of 124 is about 45.5.
  EXPECT_NEAR(bar.width(), trough.width() * 22 / 60, 1);
  // The picture is drawn at scale 2, so positions in points are doubled to find the pixel.
  gfx::Color filled = shot.colorAt(static_cast<int>(bar.midX() * 2), static_cast<int>(bar.midY() * 2));
  // Samples half way between the end of the filled part and the end of the trough, where only the
  // empty trough shows.
  gfx::Color empty =
      shot.colorAt(static_cast<int>((bar.maxX() + trough.maxX()) / 2 * 2), static_cast<int>(bar.midY() * 2));
  EXPECT_GT(std::abs(filled.r - empty.r) + std::abs(filled.g - empty.g) + std::abs(filled.b - empty.b), 0.1);
  // The loading one: the spinner in place of the play icon.
  EXPECT_TRUE(loading->playBtn()->isHidden());
  // The hidden play button still has its frame, which marks the place where the spinner must have
  // drawn something.
  EXPECT_GT(testing_support::inkPixels(shot, inWindow(*loading->playBtn())), 20);
}

}  // namespace
