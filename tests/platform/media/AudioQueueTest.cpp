/*
 * Runs recording and playback against files in place of a sound device: diskAudio names the file
 * that is captured and the file that receives the output. Callbacks, delegate calls and progress
 * arrive while the test runs the current run loop, so nearly every check follows a runUntil.
 * Output is compared with the chirp after silence is removed from both. The helpers at the top
 * build a WAVE file in memory from the same chirp for the player and system sound tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "DiskAudio.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioQueue.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/SystemSound.h"
#include "support/TempDir.h"

namespace {

using media::AudioQueue;
using media::AudioQueueBuffer;
using media::AudioStreamDescription;
using media_test::diskAudio;
using media_test::findRun;
using media_test::readPcm;
using media_test::withoutSilence;
using testing_support::fixturePath;
using testing_support::TempDir;

const auto kVoice = AudioStreamDescription::pcm16(8000);

std::vector<std::int16_t> chirp() { return readPcm(fixturePath("voice/chirp-8k-mono.pcm")); }

std::string wavOf(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  // Appends the lowest n bytes of a number, least significant first, as WAVE headers need.
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus the sound.
  le(w, 36 + static_cast<std::uint32_t>(samples.size() * 2), 4);
  w += "WAVEfmt ";
  // Plain PCM, one channel, two bytes a sample. The byte rate and block size follow from that and
  // must change with it.
  le(w, 16, 4), le(w, 1, 2), le(w, 1, 2), le(w, rate, 4), le(w, rate * 2, 4), le(w, 2, 2), le(w, 16, 2);
  w += "data";
  le(w, static_cast<std::uint32_t>(samples.size() * 2), 4);
  // Copies the samples as they lie in memory, which matches the file format only on a
  // little-endian machine.
  w.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  return w;
}

TEST(AudioQueueTest, InputQueueHandsCapturedSoundBackInOrderOnItsOwnLoop) {
  TempDir dir;
  diskAudio(fixturePath("voice/chirp-8k-mono.pcm"), dir / "out.raw", 2);
  auto& loop = base::RunLoop::current();
  std::vector<std::int16_t> got;
  int callbacks = 0;
  bool onLoopThread = true;
  std::shared_ptr<AudioQueue> queue;
  // Handing the buffer back keeps the capture going. The chirp has 9600 samples and a buffer holds
  // 320, so the three buffers must go round about ten times. The lambda refers to locals of the
  // test, so the queue has to be disposed before they go.
  auto callback = [&](AudioQueue& q, AudioQueueBuffer* buffer) {
    ++callbacks;
    onLoopThread = onLoopThread && loop.isCurrent();
    EXPECT_EQ(buffer->byteSize, 640u);
    auto* s = reinterpret_cast<const std::int16_t*>(buffer->data());
    got.insert(got.end(), s, s + buffer->byteSize / 2);
    q.enqueueBuffer(buffer);
  };
  ASSERT_EQ(AudioQueue::newInput(kVoice, callback, base::RunLoop::currentRef(), &queue), media::kNoErr);
  for (int i = 0; i < 3; ++i) {
    AudioQueueBuffer* b = nullptr;
    ASSERT_EQ(queue->allocateBuffer(640, &b), media::kNoErr);
    ASSERT_EQ(queue->enqueueBuffer(b), media::kNoErr);
  }
  ASSERT_EQ(queue->start(), media::kNoErr);
  auto expected = chirp();
  ASSERT_TRUE(loop.runUntil([&] { return got.size() >= expected.size(); }, 20));
  EXPECT_EQ(queue->dispose(true), media::kNoErr);
  EXPECT_TRUE(onLoopThread);
  // The wait above guarantees at least as many captured samples as expected, which this form of
  // std::equal relies on. Sound captured beyond the chirp is ignored.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
  int before = callbacks;
  // The condition is never true, so the loop runs for the whole time and a late callback would get
  // its chance to show.
  loop.runUntil([] { return false; }, 0.05);
  EXPECT_EQ(callbacks, before) << "no callback after dispose";
}

TEST(AudioQueueTest, MissingDeviceAnswersNoHardware) {
  TempDir dir;
  for (auto direction : {AudioQueue::Direction::Input, AudioQueue::Direction::Output}) {
    // The directory is never created, so neither file can be opened. Creating the queue still
    // succeeds, and the missing device shows only at start().
    diskAudio(dir / "absent" / "in.pcm", dir / "absent" / "out.raw", 1);
    std::shared_ptr<AudioQueue> queue;
    auto noop = [](AudioQueue&, AudioQueueBuffer*) {};
    auto loop = base::RunLoop::currentRef();
    ASSERT_EQ(direction == AudioQueue::Direction::Input ? AudioQueue::newInput(kVoice, noop, loop, &queue)
                                                        : AudioQueue::newOutput(kVoice, noop, loop, &queue),
              media::kNoErr);
    EXPECT_EQ(queue->start(), media::kAudioNoHardware);
    EXPECT_EQ(media::statusText(media::kAudioNoHardware), "nohw");
  }
}

TEST(AudioQueueTest, OutputQueuePlaysBuffersAndDrainsWhatWaitsAfterAGentleStop) {
  TempDir dir;
  diskAudio(dir / "in.pcm", dir / "out.raw", 1);
  auto& loop = base::RunLoop::current();
  auto sound = chirp();
  std::size_t next = 0;
  int handedBack = 0;
  std::shared_ptr<AudioQueue> queue;
  // Copies the next piece of the chirp and sets byteSize to what was really copied, since the last
  // piece may be shorter than the buffer. At the end of the sound it answers false, and the
  // callback then keeps the buffer out of the queue.
  auto fill = [&](AudioQueueBuffer* b) {
    std::size_t n = std::min<std::size_t>(b->capacity / 2, sound.size() - next);
    std::memcpy(b->data(), sound.data() + next, n * 2);
    b->byteSize = static_cast<std::uint32_t>(n * 2);
    next += n;
    return n > 0;
  };
  auto callback = [&](AudioQueue& q, AudioQueueBuffer* b) {
    ++handedBack;
    if (fill(b)) q.enqueueBuffer(b);
  };
  ASSERT_EQ(AudioQueue::newOutput(kVoice, callback, base::RunLoop::currentRef(), &queue), media::kNoErr);
  for (int i = 0; i < 3; ++i) {
    AudioQueueBuffer* b = nullptr;
    ASSERT_EQ(queue->allocateBuffer(1600, &b), media::kNoErr);
    fill(b);
    queue->enqueueBuffer(b);
  }
  ASSERT_EQ(queue->start(), media::kNoErr);
  // Everything has been handed to the queue at this point, but not everything has been played.
  ASSERT_TRUE(loop.runUntil([&] { return next == sound.size(); }, 20));
  // The last buffers still wait: a gentle stop plays them, without handing them back.
  int before = handedBack;
  queue->stop(false);
  queue->dispose(false);
  // Drops the test's own reference while sound is still waiting, so the rest must play without the
  // caller keeping the queue alive.
  queue.reset();
  ASSERT_TRUE(
      loop.runUntil([&] { return withoutSilence(readPcm(dir / "out.raw")) == withoutSilence(sound); }, 20));
  EXPECT_EQ(handedBack, before);
}

// A failed end adds 100, so a count of exactly 1 proves both that the call came once and that it
// reported success.
struct PlayerEnd : media::AudioPlayerDelegate {
  int finished = 0;
  void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool ok) override { finished += ok ? 1 : 100; }
};

TEST(AudioPlayerTest, PlaysWaveSoundsAndRefusesOthers) {
  TempDir dir;
  diskAudio(dir / "in.pcm", dir / "out.raw", 1);
  auto sound = chirp();
  std::string wav = wavOf(sound, 8000);
  // The cut wave stops at byte 30, inside the format chunk that runs to byte 36, so its start
  // looks right but the format is incomplete.
  struct Case {
    std::string name, bytes;
    bool prepares;
  } cases[] = {
      {"wave", wav, true},
      {"amr", std::string("#!AMR\n") + std::string(32, '\x3c'), false},
      {"cut wave", wav.substr(0, 30), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    auto player = media::AudioPlayer::withData(base::Bytes(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(player->prepareToPlay(), c.prepares) << c.name;
    if (!c.prepares) {
      EXPECT_FALSE(player->play()) << c.name;
    }
  }

  auto player = media::AudioPlayer::withData(base::Bytes(wav.begin(), wav.end()));
  auto end = std::make_shared<PlayerEnd>();
  player->setDelegate(end);
  // Plays without prepareToPlay() first, so play() has to do the preparing itself.
  ASSERT_TRUE(player->play());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->duration(), 1.2);
  auto& loop = base::RunLoop::current();
  ASSERT_TRUE(loop.runUntil([&] { return end->finished > 0; }, 20));
  EXPECT_EQ(end->finished, 1);
  EXPECT_FALSE(player->isPlaying());
  // After the end the position stays at the full length, 9600 samples / 8000 = 1.2 seconds, and
  // does not return to 0.
  EXPECT_DOUBLE_EQ(player->currentTime(), 1.2);
  // Waits separately for the file, because the finish call does not show that the output has been
  // written.
  ASSERT_TRUE(
      loop.runUntil([&] { return withoutSilence(readPcm(dir / "out.raw")) == withoutSilence(sound); }, 20));
}

struct RecorderEnd : media::AudioRecorderDelegate {
  int finished = 0;
  void audioRecorderDidFinishRecording(media::AudioRecorder&, bool ok) override { finished += ok ? 1 : 100; }
};

TEST(AudioRecorderTest, RecordsLinearPcmIntoAWaveFileAndRefusesCompressedFormats) {
  TempDir dir;
  diskAudio(fixturePath("voice/chirp-8k-mono.pcm"), dir / "out.raw", 2);
  media::AudioRecorderSettings aac;
  aac.formatID = static_cast<std::uint32_t>(media::fourCharCode("aac "));
  // An unsupported format is refused at creation, before there is a recorder to start.
  auto refused = media::AudioRecorder::create((dir / "a.m4a").string(), aac);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, media::kAudioUnsupportedFormat);

  media::AudioRecorderSettings pcm;
  pcm.sampleRate = 8000;
  pcm.channels = 1;
  auto created = media::AudioRecorder::create((dir / "r.wav").string(), pcm);
  ASSERT_TRUE(created);
  auto recorder = *created;
  auto end = std::make_shared<RecorderEnd>();
  recorder->setDelegate(end);
  recorder->setMeteringEnabled(true);
  ASSERT_TRUE(recorder->record());
  auto& loop = base::RunLoop::current();
  ASSERT_TRUE(loop.runUntil([&] { return recorder->currentTime() >= 0.5; }, 20));
  recorder->updateMeters();
  // Power is in decibels with 0 as full scale, so the chirp must read clearly above silence and
  // never above 0.
  EXPECT_GT(recorder->averagePower(0), -30.0f);
  EXPECT_LE(recorder->averagePower(0), 0.0f);
  ASSERT_TRUE(loop.runUntil([&] { return recorder->currentTime() >= 1.2; }, 20));
  recorder->stop();
  // No loop runs between stop() and this check, so the delegate has to be called from within
  // stop().
  EXPECT_EQ(end->finished, 1);

  auto file = readPcm(dir / "r.wav");
  // The 44-byte header reads as 22 samples, and the file must be longer than that before they are
  // skipped. Samples 20 and 21 are bytes 40 to 43, the data size, low half first.
  ASSERT_GT(file.size(), 22u);
  std::vector<std::int16_t> samples(file.begin() + 22, file.end());
  auto sound = chirp();
  EXPECT_EQ(findRun(samples, sound), 0);
  // The header's sizes follow the sound written.
  EXPECT_EQ(static_cast<std::uint16_t>(file[20]) |
                (static_cast<std::uint32_t>(static_cast<std::uint16_t>(file[21])) << 16),
            samples.size() * 2);
}

TEST(SystemSoundTest, ShutterAndFileSoundsPlayAndUnknownOnesDoNot) {
  TempDir dir;
  diskAudio(dir / "in.pcm", dir / "out.raw", 1);
  std::string wav = wavOf(chirp(), 8000);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before createFromFile() reads it.
  std::ofstream(dir / "s.wav", std::ios::binary) << wav;
  std::ofstream(dir / "not.wav") << "no sound";
  auto id = media::SystemSound::createFromFile((dir / "s.wav").string());
  EXPECT_NE(id, 0u);
  EXPECT_EQ(media::SystemSound::createFromFile((dir / "not.wav").string()), 0u);

  // Neither an unregistered number nor the vibration counts as a playing sound. The two sounds
  // below are counted at once and overlap, and the count returns to 0 only while the loop runs.
  media::SystemSound::play(77);
  media::SystemSound::play(media::SystemSound::kVibrate);
  EXPECT_EQ(media::SystemSound::playingCount(), 0u);
  media::SystemSound::play(media::SystemSound::kCameraShutter);
  media::SystemSound::play(id);
  EXPECT_EQ(media::SystemSound::playingCount(), 2u);
  ASSERT_TRUE(base::RunLoop::current().runUntil([] { return media::SystemSound::playingCount() == 0; }, 20));
  media::SystemSound::dispose(id);
}

}  // namespace
