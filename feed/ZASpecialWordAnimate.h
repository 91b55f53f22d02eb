#pragma once

// A short full-screen animation over a view when a text the user just posted
// holds a configured keyword: a snowfall (ten ticks 0.8 s apart, four or five
// flakes each, every flake falling for 3 s) or a character picture that grows in
// place. Keywords and what they start come from the resource
// "keywordAnimateConfig.plist": an array of {"keyword": [words], "animatedName"}.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/ImageView.h"

class ZASpecialWordAnimatedDelegate {
 public:
  virtual ~ZASpecialWordAnimatedDelegate() = default;
  // Where the character picture shows, in the animated view.
  virtual std::optional<gfx::Point> velmoraDisplayOriginPoint() { return std::nullopt; }
};

class ZASpecialWordAnimate : public base::Object {
 public:
  static constexpr const char* kSnowName = "雪花";
  // The character animation's name, shared with the resource.
  static constexpr const char* kVelmoraName = "小桔";
  static constexpr const char* kConfigName = "keywordAnimateConfig.plist";
  static constexpr double kTickInterval = 0.8;
  static constexpr int kTicks = 10;
  static constexpr double kFallDuration = 3.0;
  static constexpr double kGrowDuration = 3.0;

  static ZASpecialWordAnimate& sharedInstance();

  // Looks the text up and starts the first matching entry's animation in the view.
  void showAnimateView(const std::shared_ptr<ui::View>& view, const std::optional<std::string>& inputString,
                       double delay);
  // Stops the snowfall, takes every falling flake away and drops a character start
  // that is still waiting.
  void removeAllAnimation();

  ZASpecialWordAnimatedDelegate* delegate() const { return delegate_; }
  void setDelegate(ZASpecialWordAnimatedDelegate* delegate) { delegate_ = delegate; }

  void animationSnow();
  void animationVelmora();

  // --- What tests look at and set ---
  int animatedTimes() const { return animatedTimes_; }
  bool snowing() const;
  const std::vector<std::shared_ptr<ui::ImageView>>& animatedSpiritArray() const { return spirits_; }
  // The source of the uniform 32-bit random numbers.
  void setRandomSource(std::function<std::uint32_t()> source) { random_ = std::move(source); }
  // The configuration in place of the resource (nothing: the resource again).
  void setConfigForTesting(std::optional<base::Value> config) { configOverride_ = std::move(config); }

 private:
  base::Value loadConfig() const;
  void startSnow(const std::shared_ptr<ui::View>& view);
  void startVelmora(const std::shared_ptr<ui::View>& view, double delay);
  void scheduleTick();

  std::weak_ptr<ui::View> animatedView_;
  int animatedTimes_ = 0;
  std::vector<std::shared_ptr<ui::ImageView>> spirits_;
  ZASpecialWordAnimatedDelegate* delegate_ = nullptr;
  std::function<std::uint32_t()> random_;
  std::optional<base::Value> configOverride_;
};
