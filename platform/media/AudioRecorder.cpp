/*
 * Captures microphone sound in short buffers and appends it to a WAV file whose header sizes are
 * filled in last. record() opens the file, gives an input queue its buffers and starts it; each
 * filled buffer comes back to captured(), which writes it, measures it if asked and hands it to
 * the queue again. stop() and a failed write both end the queue before finishFile() rewrites the
 * header and closes the file. Nothing here is locked: buffers arrive on the run loop of the thread
 * that called record(), so the other calls belong on that thread too.
 */
#include "platform/media/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/RunLoop.h"
#include "platform/media/AudioQueue.h"

namespace media {

namespace {

constexpr int kBuffers = 3;
constexpr double kBufferSeconds = 0.05;

// Lowest byte first, as WAV fields are stored: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
void putLE(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 44-byte header of a PCM WAV file holding `dataBytes` bytes of sound.
void wavHeader(std::uint8_t* h, const AudioStreamDescription& f, std::uint64_t dataBytes) {
  // The field at offset 4 holds 36 + data, so data is capped to keep that sum within 32 bits.
  auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
  std::memcpy(h, "RIFF", 4);
  putLE(h + 4, 36 + data, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  putLE(h + 16, 16, 4);
  putLE(h + 20, 1, 2);
  putLE(h + 22, f.channelsPerFrame, 2);
  putLE(h + 24, static_cast<std::uint32_t>(f.sampleRate), 4);
  putLE(h + 28, f.bytesPerSecond(), 4);
  putLE(h + 32, f.bytesPerFrame, 2);
  putLE(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  putLE(h + 40, data, 4);
}

// Full scale, 32768, is 0 dB and half of it, 16384, about -6 dB. Zero is answered first because
// its logarithm is minus infinity.
float decibels(double amplitude) {
  if (amplitude <= 0) return -160.0f;
  return static_cast<float>(std::max(-160.0, 20.0 * std::log10(amplitude / 32768.0)));
}

}  // namespace

base::Result<std::shared_ptr<AudioRecorder>> AudioRecorder::create(const std::string& path,
                                                                   const AudioRecorderSettings& settings) {
  bool pcm = settings.formatID == AudioStreamDescription::kFormatLinearPCM && settings.bitDepth == 16 &&
             !settings.bigEndian && !settings.isFloat && settings.channels >= 1 && settings.channels <= 2 &&
             settings.sampleRate >= 1000 && settings.sampleRate <= 192000;
  if (!pcm || path.empty())
    return base::Error{kErrorDomain,
                       pcm ? kAudioInvalidParameter : kAudioUnsupportedFormat,
                       pcm ? "no file to record into" : "this recorder writes 16-bit linear PCM only",
                       {}};
  std::shared_ptr<AudioRecorder> recorder(new AudioRecorder);
  recorder->path_ = path;
  recorder->settings_ = settings;
  return recorder;
}

AudioRecorder::~AudioRecorder() {
  if (queue_) queue_->dispose(true);
  if (file_) std::fclose(file_);
}

void AudioRecorder::fail(OSStatus status, const std::string& message) {
  error_ = base::Error{kErrorDomain, status, message, {}};
}

bool AudioRecorder::prepareToRecord() {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "w+b");
  if (!file_) {
    fail(kAudioFileNotFound, "the file cannot be created");
    return false;
  }
  std::uint8_t header[44];
  auto format = AudioStreamDescription::pcm16(settings_.sampleRate, settings_.channels);
  // The header only holds its place for now, with a length of 0. Sound follows from byte 44 on,
  // and finishFile() puts in the real length.
  wavHeader(header, format, 0);
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
    std::fclose(file_);
    file_ = nullptr;
    fail(kAudioFileInvalid, "the file cannot be written");
    return false;
  }
  dataBytes_ = 0;
  return true;
}

bool AudioRecorder::record() {
  if (recording_) return true;
  if (!prepareToRecord()) return false;
  auto format = AudioStreamDescription::pcm16(settings_.sampleRate, settings_.channels);
  // The recorder owns the queue and the queue keeps this callback, so a shared pointer here would
  // keep both alive for good.
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  auto callback = [weak](AudioQueue& queue, AudioQueueBuffer* buffer) {
    if (auto self = weak.lock()) self->captured(queue, buffer);
  };
  std::shared_ptr<AudioQueue> queue;
  OSStatus status = AudioQueue::newInput(format, callback, base::RunLoop::currentRef(), &queue);
  // Rounded to whole frames before turning into bytes, so no frame is split between buffers: 44100
  // Hz stereo gives 2205 frames of 4 bytes, 8820 bytes.
  auto bytes = static_cast<std::uint32_t>(settings_.sampleRate * kBufferSeconds) * format.bytesPerFrame;
  for (int i = 0; status == kNoErr && i < kBuffers; ++i) {
    AudioQueueBuffer* buffer = nullptr;
    status = queue->allocateBuffer(bytes, &buffer);
    if (status == kNoErr) status = queue->enqueueBuffer(buffer);
  }
  if (status == kNoErr) status = queue->start();
  if (status != kNoErr) {
    // The file stays open after a failure here, so a later record() goes on with it.
    if (queue) queue->dispose(true);
    fail(status, "no microphone: " + statusText(status));
    return false;
  }
  queue_ = std::move(queue);
  recording_ = true;
  return true;
}

void AudioRecorder::captured(AudioQueue& queue, AudioQueueBuffer* buffer) {
  if (&queue != queue_.get() || !recording_ || !file_) return;
  // dataBytes_ is not raised for a buffer that failed, so the rewritten header counts only buffers
  // written whole.
  if (std::fwrite(buffer->data(), 1, buffer->byteSize, file_) != buffer->byteSize) {
    recording_ = false;
    queue_->dispose(true);
    queue_.reset();
    finishFile();
    fail(kAudioFileInvalid, "the recording cannot be written");
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->audioRecorderEncodeErrorDidOccur(*this, *error_);
    return;
  }
  dataBytes_ += buffer->byteSize;
  if (metering_) {
    std::uint32_t channels = settings_.channels;
    auto* samples = reinterpret_cast<const std::int16_t*>(buffer->data());
    // Samples are interleaved: 8820 bytes of stereo are 2205 frames, with the second channel at
    // indexes 1, 3, 5 and so on.
    std::size_t frames = buffer->byteSize / (2 * channels);
    for (std::uint32_t c = 0; c < channels; ++c) {
      double sum = 0, peak = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        double v = std::abs(static_cast<double>(samples[i * channels + c]));
        sum += v * v;
        peak = std::max(peak, v);
      }
      average_[c] = decibels(frames ? std::sqrt(sum / static_cast<double>(frames)) : 0);
      peak_[c] = decibels(peak);
    }
  }
  // Without this the queue would run out of buffers to fill after the first three.
  queue.enqueueBuffer(buffer);
}

bool AudioRecorder::finishFile() {
  if (!file_) return false;
  std::uint8_t header[44];
  wavHeader(header, AudioStreamDescription::pcm16(settings_.sampleRate, settings_.channels), dataBytes_);
  bool ok =
      std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
  // fclose comes before ok so that the file is closed even when the header failed; its own result
  // counts because buffered bytes may be written only then.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

void AudioRecorder::stop() {
  // A file that was prepared but never recorded into also counts, so the delegate hears of its end
  // too.
  bool was = recording_ || file_;
  recording_ = false;
  // The queue goes first: no callback may write once the file is being finished.
  if (queue_) queue_->dispose(true);
  queue_.reset();
  bool ok = finishFile();
  if (!was) return;
  // Keeps the recorder alive if the delegate lets go of the last other reference to it.
  auto self = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->audioRecorderDidFinishRecording(*this, ok);
}

double AudioRecorder::currentTime() const {
  auto format = AudioStreamDescription::pcm16(settings_.sampleRate, settings_.channels);
  // Moves on one buffer at a time: at 44100 Hz stereo, 441000 bytes over 176400 a second are 2.5
  // seconds.
  return recording_ ? static_cast<double>(dataBytes_) / format.bytesPerSecond() : 0.0;
}

void AudioRecorder::updateMeters() {
  // The getters read these copies, so average and peak stay those of one buffer until the next
  // update.
  std::copy(std::begin(average_), std::end(average_), std::begin(lastAverage_));
  std::copy(std::begin(peak_), std::end(peak_), std::begin(lastPeak_));
}

float AudioRecorder::averagePower(std::uint32_t channel) const {
  // create() allows at most two channels, so this test also keeps the index inside the arrays.
  return channel < settings_.channels && metering_ ? lastAverage_[channel] : -160.0f;
}

float AudioRecorder::peakPower(std::uint32_t channel) const {
  return channel < settings_.channels && metering_ ? lastPeak_[channel] : -160.0f;
}

}  // namespace media
