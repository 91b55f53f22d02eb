#pragma once

// The recording panel of the voice and group post composers: over everything
// under the 44-point bar, a dimmed ground and on it the clip's length, its
// progress to the longest clip, the level meter, the record button and three
// rings that pulse out of the button while recording. Once a clip is recorded
// the panel fades and lets touches through to the text under it. The composer
// wires the button and adds its own pieces to the panel.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/base/Timer.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

class VoiceRecordPanel {
 public:
  static constexpr double kVolumeHeight = 69;
  static constexpr double kVolumeBottom = 174;
  static constexpr double kRingPeriod = 2.5;
  // The record button's centre on the panel.
  static constexpr gfx::Point kCentre{160, 170};

  // Height of the meter for a level (-160 to 0) and flicker (the random 0 or 1).
  static double volumeHeightForLevel(std::int32_t level, int flicker);
  // Scale and opacity of ring `ring` (0 to 2) at `t` seconds into its period.
  static std::pair<double, double> ringFrame(int ring, double t);

  VoiceRecordPanel() = default;
  VoiceRecordPanel(const VoiceRecordPanel&) = delete;
  VoiceRecordPanel& operator=(const VoiceRecordPanel&) = delete;
  ~VoiceRecordPanel() { ringTimer_.cancel(); }

  // Adds the ground and the panel to `root`, a screen `height` high.
  void build(ui::View& root, double height);

  ui::View& ground() { return *ground_; }
  ui::View& panel() { return *panel_; }
  ui::View& meter() { return *meter_; }
  ui::View& level() { return *level_; }
  ui::View& ring(int i) { return *rings_[i]; }
  ui::Label& time() { return *time_; }
  ui::ProgressView& progress() { return *progress_; }
  ui::Button& button() { return *button_; }

  // No clip: "0\"", no progress, an empty meter, no rings.
  void reset();
  // While recording: the length in whole seconds, the progress and the level.
  void showRecording(std::uint32_t timeMs, std::uint32_t maxMs, std::int32_t level);
  void setPower(std::int32_t level, int flicker);
  void setPower(std::int32_t level);
  void startRings();
  void stopRings();
  // A clip was recorded: the rings stop and the panel fades away.
  void fadeOut();
  // Recording again: the panel comes back.
  void fadeIn();

 private:
  void ringTick();

  std::shared_ptr<ui::View> ground_, panel_, meter_, level_;
  std::shared_ptr<ui::View> rings_[3];
  std::shared_ptr<ui::Label> time_;
  std::shared_ptr<ui::ProgressView> progress_;
  std::shared_ptr<ui::Button> button_;
  double ringStart_ = 0;
  base::Timer ringTimer_;
};
