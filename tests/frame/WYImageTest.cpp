/*
 * Checks how GIF bytes become frames and how those frames are played. WYImage hands over the first
 * frame at once, and a shared decode queue prepares the rest and gives them to the image through
 * the main run loop. The queue takes one GIF at a time, so a refused image has to ask again,
 * either through WYImage::decodeGIF or through a WYImageManager that plays it. The helpers control
 * both sides of that path: a gate holds the queue back, a drain waits for it without turning the
 * main loop, and a manual clock drives the player. Queue, picture memory budget and main loop are
 * shared by the whole process, so tests wait for pending decodes and put the budget back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "FrameTestSupport.h"
#include "frame/WYImage.h"
#include "frame/WYImageDecodeGIFOperation.h"
#include "frame/WYImageManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "support/ScopedManualClock.h"

namespace {

using frame_test::writeGif;

// Tells which source frame a picture came from, relying on writeGif giving frame n a red value of
// n. Red comes back as a fraction of 1, and the conversion to int cuts off decimals, so 0.5 is
// added to round: 28.9999 becomes 29, not 28.
int sourceFrameOf(const gfx::Image& frame) { return frame.colorAt(0, 0).r * 255 + 0.5; }

// Holds the decode queue until released, so a test decides when decoding may run.
class DecodeQueueGate {
 public:
  // The queued job blocks the decode queue on a future of its own. share() makes that future
  // copyable, so the closure can be copied along with it.
  DecodeQueueGate() {
    WYImageDecodeGIFOperation::decodeQueue()->async([f = open_.get_future().share()] { f.wait(); });
  }
  // Scope end opens the gate, which tests use on purpose: whatever is declared after the gate in
  // the same block is destroyed before decoding may start.
  ~DecodeQueueGate() { release(); }
  void release() {
    // A promise throws when it is set twice, so the flag lets a test release early and the
    // destructor call this again.
    if (!released_) open_.set_value();
    released_ = true;
  }

 private:
  std::promise<void> open_;
  bool released_ = false;
};

// Waits (real time) until the decode queue has run everything queued so far.
void drainDecodeQueue() {
  // Works because the queue runs its jobs in order: once this marker has run, so has everything
  // queued before it. Capturing the local by reference is fine since the function doesn't return
  // before the job has set it. The main loop is not turned here, so finished frames stay
  // undelivered.
  std::promise<void> done;
  WYImageDecodeGIFOperation::decodeQueue()->async([&] { done.set_value(); });
  done.get_future().wait();
}

// Unlike drainDecodeQueue, this turns the main loop while it waits, so frames on their way to an
// image are delivered too.
bool decodeIdle() {
  return base::RunLoop::main().runUntil([] { return WYImageDecodeGIFOperation::pendingCount() == 0; });
}

// Returns null after recording a failure. It uses EXPECT because ASSERT only works in functions
// that return void.
std::shared_ptr<WYImage> animated(const base::Bytes& data) {
  auto picture = WYImage::imageWithData(data);
  EXPECT_TRUE(picture && picture->animated) << (picture ? "still" : picture.error().message);
  return picture ? picture->animated : nullptr;
}

}  // namespace

// A picture either decodes to a still or gives an error with a domain. A GIF with a single frame
// counts as still, so it never takes up the decode queue.
TEST(WYImageTest, StillPicturesAndDamagedDataAreNotAnimated) {
  std::vector<std::uint32_t> px(6, gfx::premultiply(1, 2, 3, 255));
  auto png = *gfx::Image::fromPixels(3, 2, px).encodePng();
  auto jpeg = *gfx::Image::fromPixels(3, 2, px).encodeJpeg(80);
  auto gif2 = writeGif(4, 4, 2);
  // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, so 12 bytes end inside
  // the descriptor, before any frame.
  base::Bytes truncated(gif2.begin(), gif2.begin() + 12);
  struct Case {
    const char* name;
    base::Bytes data;
    bool still;
  } cases[] = {{"png", png, true},
               {"jpeg", jpeg, true},
               {"one-frame gif", writeGif(4, 4, 1), true},
               {"truncated gif", truncated, false},
               {"garbage", {1, 2, 3, 4}, false},
               {"empty", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = WYImage::imageWithData(c.data);
    EXPECT_EQ(picture.ok(), c.still);
    if (picture) {
      EXPECT_FALSE(picture->animated);
      EXPECT_TRUE(picture->still.has_value());
    } else {
      EXPECT_FALSE(picture.error().domain.empty());
    }
  }
  ASSERT_TRUE(decodeIdle());
}

TEST(WYImageTest, KeepsAtMostFiftyFramesSampledWithTheirOwnDelays) {
  std::vector<int> delays(120);
  // Neighbouring frames get different delays, so a delay taken from the wrong source frame shows
  // up. Kept frame 3 is source frame 7, and 7 % 3 + 1 = 2 gives 0.02 s.
  for (int i = 0; i < 120; ++i) delays[i] = i % 3 + 1;  // 0.01, 0.02, 0.03 s
  auto image = animated(writeGif(4, 2, 120, delays));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->gifImages().size(), 1u) << "only the first frame at once";
  EXPECT_TRUE(image->waitingInOperatorQueue());
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return image->decodeGIFFinished(); }));

  ASSERT_EQ(image->gifImages().size(), 50u);
  ASSERT_EQ(image->frameDurations().size(), 50u);
  const int expected[] = {0, 2, 4, 7, 9, 12};
  double total = 0;
  for (int i = 0; i < 50; ++i) {
    // Kept frame i is source frame 120 * i / 50, rounded down: i = 3 gives 7.2, so 7, and the last
    // one, i = 49, gives 117. Delays of skipped frames are not added to the kept ones, so the
    // total is the sum over the 50 kept frames alone.
    int source = 120 * i / 50;
    if (i < 6) {
      EXPECT_EQ(source, expected[i]);
    }
    EXPECT_EQ(sourceFrameOf(image->gifImages()[i]), source) << "kept frame " << i;
    EXPECT_NEAR(image->frameDurations()[i], (source % 3 + 1) / 100.0, 1e-6);
    total += image->frameDurations()[i];
  }
  EXPECT_NEAR(image->totalDuration(), total, 1e-9);
  EXPECT_FALSE(image->gifData()) << "the bytes go once every frame is in";
  EXPECT_FALSE(image->waitingInOperatorQueue());

  // Below the limit of fifty nothing is sampled: frame 29 of 30 is still source frame 29.
  auto thirty = animated(writeGif(4, 2, 30));
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return thirty->decodeGIFFinished(); }));
  ASSERT_EQ(thirty->gifImages().size(), 30u);
  EXPECT_EQ(sourceFrameOf(thirty->gifImages()[29]), 29);
}

// The longer side is brought down to 200 with the proportions kept: 300 x 150 becomes 200 x 100.
// Pictures that already fit are neither shrunk nor enlarged.
TEST(WYImageTest, LargeFramesAreFittedIntoTwoHundredPoints) {
  auto wide = animated(writeGif(300, 150, 3));
  EXPECT_EQ(wide->size(), (gfx::Size{200, 100}));
  auto exact = animated(writeGif(200, 100, 3));  // queued once the first is done
  EXPECT_EQ(exact->size(), (gfx::Size{200, 100}));
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
    // The request made when exact was created may have been dropped because wide was decoding.
    // Asking again on each turn gets it queued as soon as the queue is free.
    WYImage::decodeGIF(exact);
    return wide->decodeGIFFinished() && exact->decodeGIFFinished();
  }));
  for (const auto& image : {wide, exact}) {
    ASSERT_EQ(image->gifImages().size(), 3u);
    for (const auto& frame : image->gifImages()) {
      EXPECT_EQ(frame.pixelWidth(), 200);
      EXPECT_EQ(frame.pixelHeight(), 100);
    }
  }
  auto small = animated(writeGif(20, 10, 2));
  EXPECT_EQ(small->size(), (gfx::Size{20, 10}));
  ASSERT_TRUE(decodeIdle());
}

TEST(WYImageTest, FramesReachTheImageOnlyThroughTheMainThread) {
  auto image = animated(writeGif(8, 8, 10));
  // Only the decode queue is waited for. Using decodeIdle here would turn the main loop and
  // deliver the frames before the checks below.
  drainDecodeQueue();  // every frame decoded, none handed over yet
  EXPECT_EQ(image->gifImages().size(), 1u);
  EXPECT_EQ(image->frameDurations().size(), 1u);
  EXPECT_FALSE(image->decodeGIFFinished());
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(image->gifImages().size(), 10u);
  EXPECT_TRUE(image->decodeGIFFinished());
}

TEST(WYImageTest, OneGifDecodesAtATimeAndABusyQueueDropsTheRequest) {
  // With the gate closed the first GIF cannot finish early, so the second is certain to meet a
  // busy queue.
  DecodeQueueGate gate;
  auto first = animated(writeGif(4, 2, 5));
  auto second = animated(writeGif(4, 2, 5));
  EXPECT_TRUE(first->waitingInOperatorQueue());
  EXPECT_FALSE(second->waitingInOperatorQueue()) << "not queued while the first decodes";
  EXPECT_EQ(WYImageDecodeGIFOperation::pendingCount(), 1);
  gate.release();
  ASSERT_TRUE(decodeIdle());
  EXPECT_TRUE(first->decodeGIFFinished());
  // A dropped request is not remembered: the second image keeps its first frame until somebody
  // asks for it again.
  EXPECT_FALSE(second->decodeGIFFinished());
  EXPECT_EQ(second->gifImages().size(), 1u);

  // The player asks again at its next frame change.
  testing_support::ScopedManualClock clock;
  WYImageManager player;
  player.setAnimatedImage(second);
  player.startAnimating();
  // Reaches the player's first frame change. That change makes the request; the decoding itself
  // then runs in real time, so runUntil waits for it.
  clock->advance(0.1);
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return second->decodeGIFFinished(); }));
  EXPECT_EQ(second->gifImages().size(), 5u);
  player.stopAnimating();
}

TEST(WYImageTest, DecodingOfAGifNobodyHoldsIsAbandoned) {
  std::weak_ptr<WYImage> weak;
  {
    // The gate is declared before the image and so destroyed after it. By the time the queue may
    // run, the last strong reference is gone.
    DecodeQueueGate gate;
    auto image = animated(writeGif(64, 64, 40));
    weak = image;
    EXPECT_TRUE(image->waitingInOperatorQueue());
  }  // the last view lets go, then the queue runs
  ASSERT_TRUE(decodeIdle());
  EXPECT_TRUE(weak.expired());

  // The queue is free again for the next GIF.
  auto next = animated(writeGif(4, 2, 3));
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return next->decodeGIFFinished(); }));
}

TEST(WYImageTest, AbandonKeepsOnlyTheFirstFrame) {
  auto image = animated(writeGif(4, 2, 4));
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return image->decodeGIFFinished(); }));
  image->abandonGIFImages();
  ASSERT_EQ(image->gifImages().size(), 1u);
  EXPECT_EQ(sourceFrameOf(image->gifImages()[0]), 0);
}

// A GIF of many large frames, shown several times over: all its frames together keep
// within the picture memory budget, and every copy still shows its first frame.
TEST(WYImageTest, FramesOfAllGifsKeepWithinThePictureMemoryBudget) {
  auto& cache = ui::ImageCache::shared();
  // The image cache is shared by the process, so a small budget left behind would cut the frames
  // of later tests.
  const std::size_t savedBudget = cache.memoryBudget();
  const std::size_t frame = 200 * 200 * 4;
  // Frames held before the test are measured first, so the sums below count only what this test
  // adds.
  const std::size_t before = WYImage::framesBytes();
  // Room for eight frames of 160,000 bytes each. The extra half frame gives some slack but cannot
  // hold a ninth.
  cache.setMemoryBudget(before + 8 * frame + frame / 2);
  {
    const auto bomb = writeGif(200, 200, 60);
    std::vector<std::shared_ptr<WYImage>> shown;
    {
      // The three first frames are taken before any decoding, whatever the load.
      DecodeQueueGate gate;
      for (int i = 0; i < 3; ++i) shown.push_back(animated(bomb));
    }
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
      // Only one GIF is taken at a time, so every image keeps asking until its turn comes.
      for (const auto& image : shown) WYImage::decodeGIF(image);
      return std::all_of(shown.begin(), shown.end(), [](auto& image) { return image->decodeGIFFinished(); });
    }));
    EXPECT_LE(WYImage::framesBytes(), cache.memoryBudget());
    std::size_t frames = 0;
    for (const auto& image : shown) {
      ASSERT_FALSE(image->gifImages().empty());
      EXPECT_EQ(sourceFrameOf(image->gifImages()[0]), 0);
      frames += image->gifImages().size();
    }
    // Three first frames leave room for five more. The first image decoded takes them all and has
    // 1 + 5 = 6, the other two stay at one each, and 6 + 1 + 1 = 8.
    EXPECT_EQ(frames, 8u);
    EXPECT_EQ(shown[0]->gifImages().size(), 6u) << "the first decoded takes what the three first frames left";

    // A picture let go of gives its frames back to the others.
    shown.erase(shown.begin());
    // The erased image held six frames, so the two single ones remain. The next GIF adds its first
    // frame, finds room for five again and also ends with six.
    EXPECT_EQ(WYImage::framesBytes(), before + 2 * frame);
    auto next = animated(bomb);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return next->decodeGIFFinished(); }));
    EXPECT_EQ(next->gifImages().size(), 6u);

    // A canvas whose decoding alone would take the budget shows its first frame only.
    auto huge = animated(writeGif(1000, 1000, 3));
    // One canvas of 1000 x 1000 needs 4,000,000 bytes against a budget of about 1,360,000 above
    // the starting point, although its fitted frames would be small. The image still counts as
    // finished, so nobody goes on asking for it.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] {
      WYImage::decodeGIF(huge);
      return huge->decodeGIFFinished();
    }));
    EXPECT_EQ(huge->gifImages().size(), 1u);
  }
  EXPECT_EQ(WYImage::framesBytes(), before);
  cache.setMemoryBudget(savedBudget);
}

// The fixture is itself the player's delegate and notes the source number of each frame it is
// handed.
class WYImageManagerTest : public ::testing::Test, public WYImageManagerDelegate {
 protected:
  // Stops playback while shown_ still exists: members declared after player_ are destroyed before
  // it.
  void TearDown() override { player_.stopAnimating(); }
  void changeImages(const gfx::Image& frame) override { shown_.push_back(sourceFrameOf(frame)); }
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::main().runUntilIdle();
  }
  // Waits for all frames, so that playback tests don't depend on how fast decoding runs.
  std::shared_ptr<WYImage> decoded(const base::Bytes& data) {
    auto image = animated(data);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return image->decodeGIFFinished(); }));
    return image;
  }

  testing_support::ScopedManualClock clock_;
  WYImageManager player_;
  std::vector<int> shown_;
};

// A stored duration is multiplied by 1.5 and then raised to 0.1 s if shorter: 0.1 gives 0.15 and
// 0.4 gives 0.6, while 0 ends at 0.1. The raising happens in the player only; frameDurations keeps
// the 0.
TEST_F(WYImageManagerTest, FrameDelaysAreOneAndAHalfDurationsButAtLeastATenth) {
  // Delays in hundredths: 10 (0.1 s), 0, none, 40 (0.4 s).
  player_.setAnimatedImage(decoded(writeGif(4, 2, 4, {10, 0, -1, 40})));
  EXPECT_NEAR(player_.delayOfFrame(0), 0.15, 1e-6);
  EXPECT_DOUBLE_EQ(player_.animatedImage()->frameDurations()[1], 0);
  EXPECT_DOUBLE_EQ(player_.delayOfFrame(1), 0.1);
  EXPECT_DOUBLE_EQ(player_.delayOfFrame(2), 0.1);
  EXPECT_NEAR(player_.delayOfFrame(3), 0.6, 1e-6);
}

TEST_F(WYImageManagerTest, PlaysFromFrameOneAndWrapsOnTheClock) {
  player_.setDelegate(this);
  player_.setAnimatedImage(decoded(writeGif(4, 2, 3, {10, 10, 10})));
  player_.startAnimating();
  EXPECT_TRUE(player_.isAnimating());
  EXPECT_TRUE(shown_.empty()) << "nothing is handed over at the start";
  // Each 0.1 s frame stays for 0.15 s, so 0.149 is just short and 0.002 more passes it. The steps
  // of 0.151 then pass one change each.
  advance(0.149);
  EXPECT_TRUE(shown_.empty());
  advance(0.002);
  advance(0.151);
  advance(0.151);
  advance(0.151);
  EXPECT_EQ(shown_, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(player_.currentFrameIndex(), 1u);

  player_.pauseAnimating();
  advance(1);
  EXPECT_EQ(shown_.size(), 4u);
  EXPECT_TRUE(player_.isAnimating());
  player_.resumeAnimating();
  // 0.1 s is less than a full delay of 0.15, so after a pause the next frame comes without a new
  // full wait. A pause also leaves isAnimating true, which is why resuming works here but not
  // after stopAnimating.
  advance(0.1);
  EXPECT_EQ(shown_.back(), 2);

  player_.stopAnimating();
  player_.resumeAnimating();  // not animating: nothing
  advance(1);
  EXPECT_EQ(shown_.size(), 5u);
}

TEST_F(WYImageManagerTest, WithoutAnAnimatedImageNothingPlays) {
  player_.setDelegate(this);
  player_.setAnimatedImage(nullptr);
  player_.startAnimating();
  EXPECT_FALSE(player_.isAnimating());

  player_.setAnimatedImage(decoded(writeGif(4, 2, 2)));
  player_.startAnimating();
  player_.setAnimatedImage(nullptr);  // stops the running animation
  EXPECT_FALSE(player_.isAnimating());
  advance(1);
  EXPECT_TRUE(shown_.empty());
}
