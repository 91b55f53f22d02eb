#pragma once

// Short sounds the system plays for the application without waiting for them:
// the platform's own (the camera shutter) and sounds made from WAV files. They play
// through the output device on the run loop of the calling thread; without an
// output device nothing is heard and nothing fails.

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

class SystemSound {
 public:
  using SoundID = std::uint32_t;
  static constexpr SoundID kCameraShutter = 1108;
  // The phone's vibration: nothing on the desktop.
  static constexpr SoundID kVibrate = 4095;

  // A sound made from a WAV file, or 0 when the file is no sound.
  static SoundID createFromFile(const std::string& path);
  static void dispose(SoundID id);
  // Starts the sound; an unknown id plays nothing.
  static void play(SoundID id);
  // Sounds started and not yet ended.
  static std::size_t playingCount();
  // Times the application asked for a vibration (the desktop has no motor to run).
  static std::size_t vibrationCount();
};

}  // namespace media
