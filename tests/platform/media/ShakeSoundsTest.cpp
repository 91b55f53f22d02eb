// The shake screens' two sounds (made by tools/sounds, scripts/generate-sounds) are
// WAV files the platform's player plays to the end.

#include <gtest/gtest.h>

#include "DiskAudio.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "support/TempDir.h"

namespace {

struct End : media::AudioPlayerDelegate {
  int finished = 0;
  void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool ok) override { finished += ok ? 1 : 100; }
};

}  // namespace

TEST(ShakeSoundsTest, BothPlayThroughTheWavPlayer) {
  testing_support::TempDir dir;
  media_test::diskAudio(dir / "in.pcm", dir / "out.raw", 1);
  struct Case {
    const char* name;
    double seconds;
  };
  for (Case c : {Case{"shake_sound.wav", 0.7}, Case{"shake_sound_end.wav", 0.6}}) {
    auto player = media::AudioPlayer::withContentsOfFile((base::Paths::resourcesDir() / c.name).string());
    auto end = std::make_shared<End>();
    player->setDelegate(end);
    ASSERT_TRUE(player->prepareToPlay()) << c.name;
    EXPECT_NEAR(player->duration(), c.seconds, 0.01) << c.name;
    EXPECT_EQ(player->channels(), 1u);
    // Loud enough to hear, and not clipped flat.
    int loud = 0;
    for (auto s : player->samples()) loud += std::abs(s) > 8000;
    EXPECT_GT(loud, 100) << c.name;
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(base::RunLoop::current().runUntil([&] { return end->finished > 0; }, 20)) << c.name;
    EXPECT_EQ(end->finished, 1);
  }
}
