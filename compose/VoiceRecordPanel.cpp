/*
 * Builds the recording panel's views and moves them while a clip is recorded. build() must run
 * first, since the other methods use the views it creates without checking. The composer's
 * progress reports reach the label, bar and meter through showRecording(), while the rings run on
 * their own repeating timer between startRings() and stopRings(). The fades change alpha and touch
 * handling together on both the ground and the panel.
 */
#include "compose/VoiceRecordPanel.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "compose/ComposeViews.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

namespace {

// Shared by build() and fadeIn(), so that the ground returns to the same dimming and not to full
// opacity.
constexpr double kGroundAlpha = 0.75;

// Linear interpolation through keyframes (times ascending, the last one's value held).
double keyframes(const std::vector<std::pair<double, double>>& frames, double t) {
  // `frames` must hold at least one entry. With {0, 1.0} and {0.5, 1.6}, t = 0.25 gives 1.0 + 0.6
  // × 0.25 / 0.5 = 1.3.
  if (t <= frames.front().first) return frames.front().second;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    if (t <= frames[i].first) {
      auto [t0, v0] = frames[i - 1];
      auto [t1, v1] = frames[i];
      return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return frames.back().second;
}

}  // namespace

void VoiceRecordPanel::build(ui::View& root, double height) {
  // The ground is a sibling of the panel and not its parent, so its alpha does not dim the
  // controls. Later subviews lie on top, which puts the level over the meter and the button over
  // the rings.
  ground_ = std::make_shared<ui::View>(gfx::Rect(0, 44, 320, height - 44));
  ground_->setBackgroundColor(gfx::Color::hex(0x1E2226));
  ground_->setAlpha(kGroundAlpha);
  root.addSubview(ground_);
  panel_ = std::make_shared<ui::View>(gfx::Rect(0, 44, 320, height - 44));
  root.addSubview(panel_);

  time_ = std::make_shared<ui::Label>(gfx::Rect(0, 16, 320, 40));
  time_->setBackgroundColor(gfx::Color::clear());
  time_->setFont(gfx::Font::boldSystemFont(32));
  time_->setTextColor(gfx::Color::white());
  time_->setTextAlignment(ui::TextAlignment::Center);
  panel_->addSubview(time_);
  progress_ = std::make_shared<ui::ProgressView>();
  progress_->setFrame({30, 66, 260, 4});
  progress_->setTrackTintColor(gfx::Color::rgba(121 / 255.0, 121 / 255.0, 121 / 255.0));
  progress_->setProgressTintColor(gfx::Color::rgba(16 / 255.0, 188 / 255.0, 213 / 255.0));
  panel_->addSubview(progress_);

  meter_ = std::make_shared<ui::View>(gfx::Rect(30, kVolumeBottom - kVolumeHeight, 10, kVolumeHeight));
  meter_->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.15));
  panel_->addSubview(meter_);
  level_ = std::make_shared<ui::View>(gfx::Rect(30, kVolumeBottom, 10, 0));
  level_->setBackgroundColor(gfx::Color::rgba(16 / 255.0, 188 / 255.0, 213 / 255.0));
  panel_->addSubview(level_);

  for (auto& ring : rings_) {
    auto view = std::make_shared<ui::ImageView>(compose_views::image("voice_record_ring@2x.png"));
    view->setFrame({kCentre.x - 50, kCentre.y - 50, 100, 100});
    view->setAlpha(0);
    panel_->addSubview(view);
    ring = view;
  }
  button_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(kCentre.x - 40, kCentre.y - 40, 80, 80));
  button_->setImage(compose_views::image("voice_btn_record@2x.png"), ui::kStateNormal);
  button_->setImage(compose_views::image("voice_btn_record_pressed@2x.png"), ui::kStateHighlighted);
  panel_->addSubview(button_);
}

// --- Length and level ---

void VoiceRecordPanel::reset() {
  time_->setText("0\"");
  progress_->setProgress(0);
  // Level -160 gives height 0, and the form with a given flicker keeps the random generator out of
  // it.
  setPower(-160, 0);
  stopRings();
}

void VoiceRecordPanel::showRecording(std::uint32_t timeMs, std::uint32_t maxMs, std::int32_t level) {
  time_->setText(std::to_string(timeMs / 1000) + "\"");
  // `maxMs` must be above 0. The cast avoids an integer division, whereas the label wants one:
  // 12900 ms reads 12".
  progress_->setProgress(static_cast<double>(timeMs) / maxMs);
  setPower(level);
}

