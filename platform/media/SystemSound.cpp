/*
 * Keeps sounds as samples by id under one mutex and gives each start a player of its own, so a
 * sound can overlap itself. play() copies the samples out under the lock, starts the player
 * outside it and then puts its Ending in the playing set, which keeps the player until it finishes
 * or is interrupted.
 */
#include "platform/media/SystemSound.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/Singleton.h"
#include "platform/media/AudioPlayer.h"

namespace media {

namespace {

struct Sound {
  std::vector<std::int16_t> samples;
  double rate = 0;
  std::uint32_t channels = 1;
};

class Ending;

struct Registry {
  std::mutex mutex;
  std::map<SystemSound::SoundID, Sound> sounds;
  // Handed-out ids start at 65536, above the fixed 1108 and 4095, so a file's sound does not take
  // a system sound's id.
  SystemSound::SoundID next = 0x10000;
  std::set<std::shared_ptr<Ending>> playing;
  std::size_t vibrations = 0;
};

Registry& registry() {
  static base::Singleton<Registry> r;
  return *r;
}

// Keeps a started sound's player until its end.
class Ending : public AudioPlayerDelegate, public std::enable_shared_from_this<Ending> {
 public:
  std::shared_ptr<AudioPlayer> player;
  void audioPlayerDidFinishPlaying(AudioPlayer&, bool) override { drop(); }
  void audioPlayerBeginInterruption(AudioPlayer&) override { drop(); }
  void drop() {
    // Declared before the lock, so the mutex is released before this last reference can go, and
    // the player with it.
    auto self = shared_from_this();
    std::lock_guard lock(registry().mutex);
    registry().playing.erase(self);
  }
};

// A short falling click, like a shutter.
Sound shutter() {
  Sound s;
  s.rate = 22050;
  // 22050 samples a second for 0.06 s make 1323 samples.
  int n = static_cast<int>(s.rate * 0.06);
  s.samples.resize(static_cast<std::size_t>(n));
  std::uint32_t noise = 12345;
  for (int i = 0; i < n; ++i) {
    noise = noise * 1103515245u + 12345u;
    double envelope = std::exp(-static_cast<double>(i) / (s.rate * 0.012));
    // The 15 random bits become a value from -1 to just under 1; scaled by 12000 it fits 16 bits.
    double v = (static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0) * envelope;
    s.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 12000);
  }
  return s;
}

}  // namespace

SystemSound::SoundID SystemSound::createFromFile(const std::string& path) {
  auto player = AudioPlayer::withContentsOfFile(path);
  if (!player->prepareToPlay()) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  SoundID id = r.next++;
  r.sounds[id] = Sound{player->samples(), player->sampleRate(), player->channels()};
  return id;
}

void SystemSound::dispose(SoundID id) {
  std::lock_guard lock(registry().mutex);
  registry().sounds.erase(id);
}

void SystemSound::play(SoundID id) {
  if (id == kVibrate) {
    std::lock_guard lock(registry().mutex);
    ++registry().vibrations;
    return;
  }
  if (id == 0) return;
  Sound sound;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.sounds.find(id);
    if (it != r.sounds.end()) {
      sound = it->second;
    } else if (id == kCameraShutter) {
      // Made on first use and kept under its own id, so later plays copy the stored samples.
      sound = r.sounds[id] = shutter();
    } else {
      return;
    }
  }
  auto ending = std::make_shared<Ending>();
  ending->player = AudioPlayer::withSamples(std::move(sound.samples), sound.rate, sound.channels);
  ending->player->setDelegate(ending);
  if (!ending->player->play()) return;
  std::lock_guard lock(registry().mutex);
  registry().playing.insert(ending);
}

std::size_t SystemSound::vibrationCount() {
  std::lock_guard lock(registry().mutex);
  return registry().vibrations;
}

std::size_t SystemSound::playingCount() {
  std::lock_guard lock(registry().mutex);
  return registry().playing.size();
}

}  // namespace media
