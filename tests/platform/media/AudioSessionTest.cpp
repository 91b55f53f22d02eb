/*
 * The tests drive the audio session, the proximity sensor and the AMR codec by direct calls,
 * handing in interruptions and sensor readings themselves. The session and the sensor are shared
 * objects, so state left by one test is there for the next. For that reason the routing test
 * resets the session at both ends, and the sensor test finishes with monitoring off and its
 * observer removed. The codec objects are local to their test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/NotificationCenter.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ProximitySensor.h"

namespace {

using media::AudioSession;

TEST(AudioSessionTest, RouteFollowsTheCategoryAndTheSpeakerOverride) {
  auto& session = AudioSession::shared();
  session.reset();
  struct Case {
    AudioSession::Category category;
    bool speaker;
    AudioSession::Route route;
  } cases[] = {
      {AudioSession::Category::PlayAndRecord, false, AudioSession::Route::Receiver},
      {AudioSession::Category::PlayAndRecord, true, AudioSession::Route::Speaker},
      {AudioSession::Category::MediaPlayback, false, AudioSession::Route::Speaker},
      {AudioSession::Category::Ambient, false, AudioSession::Route::Speaker},
  };
  // The cases run on one session with no reset between them. The category has to come before the
  // override, because setting a category clears it: in the other order the second row would give
  // Receiver.
  for (const auto& c : cases) {
    session.setCategory(c.category);
    session.overrideOutputToSpeaker(c.speaker);
    EXPECT_EQ(session.outputRoute(), c.route);
  }
  // Setting a category ends the override.
  session.setCategory(AudioSession::Category::PlayAndRecord);
  EXPECT_EQ(session.outputRoute(), AudioSession::Route::Receiver);
  session.reset();
}

TEST(AudioSessionTest, InterruptionsReachTheListenersStillRegistered) {
  auto& session = AudioSession::shared();
  std::vector<std::string> heard;
  int a = 0, b = 0;
  // The addresses of a and b serve only as keys for removal; their values are not used.
  session.addInterruptionListener(&a, [&](bool began) {
    heard.push_back(began ? "a began" : "a ended");
    session.removeInterruptionListener(&b);  // b is gone before its turn
  });
  session.addInterruptionListener(&b, [&](bool) { heard.push_back("b"); });
  session.setActive(true);
  session.interruptionBegan();
  EXPECT_FALSE(session.isActive());
  session.removeInterruptionListener(&a);
  session.interruptionEnded();
  EXPECT_EQ(heard, std::vector<std::string>{"a began"});
}

TEST(ProximitySensorTest, ChangesArePostedOnlyWhileMonitoring) {
  auto& sensor = media::ProximitySensor::shared();
  int posts = 0;
  int owner = 0;
  base::NotificationCenter::defaultCenter().addObserver(&owner,
                                                        media::ProximitySensor::kStateDidChangeNotification,
                                                        [&](const base::Notification&) { ++posts; });
  sensor.sensorChanged(true);
  EXPECT_EQ(posts, 0);
  EXPECT_FALSE(sensor.state());
  sensor.setMonitoringEnabled(true);
  sensor.sensorChanged(true);
  sensor.sensorChanged(true);
  // Three readings were handed in, but the first came before monitoring and the third repeated the
  // second, so one post remains.
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(sensor.state());
  // Turning monitoring off ends the close state.
  sensor.setMonitoringEnabled(false);
  EXPECT_EQ(posts, 2);
  EXPECT_FALSE(sensor.state());
  base::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST(AmrCodecTest, FramesCutShortOrOfEveryTypeDecodeWithoutReadingPastThem) {
  media::AmrDecoder decoder;
  ASSERT_TRUE(decoder.isValid());
  std::int16_t out[160];
  for (int type = 0; type < 16; ++type) {
    // A lone header byte of each type, as a frame cut short leaves it.
    std::uint8_t header = static_cast<std::uint8_t>((type << 3) | 4);
    decoder.decode(&header, 1, out);
  }
  decoder.decode(nullptr, 0, out);
  EXPECT_EQ(out[0], 0);

  media::AmrEncoder encoder;
  std::int16_t tone[160];
  for (int i = 0; i < 160; ++i) tone[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.3));
  std::uint8_t frame[media::AmrEncoder::kMaxFrameBytes];
  // A 12.2 kbit/s frame holds 244 bits for 20 ms, which fill 31 bytes; the header byte makes 32.
  EXPECT_EQ(encoder.encode(media::AmrEncoder::kMode122, tone, frame), 32);
  EXPECT_EQ(frame[0], 0x3C) << "type 7 with the quality bit";
  EXPECT_EQ(encoder.encode(9, tone, frame), -1);
}

}  // namespace
