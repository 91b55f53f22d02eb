#pragma once

// What the walk's recording steps share: waiting on the main loop for a recorder or
// the upload queue, and a sound file standing in for the microphone.

#include <filesystem>
#include <functional>

namespace walk_recording {

// Runs the main loop (stepping a manual clock) until `done`, at most `seconds`.
bool runUntil(const std::function<bool()>& done, double seconds);
// The clip the walk records: "TAVELO_VOICE_PCM", else the test fixture.
std::filesystem::path soundFile();
// Before the sound system starts: capture reads `sound`, playback goes nowhere.
void captureFrom(const std::filesystem::path& sound);

}  // namespace walk_recording
