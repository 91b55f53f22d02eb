#pragma once

// Dandelion seeds drifting down behind the side panels: ten seeds started one
// after another, each swaying down a path of four curves from just above the
// screen to beyond its bottom (18 s, repeated) while it spins.
//
// The random draws come from the view's own generator, seeded with the time at
// creation; tests seed it themselves. The platform has no layer animations along a
// path: while the seeds run in a window the view moves them itself, a frame at a
// time on the run-loop clock, and only looks now and then while it is not seen.

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZAFlowerBgAnimationView : public ui::View {
 public:
  static constexpr int kSeedCount = 10;
  static constexpr double kPathDuration = 18;
  static constexpr double kFrameInterval = 1.0 / 30;
  static constexpr double kUnseenInterval = 0.5;

  // One seed's way down: a start point and four quadratic curves.
  struct SeedPath {
    gfx::Point start;
    struct Curve {
      gfx::Point control, end;
    };
    std::array<Curve, 4> curves;
    // The point after `fraction` (0 to 1) of the way at an even pace.
    gfx::Point pointAt(double fraction) const;
  };

  // One running seed: its picture view and its two layer animations.
  struct Seed {
    std::shared_ptr<ui::ImageView> view;
    SeedPath path;            // "position": 18 s, repeated 100000 times, paced
    double startedAt = 0;     // clock seconds
    double spinAngle = 0;     // "transform": rotation from 0 to this angle
    double spinDuration = 0;  // seconds, cumulative, repeated 1000000 times
  };

  struct ScheduledSeed {
    double x;
    int flower;  // 1 or 2
    double time;
  };

  static std::shared_ptr<ZAFlowerBgAnimationView> sharedInstance();
  explicit ZAFlowerBgAnimationView(const gfx::Rect& frame);
  ~ZAFlowerBgAnimationView() override;

  void setRandomSeed(std::uint32_t seed) { random_.seed(seed); }

  void startAnimation();
  void closeAnimation();
  void cleanAnimation();
  bool isRunning() const { return running_; }
  const std::vector<Seed>& seeds() const { return seeds_; }

  // The ten starts: x, picture and time, drawing one random number per gap.
  std::vector<ScheduledSeed> seedSchedule();
  // A seed's path for x on a screen `screenHeight` tall and the random draw `r`.
  static SeedPath seedPath(double x, double screenHeight, std::uint32_t r);

  void _realCreateOneAnimation(const base::Value& info);
  void createOneFlowerAnimationWithX(double x, int flower);

  void layoutSubviews() override;
  void willMoveToSuperview(View* newSuperview) override;
  void didMoveToWindow() override;

 private:
  std::uint32_t nextRandom();
  // Moves the seeds to where their animations have them now and asks for the next
  // frame, while running in a window.
  void step();
  bool seen() const;

  bool running_ = false;
  std::minstd_rand random_;
  std::vector<Seed> seeds_;
};
