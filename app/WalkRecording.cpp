/*
 * Waits on the main loop under a real or a manual clock, and points SDL's disk audio driver at a
 * sound file through environment variables, keeping values that are already set.
 */
#include "app/WalkRecording.h"

#include <cstdlib>

#include "platform/base/Clock.h"
#include "platform/base/ManualClock.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"

namespace walk_recording {

bool runUntil(const std::function<bool()>& done, double seconds) {
  auto& loop = base::RunLoop::main();
  for (double t = 0; t < seconds; t += 0.05) {
    if (done()) return true;
    // A manual clock does not move by itself, so each round advances it by 0.05 seconds before
    // running what came due.
    if (auto clock = base::Clock::manual()) {
      clock->advance(0.05);
      loop.runUntilIdle();
    } else {
      loop.runUntil(done, 0.05);
    }
  }
  return done();
}

std::filesystem::path soundFile() {
  if (const char* path = std::getenv("TAVELO_VOICE_PCM")) return path;
  return base::Paths::resourcesDir().parent_path() / "tests/fixtures/voice/chirp-8k-mono.pcm";
}

void captureFrom(const std::filesystem::path& sound) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILEIN", sound.c_str(), 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  setenv("SDL_DISKAUDIODELAY", "10", 0);
}

}  // namespace walk_recording
