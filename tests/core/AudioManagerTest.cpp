/*
 * Checks how the audio manager chooses between the platform player and the AMR engine, passes
 * their events to one listener, switches the audio session with the proximity sensor and records
 * clips. Sound goes through FakeAudio, and the tests turn the run loop until Heard has the event
 * they wait for. The AMR engine is shared by the process, so the fixture stops playing and purges
 * it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AudioTestSupport.h"
#include "core/AmrManager.h"
#include "core/AudioManager.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ProximitySensor.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;
using voice_test::decodeAmr;
using voice_test::FakeAudio;
using voice_test::Heard;
using voice_test::sine;
using voice_test::writeAmr;
using voice_test::writeWav;

class AudioManagerTest : public ::testing::Test {
 protected:
  // Runs while the members still exist, so the engine's threads are joined before the fake device,
  // the listener and the folder go away.
  void TearDown() override {
    manager_->stopPlaying();
    AmrManager::purgeSharedInstance();  // joins the engine's threads
  }
  // Counts "played" over the whole list, including those that a start reports for what it stops;
  // clear the events after starting.
  bool heardPlayed(int times = 1) {
    return loop().runUntil([&] { return heard_->count("played") >= times; }, 20);
  }
  static base::RunLoop& loop() { return base::RunLoop::current(); }

  TempDir dir_;
  FakeAudio audio_;
  std::shared_ptr<AudioManager> manager_ = std::make_shared<AudioManager>();
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

// The values fit a line from -160 at level 0 up to 0 at 3000, flat above that. Level 10 gives 10 *
// 160 / 3000 - 160 = -159.47, expected as -159.
TEST(AudioManagerLevelTest, EngineLevelsMapOntoTheMetersScale) {
  struct Case {
    std::int32_t level, volume;
  } cases[] = {{0, -160}, {1500, -80}, {2999, 0}, {3000, 0}, {3001, 0}, {32767, 0}, {10, -159}};
  for (auto c : cases) EXPECT_EQ(AudioManager::volumeOfLevel(c.level), c.volume) << c.level;
}

TEST_F(AudioManagerTest, PlatformSoundsPlayOnThePlatformPlayerAndClipsFallBackToAmr) {
  auto wav = dir_ / "tone.wav";
  writeWav(wav, sine(0.3));
  manager_->startPlaying(wav.string(), std::nullopt, heard_);
  EXPECT_EQ(manager_->encodingType(), 0);
  EXPECT_TRUE(manager_->playing());
  EXPECT_GE(manager_->playingStateWithAudio(wav.string()), 0.0);
  EXPECT_EQ(manager_->playingStateWithAudio("other"), AudioManager::kNotPlaying);
  heard_->events.clear();
  ASSERT_TRUE(heardPlayed());
  EXPECT_EQ(audio_.played().size(), 2400u);

  auto clip = dir_ / "clip.amr";
  writeAmr(clip, sine(0.5));
  heard_->events.clear();
  manager_->startPlaying(clip.string(), std::nullopt, heard_);
  // playing() and playingStateWithAudio() answer for the platform player only: both say no while
  // the engine has the clip, so encodingType() is what tells the two apart.
  EXPECT_EQ(manager_->encodingType(), AudioManager::kEncodingAmr);
  EXPECT_FALSE(manager_->playing());
  EXPECT_EQ(manager_->playingStateWithAudio(clip.string()), AudioManager::kNotPlaying);
  heard_->events.clear();
  ASSERT_TRUE(heardPlayed());
  EXPECT_EQ(heard_->events, std::vector<std::string>{"played"});
  auto played = audio_.played();
  // The fake speaker keeps everything since the test began; the first 2400 samples are the wave
  // file's 0.3 s.
  EXPECT_EQ(std::vector<std::int16_t>(played.begin() + 2400, played.end()), decodeAmr(clip));
  // Ticks report seconds.
  for (auto [position, length] : heard_->positions) EXPECT_LE(position, 0.5f);
}

TEST_F(AudioManagerTest, AClipThatNobodyCanPlayIsReportedAsAnError) {
  auto junk = dir_ / "junk.bin";
  std::ofstream(junk, std::ios::binary) << "neither a wave nor a clip";
  manager_->startPlaying(junk.string(), std::nullopt, heard_);
  // The loop has not turned, so the error comes within startPlaying itself, once neither player
  // takes the file. Proximity monitoring must not stay on after it.
  EXPECT_EQ(heard_->events.back(), std::string("play error ") + AudioManager::kPlayErrorMessage);
  EXPECT_FALSE(media::ProximitySensor::shared().isMonitoringEnabled());
}

TEST_F(AudioManagerTest, StoppingAClipTellsTheListenerItFinishedTwice) {
  auto clip = dir_ / "long.amr";
  // Three seconds, so that the clip is still open when it is stopped.
  writeAmr(clip, sine(3.0));
  manager_->startPlaying(clip.string(), std::nullopt, heard_);
  heard_->events.clear();
  manager_->stopPlaying();
  EXPECT_EQ(heard_->events, (std::vector<std::string>{"played", "played"}));
  EXPECT_TRUE(manager_->playingFile().empty());
}

TEST_F(AudioManagerTest, ARemovedListenerHearsNothingMore) {
  auto other = std::make_shared<Heard>();
  auto clip = dir_ / "clip.amr";
  writeAmr(clip, sine(0.2));
  manager_->startPlaying(clip.string(), std::nullopt, heard_);
  // Removal compares pointers: a listener that is not the current one leaves the current one in
  // place.
  manager_->removeAudioPlayDelegate(other.get());
  EXPECT_EQ(manager_->audioPlayDelegate(), heard_);
  manager_->removeAudioPlayDelegate(heard_.get());
  heard_->events.clear();
  manager_->stopPlaying();
  EXPECT_TRUE(heard_->events.empty());
}

TEST_F(AudioManagerTest, TheEarpieceTakesOverOnlyWhileMonitoringIsAsked) {
  auto& session = media::AudioSession::shared();
  auto& sensor = media::ProximitySensor::shared();
  sensor.setMonitoringEnabled(true);
  session.setCategory(media::AudioSession::Category::MediaPlayback);
  // The sensor is monitoring, but the manager was not asked to follow it, so the category stays.
  sensor.sensorChanged(true);
  EXPECT_EQ(session.category(), media::AudioSession::Category::MediaPlayback);
  manager_->setProximityMonitoringEnabled(true);
  // The sensor already reads true from above; going back to false first gives the manager a new
  // change to react to.
  sensor.sensorChanged(false);
  sensor.sensorChanged(true);
  EXPECT_EQ(session.category(), media::AudioSession::Category::PlayAndRecord);
  sensor.sensorChanged(false);
  EXPECT_EQ(session.category(), media::AudioSession::Category::MediaPlayback);
  // The sensor is shared, so monitoring is turned off again for the tests that follow.
  sensor.setMonitoringEnabled(false);
}

TEST_F(AudioManagerTest, AmrRecordingReportsTickTimesAndTheEnd) {
  audio_.hear(sine(2.0));
  auto clip = dir_ / "rec.amr";
  manager_->setAudioRecordDelegate(heard_);
  manager_->startRecordingAtPath(clip.string(), AudioManager::kEncodingAmr);
  ASSERT_TRUE(loop().runUntil([&] { return heard_->times.size() >= 3; }, 20));
  manager_->stopRecording();
  ASSERT_TRUE(loop().runUntil([&] { return heard_->count("finished") > 0; }, 20));
  // Tick times are multiples of 100 ms here, coarser than the 20 ms frames.
  for (auto t : heard_->times) EXPECT_EQ(t % 100, 0u) << t;
  EXPECT_GT(voice_test::fileSize(clip), 6u);
  // Levels arrive on the meter's scale, at most 0, not as the engine's positive levels.
  for (auto level : heard_->levels) EXPECT_LE(level, 0);
}

}  // namespace
