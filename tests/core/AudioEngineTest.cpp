/*
 * Exercises the voice engine from end to end: measuring AMR clips, recording them and playing them
 * back. The two fixtures swap the sound device for FakeAudio, which fills and drains buffers as
 * fast as they are queued, and collect the engine's callbacks in Heard. A test starts a recording
 * or a clip, then turns the current run loop until the wanted event is in Heard's list, since
 * retries and endings arrive there. The last test goes through the disk-backed device instead and
 * checks a whole round trip.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "AudioTestSupport.h"
#include "core/AmrManager.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/DiskAudio.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;
using voice_test::decodeAmr;
using voice_test::FakeAudio;
using voice_test::fileSize;
using voice_test::Heard;
using voice_test::likeness;
using voice_test::sine;
using voice_test::writeAmr;

// Each frame is a header byte, with the type from bit 3 up and the quality bit (4) set, then
// filler. Type 7 gives (7 << 3) | 4 = 0x3C and 31 payload bytes, so 32 bytes a frame. A negative
// `payload` takes the size that belongs to the type.
std::string frames(int type, int count, int payload = -1) {
  std::string f;
  int size = payload >= 0 ? payload : amrPayloadBytes(type);
  for (int i = 0; i < count; ++i) {
    f += static_cast<char>((type << 3) | 4);
    f += std::string(static_cast<std::size_t>(size), '\x55');
  }
  return f;
}

// A complete frame with data counts 20 ms whatever its size, so four frames of different types
// give 80 and the length cannot be worked out from the file size alone. A file without the right
// magic gives -1, not 0.
TEST(AmrFileTest, LengthCountsCompleteFramesWithData) {
  TempDir dir;
  const std::string magic = "#!AMR\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t ms;
  } cases[] = {
      {"header only", magic, 0},
      {"three 12.2 frames", magic + frames(7, 3), 60},
      {"every speech and SID type", magic + frames(0, 1) + frames(5, 1) + frames(8, 1) + frames(11, 1), 80},
      {"no-data frames count nothing", magic + frames(7, 2) + frames(15, 4) + frames(12, 1), 40},
      {"a last frame cut short", magic + frames(7, 2) + frames(7, 1).substr(0, 20), 40},
      {"another magic", "#!AMR-WB\n" + frames(7, 3), -1},
      {"shorter than the magic", "#!AM", -1},
      {"empty", "", -1},
  };
  for (const auto& c : cases) {
    auto path = dir / "clip.amr";
    // The cases share one path, so each has to truncate the last one's bytes. The temporary stream
    // closes at the end of the statement, before the file is measured.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(getAmrTimeMsLength(path.string()), c.ms) << c.name;
  }
  EXPECT_EQ(getAmrTimeMsLength((dir / "missing.amr").string()), -1);
}

TEST(AmrFileTest, MeasuringLeavesTheFilesPermissionsAlone) {
  TempDir dir;
  auto path = dir / "private.amr";
  std::ofstream(path, std::ios::binary) << "#!AMR\n" << frames(7, 5);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(getAmrTimeMsLength(path.string()), 100);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

class RecordTest : public ::testing::Test {
 protected:
  // The recorder is made here, after the audio_ member has installed the fake device's factory.
  void SetUp() override {
    recorder_ = AudioRecord::create();
    recorder_->setDelegate(heard_);
  }
  // Looks through the whole event list, so a "finished" left by an earlier recording satisfies it
  // at once. Clear the events before recording again in the same test.
  bool finished(double timeout = 20) {
    return loop().runUntil([&] { return heard_->count("finished") > 0; }, timeout);
  }
  static base::RunLoop& loop() { return base::RunLoop::current(); }

  // Members go in reverse order: the recorder first, then its listener, the fake device and last
  // the folder it writes into.
  TempDir dir_;
  FakeAudio audio_;
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
  std::shared_ptr<AudioRecord> recorder_;
};

// 8000 samples make 50 frames of 160, so the file holds 6 + 32 * 50 = 1606 bytes and lasts 50 * 20
// = 1000 ms.
TEST_F(RecordTest, OneSecondOfSineBecomesFiftyFramesThatDecodeBack) {
  auto tone = sine(1.0);
  audio_.hear(tone);
  auto path = (dir_ / "clip.amr").string();
  ASSERT_TRUE(recorder_->audioRecordPrepare(path));
  ASSERT_TRUE(recorder_->audioRecordStart());
  // The fake microphone gives nothing after its last sample, so the captured time stays at 1000
  // and the stop below can come late without adding frames.
  ASSERT_TRUE(loop().runUntil([&] { return recorder_->audioInfo().record_time_msec_cur >= 1000; }));
  recorder_->audioRecordStop();
  ASSERT_TRUE(finished());
  EXPECT_EQ(heard_->events, std::vector<std::string>{"finished"});
  EXPECT_EQ(fileSize(path), 6u + 32u * 50u);
  EXPECT_EQ(getAmrTimeMsLength(path), 1000);
  auto decoded = decodeAmr(path);
  ASSERT_EQ(decoded.size(), tone.size());
  // The codec is lossy and delays the sound, so the shapes are compared, not the samples.
  EXPECT_GT(likeness(tone, decoded), 0.9);
  EXPECT_FALSE(recorder_->audioRecordIsRecording());
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSession::Category::Ambient);
}

TEST_F(RecordTest, StopsByItselfAtNinetySecondsWithOneNoticeFiveSecondsBefore) {
  // Sound arrives far faster than real time, so the encoder lags behind capture:
  // the ring must hold the whole recording for no frame to be lost.
  audio_.hear(sine(95.0, 300, 3000));
  auto path = (dir_ / "long.amr").string();
  // The input is 95 s long and nobody calls stop: the limit alone has to end this recording, at
  // 90000 / 20 = 4500 frames.
  recorder_->audioRecordPrepare(path);
  ASSERT_TRUE(recorder_->audioRecordStart());
  ASSERT_TRUE(finished(60));
  EXPECT_EQ(heard_->count("five"), 1);
  EXPECT_EQ(heard_->count("finished"), 1);
  EXPECT_EQ(heard_->events.back(), "finished");
  EXPECT_EQ(recorder_->audioInfo().record_time_msec.load(), 90000u);
  EXPECT_EQ(getAmrTimeMsLength(path), 90000);
  EXPECT_EQ(fileSize(path), 6u + 32u * 4500u);
  // Ticks fall on frame bounds and stay below the limit; the full 90000 shows up only in
  // record_time_msec.
  for (auto t : heard_->times) {
    EXPECT_EQ(t % 20, 0u);
    EXPECT_LT(t, 90000u);
  }
  for (auto level : heard_->levels) EXPECT_LE(level, 32767);
}

// Four refusals use up the attempts: the listener gets an error whose text depends on the status,
// then "finished", and no file stays behind. After two refusals a later attempt records as usual.
TEST_F(RecordTest, StartFailuresAreRetriedOnTheClockThenReportedAndTheFileGoes) {
  struct Case {
    media::OSStatus failure;
    int failures;
    std::vector<std::string> events;
  } cases[] = {
      {media::kAudioNoHardware, 4, {"error 请插入麦克风", "finished"}},
      {media::fourCharCode("what"), 4, {"error 录音错误", "finished"}},
      {media::kAudioNoHardware, 2, {"finished"}},  // two tries fail, the third starts
  };
  for (const auto& c : cases) {
    // Without this, finished() would return on the previous case's event.
    heard_->events.clear();
    audio_.hear(sine(0.4));
    audio_.sound().failure = c.failure;
    audio_.sound().startFailures = c.failures;
    auto path = (dir_ / "clip.amr").string();
    recorder_->audioRecordPrepare(path);
    // The first refusal returns at once: the next attempts wait on timers, not here.
    EXPECT_FALSE(recorder_->audioRecordStart());
    EXPECT_TRUE(heard_->events.empty());
    // Only a recording that got going needs a stop; one that was refused to the end finishes by
    // itself.
    if (c.failures < 4) {
      EXPECT_TRUE(loop().runUntil([&] { return recorder_->audioInfo().record_time_msec_cur >= 400; }));
      recorder_->audioRecordStop();
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(heard_->events, c.events);
    EXPECT_EQ(std::filesystem::exists(path), c.failures < 4);
  }
}

TEST_F(RecordTest, AFailedWriteEndsTheRecordingWithAnError) {
  audio_.hear(sine(10.0));
  auto path = (dir_ / "full.amr").string();
  // The file system takes no more than a few hundred bytes.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the recorder can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Room for the magic and ten frames: 6 + 32 * 10 = 326 bytes. Only the soft limit drops, so the
  // old one can be set again without privileges.
  small.rlim_cur = 6 + 32 * 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  recorder_->audioRecordPrepare(path);
  recorder_->audioRecordStart();
  // Kept for later instead of asserted here: a failed ASSERT leaves the test at once, and the
  // limit and the signal handler hold for the whole process.
  bool ended = finished();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(ended);
  // Capture may run ahead of the encoder, which then reports its progress first.
  std::erase(heard_->events, "progress");
  EXPECT_EQ(heard_->events, (std::vector<std::string>{"error 录音错误", "finished"}));
  EXPECT_GT(recorder_->audioInfo().writeError.load(), 0);
}

TEST_F(RecordTest, AnInterruptionEndsCaptureWhereItIs) {
  audio_.hear(sine(0.4));
  recorder_->audioRecordPrepare((dir_ / "clip.amr").string());
  ASSERT_TRUE(recorder_->audioRecordStart());
  ASSERT_TRUE(loop().runUntil([&] { return recorder_->audioInfo().record_time_msec_cur >= 400; }));
  media::AudioSession::shared().interruptionBegan();
  // The loop has not turned since the interruption, so the listener hears of it within that call.
  // The length is settled at 400 ms, but "finished" has not come yet.
  EXPECT_EQ(heard_->events, std::vector<std::string>{"interrupt"});
  EXPECT_EQ(recorder_->audioInfo().record_time_msec.load(), 400u);
  recorder_->audioRecordStop();
  ASSERT_TRUE(finished());
  EXPECT_EQ(getAmrTimeMsLength((dir_ / "clip.amr").string()), 400);
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player_ = AudioPlay::create();
    player_->setDelegate(heard_);
  }
  // Starting a clip also reports "played" for what it stops, so clear the events after the start,
  // or this returns before the new clip has ended.
  bool played() {
    return base::RunLoop::current().runUntil([&] { return heard_->count("played") > 0; }, 20);
  }
  TempDir dir_;
  FakeAudio audio_;
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
  std::shared_ptr<AudioPlay> player_;
};

TEST_F(PlayTest, PlaysEveryFrameWithDataAndReportsPositionsUpToTheLength) {
  auto path = dir_ / "clip.amr";
  writeAmr(path, sine(1.0));
  {
    // A no-data frame between the speech and a last frame cut short.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Three header-only frames and 12 of the 32 bytes of a last one add neither sound nor time:
    // the length stays 1000 ms.
    out << frames(15, 3) << frames(7, 1).substr(0, 12);
  }
  ASSERT_TRUE(player_->audioPlayerStart(path.string(), false, false));
  heard_->events.clear();  // the start stops what played before
  ASSERT_TRUE(played());
  // Both sides decode the same file, so here the samples must match exactly.
  EXPECT_EQ(audio_.played(), decodeAmr(path));
  ASSERT_FALSE(heard_->positions.empty());
  for (auto [position, length] : heard_->positions) {
    EXPECT_EQ(length, 1000.0f);
    EXPECT_LE(position, length);
    EXPECT_EQ(static_cast<int>(position) % 20, 0);
  }
  EXPECT_EQ(heard_->positions.back().first, 1000.0f);
  EXPECT_EQ(heard_->events, std::vector<std::string>{"played"});
  EXPECT_FALSE(player_->audioPlayIsPlaying());
}

TEST_F(PlayTest, TheTailPlaysWithoutMovingThePositionPastTheClip) {
  auto clip = dir_ / "clip.amr";
  writeAmr(clip, sine(0.4));
  auto resources = dir_ / "resources";
  std::filesystem::create_directories(resources);
  writeAmr(resources / "end.amr", sine(0.2, 880));
  base::Paths::setResourcesDirOverride(resources);
  bool started = player_->audioPlayerStart(clip.string(), false, true);
  // Reset before the assertion, since a failed ASSERT would leave the override to later tests. The
  // tail therefore has to be found during the start call.
  base::Paths::setResourcesDirOverride({});
  ASSERT_TRUE(started);
  heard_->events.clear();
  ASSERT_TRUE(played());
  EXPECT_EQ(audio_.played().size(), 4800u);  // 0.4 s and 0.2 s
  for (auto [position, length] : heard_->positions) EXPECT_LE(position, 400.0f);
}

// A refused start still reports "played" twice and sends no error event; the reason is left in
// lastStartError, -3 for a wrong or short magic and -2 for an empty path.
TEST_F(PlayTest, FilesThatAreNoClipsDoNotPlay) {
  struct Case {
    std::string bytes;
    std::int32_t code;
  } cases[] = {{"#!AMR-WB\n", -3}, {"#!A", -3}, {"", -3}};
  for (const auto& c : cases) {
    heard_->events.clear();
    auto path = dir_ / "bad.amr";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(player_->audioPlayerStart(path.string(), false, false));
    EXPECT_EQ(player_->lastStartError(), c.code);
    EXPECT_EQ(heard_->events, (std::vector<std::string>{"played", "played"}));
  }
  EXPECT_FALSE(player_->audioPlayerStart("", false, false));
  EXPECT_EQ(player_->lastStartError(), -2);
}

// A refusing device does not fail the start, which returns true while further attempts wait on the
// loop. Two refusals stay unnoticed by the listener; four end the clip with "played" and then the
// error.
TEST_F(PlayTest, ARefusingDeviceIsAskedAgainOnTheClock) {
  // Longer than what the buffers take at the start, so that the clip is still open.
  auto path = dir_ / "clip.amr";
  writeAmr(path, sine(1.0));
  // Refused twice, then it plays; refused every time, the delegate hears it after the end.
  audio_.sound().startFailures = 2;
  ASSERT_TRUE(player_->audioPlayerStart(path.string(), false, false));
  heard_->events.clear();
  ASSERT_TRUE(played());
  EXPECT_EQ(heard_->events, std::vector<std::string>{"played"});
  EXPECT_EQ(player_->lastStartError(), 0);

  audio_.sound().startFailures = 4;
  ASSERT_TRUE(player_->audioPlayerStart(path.string(), false, false));
  heard_->events.clear();
  ASSERT_TRUE(
      base::RunLoop::current().runUntil([&] { return heard_->count("play error 播放错误") > 0; }, 20));
  EXPECT_EQ(heard_->events, (std::vector<std::string>{"played", "play error 播放错误"}));
  EXPECT_EQ(player_->lastStartError(), media::kAudioNoHardware);
}

// No FakeAudio here, so the queues are not the in-memory ones.
TEST(VoiceDeviceTest, RecordsTheMicrophoneAndPlaysTheClipBackOnTheSoundDevice) {
  TempDir dir;
  media_test::diskAudio(testing_support::fixturePath("voice/chirp-8k-mono.pcm"), dir / "out.raw", 4);
  auto chirp = media_test::readPcm(testing_support::fixturePath("voice/chirp-8k-mono.pcm"));
  auto heard = std::make_shared<Heard>();
  auto recorder = AudioRecord::create();
  recorder->setDelegate(heard);
  auto clip = dir / "clip.amr";
  recorder->audioRecordPrepare(clip.string());
  ASSERT_TRUE(recorder->audioRecordStart());
  auto& loop = base::RunLoop::current();
  // The capture has to cover the whole fixture, because at least as many decoded samples are
  // expected below.
  ASSERT_TRUE(loop.runUntil([&] { return recorder->audioInfo().record_time_msec_cur >= 1200; }, 20));
  recorder->audioRecordStop();
  ASSERT_TRUE(loop.runUntil([&] { return heard->count("finished") > 0; }, 20));
  auto decoded = decodeAmr(clip);
  ASSERT_GE(decoded.size(), chirp.size());
  EXPECT_GT(likeness(chirp, decoded), 0.85);

  auto player = AudioPlay::create();
  player->setDelegate(heard);
  ASSERT_TRUE(player->audioPlayerStart(clip.string(), false, false));
  heard->events.clear();
  ASSERT_TRUE(loop.runUntil([&] { return heard->count("played") > 0; }, 20));
  // Polled, not checked once, so the output file may fill up after "played" is heard. Silence is
  // dropped on both sides, leaving only the sound itself to match.
  ASSERT_TRUE(loop.runUntil(
      [&] {
        return media_test::withoutSilence(media_test::readPcm(dir / "out.raw")) ==
               media_test::withoutSilence(decoded);
      },
      20));
}

}  // namespace
