#pragma once

// The sound tests run on SDL's disk driver: capture reads raw PCM from a file,
// playback writes what it plays to a file, and each turn of a device pauses for a
// set number of milliseconds (less than real time makes the tests fast).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace media_test {

// Chosen before SDL's sound system starts, by any test file that includes this.
inline const bool kDiskDriver = [] {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  return true;
}();

inline void diskAudio(const std::filesystem::path& in, const std::filesystem::path& out, int delayMs) {
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

inline std::vector<std::int16_t> readPcm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  return samples;
}

// The sound without its silent samples: a device that ran ahead of the queue
// played silence between buffers, which says nothing of what was played.
inline std::vector<std::int16_t> withoutSilence(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> out;
  for (auto s : samples)
    if (s != 0) out.push_back(s);
  return out;
}

// Where `needle` starts in `hay`, or -1.
inline long findRun(const std::vector<std::int16_t>& hay, const std::vector<std::int16_t>& needle) {
  if (needle.empty() || hay.size() < needle.size()) return -1;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<long>(i)))
      return static_cast<long>(i);
  return -1;
}

}  // namespace media_test
