/*
 * Turns status codes into text for messages, and builds and checks the 16-bit PCM stream
 * description.
 */
#include "platform/media/AudioTypes.h"

#include <cctype>

namespace media {

std::string statusText(OSStatus status) {
  auto u = static_cast<std::uint32_t>(status);
  std::string text;
  // Reads from the highest byte down, so 0x6E6F6877 gives "nohw"; one unprintable byte makes the
  // whole code a number, as 0 becomes "0".
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((u >> shift) & 0xFF);
    if (!std::isprint(static_cast<unsigned char>(c))) return std::to_string(status);
    text += c;
  }
  return text;
}

AudioStreamDescription AudioStreamDescription::pcm16(double rate, std::uint32_t channels) {
  AudioStreamDescription d;
  d.sampleRate = rate;
  d.formatID = kFormatLinearPCM;
  d.formatFlags = kFlagSignedInteger | kFlagPacked;
  // One packet is one frame: 4 bytes in stereo, 2 in mono.
  d.bytesPerPacket = 2 * channels;
  d.framesPerPacket = 1;
  d.bytesPerFrame = 2 * channels;
  d.channelsPerFrame = channels;
  d.bitsPerChannel = 16;
  d.reserved = 0;
  return d;
}

bool AudioStreamDescription::isPcm16() const {
  // Requiring exactly two bytes per channel in a frame rules out padded samples.
  return formatID == kFormatLinearPCM && (formatFlags & kFlagSignedInteger) && bitsPerChannel == 16 &&
         channelsPerFrame >= 1 && channelsPerFrame <= 2 && bytesPerFrame == 2 * channelsPerFrame &&
         framesPerPacket == 1 && sampleRate >= 1000 && sampleRate <= 192000;
}

}  // namespace media