double VoiceRecordPanel::volumeHeightForLevel(std::int32_t level, int flicker) {
  double a = level + 160;
  // Middle levels are lifted so quiet speech still shows: -100 gives 60 + 0.6 × 60 = 96, or 96 ×
  // 69 / 160 = 41.4 points. The flicker makes the bar tremble; -160 and levels from -40 up go
  // without it, so silence stays at 0.
  if (level >= -159 && level <= -41) a = std::trunc(a + 0.6 * (-40 - level)) + flicker;
  return std::min(a, 160.0) * kVolumeHeight / 160;
}

void VoiceRecordPanel::setPower(std::int32_t level, int flicker) {
  // Levels under -160 would give a negative height. The bar grows upwards from a fixed bottom, so
  // a height of 41.4 puts its top at 132.6.
  double h = std::max(0.0, volumeHeightForLevel(level, flicker));
  auto f = level_->frame();
  level_->setFrame({f.origin.x, kVolumeBottom - h, f.size.width, h});
}

void VoiceRecordPanel::setPower(std::int32_t level) {
  static std::minstd_rand random(std::random_device{}());
  setPower(level, static_cast<int>(random() & 1));
}

// --- Rings ---

std::pair<double, double> VoiceRecordPanel::ringFrame(int ring, double t) {
  // Folds the time into 0 to just under 1: t = 3 gives 0.2, where ring 0 has scale 1.24 and
  // opacity 0.6.
  double p = std::fmod(std::max(t, 0.0), kRingPeriod) / kRingPeriod;
  switch (ring) {
    case 0:
      return {keyframes({{0, 1.0}, {0.5, 1.6}}, p), keyframes({{0, 1}, {0.5, 0}}, p)};
    case 1:
      // The same pulse as ring 0, begun a sixth of the period later, and a third later for ring 2.
      // The two opacity keys close together switch the ring on almost at once, so it stays unseen
      // while waiting.
      return {keyframes({{0, 1.0}, {1.0 / 6, 1.0}, {2.0 / 3, 1.6}}, p),
              keyframes({{0, 0}, {0.165, 0}, {1.0 / 6, 1}, {2.0 / 3, 0}}, p)};
    default:
      return {keyframes({{0, 1.0}, {1.0 / 3, 1.0}, {5.0 / 6, 1.6}}, p),
              keyframes({{0, 0}, {0.33167, 0}, {1.0 / 3, 1}, {5.0 / 6, 0}}, p)};
  }
}

void VoiceRecordPanel::startRings() {
  ringStart_ = base::Clock::nowSeconds();
  // Starting twice must not leave two timers running.
  ringTimer_.cancel();
  // The timer goes with the panel (its destructor cancels it).
  ringTimer_ = base::RunLoop::current().addTimer(
      0.02, [this] { ringTick(); }, true);
  ringTick();
}

void VoiceRecordPanel::ringTick() {
  // The phase comes from the clock and not from counting ticks, so late ticks do not slow the
  // pulse.
  double t = base::Clock::nowSeconds() - ringStart_;
  for (int i = 0; i < 3; ++i) {
    auto [scale, opacity] = ringFrame(i, t);
    rings_[i]->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    rings_[i]->setAlpha(opacity);
  }
}

void VoiceRecordPanel::stopRings() {
  ringTimer_.cancel();
  for (auto& ring : rings_) {
    ring->setTransform(gfx::AffineTransform());
    ring->setAlpha(0);
  }
}

// --- Fading ---

void VoiceRecordPanel::fadeOut() {
  stopRings();
  // The block holds the views themselves, so the fade does not depend on this object living on.
  auto panel = panel_, ground = ground_;
  ui::Animation::animate(0.5, [panel, ground] {
    panel->setAlpha(0);
    ground->setAlpha(0);
  });
  // Touches pass through from the start of the fade, not only from its end.
  panel_->setUserInteractionEnabled(false);
  ground_->setUserInteractionEnabled(false);
}

void VoiceRecordPanel::fadeIn() {
  panel_->setUserInteractionEnabled(true);
  ground_->setUserInteractionEnabled(true);
  auto panel = panel_, ground = ground_;
  ui::Animation::animate(0.5, [panel, ground] {
    panel->setAlpha(1);
    ground->setAlpha(kGroundAlpha);
  });
}
