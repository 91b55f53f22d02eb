#pragma once

// Shared words of the sound layer: status codes in the platform's style (0 is
// success, failures are four-character codes or small negative numbers) and the
// description of a PCM stream.

#include <cstdint>
#include <string>

namespace media {

using OSStatus = std::int32_t;

constexpr OSStatus fourCharCode(const char (&text)[5]) {
  return static_cast<OSStatus>((static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                               (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

constexpr OSStatus kNoErr = 0;
// No microphone or no output device: what the phone answers when its audio
// hardware is missing or refused.
constexpr OSStatus kAudioNoHardware = fourCharCode("nohw");
constexpr OSStatus kAudioUnsupportedFormat = fourCharCode("fmt?");
constexpr OSStatus kAudioInvalidParameter = -50;
constexpr OSStatus kAudioQueueInvalidBuffer = -66687;
constexpr OSStatus kAudioQueueDisposed = -66671;
constexpr OSStatus kAudioFileNotFound = fourCharCode("!fnf");
constexpr OSStatus kAudioFileInvalid = fourCharCode("dta?");

// The code as four printable characters when it is one ("nohw"), else its number.
std::string statusText(OSStatus status);

// A linear PCM stream: signed integer samples, packed, interleaved.
struct AudioStreamDescription {
  static constexpr std::uint32_t kFormatLinearPCM = static_cast<std::uint32_t>(fourCharCode("lpcm"));
  static constexpr std::uint32_t kFlagSignedInteger = 1u << 2;
  static constexpr std::uint32_t kFlagPacked = 1u << 3;

  double sampleRate = 0;
  std::uint32_t formatID = 0;
  std::uint32_t formatFlags = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t bytesPerFrame = 0;
  std::uint32_t channelsPerFrame = 0;
  std::uint32_t bitsPerChannel = 0;
  std::uint32_t reserved = 0;

  // 16-bit signed samples at `rate` with `channels` channels.
  static AudioStreamDescription pcm16(double rate, std::uint32_t channels = 1);
  // The queues play and capture 16-bit linear PCM only.
  bool isPcm16() const;
  std::uint32_t bytesPerSecond() const { return static_cast<std::uint32_t>(sampleRate) * bytesPerFrame; }
};

}  // namespace media
