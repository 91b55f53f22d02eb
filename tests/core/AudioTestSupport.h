#pragma once

// Test doubles of the sound device for the voice tests: queues that capture from a
// sound held in memory as fast as buffers wait for it, and play into memory as fast
// as buffers arrive, or answer as a phone without audio hardware. Plus AMR files
// made from samples and a delegate that writes down what it hears.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/AudioInfo.h"
#include "core/AudioPlay.h"
#include "core/AudioRecord.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioQueue.h"

namespace voice_test {

struct FakeSound {
  std::mutex mutex;
  std::vector<std::int16_t> input;  // what the microphone hears, once
  std::size_t inputPos = 0;
  std::vector<std::int16_t> played;   // what the speaker played
  std::atomic<int> startFailures{0};  // starts that fail before one works
  std::atomic<media::OSStatus> failure{media::kAudioNoHardware};
  std::atomic<int> queuesMade{0};
};

class FakeAudioQueue : public media::AudioQueue {
 public:
  FakeAudioQueue(Direction direction, std::shared_ptr<FakeSound> sound)
      : AudioQueue(direction), sound_(std::move(sound)) {}

 protected:
  media::OSStatus startDevice() override {
    if (sound_->startFailures > 0) {
      --sound_->startFailures;
      return sound_->failure;
    }
    return media::kNoErr;
  }
  void pauseDevice() override {}
  void closeDevice(bool) override {}
  void bufferEnqueued() override {
    if (!isRunning()) return;
    if (direction() == Direction::Input) {
      while (queuedCount() > 0) {
        std::vector<std::int16_t> chunk;
        {
          std::lock_guard lock(sound_->mutex);
          std::size_t n = std::min<std::size_t>(320, sound_->input.size() - sound_->inputPos);
          if (n == 0) return;
          chunk.assign(sound_->input.begin() + static_cast<long>(sound_->inputPos),
                       sound_->input.begin() + static_cast<long>(sound_->inputPos + n));
          sound_->inputPos += n;
        }
        deliverCaptured(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size() * 2);
      }
    } else {
      std::vector<std::int16_t> out(800);
      while (queuedCount() > 0) {
        std::size_t n = renderOutput(reinterpret_cast<std::uint8_t*>(out.data()), out.size() * 2) / 2;
        std::lock_guard lock(sound_->mutex);
        sound_->played.insert(sound_->played.end(), out.begin(), out.begin() + static_cast<long>(n));
      }
    }
  }

 private:
  std::shared_ptr<FakeSound> sound_;
};

// Installs the doubles for as long as it lives.
class FakeAudio {
 public:
  FakeAudio() {
    auto sound = sound_;
    media::AudioQueue::setFactory([sound](media::AudioQueue::Direction d) {
      ++sound->queuesMade;
      return std::make_shared<FakeAudioQueue>(d, sound);
    });
  }
  ~FakeAudio() { media::AudioQueue::setFactory(nullptr); }
  FakeSound& sound() { return *sound_; }
  void hear(std::vector<std::int16_t> samples) {
    std::lock_guard lock(sound_->mutex);
    sound_->input = std::move(samples);
    sound_->inputPos = 0;
  }
  std::vector<std::int16_t> played() {
    std::lock_guard lock(sound_->mutex);
    return sound_->played;
  }

 private:
  std::shared_ptr<FakeSound> sound_ = std::make_shared<FakeSound>();
};

inline std::vector<std::int16_t> sine(double seconds, double hz = 440, double amplitude = 8000) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 8000));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / 8000));
  return s;
}

// An AMR file of the samples, 12.2 kbit/s frames.
// A 16-bit mono WAV file of the samples at 8000 Hz.
inline void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
  auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream o(path, std::ios::binary);
  o << "RIFF";
  le(o, 36 + data, 4);
  o << "WAVEfmt ";
  le(o, 16, 4), le(o, 1, 2), le(o, 1, 2), le(o, 8000, 4), le(o, 16000, 4), le(o, 2, 2), le(o, 16, 2);
  o << "data";
  le(o, data, 4);
  o.write(reinterpret_cast<const char*>(samples.data()), data);
}

inline void writeAmr(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
  media::AmrEncoder encoder;
  std::ofstream out(path, std::ios::binary);
  out.write(kAmrMagic, kAmrMagicBytes);
  for (std::size_t f = 0; f + kAmrFrameSamples <= samples.size(); f += kAmrFrameSamples) {
    std::uint8_t frame[media::AmrEncoder::kMaxFrameBytes];
    int n = encoder.encode(kAmrRecordMode, samples.data() + f, frame);
    out.write(reinterpret_cast<const char*>(frame), n);
  }
}

// The samples of an AMR file, decoded frame by frame (frames without data give none).
inline std::vector<std::int16_t> decodeAmr(const std::filesystem::path& path) {
  std::vector<std::int16_t> out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  std::fseek(file, kAmrMagicBytes, SEEK_SET);
  media::AmrDecoder decoder;
  std::uint8_t frame[32];
  for (int size; (size = amrReadFrame(file, frame)) >= 0;) {
    if (size == 0) continue;
    std::int16_t pcm[kAmrFrameSamples];
    decoder.decode(frame, static_cast<std::size_t>(1 + size), pcm);
    out.insert(out.end(), pcm, pcm + kAmrFrameSamples);
  }
  std::fclose(file);
  return out;
}

// How alike two sounds are (1: the same shape), at the best shift of `b` within
// `maxLag` samples: the codec delays what it decodes.
inline double likeness(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                       int maxLag = 80) {
  double best = 0;
  for (int lag = 0; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 400; i + static_cast<std::size_t>(lag) < b.size() && i < a.size(); ++i) {
      double x = a[i], y = b[i + static_cast<std::size_t>(lag)];
      ab += x * y, aa += x * x, bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

inline std::uintmax_t fileSize(const std::filesystem::path& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : n;
}

// Writes down the recorder's and player's callbacks, in order.
class Heard : public AudioRecordDelegate, public AudioPlayDelegate {
 public:
  std::vector<std::string> events;
  std::vector<std::uint32_t> times;
  std::vector<std::pair<float, float>> positions;
  std::vector<std::int32_t> levels;
  int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }

  void recorderTimechanged(std::uint32_t t, std::int32_t level) override {
    times.push_back(t);
    levels.push_back(level);
  }
  void recorderCompressProgress(std::uint32_t, std::uint32_t) override { events.push_back("progress"); }
  void recorderFinished() override { events.push_back("finished"); }
  void recorderInterrupt() override { events.push_back("interrupt"); }
  void recorderErrorOccur(const std::string& m) override { events.push_back("error " + m); }
  void recorderFivesecInfo() override { events.push_back("five"); }
  void playerTimechanged(float p, float l) override { positions.emplace_back(p, l); }
  void playerPlayfinished() override { events.push_back("played"); }
  void playerErrorOccur(const std::string& m) override { events.push_back("play error " + m); }
};

}  // namespace voice_test
